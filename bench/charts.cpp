// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's charts and insights cost beside what it already does with a result:
//   bench-charts [PICTURES]
// fills the eight tables as that many pictures (100,000 by default, 3,000 lenses) would,
// then, seven times interleaved, fills sixteen lists as the window does, fills and draws
// the eight charts at 400 x 450 pixels and works out the insights; prints the medians and
// their ratios to the lists.

#include "bench/fakelibrary.h"
#include "core/count/insights.h"
#include "core/count/numberformat.h"
#include "core/session/analysisresult.h"
#include "ui/tablechart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Tracking is switched on for every table before any picture is added, so that trackedReadings can
// hand computeInsights the values later. The seed is fixed, so each run sees the same fake
// pictures and its times can be compared with other runs'.
void fill(AnalysisResult& result, int pictures)
{
    for (int kind = 0; kind < StatKindCount; ++kind)
        result.table(StatKind(kind)).trackValues();
    std::mt19937 random(20240601);
    for (int i = 0; i < pictures; ++i) {
        const PictureValues v = fakePicture(random);
        addToTables(v, result.tableSet());
    }
    // Percents and the order by count are set only once every picture is in, which matches the
    // order the lists show their rows in.
    for (int kind = 0; kind < StatKindCount; ++kind) {
        result.table(StatKind(kind)).computePercents();
        result.table(StatKind(kind)).sortByCount();
    }
}

// Takes the times by value, so sorting leaves the caller's vector in run order. With seven runs it
// picks index 3, the fourth smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Gives the milliseconds since the clock's last start or restart and restarts it, so calls in a
// row time the steps between them. For example, 2,500,000 ns elapsed gives 2.5.
double sinceMs(QElapsedTimer& clock)
{
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // QString::toInt gives 0 for text that is not a number, so such an argument ends at the usage
    // line just as zero or a negative count does.
    const int pictures = arguments.isEmpty() ? 100000 : arguments[0].toInt();
    if (pictures <= 0) {
        std::fprintf(stderr, "usage: bench-charts [PICTURES]\n");
        return 2;
    }
    AnalysisResult result;
    fill(result, pictures);
    std::vector<double> lists, chartFill, chartPaint, insights;
    // Lists, charts and insights take turns within each run, so a slower stretch of the machine
    // falls on all of them rather than on one.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        for (int kind = 0; kind < StatKindCount; ++kind) {
            // Two lists per table, sixteen over the eight tables. Each list is destroyed at the
            // end of its pass, so freeing its items is counted in the lists' time.
            for (int tree = 0; tree < 2; ++tree) {
                QTreeWidget list;
                list.setColumnCount(3);
                const StatTable& table = result.table(StatKind(kind));
                for (unsigned i = 0; i < table.rowCount(); ++i) {
                    auto* item = new QTreeWidgetItem;
                    item->setText(0, displayLabel(StatKind(kind), table.row(i)->label));
                    item->setText(1, QString::number(table.row(i)->count));
                    item->setText(2, percentText(table.row(i)->percent));
                    list.addTopLevelItem(item);
                }
            }
        }
        lists.push_back(sinceMs(clock));
        double filled = 0, painted = 0;
        for (int kind = 0; kind < StatKindCount; ++kind) {
            TableChart chart{StatKind(kind)};
            chart.resize(400, 450);
            // The image is made before the restart, so neither its allocation nor the chart's
            // construction and resize count as filling.
            QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
            clock.restart();
            chart.setTable(result.table(StatKind(kind)));
            filled += sinceMs(clock);
            // Draws off-screen into the 400 x 450 image, so drawing is timed without a window
            // being shown.
            chart.render(&image);
            painted += sinceMs(clock);
        }
        chartFill.push_back(filled);
        chartPaint.push_back(painted);
        clock.restart();
        const Insights answers =
            computeInsights(trackedReadings(result.tableSet(), nullptr, &result.lensFacts));
        insights.push_back(sinceMs(clock));
        // A result with no lenses ends the program with status 1 before anything is printed.
        if (answers.lenses.empty())
            return 1;
    }
    // Every other median is divided by this one. For example, charts drawn in 5 ms beside lists
    // filled in 20 ms print as 0.25 x.
    const double base = median(lists);
    std::printf("%d pictures, %u lenses; medians of 7 runs\n", pictures,
                result.table(Lens).rowCount());
    std::printf("16 lists filled   %8.2f ms\n", base);
    for (const auto& [name, times] :
         {std::pair{"8 charts filled  ", &chartFill}, std::pair{"8 charts drawn   ", &chartPaint},
          std::pair{"insights         ", &insights}}) {
        const double m = median(*times);
        std::printf("%s %8.2f ms  %5.2f x the lists\n", name, m, m / base);
    }
    return 0;
}
