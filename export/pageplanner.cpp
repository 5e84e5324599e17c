// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pageplanner.h"

#include "export/pageexporter.h"

namespace {

// Short local name for PageExporter's escaping, used on every candidate text, range text and table
// cell.
QString html(const QString& text)
{
    return PageExporter::escaped(text);
}

// A part's colour, from covered (the window's blue) to the misses (warm to grey).
const char* partColour(PlanClass kind)
{
    // Fills each stacked-bar part directly, so the page's style sheet needs no planner colours.
    // NotJudged, and any value the switch does not name, falls through to white.
    switch (kind) {
    case PlanClass::Covered:
        return "#2a5d9f";
    case PlanClass::TooSlow:
        return "#d08a2e";
    case PlanClass::TooWide:
        return "#8fa9c7";
    case PlanClass::TooLong:
        return "#9aa3ab";
    case PlanClass::NotJudged:
        break;
    }
    return "#ffffff";
}

// "Covered 120, too slow 10, too wide 15, too long 5 (3 croppable) of 150 pictures".
QString barNumbers(const CandidatePlan& plan)
{
    // Parts follow planBarClasses order. Only the first title keeps its capital, giving "Covered
    // 120, too slow 10, …".
    QStringList parts;
    for (const PlanClass kind : planBarClasses) {
        const QString title = planClassTitle(kind);
        parts << (parts.isEmpty() ? title : title.toLower()) + QLatin1Char(' ') +
                     QString::number(planCount(plan, kind));
    }
    // The croppable count and the picture total go after the per-class list. The same text serves
    // as both the aria-label and the caption.
    return parts.join(QStringLiteral(", ")) +
           QStringLiteral(" (%1 croppable) of %2 pictures").arg(plan.croppable).arg(plan.pictures);
}

// One candidate: its heading, its stacked bar and its numbers.
QString candidateFigure(const CandidatePlan& plan)
{
    // The aria-label is an attribute value, so the numbers text is escaped like the heading texts.
    QString text = QStringLiteral("<h3>") + html(plan.candidate.text) + QStringLiteral(" (") +
                   html(candidateRangeText(plan.candidate.range)) +
                   QStringLiteral(")</h3>\n<figure>\n<svg class=\"chart\" width=\"100%\" "
                                  "height=\"20\" role=\"img\" aria-label=\"") +
                   html(barNumbers(plan)) + QStringLiteral("\">\n");
    // Running left edge in per cent. Each drawn part starts where the previous one ended, so the
    // parts sit side by side.
    double at = 0;
    for (const PlanClass kind : planBarClasses) {
        const int count = planCount(plan, kind);
        // Skipping empty classes draws no zero-width rectangles. The pictures check keeps a plan
        // with no pictures from dividing by zero; such a plan gets an empty bar.
        if (count == 0 || plan.pictures == 0)
            continue;
        // For example, 120 covered of 150 pictures gives 80.00 per cent; the next part then starts
        // at x = 80.00%.
        const double width = 100.0 * count / plan.pictures;
        text += QStringLiteral("<g><title>%1: %2</title><rect x=\"%3%\" y=\"0\" width=\"%4%\" "
                               "height=\"20\" fill=\"%5\"/></g>\n")
                    .arg(planClassTitle(kind))
                    .arg(count)
                    .arg(QString::number(at, 'f', 2), QString::number(width, 'f', 2),
                         QLatin1String(partColour(kind)));
        at += width;
    }
    text += QStringLiteral("</svg>\n<figcaption>") + html(barNumbers(plan));
    // The light clause appears only when some pictures were light-limited, and the stops gained
    // only when that value is non-zero.
    if (plan.lightLimited > 0) {
        text +=
            QStringLiteral("; %1 light-limited, %2 helped").arg(plan.lightLimited).arg(plan.helped);
        if (plan.stopsGained)
            text += QStringLiteral(" by %1 stops").arg(stopsGainedText(plan.stopsGained));
    }
    // The replaced lenses are joined with "; " before escaping, so one escape covers the whole
    // list.
    if (!plan.replaces.isEmpty())
        text += QStringLiteral("; replaces ") + html(plan.replaces.join(QStringLiteral("; ")));
    return text + QStringLiteral("</figcaption>\n</figure>\n");
}

} // namespace

QString plannerSection(const std::vector<CandidatePlan>& plans)
{
    // No candidates gives an empty string, so the page gets no planner section at all.
    if (plans.empty())
        return QString();
    QString text = QStringLiteral("<section id=\"planner\">\n<h2>Lens planner</h2>\n"
                                  "<p class=\"count\">Each picture judged on the camera it was "
                                  "taken with, the candidate mounted on it.</p>\n");
    for (const CandidatePlan& plan : plans)
        text += candidateFigure(plan);
    text += QStringLiteral("<div class=\"scroll\">\n<table class=\"lenses\">\n<thead><tr>");
    const QStringList headings = plannerHeadings();
    // The first two columns and the last are text; those between get the numeric class.
    for (qsizetype c = 0; c < headings.size(); ++c) {
        text += QStringLiteral("<th scope=\"col\"") +
                QLatin1String(c < 2 || c == headings.size() - 1 ? ">" : " class=\"num\">") +
                html(headings[c]) + QStringLiteral("</th>");
    }
    text += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const CandidatePlan& plan : plans) {
        const QStringList cells = plannerCells(plan);
        text += QStringLiteral("<tr>");
        // Cells use the same position rule as the headings, so every column keeps the alignment of
        // its heading.
        for (qsizetype c = 0; c < cells.size(); ++c) {
            text += QLatin1String(c < 2 || c == cells.size() - 1 ? "<td>" : "<td class=\"num\">") +
                    html(cells[c]) + QStringLiteral("</td>");
        }
        text += QStringLiteral("</tr>\n");
    }
    return text + QStringLiteral("</tbody>\n</table>\n</div>\n</section>\n");
}
