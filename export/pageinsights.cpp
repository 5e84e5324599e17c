// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pageinsights.h"

#include "core/count/chartscale.h"
#include "core/count/numberformat.h"
#include "export/pageexporter.h"

#include <algorithm>
#include <cmath>

namespace {

// Reserved under the bands for the tick labels: the labels sit at rows * 22 + 15, which fits
// inside the rows * 22 + tickSpace + 4 height of the figure.
constexpr int tickSpace = 18; // below the bands, for the axis labels

// Short local name for PageExporter's escaping, so every context or table text put into markup
// follows the same rule as the rest of the page.
QString html(const QString& text)
{
    return PageExporter::escaped(text);
}

// Passes through to PageExporter's formatting, so these bands write widths and positions the same
// way as the page's other charts.
QString percentOfWidth(double value)
{
    return PageExporter::percentOfWidth(value);
}

// The coverage ranges as bands on a logarithmic 35 mm axis from 10 to 1000 mm.
QString coverageFigure(const Insights& insights)
{
    // Both ends are logs of tenths of a millimetre: 100 tenths is 10 mm and 10000 tenths is 1000
    // mm, matching the keys in the coverage ranges.
    const LogAxis axis{std::log(100.0), std::log(10000.0)}; // tenths
    // The first 10 per cent of the width is left free for the "95 %" share label at x = 0. The
    // lambda maps an axis position p to 10 + 90p per cent, so p = 0.5 lands at 55 %.
    constexpr double start = 10;                            // per cent, for "95 %"
    const auto at = [&](qint64 key) { return start + axis.position(key) * (100 - start); };
    const int rows = int(insights.coverage.size());
    // Each row takes 22 units (a 16-high band plus spacing). With 3 ranges the height is 66 + 18 +
    // 4 = 88.
    const int height = rows * 22 + tickSpace + 4;
    QString text = QStringLiteral("<figure>\n<svg class=\"chart\" width=\"100%\" height=\"%1\" "
                                  "role=\"img\" aria-label=\"Focal coverage on a 35 mm axis\">\n")
                       .arg(height);
    // Each tick is a grid line from the top down to just below the last band (rows * 22 + 2), with
    // its label centred under it at the tick's own x.
    for (const qint64 key : axisTicks(FocalLength35mm, axis, 0.09)) {
        text += QStringLiteral("<line class=\"grid\" x1=\"%1\" y1=\"0\" x2=\"%1\" "
                               "y2=\"%2\"/><text class=\"tick\" x=\"%1\" y=\"%3\" "
                               "text-anchor=\"middle\">%4</text>\n")
                    .arg(percentOfWidth(at(key)))
                    .arg(rows * 22 + 2)
                    .arg(rows * 22 + 15)
                    .arg(tenthsLabel(key));
    }
    // One group per range, in the order of insights.coverage. Row r has its label baseline at r *
    // 22 + 14 and its band at r * 22 + 2.
    for (int r = 0; r < rows; ++r) {
        const CoverageRange& range = insights.coverage[size_t(r)];
        const double from = at(range.from), to = at(range.to);
        // QString::arg fills every %3 at once, so the share appears both in the label text and in
        // the band's class name. The title repeats the escaped coverage line as a hover text. The
        // width has a floor of 0.4 per cent, so a range whose ends coincide still draws a visible
        // sliver.
        text += QStringLiteral("<g><title>%1</title><text class=\"label\" x=\"0\" y=\"%2\">"
                               "%3 %</text><rect class=\"band%3\" x=\"%4\" y=\"%5\" "
                               "width=\"%6\" height=\"16\" rx=\"2\"/></g>\n")
                    .arg(html(coverageLine(range)))
                    .arg(r * 22 + 14)
                    .arg(range.share)
                    .arg(percentOfWidth(from))
                    .arg(r * 22 + 2)
                    .arg(percentOfWidth(std::max(to - from, 0.4)));
    }
    return text + QStringLiteral("</svg>\n</figure>\n");
}

// The lens usage table, a row per lens.
QString lensTable(const Insights& insights)
{
    // Wrapped in a "scroll" div so a wide table can scroll on a narrow screen instead of widening
    // the page.
    QString text =
        QStringLiteral("<h3>Lens usage</h3>\n<div class=\"scroll\">\n<table class=\"lenses\">\n"
                       "<thead><tr>");
    // The headings depend on insights.rated, so the column count varies. The first column is text
    // and every later one gets the numeric class.
    const QStringList headings = lensUsageHeadings(insights.rated);
    for (qsizetype c = 0; c < headings.size(); ++c) {
        text += QStringLiteral("<th scope=\"col\"") + QLatin1String(c ? " class=\"num\">" : ">") +
                html(headings[c]) + QStringLiteral("</th>");
    }
    text += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const LensUsage& lens : insights.lenses) {
        const QStringList cells = lensUsageCells(lens, insights.rated);
        text += QStringLiteral("<tr>");
        // Cells get the same column rule as the headings. Index 7 is the only cell that may wrap,
        // which assumes the cell list has that column in that place.
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // The favourite with its 35 mm value is the one long cell that may wrap.
            text += QLatin1String(c == 0   ? "<td>"
                                  : c == 7 ? "<td class=\"num wraps\">"
                                           : "<td class=\"num\">") +
                    html(cells[c]) + QStringLiteral("</td>");
        }
        text += QStringLiteral("</tr>\n");
    }
    return text + QStringLiteral("</tbody>\n</table>\n</div>\n");
}

} // namespace

// With no lens rows the section is just the heading and "No pictures.", with no coverage, notes or
// table.
QString insightsSection(const Insights& insights)
{
    QString text = QStringLiteral("<section id=\"insights\">\n<h2>Insights</h2>\n");
    if (insights.lenses.empty())
        return text + QStringLiteral("<p class=\"count\">No pictures.</p>\n</section>\n");
    text += QStringLiteral("<h3>Focal coverage</h3>\n");
    // Without ranges only the message replaces the figure and its list. The notes and the lens
    // table still follow.
    if (insights.coverage.empty()) {
        text += QStringLiteral("<p class=\"count\">No picture with a known 35 mm focal "
                               "length.</p>\n");
    } else {
        text += coverageFigure(insights) + QStringLiteral("<ul class=\"coverage\">\n");
        for (const CoverageRange& range : insights.coverage)
            text += QStringLiteral("<li>") + html(coverageLine(range)) + QStringLiteral("</li>\n");
        text += QStringLiteral("</ul>\n");
    }
    // Each note is escaped and gets a full stop added here.
    for (const QString& note : coverageNotes(insights))
        text += QStringLiteral("<p class=\"count\">") + html(note) + QStringLiteral(".</p>\n");
    return text + lensTable(insights) + QStringLiteral("</section>\n");
}
