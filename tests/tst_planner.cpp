// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/planner.h"

#include "core/count/numberformat.h"

#include <QtTest>

namespace {

// Readings from "focal/35mm/f-number/lens/iso/seconds" words, numbers in mm and f-numbers
// (0 unknown), "_" a blank in the lens, whose range its name states.
std::vector<InsightReading> readingsOf(const QString& text)
{
    std::vector<InsightReading> readings;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('/'));
        InsightReading r;
        // Each number is scaled before rounding: focal lengths, f-number and ISO by 10, the time
        // by a million, so "50/50/2/L/100/0.025" gives 500, 500, 20, ISO 1000 and 25000.
        r.focalLength = roundHalfAway(parts.value(0).toDouble() * 10);
        r.focalLength35mm = roundHalfAway(parts.value(1).toDouble() * 10);
        r.aperture = roundHalfAway(parts.value(2).toDouble() * 10);
        // Underscores stand for the blanks a lens name needs, since words are split on spaces; the
        // range is then read from the restored name.
        r.lens = parts.value(3).replace(QLatin1Char('_'), QLatin1Char(' '));
        r.lensRange = lensRangeFromName(r.lens);
        r.iso = roundHalfAway(parts.value(4).toDouble() * 10);
        r.exposureTime = roundHalfAway(parts.value(5).toDouble() * 1e6);
        readings.push_back(r);
    }
    return readings;
}

QString classText(PlanClass kind)
{
    // NotJudged has no title to compare, so it reads as "-", the form the data rows use for a
    // picture without an f-number.
    return kind == PlanClass::NotJudged ? QStringLiteral("-") : planClassTitle(kind);
}

} // namespace

// Checks how candidate lens texts are read, how one picture is classed on the edges of a range,
// the light-limited test and the totals of a whole plan.
class TestPlanner : public QObject
{
    Q_OBJECT

private slots:
    void candidateIsReadLikeALensName_data();
    void candidateIsReadLikeALensName();
    void classChangesOnItsEdge_data();
    void classChangesOnItsEdge();
    void lightLimitedBy35mmTime_data();
    void lightLimitedBy35mmTime();
    void planCountsAddUp_data();
    void planCountsAddUp();
};

void TestPlanner::candidateIsReadLikeALensName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "" refused
    // Each pair is the typed text and the canonical form expected back; the typed text also names
    // the row.
    const char* texts[][2] = {
        {"70-200mm f/2.8", "70-200mm f/2.8"},
        {"24-70 f/2.8", "24-70mm f/2.8"},
        {"35mm f/1.4", "35mm f/1.4"},
        {"100-400mm f/4.5-5.6", "100-400mm f/4.5-5.6"},
        {"70-200/2.8", "70-200mm f/2.8"},
        {"150-600 f/5-6.3", "150-600mm f/5-6.3"},
        {"50mm", "50mm"},
        // A library lens by its label: its range as its pictures give it, not its name's.
        {"Kit zoom", "18-55mm f/3.5-5.6"},
        {"banana", ""},
        {"200-70mm", ""},
        {"f/0", ""},
        {"0mm", ""},
        {"Mystery", ""}, // a library lens of unknown range
    };
    for (const auto& t : texts)
        QTest::newRow(t[0]) << QString::fromUtf8(t[0]) << QString::fromUtf8(t[1]);
}

void TestPlanner::candidateIsReadLikeALensName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // "Kit zoom" carries a range read from a name, while "Mystery" keeps a default-built one,
    // which the data expects to be refused.
    std::vector<LensUsage> library(2);
    library[0].label = QStringLiteral("Kit zoom");
    library[0].range = lensRangeFromName(QStringLiteral("18-55mm f/3.5-5.6"));
    library[1].label = QStringLiteral("Mystery");
    QCOMPARE(candidateRangeText(candidateRange(text, library)), expected);
    // Whatever the outcome, the refusal message must quote the text exactly as typed, between
    // double quotes.
    QVERIFY(notALensMessage(text).contains(QLatin1Char('"') + text + QLatin1Char('"')));
}

