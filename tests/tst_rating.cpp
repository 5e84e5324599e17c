// SPDX-License-Identifier: GPL-3.0-or-later
// Ratings: the value rules, which sidecars belong to which picture, sidecars that cannot
// be used, the order of the sources, and the reading cache noticing a changed sidecar.

#include "core/read/picturereading.h"
#include "core/read/rating.h"
#include "core/read/xmpscan.h"
#include "core/walk/filecollector.h"
#include "testdata/testpictures.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>

using namespace testpictures;

namespace {

// Builds a minimal XMP packet whose rdf:Description carries the text as the xmp:Rating attribute.
// The text is inserted unchecked, so out-of-range values such as "6", "7" or "-1" still give a
// well-formed packet for the readers to judge.
QByteArray xmpPacket(const QString& rating)
{
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                          "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/"
                          "1.0/\" xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta>")
        .arg(rating)
        .toUtf8();
}

// Typical tags with Exif.Image.Rating set to the given text, which gives each picture an Exif
// rating that embedded XMP or sidecars can then override.
QList<Tag> exifRated(const QString& rating)
{
    return withTag(typicalTags(), QStringLiteral("Exif.Image.Rating"),
                   Tag::textTag(QStringLiteral("Exif.Image.Rating"), rating));
}

// Sets a file's modification time seconds into the past, so that the cache trusts it.
void age(const QString& path, int seconds)
{
    const timeval times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    // utimes takes the access time first and the modification time second; both are set alike. The
    // path goes through QFile::encodeName so that it reaches the system call as file-system bytes.
    // A failing QVERIFY here leaves only this helper, but the failure is still recorded for the
    // test.
    QVERIFY(::utimes(QFile::encodeName(path).constData(), times) == 0);
}

// Columns of the --files line of the named file joined by "/": its rating and source unless
// others are asked for.
QString filesColumns(const QByteArray& files, const QString& name,
                     const QList<int>& columns = {13, 14})
{
    // Lines end in CR LF; trimmed() drops the CR. Fields are split at every comma, so the names
    // looked up must not hold one.
    for (const QByteArray& line : files.split('\n')) {
        const QStringList fields = QString::fromUtf8(line.trimmed()).split(QLatin1Char(','));
        // More than 14 fields guarantees that columns 13 and 14 (rating and rating_from in the
        // file list's header) exist. Matching "/" plus the name needs the whole, case-sensitive
        // file name, so "IMG.jpg" never matches "IMG.cr2" or "aIMG.jpg".
        if (fields.size() > 14 && fields.first().endsWith(QLatin1Char('/') + name)) {
            QStringList picked;
            for (const int column : columns)
                picked << fields.at(column);
            // For example, b.jpg's row with "5" in column 13 and "xmp" in column 14 gives "5/xmp".
            // An empty source gives "Not rated/".
            return picked.join(QLatin1Char('/'));
        }
    }
    // Returned when no row matches, so a comparison fails by showing this text rather than reading
    // past a list.
    return QStringLiteral("<none>");
}

// Each lens's keepers from a JSON export, "lens keepers" by share, and each table's total.
QString keepersAndTotals(const QByteArray& json)
{
    // Invalid JSON yields an empty object, so the result degrades to "; totals " and the
    // comparison fails visibly.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    QStringList lenses;
    // QString::number prints a whole share without decimals: 60, not 60.0.
    for (const QJsonValue lens : root["insights"]["lenses"].toArray())
        lenses << lens["label"].toString() + ' ' + QString::number(lens["keepers"].toDouble());
    QStringList totals;
    for (const QJsonValue table : root["tables"].toArray())
        totals << QString::number(table["total"].toInt());
    // Identical totals collapse to one, so "totals 6" asserts that every table sums to the same 6.
    totals.removeDuplicates();
    return lenses.join(", ") + "; totals " + totals.join(' ');
}

} // namespace

// QtTest runs the private slots in declaration order. Each *_data slot fills a table, and its test
// slot runs once per row of that table.
class TestRating : public QObject
{
    Q_OBJECT

private slots:
    void valueRulesTakeMinusOneToFive_data();
    void valueRulesTakeMinusOneToFive();
    void sidecarsBelongToTheirPicture_data();
    void sidecarsBelongToTheirPicture();
    void unusableSidecarGivesNextSourceWithNote_data();
    void unusableSidecarGivesNextSourceWithNote();
    void fastReaderAndExiv2GiveTheSameEmbeddedRating_data();
    void fastReaderAndExiv2GiveTheSameEmbeddedRating();
    void ratedFolderCountsAsWorkedOutByHand();
    void quickScanAgreesWithTheParser_data();
    void quickScanAgreesWithTheParser();
};

