// SPDX-License-Identifier: GPL-3.0-or-later
#include "textformat.h"

#include "core/session/analysisresult.h"

#include "core/count/insights.h"
#include "core/count/numberformat.h"
#include "core/count/planner.h"
#include "core/count/stattable.h"
#include "core/count/tablekind.h"
#include "core/view/comparison.h"

#include <algorithm>

// Two passes: the first finds each column's widest cell across all rows, the heading included; the
// second pads. Cells past the number of aligns are dropped and missing cells are empty. Example:
// rows {"a","10"} and {"bbb","2"}, Left and Right: widths 3 and 2 give "a    10" and "bbb   2".
QStringList alignColumns(const QList<QStringList>& rows, const QList<ColumnAlign>& aligns)
{
    const int columns = int(aligns.size());
    QList<int> widths(columns, 0);
    for (const QStringList& row : rows) {
        // Widths are counted in QString::size units.
        for (int c = 0; c < columns && c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row[c].size()));
    }
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QString cell = row.value(c);
            if (c > 0)
                line += QLatin1String("  ");
            line += aligns[c] == ColumnAlign::Left ? cell.leftJustified(widths[c])
                                                   : cell.rightJustified(widths[c]);
        }
        // A left-aligned last column pads only to the right.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

QString printableText(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // C0 covers tab and newline as well. Each code unit is replaced one for one, so the length
        // and thus the column widths stay the same.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            c = QChar(0xfffd);
    }
    return result;
}

QString tableText(const QString& title, const QString& valueHeading, const StatTable& table,
                  StatKind kind)
{
    QList<QStringList> rows;
    // The heading row goes through alignColumns with the data rows, so it counts toward the widths
    // too.
    rows.append({printableText(valueHeading), QStringLiteral("Pictures"), QStringLiteral("%")});
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        const StatRow* row = table.row(i);
        const QString label = printableText(displayLabel(kind, row->label));
        rows.append({label, QString::number(row->count), percentText(row->percent)});
    }
    QString text = printableText(title) + QLatin1Char('\n');
    const QStringList lines =
        alignColumns(rows, {ColumnAlign::Left, ColumnAlign::Right, ColumnAlign::Right});
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString insightsText(const Insights& insights)
{
    QString text = QStringLiteral("Focal coverage\n");
    for (const CoverageRange& range : insights.coverage)
        text += coverageLine(range) + QLatin1Char('\n');
    // Coverage lines come before the notes, and the fallback line appears only when there are no
    // ranges.
    if (insights.coverage.empty())
        text += QStringLiteral("No picture with a known 35 mm focal length\n");
    for (const QString& note : coverageNotes(insights))
        text += note + QLatin1Char('\n');
    text += QStringLiteral("\nLens usage\n");
    QList<QStringList> rows{lensUsageHeadings(insights.rated)};
    for (const LensUsage& lens : insights.lenses) {
        QStringList cells = lensUsageCells(lens, insights.rated);
        // Only the first cell, the lens name, is passed through printableText.
        cells[0] = printableText(cells[0]);
        rows.append(cells);
    }
    // The number of columns is taken from the heading row; all are right-aligned except the first.
    QList<ColumnAlign> aligns(rows.constFirst().size(), ColumnAlign::Right);
    aligns[0] = ColumnAlign::Left;
    for (const QString& line : alignColumns(rows, aligns))
        text += line + QLatin1Char('\n');
    return text;
}

QString plannerText(const std::vector<CandidatePlan>& plans)
{
    QList<QStringList> rows{plannerHeadings()};
    for (const CandidatePlan& plan : plans) {
        QStringList cells = plannerCells(plan);
        // Only the first and last cells are passed through printableText.
        cells.first() = printableText(cells.first());
        cells.last() = printableText(cells.last());
        rows.append(cells);
    }
    QList<ColumnAlign> aligns(rows.constFirst().size(), ColumnAlign::Right);
    // The chained assignment left-aligns the first, second and last columns.
    aligns.first() = aligns[1] = aligns.last() = ColumnAlign::Left;
    QString text = QStringLiteral("Lens planner\n");
    for (const QString& line : alignColumns(rows, aligns))
        text += line + QLatin1Char('\n');
    return text;
}

QString comparisonText(const Comparison& comparison)
{
    QString text;
    for (const ComparisonTable& table : comparison.tables) {
        const TableKind& kind = tableKind(table.kind);
        QList<QStringList> rows;
        QStringList heading{QString::fromLatin1(kind.valueHeading)};
        QList<ColumnAlign> aligns{ColumnAlign::Left};
        // Each selection adds two columns, its count and its percentage, in names order.
        for (const QString& name : comparison.names) {
            heading << printableText(name) << QStringLiteral("%");
            aligns << ColumnAlign::Right << ColumnAlign::Right;
        }
        rows.append(heading);
        for (const ComparisonRow& row : table.rows) {
            QStringList cells{printableText(row.label)};
            // The cells follow the same selection order as the heading.
            for (size_t s = 0; s < row.pictures.size(); ++s)
                cells << QString::number(row.pictures[s]) << percentText(row.percent[s]);
            rows.append(cells);
        }
        // The empty line goes between tables, not before the first one.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLatin1(kind.exportTitle) + QLatin1Char('\n');
        for (const QString& line : alignColumns(rows, aligns))
            text += line + QLatin1Char('\n');
    }
    return text;
}
