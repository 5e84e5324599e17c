// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/lensrange.h"

#include <QtTest>

namespace {

// "from-to f/a-b" as the tests write a range; "" for unknown.
QString rangeText(const LensRange& r)
{
    if (!r.known())
        return QString();
    // QString::number uses 'g' with six significant digits, so trailing zeros go and float noise
    // is hidden: 24.0f prints "24", and 4.2f widens to 4.19999980926… but still prints "4.2".
    QString text =
        QString::number(double(r.from)) + QLatin1Char('-') + QString::number(double(r.to));
    // Apertures are appended only when the range has them, so a name such as "18-55mm" renders as
    // plain "18-55" with no f/ part.
    if (r.hasApertures())
        text += QStringLiteral(" f/") + QString::number(double(r.apertureAtShort)) +
                QLatin1Char('-') + QString::number(double(r.apertureAtLong));
    return text;
}

// Builds a range marked as coming from lens tags rather than a name, so tests can feed
// pictureLensRange and largestApertureAt with a recorded range.
LensRange zoom(float from, float to, float atShort, float atLong)
{
    return recordedLensRange(from, to, atShort, atLong, LensRangeSource::LensTags, true);
}

} // namespace

// Data-driven QtTest cases: each X_data slot fills a table, and X runs once for every row, reading
// the columns with QFETCH.
class TestLensRange : public QObject
{
    Q_OBJECT

private slots:
    void rangeFromName_data();
    void rangeFromName();
    void recordedRangeRefusesBadNumbers_data();
    void recordedRangeRefusesBadNumbers();
    void phoneNameHoldsInsideItsRange_data();
    void phoneNameHoldsInsideItsRange();
    void largestApertureInterpolatesInLogs_data();
    void largestApertureInterpolatesInLogs();
    void wideOpenWithinASixthOfAStop_data();
    void wideOpenWithinASixthOfAStop();
};

void TestLensRange::rangeFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Each row pairs a name with the expected rangeText. A prime gives equal ends and equal
    // apertures ("50mm f1.8" → "50-50 f/1.8-1.8"). A fixed-aperture zoom repeats its one f-number.
    // A comma decimal reads as a point ("1,4/50" → 1.4). A reversed or zero range is unknown, and
    // so is an f-number of 0.5 or 0.
    const char* names[][2] = {
        // Canon
        {"EF-S18-55mm f/3.5-5.6 IS II", "18-55 f/3.5-5.6"},
        {"RF24-105mm F4 L IS USM", "24-105 f/4-4"},
        {"EF70-200mm f/2.8L IS II USM", "70-200 f/2.8-2.8"},
        {"RF100-400mm F5.6-8 IS USM", "100-400 f/5.6-8"},
        {"EF-M15-45mm f/3.5-6.3 IS STM", "15-45 f/3.5-6.3"},
        {"RF50mm F1.2 L USM", "50-50 f/1.2-1.2"},
        // Nikon
        {"AF-S DX Zoom-Nikkor 18-70mm f/3.5-4.5G", "18-70 f/3.5-4.5"},
        {"NIKKOR Z 24-70mm f/4 S", "24-70 f/4-4"},
        {"AF Nikkor 50mm f1.8D", "50-50 f/1.8-1.8"},
        // Fujifilm
        {"XF18-55mmF2.8-4 R LM OIS", "18-55 f/2.8-4"},
        {"XF35mmF1.4 R", "35-35 f/1.4-1.4"},
        // Sony
        {"FE 24-70mm F2.8 GM II", "24-70 f/2.8-2.8"},
        {"E PZ 16-50mm F3.5-5.6 OSS", "16-50 f/3.5-5.6"},
        // Olympus, Panasonic, Leica
        {"OLYMPUS M.12-40mm F2.8", "12-40 f/2.8-2.8"},
        {"OLYMPUS M.40-150mm F4.0-5.6 R", "40-150 f/4-5.6"},
        {"LUMIX G VARIO 14-42/F3.5-5.6 II", "14-42 f/3.5-5.6"},
        {"LEICA DG SUMMILUX 25/F1.4", "25-25 f/1.4-1.4"},
        {"SUMMILUX-M 1:1.4/50 ASPH.", "50-50 f/1.4-1.4"},
        // Pentax
        {"smc PENTAX-DA 18-55mm F3.5-5.6 AL WR", "18-55 f/3.5-5.6"},
        {"HD PENTAX-DA 16-85mm F3.5-5.6ED DC WR", "16-85 f/3.5-5.6"},
        // Sigma, Tamron, Zeiss, Samyang
        {"50mm F1.4 DG HSM", "50-50 f/1.4-1.4"},
        {"24-70mm F2.8 DG OS HSM | Art 017", "24-70 f/2.8-2.8"},
        {"SP 24-70mm F/2.8 Di VC USD G2 (A032)", "24-70 f/2.8-2.8"},
        {"18-270mm F/3.5-6.3 DiII VC PZD", "18-270 f/3.5-6.3"},
        {"Batis 2/25", "25-25 f/2-2"},
        {"Planar T* 1,4/50", "50-50 f/1.4-1.4"},
        {"AF 35mm F1.4 FE", "35-35 f/1.4-1.4"},
        // Phones and drones
        {"iPhone 12 Pro back triple camera 4.2mm f/1.6", "4.2-4.2 f/1.6-1.6"},
        {"iPhone XS front camera 2.87mm f/2.2", "2.87-2.87 f/2.2-2.2"},
        {"24.0 mm f/2.8", "24-24 f/2.8-2.8"},
        // As a lens is written down, and as our own labels write it
        {"70-200mm f/2.8", "70-200 f/2.8-2.8"},
        {"70-200/2.8", "70-200 f/2.8-2.8"},
        {"35mm f/1.4", "35-35 f/1.4-1.4"},
        {"18-55mm", "18-55"},
        {"24-70 f/2.8", "24-70 f/2.8-2.8"},
        {"150-600 F5-6.3", "150-600 f/5-6.3"},
        {"35 f/1.4", "35-35 f/1.4-1.4"},
        {"Tokina 11-16 F2.8", "11-16 f/2.8-2.8"},
        // No range, or an impossible one: unknown
        {"Unknown", ""},
        {"", ""},
        {"0mm f/2.8", ""},
        {"0.0 mm f/0.0", ""},
        {"50mm f/0", ""},
        {"50mm f/0.5", ""},
        {"55-18mm f/3.5", ""},
        {"banana", ""},
        {"f/0", ""},
        {"200-70 f/2.8", ""},
        {"24-70 f/0", ""},
    };
    // The name doubles as the row tag, so a failing row is reported by its lens name; the empty
    // name gives an empty tag.
    for (const auto& n : names)
        QTest::newRow(n[0]) << QString::fromUtf8(n[0]) << QString::fromUtf8(n[1]);
}