// "present" says whether the value exists at all. The rows pin down that -1 to 5 are accepted
// after the blanks are trimmed, with -1 meaning rejected. Values outside that range, fractions and
// words are not found but are noted. A value that is absent is neither found nor noted.
void TestRating::valueRulesTakeMinusOneToFive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("rating");
    QTest::addColumn<bool>("noted");
    QTest::newRow("rejected") << "-1" << true << true << -1 << false;
    QTest::newRow("zero") << "0" << true << true << 0 << false;
    QTest::newRow("five, blanks") << " 5 " << true << true << 5 << false;
    QTest::newRow("six") << "6" << true << false << 0 << true;
    QTest::newRow("minus two") << "-2" << true << false << 0 << true;
    QTest::newRow("fraction") << "2.5" << true << false << 0 << true;
    QTest::newRow("word") << "abc" << true << false << 0 << true;
    QTest::newRow("absent") << "" << false << false << 0 << false;
}

void TestRating::valueRulesTakeMinusOneToFive()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    // Absence is passed separately through "present", so an empty text alone does not decide
    // between a missing value and a bad one.
    const RatingRead read = ratingFromText(text, present);
    QTEST(read.found, "found");
    QTEST(read.rating, "rating");
    // Only whether a note exists is checked, not its wording.
    QTEST(!read.note.isEmpty(), "noted");
}

// "named" is the sidecar named after the whole picture file plus .xmp. "adobe" is the one whose
// extension replaces the picture's own. Each is empty when the picture has none.
void TestRating::sidecarsBelongToTheirPicture_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("adobe");
    // The same folder is looked at twice: once from the RAW and once from the JPEG beside it.
    const QStringList raw{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"};
    QTest::newRow("named style") << QStringList{"IMG_1.CR2", "IMG_1.CR2.xmp"} << "IMG_1.CR2"
                                 << "IMG_1.CR2.xmp"
                                 << "";
    QTest::newRow("adobe style") << QStringList{"IMG_1.CR2", "IMG_1.xmp"} << "IMG_1.CR2"
                                 << ""
                                 << "IMG_1.xmp";
    QTest::newRow("adobe: the RAW takes it") << raw << "IMG_1.CR2"
                                             << ""
                                             << "IMG_1.xmp";
    // A JPEG that shares its base name with a RAW never takes the Adobe sidecar.
    QTest::newRow("adobe: not the JPEG beside the RAW") << raw << "IMG_1.JPG"
                                                        << ""
                                                        << "";
    QTest::newRow("adobe: a lone JPEG takes it")
        << QStringList{"IMG_1.JPG", "IMG_1.xmp"} << "IMG_1.JPG"
        << ""
        << "IMG_1.xmp";
    // Two pictures that are not RAW and share a base name leave the Adobe sidecar with no owner.
    QTest::newRow("adobe: two pictures, no owner")
        << QStringList{"IMG_1.JPG", "IMG_1.TIF", "IMG_1.xmp"} << "IMG_1.JPG"
        << ""
        << "";
    QTest::newRow("both styles") << QStringList{"IMG_1.CR2", "IMG_1.CR2.xmp", "IMG_1.xmp"}
                                 << "IMG_1.CR2"
                                 << "IMG_1.CR2.xmp"
                                 << "IMG_1.xmp";
    // Extensions match regardless of case.
    QTest::newRow("upper case") << QStringList{"IMG_1.CR2", "IMG_1.CR2.XMP"} << "IMG_1.CR2"
                                << "IMG_1.CR2.XMP"
                                << "";
    // A named sidecar belongs only to the picture whose full name it carries.
    QTest::newRow("another picture's") << QStringList{"IMG_1.JPG", "IMG_2.JPG.xmp"} << "IMG_1.JPG"
                                       << ""
                                       << "";
}

void TestRating::sidecarsBelongToTheirPicture()
{
    QFETCH(QStringList, names);
    QFETCH(QString, picture);
    QTemporaryDir dir;
    // Every file holds one byte, so pairing can depend on names alone.
    for (const QString& name : names)
        QVERIFY(writeBytes(dir.filePath(name), "x"));
    SidecarMap sidecars;
    // Only JPEG listed: the RAW beside still owns the Adobe sidecar.
    collectFiles(dir.path(), pictureExtensions(true, true, !picture.endsWith("JPG")), 1, nullptr,
                 nullptr, nullptr, &sidecars);
    // value() gives a default PictureSidecars for a path that is missing, and its empty paths then
    // match the empty expectations.
    const PictureSidecars found = sidecars.value(dir.filePath(picture));
    // section(-1) keeps the last path part, so only file names are compared.
    QTEST(found.named.section(QLatin1Char('/'), -1), "named");
    QTEST(found.adobe.section(QLatin1Char('/'), -1), "adobe");
}

