// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pageexporter.h"

#include "export/comparisonpage.h"
#include "export/pageinsights.h"
#include "export/pageplanner.h"
#include "export/pagestyle.h"

#include "core/count/chartscale.h"
#include "core/count/insights.h"
#include "core/count/numberformat.h"
#include "core/count/stattable.h"
#include "core/view/comparison.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Chart geometry, in per cent of the chart's width and in pixels down. Short labels
// (numbers, years, exposure times) stand right-aligned in a narrow column before the
// bars; longer ones (cameras, lenses) left-aligned in a wide one, clipped at its end.
constexpr int shortLabel = 7;          // characters
// In the wide form bars start at 32.5 % and span 43.5 % (100 − 32.5 − 24). In the narrow form they
// start at 17.5 % and span 58.5 %.
constexpr double shortLabelWidth = 16; // room for "Unknown" on a phone
constexpr double longLabelWidth = 31;
constexpr double barGap = 1.5;
constexpr double valueSpace = 24; // right of the longest bar, for its value
constexpr int chartLabel = 40;    // characters; a longer label ends in an ellipsis
// Each row takes 24 pixels. A 16-pixel bar drawn 4 pixels down leaves an 8-pixel gap to the next
// one.
constexpr int rowPitch = 24;
constexpr int barHeight = 16;

QString html(const QString& text)
{
    return PageExporter::escaped(text);
}

QString percentOfWidth(double value)
{
    return PageExporter::percentOfWidth(value);
}

// A count as the page writes it: "12,345".
QString grouped(int n)
{
    // An English locale groups thousands with commas on any system, so 12345 always becomes
    // "12,345".
    return QLocale(QLocale::English).toString(n);
}

