// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/insights.h"

#include "core/count/chartscale.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"

#include <QtTest>

namespace {

// Readings from "focal/35mm/f-number/lens[/range[/largest]]" words in mm; 0 as 35 mm is
// unknown; the range as a lens name writes it, "_" for a blank; largest the picture's own
// largest aperture.
std::vector<InsightReading> readingsOf(const QString& text)
{
    std::vector<InsightReading> readings;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('/'));
        InsightReading r;
        r.focalLength = roundHalfAway(parts.value(0).toDouble() * 10);
        r.focalLength35mm = roundHalfAway(parts.value(1).toDouble() * 10);
        r.aperture = roundHalfAway(parts.value(2).toDouble() * 10);
        r.lens = parts.value(3);
        r.lensRange = lensRangeFromName(parts.value(4).replace(QLatin1Char('_'), QLatin1Char(' ')));
        r.maxAperture = parts.value(5).toFloat();
        readings.push_back(r);
    }
    return readings;
}

// Known 35 mm values alone, as readings of one lens.
std::vector<InsightReading> focal35Readings(const QString& values)
{
    QString words;
    for (const QString& v : values.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words += QStringLiteral("%1/%1/4/L ").arg(v); // a plausible 35 mm value
    return readingsOf(words);
}

} // namespace

class TestInsights : public QObject
{
    Q_OBJECT

private slots:
    void coverage_data();
    void coverage();
    void lensUsage_data();
    void lensUsage();
    void lensJudgedByItsOwnRange_data();
    void lensJudgedByItsOwnRange();
    void keepersPerLens_data();
    void keepersPerLens();
    void picturesLeftOutOfTheCoverageAreCounted();
    void readingsFollowTrackedRows();
};

void TestInsights::coverage_data()
{
    QTest::addColumn<QString>("focal35");
    QTest::addColumn<QString>("expected"); // "share:range" for 50, 80 and 95 %

    QTest::newRow("none known") << "0 0"
                                << "";
    QTest::newRow("no pictures") << ""
                                 << "";
    QTest::newRow("one picture") << "35"
                                 << "50:35 mm 80:35 mm 95:35 mm";
    QTest::newRow("all at one") << "50 50 50 50"
                                << "50:50 mm 80:50 mm 95:50 mm";
    // 24-48 and 100-200 are both a factor 2: the smaller start wins.
    QTest::newRow("tie") << "200 100 48 24"
                         << "50:24-48 mm 80:24-200 mm 95:24-200 mm";
    // 100-150 (x1.5) is narrower than 10-20 (x2) by ratio, wider by difference.
    QTest::newRow("by ratio") << "10 20 100 150"
                              << "50:100-150 mm 80:10-150 mm 95:10-150 mm";
    // Unknown rows are left out: N = 6, so 3, 5 and 6 pictures.
    QTest::newRow("unknown left out") << "0 24 50 0 50 50 70 200"
                                      << "50:50 mm 80:24-70 mm 95:24-200 mm";
    // N = 10: exactly 5 and 8, and 95 % rounds up to all 10.
    QTest::newRow("ceil") << "10 20 30 40 50 60 70 80 90 100"
                          << "50:60-100 mm 80:30-100 mm 95:10-100 mm";
}