// Every run also writes an Adobe sidecar a.xmp rated 2. Any named sidecar that cannot be used must
// therefore fall through to 2 from AdobeSidecar, with a note naming the named sidecar's path.
void TestRating::unusableSidecarGivesNextSourceWithNote_data()
{
    QTest::addColumn<QByteArray>("named");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("noted");
    QTest::newRow("usable") << xmpPacket("4") << 4 << int(RatingFrom::Sidecar) << false;
    // The rating given as a child element rather than as an attribute is just as usable, here with
    // -1.
    QTest::newRow("element form")
        << QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3."
                      "org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:xmp=\"http://ns."
                      "adobe.com/xap/1.0/\"><xmp:Rating>-1</xmp:Rating></rdf:Description>"
                      "</rdf:RDF></x:xmpmeta>")
        << -1 << int(RatingFrom::Sidecar) << false;
    QTest::newRow("not XMP") << QByteArray("rating=5") << 2 << int(RatingFrom::AdobeSidecar)
                             << true;
    QTest::newRow("empty") << QByteArray() << 2 << int(RatingFrom::AdobeSidecar) << true;
    // For this row the test grows the written file to 100 MB. The expectation is the fallback to
    // the Adobe sidecar with a note.
    QTest::newRow("100 MB") << QByteArray("big") << 2 << int(RatingFrom::AdobeSidecar) << true;
    // For this row the test removes every permission from the file before it is read.
    QTest::newRow("unreadable") << QByteArray("locked") << 2 << int(RatingFrom::AdobeSidecar)
                                << true;
    // A well-formed packet with a value out of range is unusable too.
    QTest::newRow("value 6") << xmpPacket("6") << 2 << int(RatingFrom::AdobeSidecar) << true;
}

void TestRating::unusableSidecarGivesNextSourceWithNote()
{
    QFETCH(QByteArray, named);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg.xmp"));
    QVERIFY(writeBytes(path, named));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.xmp")), xmpPacket("2")));
    if (named == "big")
        QVERIFY(QFile::resize(path, 100LL * 1024 * 1024)); // sparse: no disk used
    if (named == "locked") {
        // With no permissions, only a reader with rights to read any file, such as root, can still
        // open it. The row is skipped there because the unreadable case cannot be produced.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
    }
    const SidecarReading read =
        readSidecars(path, dir.filePath(QStringLiteral("a.xmp")), sidecarStamp(path, QString()));
    // The Adobe sidecar always supplies a rating, so the rating is found in every row.
    QVERIFY(read.read.found);
    QTEST(read.read.rating, "rating");
    QTEST(int(read.from), "from");
    // For usable rows, the note must not mention the named sidecar.
    QTEST(read.read.note.contains(path), "noted");
}

// The fast reader's rating and source are fixed per row, and the Exiv2-based whole read must agree
// with both.
void TestRating::fastReaderAndExiv2GiveTheSameEmbeddedRating_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("from");
    const QByteArray exif3 = pictureBytes(Format::Jpeg, exifRated("3"));
    QTest::newRow("Exif") << exif3 << 3 << int(RatingFrom::Exif);
    // Embedded XMP rated 5 wins over Exif rated 3.
    QTest::newRow("XMP before Exif") << withXmp(exif3, xmpPacket("5")) << 5 << int(RatingFrom::Xmp);
    // An invalid XMP value of 7 falls back to the Exif 3, not to "not rated".
    QTest::newRow("XMP of 7: Exif") << withXmp(exif3, xmpPacket("7")) << 3 << int(RatingFrom::Exif);
    // XMP that is present but carries no rating also leaves the Exif value in force.
    QTest::newRow("XMP without rating")
        << withXmp(exif3, QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>")) << 3
        << int(RatingFrom::Exif);
    QTest::newRow("TIFF") << pictureBytes(Format::Tiff, exifRated("1")) << 1
                          << int(RatingFrom::Exif);
    // These layouts built from typicalTags are expected to carry an embedded XMP rating of 3.
    QTest::newRow("HEIF with XMP")
        << layoutBytes(Layout::HeifItems, typicalTags()) << 3 << int(RatingFrom::Xmp);
    QTest::newRow("CR3 with XMP") << layoutBytes(Layout::Cr3Camera, typicalTags()) << 3
                                  << int(RatingFrom::Xmp);
}

