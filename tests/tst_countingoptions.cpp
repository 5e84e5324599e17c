// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/countingoptions.h"
#include "core/read/cropfactor.h"
#include "core/session/analysisrequest.h"
#include "core/session/analysisresult.h"
#include "core/session/analysissession.h"
#include "core/view/resultview.h"
#include "core/view/weekhours.h"
#include "testpictures.h"

#include <QtTest>

using namespace testpictures;

// Registers Tag with Qt's meta-type system so valueRules_data can use QList<Tag> as a column type.
Q_DECLARE_METATYPE(testpictures::Tag)

namespace {

// typicalTags for make "Maker" and the given model. DateTimeOriginal is added only when date is
// non-empty, so "" gives a picture with no such tag.
QList<Tag> shotTags(const QString& model, const QString& date = "2024:06:01 10:00:00")
{
    QList<Tag> tags = typicalTags("Maker", model);
    if (!date.isEmpty())
        tags << Tag::textTag("Exif.Photo.DateTimeOriginal", date);
    return tags;
}

// The analysis the window and the report run, over folder with the options.
std::unique_ptr<AnalysisSession> analyse(AnalysisRequest request, const QString& folder)
{
    request.folder = folder;
    request.jpeg = request.tiff = request.raw = request.heif = true;
    auto session = std::make_unique<AnalysisSession>();
    session->start(request);
    session->wait();
    if (session->refusal() != Refusal::None)
        return nullptr;
    return session;
}

QStringList rows(const StatTable& table)
{
    // Each row becomes "label|count", for example "Maker - raw 2|1".
    QStringList list;
    for (unsigned i = 0; i < table.rowCount(); ++i)
        list << table.row(i)->label + '|' + QString::number(table.row(i)->count);
    // Sorting makes the comparison independent of the order the table keeps its rows in.
    list.sort();
    return list;
}

} // namespace

class TestCountingOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void focalPlane_data();
    void focalPlane();
    void takenOn_data();
    void takenOn();
    void takenTime_data();
    void takenTime();
    void weekHourCountsFollowSelection();
    void shotNumbers();
    void options_data();
    void options();
    void pairsIndependentOfThreads();
    void valueRules_data();
    void valueRules();

private:
    // Fixture built once in initTestCase and walked by every row of options().
    QTemporaryDir dir;
};

// Writes 9 files across folders a and b. The damaged CR2 is the one unreadable file, which leaves
// 8 counted when no option is on.
void TestCountingOptions::initTestCase()
{
    const QString t = dir.path();
    QVERIFY(QDir().mkpath(t + "/a") && QDir().mkpath(t + "/b"));
    // A shot whose RAW is unreadable: its JPEG counts.
    QVERIFY(writeBytes(t + "/a/IMG_1.CR2", "damaged"));
    QVERIFY(writePicture(t + "/a/IMG_1.JPG", Format::Jpeg, shotTags("jpeg 1")));
    // RAW, JPEG and HEIF of one shot: the RAW counts.
    QVERIFY(writePicture(t + "/a/IMG_2.JPG", Format::Jpeg, shotTags("jpeg 2")));
    // IMG_2 has three files (JPEG, CR2, heic) whose names differ in case. With pairsOnce only the
    // RAW ("raw 2") counts, which makes 2 duplicates.
    QVERIFY(writePicture(t + "/a/IMG_2.CR2", Format::Tiff, shotTags("raw 2")));
    QVERIFY(writePicture(t + "/a/img_2.heic", Format::Heif, shotTags("heif 2")));
    // Names differing in case only.
    QVERIFY(
        writePicture(t + "/a/dsc_3.jpg", Format::Jpeg, shotTags("jpeg 3", "2023:12:31 23:59:59")));
    // dsc_3.jpg and DSC_3.NEF form a pair despite the case, adding 1 duplicate. Their 2023 date
    // falls before the "from" row's day.
    QVERIFY(
        writePicture(t + "/a/DSC_3.NEF", Format::Tiff, shotTags("raw 3", "2023:12:31 23:59:59")));
    // Same name in another folder: another shot. No date at all.
    QVERIFY(writePicture(t + "/b/IMG_1.JPG", Format::Jpeg, shotTags("other folder", "")));
    // Focal-plane tags only: 23.6 x 15.6 mm in centimetres, 50 mm makes 76 mm.
    QList<Tag> plane =
        withoutTag(shotTags("plane", "2025:01:01 00:00:00"), "Exif.Photo.FocalLengthIn35mmFilm");
    // 492800/236 is 2088.1 pixels per centimetre, so 4928 pixels is 2.36 cm, or 23.6 mm, wide.
    // Only the X resolution is given here.
    plane << Tag::textTag("Exif.Photo.FocalPlaneXResolution", "492800/236")
          << Tag::textTag("Exif.Photo.FocalPlaneResolutionUnit", "3")
          << Tag::textTag("Exif.Photo.PixelXDimension", "4928")
          << Tag::textTag("Exif.Photo.PixelYDimension", "3264");
    QVERIFY(writePicture(t + "/b/plane.jpg", Format::Jpeg, plane));
}

