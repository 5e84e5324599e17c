// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/selection.h"

#include "core/count/tablekind.h"

#include <algorithm>
#include <utility>

namespace {

// The highest row id of a table plus one: the size of an array indexed by row id.
size_t idRange(const StatTable& table)
{
    // Row ids need not be contiguous in row order after sorting, so the highest id is searched; an
    // empty table gives 0.
    int top = 0;
    for (unsigned i = 0; i < table.rowCount(); ++i)
        top = std::max(top, table.row(i)->id + 1);
    return size_t(top);
}

} // namespace

bool Selection::isEmpty() const
{
    for (const QStringList& labels : chosen) {
        if (!labels.isEmpty())
            return false;
    }
    return true;
}

void Selection::setLabels(StatKind kind, const QStringList& labels)
{
    // Refilled through add() so duplicates in labels are dropped and the first occurrence keeps
    // its place.
    QStringList& part = chosen[size_t(kind)];
    part.clear();
    for (const QString& label : labels)
        add(kind, label);
}

void Selection::add(StatKind kind, const QString& label)
{
    QStringList& part = chosen[size_t(kind)];
    if (!part.contains(label))
        part.append(label);
}

void Selection::clear()
{
    for (QStringList& labels : chosen)
        labels.clear();
}

QString Selection::describe() const
{
    QStringList parts;
    // Parts follow StatKind order, whatever order the tables were chosen in.
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const QStringList& labels = chosen[size_t(kind)];
        if (!labels.isEmpty())
            parts.append(selectionKindTitle(StatKind(kind)) + QStringLiteral(" is ") +
                         labels.join(QStringLiteral(" or ")));
    }
    return parts.join(QStringLiteral("; "));
}

QString selectionKindTitle(StatKind kind)
{
    return QString::fromLatin1(tableKind(kind).title);
}

QString selectionKindName(StatKind kind)
{
    return QString::fromLatin1(tableKind(kind).name);
}

std::optional<StatKind> selectionKindFromName(const QString& name)
{
    return tableKindFromName(name);
}

bool addSelectionTerm(const QString& term, Selection* selection)
{
    // Splits at the first "=", so "lens=A=B" gives kind "lens" and label "A=B"; an unknown kind
    // returns before the selection is touched.
    const qsizetype equals = term.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const std::optional<StatKind> kind = selectionKindFromName(term.left(equals));
    if (!kind)
        return false;
    selection->add(*kind, term.mid(equals + 1));
    return true;
}

std::optional<Selection> parseSelection(const QString& text)
{
    // "lens=A&B&year=2024" splits into "lens=A", "B", "year=2024"; "B" holds no "=", so it is
    // joined back, giving "lens=A&B" and "year=2024". The first piece always starts a term.
    const QStringList pieces = text.split(QLatin1Char('&'));
    QStringList terms{pieces.constFirst()};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.contains(QLatin1Char('=')))
            terms.append(piece);
        else
            terms.last() += QLatin1Char('&') + piece;
    }
    Selection selection;
    for (const QString& term : terms) {
        // Any bad term discards the whole selection, including terms already added.
        if (!addSelectionTerm(term, &selection))
            return std::nullopt;
    }
    return selection;
}

std::vector<int> SelectedPictures::places() const
{
    std::vector<int> chosen;
    chosen.reserve(size_t(selected));
    for (int place = 0; place < counted; ++place) {
        if (isSelected(place))
            chosen.push_back(place);
    }
    return chosen;
}

SelectedPictures selectPictures(const ConstTableSet& tables, const Selection& selection)
{
    SelectedPictures pictures;
    // Overwritten by the table's total when the selection is empty.
    pictures.counted = int(tables[0]->valueRows().size());
    // An empty selection leaves missed empty, which isSelected reads as every picture selected.
    if (selection.isEmpty()) {
        pictures.counted = tables[0]->total();
        pictures.selected = pictures.counted;
        return pictures;
    }
    pictures.missed.assign(size_t(pictures.counted), 0);
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const QStringList& labels = selection.labels(StatKind(kind));
        if (labels.isEmpty())
            continue;
        const StatTable& table = *tables[size_t(kind)];
        // Chosen row ids as a lookup table: one array read per picture.
        std::vector<char> chosenRow(idRange(table), 0);
        for (const QString& label : labels) {
            bool found = false;
            for (unsigned i = 0; i < table.rowCount(); ++i) {
                const StatRow* row = table.row(i);
                // Every row whose printed label matches is chosen, so rows that print alike are
                // all taken.
                if (displayLabel(StatKind(kind), row->label) == label) {
                    chosenRow[size_t(row->id)] = 1;
                    found = true;
                }
            }
            // Reported as title and label, e.g. "Lens RF 24-105"; the label still constrains the
            // table.
            if (!found)
                pictures.unmatched.append(selectionKindTitle(StatKind(kind)) + QLatin1Char(' ') +
                                          label);
        }
        // Each table sets only its own bit, so a picture is selected only when all chosen tables
        // took it.
        const TableBits bit = TableBits(1u << kind);
        const std::vector<int>& rowOf = table.valueRows();
        // Only places this table tracked a value for are tested.
        const size_t n = std::min(rowOf.size(), pictures.missed.size());
        for (size_t place = 0; place < n; ++place) {
            if (!chosenRow[size_t(rowOf[place])])
                pictures.missed[place] |= bit;
        }
    }
    for (TableBits m : pictures.missed)
        pictures.selected += m == 0;
    return pictures;
}

void tabulateSelection(const ConstTableSet& tables, const Selection& selection,
                       const SelectedPictures& pictures, std::array<StatTable, StatKindCount>& out,
                       bool keepOwnRows)
{
    // Reused across tables; reassigned to each table's id range.
    std::vector<int> counts;
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const StatTable& table = *tables[size_t(kind)];
        const bool ownRows = keepOwnRows && !selection.labels(StatKind(kind)).isEmpty();
        // A picture counts here when it misses no table's part, or only this table's own.
        const TableBits ignored = ownRows ? TableBits(1u << kind) : TableBits(0);
        counts.assign(idRange(table), 0);
        const std::vector<int>& rowOf = table.valueRows();
        // No per-picture bits means every tracked value counts.
        if (pictures.missed.empty()) {
            for (int id : rowOf)
                ++counts[size_t(id)];
        } else {
            const size_t n = std::min(rowOf.size(), pictures.missed.size());
            for (size_t place = 0; place < n; ++place) {
                if ((pictures.missed[place] & ~ignored) == 0)
                    ++counts[size_t(rowOf[place])];
            }
        }
        int total = 0;
        for (int c : counts)
            total += c;
        std::vector<StatRow> rows;
        rows.reserve(table.rowCount());
        for (unsigned i = 0; i < table.rowCount(); ++i) {
            StatRow row = *table.row(i);
            row.count = counts[size_t(row.id)];
            // Rows with no selected picture are dropped, unless this table keeps its rows to be
            // chosen.
            if (row.count == 0 && !ownRows)
                continue;
            // Percents are of the selected total; a total of 0 gives 0 rather than dividing.
            row.percent = total > 0 ? float(double(qint64(row.count) * 100) / double(total)) : 0;
            rows.push_back(std::move(row));
        }
        // setRows sums the new counts into the table's total.
        out[size_t(kind)].setRows(std::move(rows));
    }
}