QString plural(int n, const char* one, const char* many)
{
    // Only exactly 1 takes the singular form. 0 reads "0 pictures".
    return grouped(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

QString rowLabel(const ExportSection& section, const StatRow& row)
{
    return section.kind ? displayLabel(*section.kind, row.label) : row.label;
}

// "any", the names, or "all except " the names.
QString filterText(const QString& names, bool except)
{
    // Names made only of whitespace count as none, and "any" is returned even when except is set.
    if (names.trimmed().isEmpty())
        return QStringLiteral("any");
    return except ? QStringLiteral("all except ") + names : names;
}

QString optionsText(const AnalysisRequest& request)
{
    // Options are listed in a fixed order and joined with "; ". With none set, the text is "none".
    QStringList options;
    if (request.estimate35mm)
        options << QStringLiteral("35 mm for every camera");
    if (request.pairsOnce)
        options << QStringLiteral("RAW+JPEG pairs once");
    if (request.makerNotes)
        options << QStringLiteral("values from the maker notes");
    if (request.countIncomplete)
        options << QStringLiteral("incomplete pictures counted");
    if (request.excludeRejected)
        options << QStringLiteral("rejected pictures left out");
    if (request.keeperRating != 1)
        options << QStringLiteral("keepers from %1 stars").arg(request.keeperRating);
    // With only one end set, the text names only that end, as "taken from" or "taken until"
    // followed by the date.
    if (request.hasDateRange()) {
        QString range = QStringLiteral("taken");
        if (request.takenFrom.isValid())
            range += QStringLiteral(" from ") + request.takenFrom.toString(Qt::ISODate);
        if (request.takenUntil.isValid())
            range += QStringLiteral(" until ") + request.takenUntil.toString(Qt::ISODate);
        options << range;
    }
    return options.isEmpty() ? QStringLiteral("none") : options.join(QLatin1String("; "));
}

QString settingsList(const ExportContext& context)
{
    const AnalysisRequest& request = context.request;
    QString when = QStringLiteral("unknown");
    // A valid time becomes a <time> element whose datetime attribute holds the seconds, while its
    // text shows only minutes. Otherwise the text is "unknown".
    if (context.analysedAt.isValid()) {
        when = QStringLiteral("<time datetime=\"") +
               context.analysedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
               QStringLiteral("\">") +
               context.analysedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
               QStringLiteral("</time>");
    }
    QStringList formats = formatNames(request);
    for (QString& name : formats)
        name = name.toUpper();
    const auto item = [](const char* term, const QString& definition) {
        return QStringLiteral("<dt>") + QLatin1String(term) + QStringLiteral("</dt><dd>") +
               definition + QStringLiteral("</dd>\n");
    };
    QString folders;
    // Folders and Excluded rows appear only when namesEveryFolder holds. Each folder is escaped
    // before joining, so the <br> between them stays markup.
    if (namesEveryFolder(context)) {
        QStringList names;
        for (const QString& folder : context.folders)
            names << html(folder);
        folders = item("Folders", names.join(QLatin1String("<br>"))) +
                  item("Excluded", context.request.exclude.isEmpty()
                                       ? QStringLiteral("none")
                                       : html(context.request.exclude.join(QLatin1String("; "))));
    }
    return QStringLiteral("<dl class=\"settings\">\n") + item("Folder", html(context.folder)) +
           folders + item("Analysed", when) +
           item("Formats",
                formats.isEmpty() ? QStringLiteral("none") : formats.join(QLatin1String(", "))) +
           item("Make", html(filterText(request.makeText, request.exceptMake))) +
           item("Model", html(filterText(request.modelText, request.exceptModel))) +
           item("Counting options", html(optionsText(request))) +
           (context.where.isEmpty() ? QString()
                                    : item("Pictures shown", html(context.where.describe()))) +
           QStringLiteral("</dl>\n");
}

QString outcomesTable(const ExportContext& context)
{
    const OutcomeCounts& o = context.outcomes;
    struct Line
    {
        const char* text;
        int files;
        bool shown;
    };
    const Line lines[] = {
        {"Counted", o.counted, true},
        {"Filtered out", o.filteredOut, true},
        {"Without usable data", o.unusable, true},
        {"Unreadable", o.unreadable, true},
        {"Pair duplicates", o.pairDuplicates, context.request.pairsOnce},
        {"Outside the dates", o.outsideDates, context.request.hasDateRange()},
        {"Rejected", o.rejected, context.request.excludeRejected},
    };
    // Rows whose shown flag is false are skipped, so the optional counts appear under the same
    // conditions as in the JSON totals.
    QString text = QStringLiteral("<table class=\"outcomes\">\n<thead><tr><th scope=\"col\">"
                                  "Files</th><th scope=\"col\" class=\"num\">Number</th></tr>"
                                  "</thead>\n<tbody>\n");
    for (const Line& line : lines) {
        if (line.shown) {
            text += QStringLiteral("<tr><td>") + QLatin1String(line.text) +
                    QStringLiteral("</td><td class=\"num\">") + grouped(line.files) +
                    QStringLiteral("</td></tr>\n");
        }
    }
    text += QStringLiteral("<tr class=\"total\"><td>All files</td><td class=\"num\">") +
            grouped(o.files()) + QStringLiteral("</td></tr>\n</tbody>\n</table>\n");
    return text;
}

// Bars of the rows in order, at most `limit` of them, with the count of the rows it leaves
// out below it.
QString barChart(const ExportSection& section, int number, std::vector<unsigned> order,
                 unsigned limit)
{
    const StatTable& table = *section.table;
    // order is a copy, cut to at most limit entries. With 30 rows and a limit of 20, the chart
    // draws 20 bars and the caption reports the other 10.
    const unsigned shown = std::min<unsigned>(unsigned(order.size()), limit);
    order.resize(shown);

    double largest = 0;
    qsizetype longest = 0;
    for (unsigned i : order) {
        largest = std::max(largest, double(table.row(i)->percent));
        longest = std::max(longest, rowLabel(section, *table.row(i)).size());
    }
    // Narrow only when every shown label has at most 7 characters. One label of 8 moves the whole
    // chart to the wide label column.
    const bool narrow = longest <= shortLabel;
    const double labelWidth = narrow ? shortLabelWidth : longLabelWidth;
    const double barStart = labelWidth + barGap;
    const double barSpan = 100 - barStart - valueSpace;
    // Narrow labels are anchored by their end at the right edge of the label column. Wide ones
    // start at the left edge.
    const QString labelPlace =
        narrow ? QStringLiteral("x=\"%1\" text-anchor=\"end\"").arg(percentOfWidth(labelWidth))
               : QStringLiteral("x=\"0\"");
    // The number makes the clip id unique among the charts of one page.
    const QString clip = QStringLiteral("clip-%1").arg(number);
    // 24 pixels per bar plus 4 below the last one. With 5 bars the chart is 124 pixels high.
    const int height = int(shown) * rowPitch + 4;
    QString text = QStringLiteral("<figure>\n<svg class=\"chart\" width=\"100%\" height=\"%1\" "
                                  "role=\"img\" aria-label=\"%2\">\n")
                       .arg(height)
                       .arg(html(section.title + QStringLiteral(": pictures by share")));
    // The clip rectangle is as wide as the label column, so a long label is cut where the bars
    // begin.
    text += QStringLiteral("<defs><clipPath id=\"%1\"><rect x=\"0\" y=\"0\" width=\"%2\" "
                           "height=\"%3\"/></clipPath></defs>\n")
                .arg(clip, percentOfWidth(labelWidth))
                .arg(height);
    for (unsigned n = 0; n < shown; ++n) {
        const StatRow& row = *table.row(order[n]);
        const QString full = rowLabel(section, row);
        const QString label = html(full);
        QString shortened = full;
        // Keeps 39 characters plus the ellipsis, 40 in all. When the 39th is a high surrogate,
        // only 38 are kept, so a pair is never split.
        if (shortened.size() > chartLabel) {
            // Not between the halves of a surrogate pair.
            shortened.truncate(chartLabel - (shortened[chartLabel - 2].isHighSurrogate() ? 2 : 1));
            shortened += QChar(0x2026);
        }
        const QString share = percentText(row.percent);
        // Proportional to the share, the largest row spanning the whole bar area; a row
        // that counts stays visible however small its share.
        double width = largest > 0 ? double(row.percent) / largest * barSpan : 0;
        // With the largest share at 40 % and a span of 58.5, a 10 % row gets 14.625 %. A tiny
        // share still gets 0.3 %.
        width = std::clamp(width, 0.3, barSpan);
        const int top = int(n) * rowPitch;
        // One pass: a label may hold "%1" itself.
        text += QStringLiteral("<g><title>%1: %2, %3 %</title>\n")
                    .arg(label, plural(row.count, "picture", "pictures"), share);
        text += QStringLiteral("<text class=\"label\" %1 y=\"%2\" clip-path=\"url(#%3)\">"
                               "%4</text>\n")
                    .arg(labelPlace, QString::number(top + 16), clip, html(shortened));
        text += QStringLiteral("<rect class=\"bar\" x=\"%1\" y=\"%2\" width=\"%3\" "
                               "height=\"%4\" rx=\"2\"/>\n")
                    .arg(percentOfWidth(barStart))
                    .arg(top + 4)
                    .arg(percentOfWidth(width))
                    .arg(barHeight);
        // The value stands 6 pixels right of the bar's end. That is why valueSpace is kept free on
        // the right.
        text += QStringLiteral("<text class=\"value\" x=\"%1\" dx=\"6\" y=\"%2\">%3 % (%4)</text>"
                               "</g>\n")
                    .arg(percentOfWidth(barStart + width))
                    .arg(top + 16)
                    .arg(share)
                    .arg(row.count);
    }
    text += QStringLiteral("</svg>\n");
    // Counted against all the table's rows, so rows cut by the limit are reported. One row takes
    // the singular caption.
    const unsigned left = table.rowCount() - shown;
    if (left == 1)
        text += QStringLiteral("<figcaption>1 more row not shown in the chart</figcaption>\n");
    else if (left > 1)
        text += QStringLiteral("<figcaption>%1 more rows not shown in the chart</figcaption>\n")
                    .arg(left);
    text += QStringLiteral("</figure>\n");
    return text;
}

// Chart geometry of the value charts, in per cent of the width and pixels down.
constexpr int plotTop = 18; // room for the largest count
constexpr int plotHeight = 120;
// The SVG is 18 + 120 + 18 = 156 pixels high, with the baseline at 138.
constexpr int tickSpace = 18;       // below the plot, for the axis labels
constexpr double unknownStart = 90; // the unknown row's bar stands apart, right

// One column of a value chart, with its tool tip.
QString column(const QString& label, const StatRow& row, double centre, double columnWidth,
               int largest)
{
    // The largest count reaches the full 120 pixels. A count of 1 against 500 rounds to 0 and is
    // raised to 1 pixel, so every counted value shows. y puts each column on the baseline.
    const int height = std::max(1, int(double(row.count) / largest * plotHeight + 0.5));
    return QStringLiteral("<g><title>%1: %2, %3 %</title><rect class=\"bar\" x=\"%4\" "
                          "y=\"%5\" width=\"%6\" height=\"%7\"/></g>\n")
        .arg(html(label), plural(row.count, "picture", "pictures"), percentText(row.percent),
             percentOfWidth(centre - columnWidth / 2))
        .arg(plotTop + plotHeight - height)
        .arg(percentOfWidth(columnWidth))
        .arg(height);
}

// Every value of a numeric table as a column where its value lies on a logarithmic axis
// (but those left out, which a note names), the unknown row apart at the right.
QString valueChart(const ExportSection& section, const std::vector<qint64>& leftOut)
{
    const StatTable& table = *section.table;
    const StatKind kind = *section.kind;
    LogAxis axis;
    const bool known = tableAxis(table, &axis, leftOut);
    const StatRow* unknown = nullptr;
    // Starting at 1 keeps the division in column defined when every count is 0.
    int largest = 1;
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        largest = std::max(largest, table.row(i)->count);
        // A key of zero or below marks the unknown row. If more than one such row exists, the last
        // one is kept.
        if (table.row(i)->key <= 0)
            unknown = table.row(i);
    }
    // With an unknown row, known values use 0 to 86 % and the unknown column stands alone, centred
    // at 95 %.
    const double span = unknown ? unknownStart - 4 : 100;
    // Wide where there are few values, thin where there are many.
    const double width = std::clamp(span / (3.0 * table.rowCount()), 0.3, 2.5);
    const int height = plotTop + plotHeight + tickSpace;
    const int base = plotTop + plotHeight;
    QString text = QStringLiteral("<figure>\n<svg class=\"chart\" width=\"100%\" height=\"%1\" "
                                  "role=\"img\" aria-label=\"%2\">\n")
                       .arg(height)
                       .arg(html(section.title + QStringLiteral(": pictures by value")));
    // The largest count is written at the top left, in the room plotTop keeps above the plot.
    text += QStringLiteral("<text class=\"value\" x=\"0\" y=\"12\">%1</text>\n")
                .arg(plural(largest, "picture", "pictures"));
    text += QStringLiteral("<line class=\"grid\" x1=\"0\" y1=\"%1\" x2=\"100%\" y2=\"%1\"/>\n")
                .arg(base);
    if (known) {
        // Ticks are drawn only when tableAxis reports a usable axis. Each tick is a grid line from
        // the top of the plot down past the baseline, with its label beneath.
        for (const qint64 key : axisTicks(kind, axis, 0.1)) {
            const QString x = percentOfWidth(axis.position(key) * span);
            text += QStringLiteral("<line class=\"grid\" x1=\"%1\" y1=\"%2\" x2=\"%1\" "
                                   "y2=\"%3\"/><text class=\"tick\" x=\"%1\" y=\"%4\" "
                                   "text-anchor=\"middle\">%5</text>\n")
                        .arg(x)
                        .arg(plotTop)
                        .arg(base + 4)
                        .arg(base + 15)
                        .arg(tickLabel(kind, key));
        }
    }
    for (const unsigned i : chartOrder(table, kind)) {
        const StatRow& row = *table.row(i);
        // Unknown rows and keys left out of the scale get no column here. Unknown rows are drawn
        // apart below, and left-out keys are named in the note.
        if (row.key > 0 && !leftOutOfScale(row.key, leftOut))
            text +=
                column(rowLabel(section, row), row, axis.position(row.key) * span, width, largest);
    }
    if (unknown) {
        const double centre = (unknownStart + 100) / 2;
        text += column(rowLabel(section, *unknown), *unknown, centre, width, largest);
        text += QStringLiteral("<text class=\"tick\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">"
                               "%3</text>\n")
                    .arg(percentOfWidth(centre))
                    .arg(base + 15)
                    .arg(html(rowLabel(section, *unknown)));
    }
    const QString note = leftOutNote(table, leftOut);
    text +=
        QStringLiteral("</svg>\n") +
        (note.isEmpty() ? QString() : QStringLiteral("<figcaption>%1</figcaption>\n").arg(note)) +
        QStringLiteral("</figure>\n");
    return text;
}

// The chart a section's table takes: values on their axis (implausible 35 mm values off
// it), years in order, names ranked.
QString chart(const ExportSection& section, int number, const Insights& insights)
{
    const StatTable& table = *section.table;
    // A section without a kind is charted as Camera, which is a ranked bar chart.
    const StatKind kind = section.kind ? *section.kind : Camera;
    switch (chartForm(kind)) {
    case ChartForm::LogAxis:
        return valueChart(section, keysOffTheScale(kind, insights));
    case ChartForm::InOrder:
        // In-order tables show every row. Ranked ones stop at PageExporter::chartRows, and the
        // caption counts the rest.
        return barChart(section, number, chartOrder(table, kind), table.rowCount());
    case ChartForm::Ranked:
        break;
    }
    return barChart(section, number, chartOrder(table, kind), PageExporter::chartRows);
}

QString rowsTable(const ExportSection& section)
{
    const StatTable& table = *section.table;
    // Lists every row in table order, including those the chart leaves out.
    QString text = QStringLiteral("<table class=\"rows\">\n<thead><tr><th scope=\"col\">") +
                   html(section.valueHeading) +
                   QStringLiteral("</th><th scope=\"col\" class=\"num\">Pictures</th>"
                                  "<th scope=\"col\" class=\"num\">%</th></tr></thead>\n"
                                  "<tbody>\n");
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        const StatRow& row = *table.row(i);
        text += QStringLiteral("<tr><td>") + html(rowLabel(section, row)) +
                QStringLiteral("</td><td class=\"num\">") + grouped(row.count) +
                QStringLiteral("</td><td class=\"num\">") + percentText(row.percent) +
                QStringLiteral("</td></tr>\n");
    }
    text += QStringLiteral("</tbody>\n</table>\n");
    return text;
}

} // namespace