void TestLensRange::rangeFromName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const LensRange range = lensRangeFromName(name);
    QCOMPARE(rangeText(range), expected);
    // The source is only checked for known ranges; an unknown result has no source expectation
    // here.
    if (range.known())
        QCOMPARE(range.source, LensRangeSource::Name);
}

void TestLensRange::recordedRangeRefusesBadNumbers_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<float>("atShort");
    QTest::addColumn<float>("atLong");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid") << 24.0f << 105.0f << 4.0f << 4.0f << "24-105 f/4-4";
    // Every row after "valid" breaks one rule and must come back unknown, shown as "": all zeros,
    // reversed ends, an aperture under 0.7, or a single zero aperture.
    QTest::newRow("zeros") << 0.0f << 0.0f << 0.0f << 0.0f << "";
    QTest::newRow("apertures zero") << 24.0f << 105.0f << 0.0f << 0.0f << "";
    QTest::newRow("shortest above longest") << 105.0f << 24.0f << 4.0f << 4.0f << "";
    QTest::newRow("aperture below 0.7") << 50.0f << 50.0f << 0.6f << 0.6f << "";
    QTest::newRow("one aperture zero") << 18.0f << 55.0f << 3.5f << 0.0f << "";
}

void TestLensRange::recordedRangeRefusesBadNumbers()
{
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(float, atShort);
    QFETCH(float, atLong);
    QFETCH(QString, expected);
    QCOMPARE(rangeText(zoom(from, to, atShort, atLong)), expected);
}

void TestLensRange::phoneNameHoldsInsideItsRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The lens tags: an iPhone 12 Pro's three cameras, 1.54-6mm f/1.6-2.4.
    QTest::newRow("one camera inside") << "iPhone 12 Pro back triple camera 4.2mm f/1.6"
                                       << "4.2-4.2 f/1.6-1.6";
    // The rows show that a name's range is kept only when it is a single focal length and f-number
    // inside the tags' 1.54-6 f/1.6-2.4. At 26 mm, at f/1.2, for a zoom's name or with no name,
    // the tags' range is kept.
    QTest::newRow("focal outside") << "iPhone 12 Pro back camera 26mm f/1.6"
                                   << "1.54-6 f/1.6-2.4";
    QTest::newRow("aperture outside") << "iPhone back camera 4.2mm f/1.2"
                                      << "1.54-6 f/1.6-2.4";
    QTest::newRow("a zoom's name") << "2-5mm f/1.8-2.2"
                                   << "1.54-6 f/1.6-2.4";
    QTest::newRow("no name") << "Unknown"
                             << "1.54-6 f/1.6-2.4";
}