void TestInsights::coverage()
{
    QFETCH(QString, focal35);
    QFETCH(QString, expected);
    QStringList got;
    for (const CoverageRange& r : focalCoverage(focal35Readings(focal35)))
        got << QString::number(r.share) + QLatin1Char(':') + focalRangeText(r.from, r.to);
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestInsights::lensUsage_data()
{
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("expected"); // the cells of each lens, lenses split by "; "

    QTest::newRow("no pictures") << ""
                                 << "";
    // Without a range or a largest aperture the ends and wide open are unknown, never
    // guessed from what was used.
    QTest::newRow("one picture") << "50/75/1.8/A"
                                 << "A|1|100.00||50 mm|||50 mm (75 mm in 35 mm)|f/1.8|";
    QTest::newRow("prime") << "35/0/2/P 35/0/2.8/P 35/0/2/P"
                           << "P|3|100.00||35 mm|||35 mm|f/2|";
    // Counted without an f-number (--count-incomplete): no widest aperture, not "f/0".
    QTest::newRow("no f-number") << "85/85/0/N"
                                 << "N|1|100.00||85 mm|||85 mm||";
    QTest::newRow("zoom at its ends only")
        << "24/24/4/Z 105/105/4/Z 24/24/5.6/Z 105/105/8/Z 105/105/4/Z"
        << "Z|5|100.00||24-105 mm|||105 mm|f/4|";
    // 24 and 35 twice each, the shorter wins; at 24 the 35 mm values 36 and 38 tie, the
    // shorter wins. W's favourite has no known 35 mm value.
    QTest::newRow("favourite ties")
        << "18/27/3.5/Z 35/52/4/Z 24/38/4/Z 24/36/4/Z 35/0/4.5/Z 55/82/5.6/Z "
           "10/0/2.8/W 12/0/2.8/W 16/0/4/W"
        << "Z|6|66.67||18-55 mm|||24 mm (36 mm in 35 mm)|f/3.5|; "
           "W|3|33.33||10-16 mm|||10 mm|f/2.8|";
    // Unknown focal lengths and f-numbers (key 0) are no shortest and no widest: no "f/0".
    QTest::newRow("unknown values") << "0/0/0/N 50/0/0/N 0/0/2/M"
                                    << "N|2|66.67||50 mm|||50 mm||; M|1|33.33||||||f/2|";
    // Most pictures first; equal counts in order of first appearance, Unknown like any.
    QTest::newRow("order") << "50/0/2/Unknown 85/0/1.8/B 50/0/2/B 50/0/2/Unknown "
                              "20/0/8/C 20/0/8/C 20/0/8/C"
                           << "C|3|42.86||20 mm|||20 mm|f/8|; "
                              "Unknown|2|28.57||50 mm|||50 mm|f/2|; "
                              "B|2|28.57||50-85 mm|||50 mm|f/1.8|";
}

void TestInsights::lensUsage()
{
    QFETCH(QString, readings);
    QFETCH(QString, expected);
    QStringList got;
    for (const LensUsage& lens : ::lensUsage(readingsOf(readings)))
        got << lensUsageCells(lens).join(QLatin1Char('|'));
    QCOMPARE(got.join(QStringLiteral("; ")), expected);
}

void TestInsights::lensJudgedByItsOwnRange_data()
{
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("expected");
    // Used only from 24 to 70: one picture at the short end, none at the long end.
    QTest::newRow("zoom never at its long end")
        << "24/24/4/Z/24-105mm_F4 50/50/4/Z/24-105mm_F4 70/70/5.6/Z/24-105mm_F4 "
           "70/70/4/Z/24-105mm_F4"
        << "Z|4|100.00|24-105mm f/4 (name)|24-70 mm|25.00|0.00|70 mm|f/4|75.00";
    // A fast prime stopped down is never wide open; a prime has no ends.
    QTest::newRow("prime stopped down") << "50/0/2.8/P/50mm_F1.2 50/0/2.8/P/50mm_F1.2"
                                        << "P|2|100.00|50mm f/1.2 (name)|50 mm|||50 mm|f/2.8|0.00";
    // f/25 with the picture's own largest aperture f/2.8; within 2 % of 200 is at the end.
    QTest::newRow("stopped down at the long end") << "200/0/25/T/70-200mm_F2.8/2.83 "
                                                     "196/0/2.8/T/70-200mm_F2.8"
                                                  << "T|2|100.00|70-200mm f/2.8 (name)|196-200 mm|"
                                                     "0.00|100.00|196 mm|f/2.8|50.00";
    // f/5.6 at 100 and f/8 at 400 and 392 are wide open; at 200 the lens opens to f/6.69,
    // f/6.3 lies 0.17 stop beyond it.
    QTest::newRow("variable aperture")
        << "100/0/5.6/V/100-400mm_F5.6-8 400/0/8/V/100-400mm_F5.6-8 200/0/6.3/V/100-400mm_F5.6-8 "
           "392/0/8/V/100-400mm_F5.6-8"
        << "V|4|100.00|100-400mm f/5.6-8 (name)|100-400 mm|25.00|50.00|100 mm|f/5.6|75.00";
    // Unknown range: no ends; wide open only from the one picture stating its largest.
    QTest::newRow("unknown range, one largest aperture") << "35/0/2/U//2 35/0/2/U"
                                                         << "U|2|100.00||35 mm|||35 mm|f/2|50.00";
    // The range most pictures give, whatever the first says.
    QTest::newRow("range most pictures give")
        << "30/0/4/M/18-55mm_F4 30/0/4/M/24-70mm_F4 30/0/4/M/24-70mm_F4"
        << "M|3|100.00|24-70mm f/4 (name)|30 mm|0.00|0.00|30 mm|f/4|100.00";
}

void TestInsights::lensJudgedByItsOwnRange()
{
    QFETCH(QString, readings);
    QFETCH(QString, expected);
    QStringList got;
    for (const LensUsage& lens : ::lensUsage(readingsOf(readings)))
        got << lensUsageCells(lens).join(QLatin1Char('|'));
    QCOMPARE(got.join(QStringLiteral("; ")), expected);
}

void TestInsights::keepersPerLens_data()
{
    QTest::addColumn<QString>("lensRatings"); // lens:rating[p] words; "p" a Lightroom pick
    QTest::addColumn<int>("keeperRating");
    QTest::addColumn<QString>("expected"); // each lens's keepers, most pictures first
    const QString library = "A:0 A:1 A:3 A:4 A:5 A:-1 B:2 B:0p C:0 C:0";
    // A: 1, 3, 4, 5 of 6; B: 2 and the pick of 2; C rated nowhere.
    QTest::newRow("default") << library << 1 << "A 66.67; B 100.00; C none";
    // A: 4 and 5 of 6; B: only the pick, whatever its stars.
    QTest::newRow("four stars") << library << 4 << "A 33.33; B 50.00; C none";
    QTest::newRow("only rejected: rated, no keeper") << "R:-1 R:0" << 1 << "R 0.00";
}

void TestInsights::keepersPerLens()
{
    QFETCH(QString, lensRatings);
    QFETCH(int, keeperRating);
    std::vector<InsightReading> readings;
    for (const QString& word : lensRatings.split(QLatin1Char(' '))) {
        InsightReading r;
        r.lens = word.section(QLatin1Char(':'), 0, 0);
        QString rating = word.section(QLatin1Char(':'), 1);
        r.pick = rating.endsWith(QLatin1Char('p')) ? 1 : 0;
        r.rating = qint8(rating.remove(QLatin1Char('p')).toInt());
        readings.push_back(r);
    }
    const Insights insights = computeInsights(readings, keeperRating);
    QStringList got;
    for (const LensUsage& lens : insights.lenses)
        got << lens.label + QLatin1Char(' ') +
                   (lens.keepers ? percentText(*lens.keepers) : QStringLiteral("none"));
    QFETCH(QString, expected);
    QCOMPARE(got.join(QStringLiteral("; ")), expected);
    QVERIFY(insights.rated);
}

void TestInsights::picturesLeftOutOfTheCoverageAreCounted()
{
    // Two without a 35 mm value; a Sanyo's 11113 mm at 5 mm and 20 mm at 50 mm are
    // implausible and stay out of the coverage.
    const Insights insights =
        computeInsights(readingsOf("50/0/4/A 50/0/4/A 5/11113/4/A 50/20/4/A 50/75/4/A 60/90/4/A"));
    QCOMPARE(insights.without35mm, 2);
    QCOMPARE(insights.implausible35mm, 2);
    QCOMPARE(focalRangeText(insights.coverage.back().from, insights.coverage.back().to),
             QStringLiteral("75-90 mm"));
    QCOMPARE(coverageNotes(insights),
             QStringList({"2 pictures without a 35 mm value are not included",
                          "2 pictures with an implausible 35 mm value are not included"}));
    QVERIFY(coverageNotes(computeInsights(readingsOf("50/75/4/A"))).isEmpty());
    // Off the 35 mm chart's scale: 11113 mm; 20 mm stays, as a 10 mm picture has it
    // plausibly. The table keeps both rows, the axis spans 20 to 75 mm only.
    const Insights scaled =
        computeInsights(readingsOf("5/11113/4/A 50/20/4/A 10/20/4/A 50/75/4/A"));
    QCOMPARE(scaled.implausible35mmKeys, std::vector<qint64>({111130}));
    StatTable table;
    for (const qint64 key : {200, 200, 750, 111130})
        table.addTenths(key);
    LogAxis axis, whole;
    QVERIFY(tableAxis(table, &axis, scaled.implausible35mmKeys) && tableAxis(table, &whole));
    QCOMPARE(axis.position(750), logAxis(200, 750).position(750));
    QVERIFY(whole.position(750) < axis.position(750));
    QCOMPARE(leftOutNote(table, scaled.implausible35mmKeys),
             QStringLiteral("1 picture with an implausible 35 mm value is not shown"));
    QVERIFY(leftOutNote(table, {}).isEmpty());
}

void TestInsights::readingsFollowTrackedRows()
{
    std::array<StatTable, StatKindCount> owned;
    TableSet tables{};
    for (int k = 0; k < StatKindCount; ++k) {
        tables[size_t(k)] = &owned[size_t(k)];
        owned[size_t(k)].trackValues();
    }
    const struct
    {
        float focal, focal35, aperture;
        const char* lens;
    } pictures[] = {
        {24, 38, 4, "A"}, {50, 0, 1.8f, "B"}, {24, 38, 5.6f, "A"}, {70, 112, 2.8f, "C"}};
    for (const auto& p : pictures) {
        PictureValues v;
        v.focalLength = p.focal;
        v.focalLength35mm = p.focal35;
        v.aperture = p.aperture;
        v.iso = 100;
        v.exposureTime = 0.01f;
        v.lens = QString::fromLatin1(p.lens);
        addToTables(v, tables);
    }
    // The rows move; the readings follow their ids.
    for (StatTable& t : owned)
        t.sortByCount();
    const auto text = [](const std::vector<InsightReading>& readings) {
        QStringList words;
        for (const InsightReading& r : readings)
            words << QStringLiteral("%1/%2/%3/%4")
                         .arg(r.focalLength)
                         .arg(r.focalLength35mm)
                         .arg(r.aperture)
                         .arg(r.lens);
        return words.join(QLatin1Char(' '));
    };
    QCOMPARE(text(trackedReadings(tables)), QStringLiteral("240/380/40/A 500/0/18/B 240/380/56/A "
                                                           "700/1120/28/C"));
    const std::vector<int> places{3, 1, 9};
    QCOMPARE(text(trackedReadings(tables, &places)), QStringLiteral("700/1120/28/C 500/0/18/B"));
    // Texts on one buffer are told apart by their length, not by their address alone.
    static const QChar buffer[] = {u'A', u'B'};
    std::vector<InsightReading> shared(2);
    shared[0].lens = QString::fromRawData(buffer, 1);
    shared[1].lens = QString::fromRawData(buffer, 2);
    QCOMPARE(::lensUsage(shared).size(), size_t(2));
    // Without tracking there is nothing to tell from.
    owned[FocalLength].clear();
    QVERIFY(trackedReadings(tables).empty());
}

QTEST_GUILESS_MAIN(TestInsights)
#include "tst_insights.moc"