void TestRating::fastReaderAndExiv2GiveTheSameEmbeddedRating()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    QVERIFY(writeBytes(path, bytes));
    // The fast read must count the picture. The whole read is compared only on rating and rating
    // source.
    const PictureReading fast = readFile(path);
    const PictureReading whole = readFileWhole(path);
    QCOMPARE(fast.outcome, PictureOutcome::Counted);
    QTEST(int(fast.values.rating), "rating");
    QTEST(int(fast.values.ratingFrom), "from");
    QCOMPARE(whole.values.rating, fast.values.rating);
    QCOMPARE(whole.values.ratingFrom, fast.values.ratingFrom);
}

// Exif, embedded XMP, both sidecar styles (one in upper case), and a RAW with its Adobe
// sidecar beside a JPEG of the same name; then a sidecar changed for a cached second run.
void TestRating::ratedFolderCountsAsWorkedOutByHand()
{
    QTemporaryDir dir;
    // a.jpg is the only picture on the "Zoom" lens, with Exif rating 2.
    const QList<Tag> zoom =
        withTag(exifRated("2"), QStringLiteral("Exif.Photo.LensModel"),
                Tag::textTag(QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("Zoom")));
    QVERIFY(writePicture(dir.filePath("a.jpg"), Format::Jpeg, zoom));
    // b.jpg has Exif 1 and embedded XMP 5, and is expected as "5/xmp".
    QVERIFY(writeBytes(dir.filePath("b.jpg"),
                       withXmp(pictureBytes(Format::Jpeg, exifRated("1")), xmpPacket("5"))));
    // c.jpg has Exif 3 and a named sidecar rated 4. The end of the test reuses it to follow the
    // cache.
    QVERIFY(writePicture(dir.filePath("c.jpg"), Format::Jpeg, exifRated("3")));
    QVERIFY(writeBytes(dir.filePath("c.jpg.xmp"), xmpPacket("4")));
    QVERIFY(writePicture(dir.filePath("D.JPG"), Format::Jpeg, typicalTags()));
    QVERIFY(writeBytes(dir.filePath("D.JPG.XMP"), xmpPacket("5")));
    // Of a camera without a known crop factor, and without a 35 mm value.
    const QString tag35mm = QStringLiteral("Exif.Photo.FocalLengthIn35mmFilm");
    // IMG.cr2 and IMG.jpg share the Adobe sidecar IMG.xmp rated -1. The RAW takes it, giving
    // "Rejected/adobe-sidecar", and the JPEG stays "Not rated".
    QVERIFY(writePicture(dir.filePath("IMG.cr2"), Format::Tiff,
                         withoutTag(typicalTags("Maker", "Camera"), tag35mm)));
    QVERIFY(writePicture(dir.filePath("IMG.jpg"), Format::Jpeg, typicalTags()));
    QVERIFY(writeBytes(dir.filePath("IMG.xmp"), xmpPacket("-1")));
    // An hour back, so that the later rewrite of c.jpg.xmp, aged only 60 seconds, gets a
    // modification time that surely differs from the cached one.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        age(dir.filePath(name), 3600);
    const QString cache = dir.filePath(QStringLiteral("cache.sqlite"));
    const QStringList base{dir.path(), "--jpeg", "--cache", cache, "--quiet"};

    // Each row holds the label, value, count and share in percent. Of 6 pictures, two rated 5 give
    // 2/6 = 33.33, and each single picture gives 1/6 = 16.67. Exif 1 and 3 never show, because XMP
    // and the sidecar override them.
    const ProcessRun csv = runReport(base + QStringList{"--csv", "-"});
    QCOMPARE(csv.status, 0);
    QStringList rows;
    for (const QByteArray& line : csv.out.split('\n')) {
        if (line.startsWith("Rating,"))
            rows.append(QString::fromUtf8(line.trimmed()));
    }
    // By share, as every export orders its rows; ties by value.
    QCOMPARE(rows, QStringList({"Rating,5,5,2,33.33", "Rating,Rejected,-1,1,16.67",
                                "Rating,Not rated,0,1,16.67", "Rating,2,2,1,16.67",
                                "Rating,4,4,1,16.67"}));
    const ProcessRun five = runReport(base + QStringList{"--where", "rating=5", "--files", "-"});
    QCOMPARE(five.status, 0);
    QCOMPARE(five.out.count(",1\r\n"), 2); // b.jpg and D.JPG selected
    QCOMPARE(filesColumns(five.out, "b.jpg"), QStringLiteral("5/xmp"));
    QCOMPARE(filesColumns(five.out, "D.JPG"), QStringLiteral("5/sidecar"));
    // The RAW's Adobe sidecar wins, while its JPEG twin stays unrated.
    QCOMPARE(filesColumns(five.out, "IMG.cr2"), QStringLiteral("Rejected/adobe-sidecar"));
    QCOMPARE(filesColumns(five.out, "IMG.jpg"), QStringLiteral("Not rated/"));
    QStringList loud = base;
    // Without --quiet, the summary on standard error is printed; it holds the rejected count.
    loud.removeAll(QStringLiteral("--quiet"));
    const ProcessRun rejected = runReport(loud + QStringList{"--exclude-rejected", "--files", "-"});
    QVERIFY(rejected.err.contains(", 1 rejected"));
    // Left out, a rejected picture's values read as those of any usable picture.
    QCOMPARE(filesColumns(rejected.out, "IMG.cr2", {1, 6}),
             "rejected/" + filesColumns(five.out, "IMG.cr2", {6}));

    // Keepers: the zoom's one picture of 2 stars; the other lens's 5, 4, 5, rejected and
    // not rated. Left out, the rejected picture leaves every table.
    const QStringList json{"--json", "-"};
    // The five pictures without a lens model are listed as Unknown: 5, 4 and 5 are keepers of 5,
    // which gives 60. Zoom's single picture rated 2 counts by default, which gives 100.
    QCOMPARE(keepersAndTotals(runReport(base + json).out),
             QStringLiteral("Unknown 60, Zoom 100; totals 6"));
    // With a threshold of 4, Unknown still has 3 of 5 keepers, while Zoom's 2 no longer counts,
    // giving 0.
    QCOMPARE(keepersAndTotals(runReport(base + json + QStringList{"--keeper-rating", "4"}).out),
             QStringLiteral("Unknown 60, Zoom 0; totals 6"));
    // Without the rejected picture, Unknown has 3 of 4 = 75, and every table totals 5.
    QCOMPARE(keepersAndTotals(runReport(base + json + QStringList{"--exclude-rejected"}).out),
             QStringLiteral("Unknown 75, Zoom 100; totals 5"));

    // Unchanged, a sidecar comes from the cache: one that can no longer be read still counts.
    QVERIFY(QFile::setPermissions(dir.filePath("c.jpg.xmp"), QFileDevice::Permissions()));
    QCOMPARE(filesColumns(runReport(base + QStringList{"--files", "-"}).out, "c.jpg"),
             QStringLiteral("4/sidecar"));
    // Rated anew in an editor: seen without reading the picture again.
    QVERIFY(QFile::setPermissions(dir.filePath("c.jpg.xmp"), QFileDevice::ReadOwner));
    // "1" has the same length as "4", so the two blanks make the size differ as well as the time.
    QVERIFY(writeBytes(dir.filePath("c.jpg.xmp"), xmpPacket("1") + "  "));
    age(dir.filePath("c.jpg.xmp"), 60);
    // Only the sidecar changed, yet its new rating of 1 shows.
    QCOMPARE(filesColumns(runReport(base + QStringList{"--files", "-"}).out, "c.jpg"),
             QStringLiteral("1/sidecar"));
    QVERIFY(QFile::remove(dir.filePath("c.jpg.xmp")));
    // With the sidecar gone, the rating falls back to the picture's Exif 3.
    QCOMPARE(filesColumns(runReport(base + QStringList{"--files", "-"}).out, "c.jpg"),
             QStringLiteral("3/exif"));
}

