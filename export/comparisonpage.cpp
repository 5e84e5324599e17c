// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/comparisonpage.h"

#include "export/pageexporter.h"

#include "core/count/numberformat.h"
#include "core/count/tablekind.h"
#include "core/view/comparison.h"

#include <algorithm>

namespace {

// SVG user units: each bar is drawn barHeight - 1 = 9 high on a 10 pitch, and one row's group of
// bars is followed by groupGap.
constexpr int barHeight = 10;
constexpr int groupGap = 8;
// Horizontal places are percentages of the chart width: labels end at 22 %, bars begin at 24 %,
// and the longest bar ends at 24 + 52 = 76 %.
constexpr double labelWidth = 22; // per cent of the width
constexpr double barStart = 24;
constexpr double barSpan = 52; // room for "12.50 % (1234)" right of the longest bar

QString html(const QString& text)
{
    return PageExporter::escaped(text);
}

// Two decimals and a per cent sign, as an SVG length relative to the width: 24 gives "24.00%".
QString percentOfWidth(double value)
{
    return QString::number(value, 'f', 2) + QLatin1Char('%');
}

QString colour(size_t series)
{
    return QString::fromLatin1(comparisonColour(series));
}

// One line per selection: its colour and name.
QString legend(const QStringList& names)
{
    // Entry s gets colour(s), the same colour groupedBars gives that selection's bars.
    QString text = QStringLiteral("<ul class=\"coverage\">\n");
    for (qsizetype s = 0; s < names.size(); ++s) {
        text += QStringLiteral("<li><svg width=\"12\" height=\"12\" aria-hidden=\"true\"><rect "
                               "width=\"12\" height=\"12\" fill=\"%1\"/></svg> %2</li>\n")
                    .arg(colour(size_t(s)), html(names[s]));
    }
    return text + QStringLiteral("</ul>\n");
}

QString groupedBars(const ComparisonTable& table, const QStringList& names, const QString& title)
{
    const size_t series = size_t(names.size());
    if (series == 0)
        return QString();
    // For three selections, pitch = 3 * 10 + 8 = 38, so the chart is 38 units per row plus 4.
    const int pitch = int(series) * barHeight + groupGap;
    float largest = 0;
    // largest is the highest share over every row and selection, and the bar holding it spans the
    // full barSpan.
    for (const ComparisonRow& row : table.rows)
        largest = std::max(largest, *std::max_element(row.percent.begin(), row.percent.end()));
    const int height = int(table.rows.size()) * pitch + 4;
    QString text = QStringLiteral("<figure>\n<svg class=\"chart\" width=\"100%\" height=\"%1\" "
                                  "role=\"img\" aria-label=\"%2\">\n")
                       .arg(height)
                       .arg(html(title + QStringLiteral(": pictures by selection")));
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const ComparisonRow& row = table.rows[r];
        // The label's baseline sits in the middle of the group plus 4; with three selections that
        // is top + 15 + 4.
        const int top = int(r) * pitch;
        // One pass each: a label may hold "%1" itself.
        text += QStringLiteral("<text class=\"label\" x=\"%1\" y=\"%2\" text-anchor=\"end\">%3"
                               "</text>\n")
                    .arg(percentOfWidth(labelWidth),
                         QString::number(top + int(series) * barHeight / 2 + 4),
                         html(row.label.left(24)));
        for (size_t s = 0; s < series; ++s) {
            const double share = double(row.percent[s]);
            // Bars scale against largest: a share of 5 with largest 20 gives 5 / 20 * 52 = 13 %.
            // Any non-zero count gets at least 0.3 % so it stays visible, and a zero count gets
            // width 0.
            const double width =
                row.pictures[s] ? std::clamp(share / double(largest) * barSpan, 0.3, barSpan) : 0;
            const QString y = QString::number(top + int(s) * barHeight);
            const QString count = QString::number(row.pictures[s]);
            const QString percent = percentText(row.percent[s]);
            text += QStringLiteral("<g><title>%1, %2: %3 pictures, %4 %</title><rect x=\"%5\" "
                                   "y=\"%6\" width=\"%7\" height=\"%8\" fill=\"%9\"/>")
                        .arg(html(names[qsizetype(s)]), html(row.label), count, percent,
                             percentOfWidth(barStart), y, percentOfWidth(width),
                             QString::number(barHeight - 1), colour(s));
            // The value text starts where its bar ends, 4 units to the right, on the bar's bottom
            // edge.
            text +=
                QStringLiteral("<text class=\"value\" x=\"%1\" dx=\"4\" y=\"%2\" "
                               "font-size=\"10\">%3 % (%4)</text></g>\n")
                    .arg(percentOfWidth(barStart + width),
                         QString::number(top + int(s) * barHeight + barHeight - 1), percent, count);
        }
    }
    return text + QStringLiteral("</svg>\n</figure>\n");
}

QString rowsTable(const ComparisonTable& table, const QStringList& names)
{
    QString text = QStringLiteral("<div class=\"scroll\">\n<table class=\"rows\">\n<thead><tr>"
                                  "<th scope=\"col\">") +
                   html(QString::fromLatin1(tableKind(table.kind).valueHeading)) +
                   QStringLiteral("</th>");
    // Each selection gets two columns, a count and a share, in the order of names.
    for (const QString& name : names) {
        text += QStringLiteral("<th scope=\"col\" class=\"num\">") + html(name) +
                QStringLiteral("</th><th scope=\"col\" class=\"num\">%</th>");
    }
    text += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const ComparisonRow& row : table.rows) {
        text += QStringLiteral("<tr><td>") + html(row.label) + QStringLiteral("</td>");
        // The cells follow row.pictures' own size, not the number of names.
        for (size_t s = 0; s < row.pictures.size(); ++s) {
            text += QStringLiteral("<td class=\"num\">") + QString::number(row.pictures[s]) +
                    QStringLiteral("</td><td class=\"num\">") + percentText(row.percent[s]) +
                    QStringLiteral("</td>");
        }
        text += QStringLiteral("</tr>\n");
    }
    return text + QStringLiteral("</tbody>\n</table>\n</div>\n");
}

} // namespace

QString comparisonSections(const Comparison& comparison)
{
    QString text;
    // number counts every table, empty ones included, so section ids run table-1, table-2 and so
    // on in table order.
    int number = 0;
    for (const ComparisonTable& table : comparison.tables) {
        const QString title = QString::fromLatin1(tableKind(table.kind).exportTitle);
        text += QStringLiteral("<section id=\"table-%1\">\n<h2>%2</h2>\n")
                    .arg(++number)
                    .arg(html(title));
        // An empty table gets only its heading and a line of text, with no legend, chart or rows.
        if (table.rows.empty()) {
            text += QStringLiteral("<p class=\"count\">No pictures.</p>\n</section>\n");
            continue;
        }
        text += legend(comparison.names) + groupedBars(table, comparison.names, title) +
                rowsTable(table, comparison.names) + QStringLiteral("</section>\n");
    }
    return text;
}