void TestCountingOptions::focalPlane_data()
{
    // Each row gives the focal length, the focal-plane resolutions and unit, and the pixel size;
    // the expected value is the 35 mm equivalent, or 0 when none is derived.
    QTest::addColumn<float>("focal");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("unit");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("expected");
    // 36 x 24 mm, 4368 x 2912 pixels, in inches.
    QTest::newRow("full frame, inches")
        << 50.f << 3081.9f << 3081.9f << 2 << 4368.f << 2912.f << 50.f;
    // Unit 0 is read as inches, and a y resolution of 0 still gives 50.
    QTest::newRow("unit absent is inches")
        << 50.f << 3081.9f << 0.f << 0 << 4368.f << 2912.f << 50.f;
    // 23.6 × 15.6 mm has a diagonal of 28.29 mm against full frame's 43.27 mm. 50 × 1.529 is 76.5,
    // which is expected as 76.
    QTest::newRow("APS-C, centimetres")
        << 50.f << 2088.1f << 2092.3f << 3 << 4928.f << 3264.f << 76.f;
    // 5472 / 414.5 is 13.2 mm and 3648 / 414.5 is 8.8 mm. The crop factor of 2.73 turns 10.4 mm
    // into 28.
    QTest::newRow("one inch, millimetres")
        << 10.4f << 414.5f << 414.5f << 4 << 5472.f << 3648.f << 28.f;
    // 0.4145 pixels per micrometre is the same 414.5 per millimetre, so the result must match the
    // row above.
    QTest::newRow("one inch, micrometres")
        << 10.4f << 0.4145f << 0.4145f << 5 << 5472.f << 3648.f << 28.f;
    QTest::newRow("no resolution") << 50.f << 0.f << 0.f << 2 << 4368.f << 2912.f << 0.f;
    QTest::newRow("no size") << 50.f << 3081.9f << 3081.9f << 2 << 0.f << 0.f << 0.f;
    // 48 × 24 mm has 2:1 sides and is refused with 0, while the 3:2 rows above are accepted.
    QTest::newRow("sides 2:1") << 50.f << 3081.9f << 3081.9f << 2 << 5824.f << 2912.f << 0.f;
    // 4000 / 100 in is about 1016 mm wide, far past the limit, so the result is 0.
    QTest::newRow("diagonal 100 mm or more")
        << 50.f << 100.f << 100.f << 2 << 4000.f << 3000.f << 0.f;
    // 0.75 × 0.5625 mm has a 0.94 mm diagonal, so the result is 0.
    QTest::newRow("diagonal 1 mm or less")
        << 5.f << 4000.f << 4000.f << 4 << 3000.f << 2250.f << 0.f;
}

void TestCountingOptions::focalPlane()
{
    QFETCH(float, focal);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(int, unit);
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, expected);
    QCOMPARE(focalPlane35mm(focal, {x, y, unit, width, height}), expected);
}

// Only the Exif colon form with a real calendar day is accepted. Anything else, including an
// impossible day, 1825, dashes or a blank field, gives a null QDate.
void TestCountingOptions::takenOn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("Exif date") << "2024:02:29 10:00:00" << QDate(2024, 2, 29);
    QTest::newRow("date alone") << "2200:12:31" << QDate(2200, 12, 31);
    QTest::newRow("no such day") << "2023:02:29 10:00:00" << QDate();
    QTest::newRow("month 13") << "2024:13:01" << QDate();
    QTest::newRow("before photography") << "1825:12:31" << QDate();
    QTest::newRow("dashes") << "2024-02-01" << QDate();
    QTest::newRow("blank date") << "    :  :     :  :  " << QDate();
}