// Slots run in declaration order, so the quick-scan test defined below this macro still runs last.
QTEST_GUILESS_MAIN(TestRating)
#include "tst_rating.moc"

void TestRating::quickScanAgreesWithTheParser_data()
{
    // "quick" states whether quickRating answers for the unaltered packet.
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("quick"); // the packet as it stands is read by the quick scan
    const QByteArray rdf = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
    // A camera-style packet: an xpacket wrapper, padding, and the rating as an element.
    QTest::newRow("camera, element")
        << QByteArray("<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                      "xmlns:x=\"adobe:ns:meta/\"><rdf:RDF " +
                      rdf +
                      "><rdf:Description rdf:about=\"\" "
                      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:Rating>0</xmp:Rating>"
                      "</rdf:Description></rdf:RDF></x:xmpmeta>  <?xpacket end='w'?>")
        << true;
    // The rating as an attribute, among other attributes and nested elements from other
    // namespaces.
    QTest::newRow("editor, attributes and nesting")
        << QByteArray(
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n <rdf:RDF " + rdf +
               ">\n  <rdf:Description "
               "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'\n   xmlns:xmp='http://ns."
               "adobe.com/xap/1.0/' xmp:Label='x' xmp:Rating='4'>\n   <dc:title><rdf:Alt><rdf:li "
               "xml:lang='x-default'>Pier</rdf:li></rdf:Alt></dc:title>\n   <dc:subject><rdf:Bag/>"
               "</dc:subject>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>")
        << true;
    // Rating appears both as a b: attribute and as an element in a default namespace bound to the
    // same URI. Whichever the parser takes, the quick scan must give the same.
    QTest::newRow("default namespace, prefix bound twice")
        << QByteArray(
               "<xmpmeta xmlns='adobe:ns:meta/'><r:RDF xmlns:r='http://www.w3.org/1999/02/22-rdf-"
               "syntax-ns#'><r:Description xmlns:a='http://ns.adobe.com/xap/1.0/' xmlns:b='http://"
               "ns.adobe.com/xap/1.0/' b:Rating='2'><Rating xmlns='http://ns.adobe.com/xap/1.0/'>3"
               "</Rating></r:Description></r:RDF></xmpmeta>")
        << true;
    // One byte from a repeated attribute, and from "]]>" in text.
    QTest::newRow("near misses")
        << QByteArray(
               "<rdf:RDF " + rdf +
               "><rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
               "xmp:Rating='1' "
               "xmp:Ratinx='2' ab='c'><xmp:Label>]]x</xmp:Label></rdf:Description></rdf:RDF>")
        << true;
    // A character reference in the value makes the quick scan decline.
    QTest::newRow("an entity, left to the parser")
        << QByteArray("<rdf:RDF " + rdf +
                      "><rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                      "xmp:Rating='&#51;'/></rdf:RDF>")
        << false;
    // An XML comment makes the quick scan decline as well.
    QTest::newRow("a comment, left to the parser")
        << QByteArray("<rdf:RDF " + rdf +
                      "><!-- x --><rdf:Description xmlns:xmp='http://ns.adobe.com/xap/"
                      "1.0/'><xmp:Rating>5</xmp:Rating></rdf:Description></rdf:RDF>")
        << false;
}

// Wherever the quick scan answers, for the packet and each of its one-byte changes and
// cuts, it answers as the full parser does.
void TestRating::quickScanAgreesWithTheParser()
{
    QFETCH(QByteArray, packet);
    // This first pins down whether the unaltered packet is answered or declined.
    QTEST(xmpscan::quickRating(packet).has_value(), "quick");
    int answered = 0;
    // A declined variant passes, since the parser alone decides it. An answered one must match the
    // parser: rdf equals the parser's success, present only counts when rdf holds, and the text is
    // compared only when the value is present.
    const auto agree = [&answered](const QByteArray& bytes) {
        const std::optional<xmpscan::Rating> quick = xmpscan::quickRating(bytes);
        if (!quick)
            return true;
        ++answered;
        QString text;
        bool present = false;
        const bool parsed = xmpRatingTextParsed(bytes, &text, &present);
        return parsed == quick->rdf && present == (quick->rdf && quick->present) &&
               (!present || text == quick->text);
    };
    // For an n-byte packet, this checks 12n one-byte changes and n cuts, of lengths 0 to n-1. The
    // bytes hit markup, quotes, prefixes, entities, NUL and a byte that is not ASCII.
    for (qsizetype at = 0; at < packet.size(); ++at) {
        for (const char c : {'<', '>', '/', '"', '\'', ':', '=', ' ', 'x', '&', '\0', '\x80'}) {
            QByteArray changed = packet;
            changed[at] = c;
            QVERIFY2(agree(changed), qPrintable(QStringLiteral("byte %1 set to %2: %3")
                                                    .arg(at)
                                                    .arg(int(c))
                                                    .arg(QString::fromLatin1(changed))));
        }
        QVERIFY2(agree(packet.left(at)), qPrintable(QStringLiteral("cut at %1").arg(at)));
    }
    // The count covers every variant, so even the rows declined as given need at least one
    // answered variant.
    QVERIFY(answered > 0); // the quick path was exercised
}
