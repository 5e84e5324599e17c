// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/comparison.h"

#include "core/count/tablekind.h"

#include <iterator>
#include <unordered_map>

// Each term is kind=label, going through the kinds in StatKind order and each kind's labels in the
// selection's order, joined by '&'. A plan part is put in parentheses after the terms, or stands
// alone when there are no terms.
QString selectionName(const Selection& selection)
{
    if (selection.isEmpty())
        return QStringLiteral("All pictures");
    QStringList terms;
    for (int k = 0; k < StatKindCount; ++k) {
        for (const QString& label : selection.labels(StatKind(k)))
            terms << selectionKindName(StatKind(k)) + QLatin1Char('=') + label;
    }
    QString name = terms.join(QLatin1Char('&'));
    if (const std::optional<PlanPart>& part = selection.planPart()) {
        const QString plan =
            part->candidate.text + QStringLiteral(": ") + planClassTitle(part->kind).toLower();
        name = name.isEmpty() ? plan : name + QStringLiteral(" (") + plan + QLatin1Char(')');
    }
    return name;
}

const char* comparisonColour(size_t series)
{
    // The colours repeat every four selections: series 4 gets the first colour again, and series 5
    // gets the second.
    static const char* const colours[] = {"#2a5d9f", "#d9822b", "#3f9d5a", "#8e5fb5"};
    return colours[series % std::size(colours)];
}

QStringList Comparison::unmatchedLines() const
{
    QStringList lines;
    for (size_t s = 0; s < views.size(); ++s) {
        const SelectedPictures& picked = views[s]->pictures();
        for (const QString& row : picked.unmatched)
            lines << QStringLiteral("No counted picture has ") + row;
        // A selection with no unmatched rows that still selects nothing gets one line naming it;
        // names.value gives an empty name when there are fewer names than views.
        if (picked.selected == 0 && picked.unmatched.isEmpty())
            lines << QStringLiteral("No counted picture matches ") + names.value(qsizetype(s));
    }
    return lines;
}

// Each selection gets its own view of the result. Each table then lists the full result's rows,
// with every selection's count and share looked up by row id.
Comparison compareSelections(const ResultView& view, const QStringList& names,
                             const std::vector<Selection>& selections, bool everyRow)
{
    Comparison comparison;
    comparison.names = names;
    for (const Selection& selection : selections)
        comparison.views.push_back(view.withSelection(selection));
    const size_t n = comparison.views.size();
    for (int k = 0; k < StatKindCount; ++k) {
        const StatKind kind = StatKind(k);
        ComparisonTable& table = comparison.tables[size_t(k)];
        table.kind = kind;
        // Each selection's rows by row id: the narrowed tables keep the full table's ids.
        std::vector<std::unordered_map<int, const StatRow*>> byId(n);
        for (size_t s = 0; s < n; ++s) {
            // The order asked for here does not matter, because the rows are found by id and not
            // by position.
            const StatTable& narrowed = comparison.views[s]->table(kind, RowOrder::Value);
            for (unsigned i = 0; i < narrowed.rowCount(); ++i)
                byId[s].emplace(narrowed.row(i)->id, narrowed.row(i));
        }
        const StatTable& full = view.result().table(kind);
        // Walking the full table in value order gives every selection's column the same row order,
        // even when the narrowed tables rank their rows differently.
        for (const unsigned index : full.valueOrder()) {
            const StatRow& source = *full.row(index);
            ComparisonRow row;
            row.label = displayLabel(kind, source.label);
            row.key = source.key;
            row.id = source.id;
            bool any = false;
            for (size_t s = 0; s < n; ++s) {
                const auto found = byId[s].find(source.id);
                const bool has = found != byId[s].end();
                // A selection without this row gets a count and share of 0, which keeps every
                // per-selection vector at length n.
                row.pictures.push_back(has ? found->second->count : 0);
                row.percent.push_back(has ? found->second->percent : 0.0f);
                any = any || has;
            }
            // A row that no selection has is dropped unless everyRow keeps it at zeros.
            if (any || everyRow)
                table.rows.push_back(std::move(row));
        }
    }
    return comparison;
}