void TestCountingOptions::takenOn()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QCOMPARE(::takenOn(text), day);
}

// The weekday runs from 1 for Monday to 7 for Sunday. The hour is −1 without a valid two-digit
// time, and the weekday and month are 0 without a real day.
void TestCountingOptions::takenTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("month");
    QTest::newRow("last second of a year") << "2023:12:31 23:59:59" << 23 << 7 << 12;
    QTest::newRow("midnight starts a year") << "2024:01:01 00:00:00" << 0 << 1 << 1;
    QTest::newRow("leap day noon") << "2024:02:29 12:30:00" << 12 << 4 << 2;
    QTest::newRow("date without a time") << "2024:06:01" << -1 << 6 << 6;
    // Hour 24 and a one-digit hour lose only the hour; the day still gives Saturday (6) in June.
    QTest::newRow("hour 24") << "2024:06:01 24:00:00" << -1 << 6 << 6;
    QTest::newRow("one-digit hour") << "2024:06:01 7:05:00" << -1 << 6 << 6;
    QTest::newRow("time without a real day") << "2023:02:29 10:00:00" << -1 << 0 << 0;
    QTest::newRow("blank date") << "    :  :     :  :  " << -1 << 0 << 0;
    QTest::newRow("no date") << "" << -1 << 0 << 0;
}

void TestCountingOptions::takenTime()
{
    QFETCH(QString, text);
    const TakenTime when = ::takenTime(text);
    QTEST(when.hour, "hour");
    QTEST(when.weekday, "weekday");
    QTEST(when.month, "month");
}

// Five pictures: two Sundays at 23h, the Monday at 00:00, a date with no time, and no date. Only
// the first three can land in the week-by-hour grid.
void TestCountingOptions::weekHourCountsFollowSelection()
{
    // Apart from the folder the other cases count.
    QTemporaryDir week;
    const QString folder = week.path();
    const QStringList dates{"2023:12:31 23:59:59", "2024:01:01 00:00:00", "2024:01:07 23:10:00",
                            "2024:01:07", ""};
    for (qsizetype i = 0; i < dates.size(); ++i)
        QVERIFY(writePicture(folder + QStringLiteral("/%1.jpg").arg(i), Format::Jpeg,
                             shotTags("week", dates[i])));
    AnalysisSession session;
    session.setKeepPictures(true);
    AnalysisRequest request;
    request.folder = folder;
    request.jpeg = true;
    session.start(request);
    session.wait();
    const auto all = ResultView::make(session.result(), request, QDateTime());
    WeekHourCounts expected{};
    // The grid's first index is the weekday minus one, so Sunday is 6 and Monday 0.
    expected[6][23] = 2; // the Sundays at 23, of two years
    expected[0][0] = 1;  // Monday's first minute
    QVERIFY(weekHourCounts(*all) == expected);
    Selection sunday;
    sunday.add(Weekday, QStringLiteral("Sunday"));
    expected[0][0] = 0;
    // Selecting Sunday drops the Monday picture but keeps both Sunday 23h counts.
    QVERIFY(weekHourCounts(*all->withSelection(sunday)) == expected);
}

void TestCountingOptions::shotNumbers()
{
    // Files get the same number when the folder matches exactly and the name before the last dot
    // matches ignoring case. Numbers follow order of first appearance: /q is 1, the base "IMG_1.x"
    // is 2, and folder /P is 3.
    const QStringList files{"/p/IMG_1.CR2",  "/p/img_1.jpg",   "/q/IMG_1.JPG",
                            "/p/IMG_1.HEIC", "/p/IMG_1.x.jpg", "/P/IMG_1.JPG"};
    QCOMPARE(::shotNumbers(files), (std::vector<int>{0, 0, 1, 0, 2, 3}));
}