void TestLensRange::phoneNameHoldsInsideItsRange()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The first check goes through rangeText; the second compares LensRange values directly, so
    // with an unknown tag range the name's parse must come back unchanged, unknown included.
    QCOMPARE(rangeText(pictureLensRange(zoom(1.54f, 6, 1.6f, 2.4f), lensRangeFromName(name))),
             expected);
    // Without lens tags the name is the range.
    QCOMPARE(pictureLensRange(LensRange(), lensRangeFromName(name)), lensRangeFromName(name));
}

void TestLensRange::largestApertureInterpolatesInLogs_data()
{
    QTest::addColumn<double>("focal");
    QTest::addColumn<double>("expected");
    // A 100-400 f/5.6-8: at 200 mm, half way in log focal length, sqrt(5.6 x 8).
    QTest::newRow("short end") << 100.0 << 5.6;
    QTest::newRow("long end") << 400.0 << 8.0;
    // At 200 mm: log(200/100)/log(400/100) = 0.5, so the f-number is 5.6^0.5 × 8^0.5 = sqrt(44.8)
    // ≈ 6.693.
    QTest::newRow("between") << 200.0 << std::sqrt(5.6 * 8.0);
    // Outside the range the value is clamped to the nearer end's aperture.
    QTest::newRow("below the range") << 90.0 << 5.6;
    QTest::newRow("above the range") << 420.0 << 8.0;
}

void TestLensRange::largestApertureInterpolatesInLogs()
{
    QFETCH(double, focal);
    QFETCH(double, expected);
    // The 1e-5 tolerance absorbs the float storage of 5.6f and 8, which differ from the double
    // expectations in the seventh digit.
    QVERIFY(qAbs(largestApertureAt(zoom(100, 400, 5.6f, 8), focal) - expected) < 1e-5);
    // A prime has one; without apertures there is none.
    QCOMPARE(largestApertureAt(zoom(50, 50, 1.2f, 1.2f), focal), double(1.2f));
    // A name without an f-number has no apertures, and largestApertureAt then returns 0.0 at any
    // focal length.
    QCOMPARE(largestApertureAt(lensRangeFromName(QStringLiteral("18-55mm")), focal), 0.0);
}

void TestLensRange::wideOpenWithinASixthOfAStop_data()
{
    QTest::addColumn<double>("fNumber");
    QTest::addColumn<double>("largest");
    QTest::addColumn<bool>("wideOpen");
    QTest::newRow("at it") << 4.0 << 4.0 << true;
    // The stop difference is 2·log2(N/largest): 2·log2(4.2/4) ≈ 0.141, under a sixth (0.1667);
    // 2·log2(4.3/4) ≈ 0.209, over it.
    QTest::newRow("f/4.2 at f/4: 0.14 stop") << 4.2 << 4.0 << true;
    QTest::newRow("f/4.3 at f/4: 0.21 stop") << 4.3 << 4.0 << false;
    // A ratio of 2^(1/12) is exactly 2·(1/12) = 1/6 stop, so the bound is inclusive; multiplying
    // it by 1.001 pushes it just past.
    QTest::newRow("exactly a sixth") << 4.0 * std::pow(2.0, 1.0 / 12) << 4.0 << true;
    QTest::newRow("just beyond") << 4.0 * std::pow(2.0, 1.0 / 12) * 1.001 << 4.0 << false;
    // With the APEX relation N = 2^(Av/2), Av 3 gives about 2.828, and f/2.8 sits about 0.03 stop
    // from it.
    QTest::newRow("f/2.8 on an APEX 3 lens") << 2.8 << double(apertureFromApex(3)) << true;
    QTest::newRow("f/25 on a 2.8 lens") << 25.0 << 2.8 << false;
    QTest::newRow("f/5.6 at 100 mm of a 5.6-8") << 5.6 << 5.6 << true;
    // A largest aperture of 0 means unknown, and then no f-number counts as wide open.
    QTest::newRow("unknown largest") << 4.0 << 0.0 << false;
}

void TestLensRange::wideOpenWithinASixthOfAStop()
{
    QFETCH(double, fNumber);
    QFETCH(double, largest);
    QFETCH(bool, wideOpen);
    QCOMPARE(isWideOpen(fNumber, largest), wideOpen);
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLensRange)
#include "tst_lensrange.moc"