QString PageExporter::escaped(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean) {
        const char16_t u = c.unicode();
        // Control characters other than tab, LF and CR, the range 0x7f–0x9f, and U+FFFE and U+FFFF
        // become U+FFFD. toHtmlEscaped then handles &, <, > and ".
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7f && u <= 0x9f) ||
            u == 0xfffe || u == 0xffff)
            c = QChar(QChar::ReplacementCharacter);
    }
    return clean.toHtmlEscaped();
}

PageExporter::PageExporter(const QString& fileName) : fileName(fileName) {}

QString PageExporter::percentOfWidth(double value)
{
    // QString::number always uses a dot, so 17.5 becomes "17.50%" under any locale.
    return QString::number(value, 'f', 2) + QLatin1Char('%');
}

bool PageExporter::write()
{
    return saveAs(fileName);
}

bool PageExporter::writeTo(QIODevice* device)
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n<title>Lenstally");
    // The folder goes into the title, and into the header below, only when it is non-empty.
    if (!context.folder.isEmpty())
        text += QStringLiteral(": ") + html(context.folder);
    text += QStringLiteral("</title>\n") + QLatin1String(pageStyleSheet) +
            QStringLiteral("</head>\n<body>\n<header>\n<h1>Lenstally</h1>\n");
    if (!context.folder.isEmpty())
        text += QStringLiteral("<p class=\"folder\">") + html(context.folder) +
                QStringLiteral("</p>\n");
    text += QStringLiteral("</header>\n<main>\n<section id=\"analysis\">\n<h2>Analysis</h2>\n") +
            settingsList(context) + outcomesTable(context);
    // The navigation appears only when there are sections. The planner link appears only with
    // candidates, to match plannerSection.
    if (!sections.isEmpty()) {
        text += QStringLiteral("<nav aria-label=\"Tables\"><ul>\n"
                               "<li><a href=\"#insights\">Insights</a></li>\n");
        if (!context.planner.empty())
            text += QStringLiteral("<li><a href=\"#planner\">Lens planner</a></li>\n");
        // Anchors are numbered from 1 to match the table-N section ids written below.
        for (qsizetype s = 0; s < sections.size(); ++s) {
            text += QStringLiteral("<li><a href=\"#table-%1\">%2</a></li>\n")
                        .arg(s + 1)
                        .arg(html(sections[s].title));
        }
        text += QStringLiteral("</ul></nav>\n");
    }
    text += QStringLiteral("</section>\n") + insightsSection(context.insights) +
            plannerSection(context.planner);

    // Compared, the tables show the selections side by side instead.
    const bool compared = comparison && !comparison->isEmpty();
    if (compared)
        text += comparisonSections(*comparison);
    // When compared is true the loop never runs, so comparisonSections replaces the per-section
    // tables.
    for (qsizetype s = 0; !compared && s < sections.size(); ++s) {
        const ExportSection& section = sections[s];
        text += QStringLiteral("<section id=\"table-%1\">\n<h2>%2</h2>\n")
                    .arg(s + 1)
                    .arg(html(section.title));
        // A section without a table or rows gets only "No pictures.", with no chart or rows table.
        if (!section.table || section.table->rowCount() == 0) {
            text += QStringLiteral("<p class=\"count\">No pictures.</p>\n</section>\n");
            continue;
        }
        text += QStringLiteral("<p class=\"count\">") +
                plural(section.table->total(), "picture", "pictures") + QStringLiteral(", ") +
                plural(int(section.table->rowCount()), "row", "rows") + QStringLiteral("</p>\n") +
                chart(section, int(s + 1), context.insights) + rowsTable(section) +
                QStringLiteral("</section>\n");
    }
    text += QStringLiteral("</main>\n<footer>Written by Lenstally ") + programVersion() +
            QStringLiteral("</footer>\n</body>\n</html>\n");
    const QByteArray bytes = text.toUtf8();
    // Success needs every byte of the UTF-8 text written. Otherwise false is returned.
    return device->write(bytes) == bytes.size();
}