// Each row sets the 35 mm estimate, pairsOnce and an optional date range, then checks the summary,
// the camera rows and the 35 mm rows over the fixture.
void TestCountingOptions::options_data()
{
    QTest::addColumn<bool>("estimate");
    QTest::addColumn<bool>("pairs");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("cameras");
    QTest::addColumn<QStringList>("focal35");
    const QStringList all{"Maker - heif 2|1", "Maker - jpeg 1|1",       "Maker - jpeg 2|1",
                          "Maker - jpeg 3|1", "Maker - other folder|1", "Maker - plane|1",
                          "Maker - raw 2|1",  "Maker - raw 3|1"};
    const QString none = "9 files: 8 counted, 0 filtered out, 0 without usable data, 1 unreadable";
    // plane.jpg has no FocalLengthIn35mmFilm tag, so it is the "0|1" row. The other 7 counted
    // files give 75.
    QTest::newRow("all off") << false << false << QDate() << QDate() << none << all
                             << QStringList{"0|1", "75|7"};
    // With the estimate on, plane.jpg's focal-plane tags turn its 0 into 76.
    QTest::newRow("35 mm estimate")
        << true << false << QDate() << QDate() << none << all << QStringList{"75|7", "76|1"};
    QTest::newRow("pairs once")
        << false << true << QDate() << QDate()
        << "9 files: 5 counted, 0 filtered out, 0 without usable data, 1 unreadable, "
           "3 pair duplicates"
        << QStringList{"Maker - jpeg 1|1", "Maker - other folder|1", "Maker - plane|1",
                       "Maker - raw 2|1", "Maker - raw 3|1"}
        << QStringList{"0|1", "75|4"};
    // The two 2023 files and the undated b/IMG_1.JPG fall outside, so a picture with no date is
    // outside any range. The 2025 plane.jpg is inside the open end.
    QTest::newRow("from a day, open end")
        << false << false << QDate(2024, 6, 1) << QDate()
        << "9 files: 5 counted, 0 filtered out, 0 without usable data, 1 unreadable, "
           "3 outside the dates"
        << QStringList{"Maker - heif 2|1", "Maker - jpeg 1|1", "Maker - jpeg 2|1",
                       "Maker - plane|1", "Maker - raw 2|1"}
        << QStringList{"0|1", "75|4"};
    // IMG_2's three files are all outside the dates, not pair duplicates, so only DSC_3's JPEG
    // counts as a duplicate. Date filtering therefore comes first.
    QTest::newRow("until a day, pairs once")
        << false << true << QDate() << QDate(2023, 12, 31)
        << "9 files: 1 counted, 0 filtered out, 0 without usable data, 1 unreadable, "
           "1 pair duplicates, 6 outside the dates"
        << QStringList{"Maker - raw 3|1"} << QStringList{"75|1"};
}

void TestCountingOptions::options()
{
    QFETCH(bool, estimate);
    QFETCH(bool, pairs);
    QFETCH(QDate, from);
    QFETCH(QDate, until);
    QFETCH(QString, summary);
    QFETCH(QStringList, cameras);
    QFETCH(QStringList, focal35);
    AnalysisRequest request;
    request.estimate35mm = estimate;
    request.pairsOnce = pairs;
    request.takenFrom = from;
    request.takenUntil = until;
    const auto result = analyse(request, dir.path());
    QVERIFY(result);
    // summary adds the pair and date parts only when pairsOnce or a date range applies, matching
    // the expected strings.
    QCOMPARE(result->result().outcomes.summary(pairs, request.hasDateRange()), summary);
    QCOMPARE(rows(result->result().table(StatKind::Camera)), cameras);
    QCOMPARE(rows(result->result().table(StatKind::FocalLength35mm)), focal35);
}

// 60 shots of JPEG, NEF and HEIF, whose NEF models cycle through raw 0, 1 and 2. Each shot must
// count its RAW, giving 20 per model and 60 × 2 = 120 duplicates for every jobs value.
void TestCountingOptions::pairsIndependentOfThreads()
{
    // Many shots of three files each: the one counted must not depend on reading order.
    QTemporaryDir many;
    for (int i = 0; i < 60; ++i) {
        const QString base = many.filePath(QString("S_%1").arg(i));
        QVERIFY(writePicture(base + ".jpg", Format::Jpeg, shotTags("jpeg")));
        QVERIFY(writePicture(base + ".nef", Format::Tiff, shotTags(QString("raw %1").arg(i % 3))));
        QVERIFY(writePicture(base + ".heic", Format::Heif, shotTags("heif")));
    }
    QStringList first;
    for (int jobs : {1, 2, 8}) {
        AnalysisRequest request;
        request.pairsOnce = true;
        request.jobs = jobs;
        const auto result = analyse(request, many.path());
        QVERIFY(result);
        QCOMPARE(result->result().outcomes.pairDuplicates, 120);
        const QStringList cameras = rows(result->result().table(StatKind::Camera));
        QCOMPARE(cameras,
                 (QStringList{"Maker - raw 0|20", "Maker - raw 1|20", "Maker - raw 2|20"}));
    }
}