void TestPlanner::classChangesOnItsEdge_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("picture"); // focal/35mm/f-number
    QTest::addColumn<QString>("expected");
    // 2 % either side of the range, on the real focal length whatever the camera's crop.
    QTest::newRow("2 % below") << "70-200mm f/2.8"
                               << "68.6/110/4"
                               << "Covered";
    // 70 mm less 2 % is 68.6 mm, so 68.5 falls outside the range.
    QTest::newRow("beyond 2 % below") << "70-200mm f/2.8"
                                      << "68.5/68.5/4"
                                      << "Too wide";
    QTest::newRow("2 % above") << "70-200mm f/2.8"
                               << "204/204/4"
                               << "Covered";
    // 200 mm plus 2 % is 204 mm, so 204.1 falls outside.
    QTest::newRow("beyond 2 % above") << "70-200mm f/2.8"
                                      << "204.1/204.1/4"
                                      << "Too long";
    // The 35 mm value of 320 would lie past 204, yet the row expects Covered because the real 200
    // mm is judged.
    QTest::newRow("APS-C 200 mm") << "70-200mm f/2.8"
                                  << "200/320/4"
                                  << "Covered";
    // The real 4.2 mm is far below 68.6 mm, although its 35 mm equivalent is 26.
    QTest::newRow("phone") << "70-200mm f/2.8"
                           << "4.2/26/1.6"
                           << "Too wide";
    // 1/6 stop: f/2 is that far from f/2.1189.
    QTest::newRow("1/6 stop wider") << "50mm f/2.118"
                                    << "50/50/2"
                                    << "Covered";
    // f/2.12 lies just past f/2 times 2^(1/12), about f/2.1189, the 1/6-stop limit.
    QTest::newRow("beyond 1/6 stop") << "50mm f/2.12"
                                     << "50/50/2"
                                     << "Too slow";
    // The aperture interpolated in logs: f/5.02 at 200 mm of a 100-400 f/4.5-5.6.
    QTest::newRow("between the ends") << "100-400mm f/4.5-5.6"
                                      << "200/200/5"
                                      << "Covered";
    // f/4.5 is about 0.31 stop faster than the f/5.02 this lens reaches at 200 mm, beyond the 1/6
    // stop allowed.
    QTest::newRow("between, too slow") << "100-400mm f/4.5-5.6"
                                       << "200/200/4.5"
                                       << "Too slow";
    // At 400 mm the lens gives f/5.6, and f/5 is about 0.33 stop faster than that.
    QTest::newRow("long end") << "100-400mm f/4.5-5.6"
                              << "400/400/5"
                              << "Too slow";
    // 405 mm is within 2 % of 400 (up to 408), and the row expects the long end's f/5.6 to hold
    // there.
    QTest::newRow("clamped past the end") << "100-400mm f/4.5-5.6"
                                          << "405/405/5.6"
                                          << "Covered";
    QTest::newRow("no aperture stated") << "50mm"
                                        << "50/50/1.2"
                                        << "Covered";
    // An f-number of 0 leaves the picture unjudged, which classText shows as "-".
    QTest::newRow("no f-number") << "50mm f/2"
                                 << "50/50/0"
                                 << "-";
}

void TestPlanner::classChangesOnItsEdge()
{
    QFETCH(QString, candidate);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    // The suffix gives every picture the same lens, ISO and time, since the rows vary only focal
    // lengths and f-number; front() is the single reading.
    const std::vector<InsightReading> r = readingsOf(picture + QStringLiteral("/L/100/0.01"));
    QCOMPARE(classText(classifyPicture(r.front(), lensRangeFromName(candidate))), expected);
}

void TestPlanner::lightLimitedBy35mmTime_data()
{
    QTest::addColumn<QString>("picture"); // focal/35mm/f-number/lens/iso/seconds
    QTest::addColumn<bool>("wideOpen");
    QTest::addColumn<bool>("expected");
    // Not wide open expects false even at ISO 6400 and a full second.
    QTest::newRow("not wide open") << "50/50/2/L/6400/1" << false << false;
    QTest::newRow("ISO 3200") << "50/50/2/L/3200/0.001" << true << true;
    QTest::newRow("ISO 2500") << "50/50/2/L/2500/0.001" << true << false;
    // 1/50 s at 50 mm is not light-limited while 1/40 s is; with 80 mm in 35 mm terms 1/60 s is
    // and 1/100 s is not, so the 35 mm value sets the time.
    QTest::newRow("1/50 at 50 mm") << "50/50/2/L/100/0.02" << true << false;
    QTest::newRow("1/40 at 50 mm") << "50/50/2/L/100/0.025" << true << true;
    QTest::newRow("1/60 at 80 mm in 35 mm") << "50/80/2/L/100/0.016667" << true << true;
    QTest::newRow("1/100 at 80 mm in 35 mm") << "50/80/2/L/100/0.01" << true << false;
    // With a 35 mm value of 0, or 1000 for a 50 mm lens, the real 50 mm applies, making 1/40 s
    // light-limited as in the row above.
    QTest::newRow("no 35 mm: the real focal length") << "50/0/2/L/100/0.025" << true << true;
    QTest::newRow("implausible 35 mm: the real one") << "50/1000/2/L/100/0.025" << true << true;
}

void TestPlanner::lightLimitedBy35mmTime()
{
    QFETCH(QString, picture);
    QFETCH(bool, wideOpen);
    QFETCH(bool, expected);
    QCOMPARE(isLightLimited(readingsOf(picture).front(), wideOpen), expected);
}