// Member functions may still be defined after main, since the class is declared above.
QTEST_GUILESS_MAIN(TestCountingOptions)
#include "tst_countingoptions.moc"

void TestCountingOptions::valueRules_data()
{
    // counted lists the labels of the focal-length, aperture, ISO and exposure tables in that
    // order. "" means the picture is unusable.
    QTest::addColumn<QList<Tag>>("tags");
    QTest::addColumn<bool>("makerNotes");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QString>("counted"); // focal length, f-number, ISO, exposure; "" for none

    const QString iso = "Exif.Photo.ISOSpeedRatings";
    // Canon's shot info keeps ISO 100 as 160: the printed value counts, not the number.
    const QList<Tag> isoInMakerNotes = withoutTag(typicalTags(), iso)
                                       << Tag::textTag("Exif.CanonSi.ISOSpeed", "160");
    // With both options off, a missing ISO makes the picture unusable.
    QTest::newRow("ISO in the maker notes, options off") << isoInMakerNotes << false << false << "";
    QTest::newRow("ISO in the maker notes, read")
        << isoInMakerNotes << true << false << "50 2.8 100 1/125";
    // countIncomplete counts the picture with ISO as "Unknown" even though the maker-note value is
    // present but not read.
    QTest::newRow("ISO in the maker notes, incomplete")
        << isoInMakerNotes << false << true << "50 2.8 Unknown 1/125";
    const QList<Tag> noIso = withoutTag(typicalTags(), iso);
    // makerNotes alone cannot supply an ISO that exists nowhere, so the picture stays unusable.
    QTest::newRow("no ISO, maker notes read") << noIso << true << false << "";
    QTest::newRow("no ISO, incomplete") << noIso << false << true << "50 2.8 Unknown 1/125";
    const QList<Tag> exposureOnly{Tag::textTag("Exif.Image.Make", "Canon"),
                                  Tag::textTag("Exif.Photo.ExposureTime", "1/125")};
    QTest::newRow("exposure only, incomplete")
        << exposureOnly << true << true << "Unknown Unknown Unknown 1/125";
    const QList<Tag> focalOnly{Tag::textTag("Exif.Image.Make", "Canon"),
                               Tag::textTag("Exif.Photo.FocalLength", "50/1")};
    QTest::newRow("focal length only, incomplete")
        << focalOnly << false << true << "50 Unknown Unknown Unknown";
    // With not one of the four values, the picture is unusable even with both options on.
    QTest::newRow("none of the four, both on")
        << QList<Tag>{Tag::textTag("Exif.Image.Make", "Canon")} << true << true << "";
}

void TestCountingOptions::valueRules()
{
    QFETCH(QList<Tag>, tags);
    QFETCH(bool, makerNotes);
    QFETCH(bool, incomplete);
    QFETCH(QString, counted);
    QTemporaryDir folder;
    QVERIFY(writePicture(folder.filePath("p.jpg"), Format::Jpeg,
                         tags << Tag::textTag("Exif.Photo.DateTimeOriginal", "2024:06:01 10:00")));
    AnalysisRequest request;
    request.makerNotes = makerNotes;
    request.countIncomplete = incomplete;
    const auto session = analyse(request, folder.path());
    QVERIFY(session);
    const AnalysisResult& result = session->result();
    // Exactly one of counted and unusable is 1 for the single picture.
    QCOMPARE(result.outcomes.counted, counted.isEmpty() ? 0 : 1);
    QCOMPARE(result.outcomes.unusable, counted.isEmpty() ? 1 : 0);
    QStringList values;
    for (StatKind kind : {FocalLength, Aperture, Iso, ExposureTime}) {
        const StatTable& table = result.table(kind);
        // Only a table with exactly one row contributes, so an unusable picture leaves values
        // empty, which equals "".
        if (table.rowCount() == 1)
            values << table.row(0)->label;
    }
    QCOMPARE(values.join(' '), counted);
    // A picture counted without all four values keeps what the other tables count.
    QCOMPARE(rows(result.table(Year)), counted.isEmpty() ? QStringList() : QStringList{"2024|1"});
}