void TestPlanner::planCountsAddUp_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("expected");
    // Worked out by hand. Old 70-200mm F4: 70 f/4 ISO 6400 (wide open: light-limited),
    // 200 f/4 1/50 s on APS-C (35 mm 320: light-limited), 135 f/8. Kit 18-55mm F3.5-5.6:
    // 18 f/3.5 1/10 s (light-limited), 55 f/5.6. Fast 85mm F1.4: 85 f/1.4, 85 f/2 ISO 6400
    // (not wide open). Tele 100-400mm F5.6: 300 f/5.6 1/100 s (light-limited), 301, 400,
    // 100 and one without an f-number.
    QTest::newRow("70-200 f/2.8") << "70-200mm f/2.8"
                                  << "p=11 c=4 w=2 l=3 cr=1 s=2 ll=4 h=2 g=1.0 r=Old 70-200mm F4";
    // Named by its library label, the same lens classes the pictures alike but helps none and
    // replaces none.
    QTest::newRow("library lens as candidate") << "Old 70-200mm F4"
                                               << "p=11 c=4 w=2 l=3 cr=1 s=2 ll=4 h=0 g=- r=";
    QTest::newRow("24-70 f/2.8") << "24-70 f/2.8"
                                 << "p=11 c=2 w=1 l=8 cr=3 s=0 ll=4 h=1 g=1.0 r=";
    // 300 f/5.6, light-limited: helped from 1/3 stop wider on (f/4.989).
    QTest::newRow("1/3 stop wider") << "300mm f/4.98"
                                    << "p=11 c=2 w=8 l=1 cr=1 s=0 ll=4 h=1 g=0.3 r=";
    // f/5 is about 0.33 stop faster than f/5.6, just short of the 1/3 stop, so no picture is
    // helped.
    QTest::newRow("under 1/3 stop") << "300mm f/5"
                                    << "p=11 c=2 w=8 l=1 cr=1 s=0 ll=4 h=0 g=- r=";
    // Gains of 1.03, 1.03 and 0.64 stops: the median, not the mean (0.9).
    QTest::newRow("18-200 f/2.8")
        << "18-200mm f/2.8"
        << "p=11 c=6 w=0 l=3 cr=1 s=2 ll=4 h=3 g=1.0 r=Old 70-200mm F4,Kit 18-55mm F3.5-5.6";
}

void TestPlanner::planCountsAddUp()
{
    QFETCH(QString, candidate);
    QFETCH(QString, expected);
    // Twelve readings, but the last has f-number 0 and stays unjudged, which is why every row
    // expects p=11.
    const std::vector<InsightReading> readings = readingsOf(QStringLiteral(
        "70/70/4/Old_70-200mm_F4/6400/0.001 200/320/4/Old_70-200mm_F4/100/0.02 "
        "135/135/8/Old_70-200mm_F4/100/0.001 18/29/3.5/Kit_18-55mm_F3.5-5.6/100/0.1 "
        "55/88/5.6/Kit_18-55mm_F3.5-5.6/100/0.001 85/85/1.4/Fast_85mm_F1.4/100/0.001 "
        "85/85/2/Fast_85mm_F1.4/6400/0.001 300/300/5.6/Tele_100-400mm_F5.6/100/0.01 "
        "301/301/5.6/Tele_100-400mm_F5.6/100/0.001 400/400/5.6/Tele_100-400mm_F5.6/100/0.001 "
        "100/100/5.6/Tele_100-400mm_F5.6/100/0.001 100/100/0/Tele_100-400mm_F5.6/100/1"));
    // The library comes from these same readings, so a candidate such as "Old 70-200mm F4"
    // resolves by its label.
    std::vector<LensUsage> library = lensUsage(readings);
    const Candidate c{candidate, candidateRange(candidate, library)};
    const CandidatePlan p = planCandidates({c}, readings).front();
    // The four classes must add up to the pictures judged; croppable is left out of this sum.
    QCOMPARE(p.covered + p.tooWide + p.tooLong + p.tooSlow, p.pictures);
    // stopsGained is empty when no picture is helped and prints as "-"; a median of 1.03 prints as
    // 1.0.
    const QString gained =
        p.stopsGained ? QString::number(*p.stopsGained, 'f', 1) : QStringLiteral("-");
    QCOMPARE(QStringLiteral("p=%1 c=%2 w=%3 l=%4 cr=%5 s=%6 ll=%7 h=%8 g=%9 r=%10")
                 .arg(p.pictures)
                 .arg(p.covered)
                 .arg(p.tooWide)
                 .arg(p.tooLong)
                 .arg(p.croppable)
                 .arg(p.tooSlow)
                 .arg(p.lightLimited)
                 .arg(p.helped)
                 .arg(gained, p.replaces.join(QLatin1Char(','))),
             expected);
}

// Runs the test slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPlanner)
#include "tst_planner.moc"
