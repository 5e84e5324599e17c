// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalog/catalog.h"
#include "core/count/numberformat.h"
#include "core/session/analysissession.h"
#include "testpictures.h"
#include "testsupport.h"

#include <QtTest>

#include <sqlite3.h>

#include <cmath>

namespace {

// Each kind's tables as its editor makes them (the columns read and a few beside them).
// Picture a lies in DIR/pics and has a virtual copy; b lies on a drive that is not there,
// is rejected, and has no lens and no aperture. %1 is DIR, %2 the schema version.
const char* const kLightroom = R"(
CREATE TABLE Adobe_variablesTable (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL,
  name, type, value NOT NULL DEFAULT '');
INSERT INTO Adobe_variablesTable VALUES (1, 'v', 'Adobe_DBVersion', NULL, '%2');
CREATE TABLE AgLibraryRootFolder (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL,
  absolutePath UNIQUE NOT NULL DEFAULT '', name NOT NULL DEFAULT '', relativePathFromCatalog);
INSERT INTO AgLibraryRootFolder VALUES (1, 'r1', '%1/', 'dir', NULL), (2, 'r2', '/nowhere/', 'gone', NULL);
CREATE TABLE AgLibraryFolder (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL,
  parentId INTEGER, pathFromRoot NOT NULL DEFAULT '', rootFolder INTEGER NOT NULL DEFAULT 0);
INSERT INTO AgLibraryFolder VALUES (1, 'f1', NULL, 'pics/', 1), (2, 'f2', NULL, 'old/', 2);
CREATE TABLE AgLibraryFile (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL,
  baseName NOT NULL DEFAULT '', extension NOT NULL DEFAULT '', folder INTEGER NOT NULL DEFAULT 0,
  idx_filename NOT NULL DEFAULT '', originalFilename NOT NULL DEFAULT '');
INSERT INTO AgLibraryFile VALUES (1, 'a', 'a', 'jpg', 1, 'a.jpg', 'a.jpg'),
  (2, 'b', 'b', 'cr2', 2, 'b.cr2', 'b.cr2');
CREATE TABLE Adobe_images (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL, captureTime,
  copyName, fileFormat NOT NULL DEFAULT 'unset', masterImage INTEGER, pick NOT NULL DEFAULT 0,
  rating, rootFile INTEGER NOT NULL DEFAULT 0);
INSERT INTO Adobe_images VALUES (10, 'i1', '2023-05-01T12:00:00.12', NULL, 'JPG', NULL, 1, 3, 1),
  (11, 'i2', '2023-05-01T12:00:00', 'Copy 1', 'JPG', 10, 0, 5, 1),
  (12, 'i3', '2019-02-03T04:05:06', NULL, 'RAW', NULL, -1, NULL, 2);
CREATE TABLE AgHarvestedExifMetadata (id_local INTEGER PRIMARY KEY, image INTEGER, aperture,
  cameraModelRef INTEGER, cameraSNRef INTEGER, dateDay, dateMonth, dateYear, flashFired INTEGER,
  focalLength, gpsLatitude, gpsLongitude, gpsSequence NOT NULL DEFAULT 0, hasGPS INTEGER,
  isoSpeedRating, lensRef INTEGER, shutterSpeed);
INSERT INTO AgHarvestedExifMetadata VALUES
  (20, 10, 4.0, 1, NULL, 1, 5, 2023, 0, 50, NULL, NULL, 0, 0, 200, 1, 8.965784284662087),
  (21, 11, 4.0, 1, NULL, 1, 5, 2023, 0, 50, NULL, NULL, 0, 0, 200, 1, 8.965784284662087),
  (22, 12, NULL, 1, NULL, 3, 2, 2019, 0, 24, NULL, NULL, 0, 0, 100, NULL, -3);
CREATE TABLE AgInternedExifLens (id_local INTEGER PRIMARY KEY, searchIndex, value);
INSERT INTO AgInternedExifLens VALUES (1, '', 'EF50mm f/1.8 II');
CREATE TABLE AgInternedExifCameraModel (id_local INTEGER PRIMARY KEY, searchIndex, value);
INSERT INTO AgInternedExifCameraModel VALUES (1, '', 'Canon EOS 7D');
)";

// darktable 4.2's library: the date in microseconds since 0001-01-01 (%3 and %4).
const char* const kDarktable = R"(
CREATE TABLE db_info (key VARCHAR PRIMARY KEY, value VARCHAR);
INSERT INTO db_info VALUES ('version', '%2');
CREATE TABLE film_rolls (id INTEGER PRIMARY KEY, access_timestamp INTEGER,
  folder VARCHAR(1024) NOT NULL);
INSERT INTO film_rolls VALUES (1, 0, '%1/pics'), (2, 0, '/nowhere/old');
CREATE TABLE images (id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER, film_id INTEGER,
  width INTEGER, height INTEGER, filename VARCHAR, maker VARCHAR, model VARCHAR, lens VARCHAR,
  exposure REAL, aperture REAL, iso REAL, focal_length REAL, focus_distance REAL,
  datetime_taken INTEGER, flags INTEGER, crop REAL, version INTEGER, max_version INTEGER);
INSERT INTO images VALUES
  (1, 1, 1, 0, 0, 'a.jpg', 'Canon', 'Canon EOS 7D', 'EF50mm f/1.8 II', 0.0020000000949949026,
   4.0, 200, 50, 0, %3, 3, 1.6, 0, 1),
  (2, 1, 1, 0, 0, 'a.jpg', 'Canon', 'Canon EOS 7D', 'EF50mm f/1.8 II', 0.0020000000949949026,
   4.0, 200, 50, 0, %3, 5, 1.6, 1, 1),
  (3, 3, 2, 0, 0, 'b.cr2', 'Canon', 'Canon EOS 7D', NULL, 8.0, 0.0, 100, 24, 0, %4, 6, 1.6, 0, 0);
)";

const char* const kDigikam = R"(
CREATE TABLE Settings (keyword TEXT NOT NULL UNIQUE, value TEXT);
INSERT INTO Settings VALUES ('DBVersion', '%2');
CREATE TABLE AlbumRoots (id INTEGER PRIMARY KEY, label TEXT, status INTEGER NOT NULL,
  type INTEGER NOT NULL, identifier TEXT, specificPath TEXT, UNIQUE(identifier, specificPath));
INSERT INTO AlbumRoots VALUES (1, 'here', 0, 1, 'volumeid:?path=%1', '/'),
  (2, 'gone', 0, 1, 'volumeid:?uuid=00000000-0000-4000-8000-00000000dead', '/nowhere');
CREATE TABLE Albums (id INTEGER PRIMARY KEY, albumRoot INTEGER NOT NULL,
  relativePath TEXT NOT NULL, date DATE, caption TEXT, collection TEXT, icon INTEGER);
INSERT INTO Albums VALUES (1, 1, '/pics', NULL, NULL, NULL, NULL), (2, 2, '/old', NULL, NULL, NULL, NULL);
CREATE TABLE Images (id INTEGER PRIMARY KEY, album INTEGER, name TEXT NOT NULL,
  status INTEGER NOT NULL, category INTEGER NOT NULL, modificationDate DATETIME,
  fileSize INTEGER, uniqueHash TEXT, UNIQUE (album, name));
INSERT INTO Images VALUES (1, 1, 'a.jpg', 1, 1, NULL, 0, ''), (2, 1, 'hidden.jpg', 2, 1, NULL, 0, ''),
  (3, 2, 'b.cr2', 1, 1, NULL, 0, '');
CREATE TABLE ImageInformation (imageid INTEGER PRIMARY KEY, rating INTEGER,
  creationDate DATETIME, digitizationDate DATETIME, orientation INTEGER, width INTEGER,
  height INTEGER, format TEXT, colorDepth INTEGER, colorModel INTEGER);
INSERT INTO ImageInformation VALUES (1, 3, '2023-05-01T12:00:00.000', NULL, 0, 0, 0, 'JPG', 8, 0),
  (3, -1, '2019-02-03T04:05:06', NULL, 0, 0, 0, 'RAW', 8, 0);
CREATE TABLE ImageMetadata (imageid INTEGER PRIMARY KEY, make TEXT, model TEXT, lens TEXT,
  aperture REAL, focalLength REAL, focalLength35 REAL, exposureTime REAL,
  exposureProgram INTEGER, exposureMode INTEGER, sensitivity INTEGER, flash INTEGER);
INSERT INTO ImageMetadata VALUES (1, 'Canon', 'Canon EOS 7D', 'EF50mm f/1.8 II', 4.0, 50, 80,
  0.0020000000949949026, 0, 0, 200, 0),
  (3, 'Canon', 'Canon EOS 7D', NULL, 0, 24, 38, 8.0, 0, 0, 100, 0);
)";

// Converts a day and hour into microseconds since 0001-01-01, the form kDarktable's datetime_taken
// holds; for example darktableTime(1, 1, 2, 0) is one day, 86400000000.
qint64 darktableTime(int year, int month, int day, int hour)
{
    // daysTo counts whole days between the two dates. The LL constants make both products 64-bit,
    // since one day is far beyond int range.
    return QDate(1, 1, 1).daysTo(QDate(year, month, day)) * 86400000000LL + hour * 3600000000LL;
}

// Opens file with SQLite, creating it if absent, and runs sql, which may hold several statements.
// It returns true only when the open and every statement succeed.
bool execute(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    // sqlite3_exec runs the semicolon-separated statements in order and stops at the first
    // failure. The && skips it entirely when the open fails.
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on every path, because sqlite3_open can hand back a handle even when it fails, and
    // closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// Makes the catalog of a kind in dir at the version; its file.
QString makeCatalog(CatalogKind kind, const QString& dir, const QString& version = QString())
{
    // Always catalog.db in dir. A second call in the same dir reuses that file, where the CREATE
    // TABLE statements fail and an empty string is returned.
    const QString file = dir + QStringLiteral("/catalog.db");
    QString sql;
    // An empty version picks a default each reader accepts: 1300025 for Lightroom, 33 for
    // darktable and 16 for digiKam. refusesWhatItCannotRead passes 999 and 9900000 to get
    // refusals.
    if (kind == CatalogKind::Lightroom)
        sql = QString::fromUtf8(kLightroom).arg(dir, version.isEmpty() ? "1300025" : version);
    else if (kind == CatalogKind::Darktable)
        sql = QString::fromUtf8(kDarktable)
                  .arg(dir, version.isEmpty() ? "33" : version)
                  .arg(darktableTime(2023, 5, 1, 12))
                  .arg(darktableTime(2019, 2, 3, 4));
    else
        sql = QString::fromUtf8(kDigikam).arg(dir, version.isEmpty() ? "16" : version);
    // An empty result marks failure; callers check it with QVERIFY before reading.
    return execute(file, sql) ? file : QString();
}

QStringList folderListing(const QString& dir)
{
    // Hidden entries are included, so a journal, -wal or -shm file that a read leaves next to the
    // catalog would change the listing.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Each slot with a _data partner runs once per row that partner adds, taking its columns through
// QFETCH.
class TestCatalogs : public QObject
{
    Q_OBJECT

private slots:
    void readsEachKindAsAFileReading_data();
    void readsEachKindAsAFileReading();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void readsACopyWhileTheEditorHasItOpen();
    void countsAPictureOnceWithTheWalk();
    void readMissingFillsWhatTheCatalogLacks();
    void reportRefusesAForeignDatabaseAndNamesCatalogsInJson();
};

// Expected values that differ by kind. The rest of readsEachKindAsAFileReading is the same for all
// three schemas.
void TestCatalogs::readsEachKindAsAFileReading_data()
{
    QTest::addColumn<CatalogKind>("kind");
    QTest::addColumn<int>("pickOfA");
    QTest::addColumn<int>("ratingOfB");
    QTest::addColumn<QString>("focal35OfA");
    // Lightroom keeps no make, so no crop factor: 35 mm unknown unless the file is read.
    QTest::newRow("Lightroom Classic") << CatalogKind::Lightroom << 1 << -1 << "0";
    // darktable's row for a has a 35 mm value of 80, like digiKam's focalLength35. Lightroom's
    // schema has no column for it.
    QTest::newRow("darktable") << CatalogKind::Darktable << 0 << -1 << "80";
    // digiKam keeps no reject in the rating: -1 there is no rating.
    QTest::newRow("digiKam") << CatalogKind::Digikam << 0 << 0 << "80";
}

// Only a.jpg is written to disk. b's root (/nowhere) does not exist, so the reader must mark it
// offline and still return its catalog values.
void TestCatalogs::readsEachKindAsAFileReading()
{
    QFETCH(CatalogKind, kind);
    QFETCH(int, pickOfA);
    QFETCH(int, ratingOfB);
    QFETCH(QString, focal35OfA);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pics"));
    QVERIFY(testpictures::writePicture(dir.filePath("pics/a.jpg"), testpictures::Format::Jpeg,
                                       testpictures::typicalTags()));
    // makeCatalog fills kind's template with this directory, so picture a's path resolves to the
    // file just written.
    const QString file = makeCatalog(kind, dir.path());
    QVERIFY(!file.isEmpty());
    Catalog catalog;
    QString why;
    QVERIFY2(readCatalog(file, &catalog, &why), qPrintable(why));
    QCOMPARE(catalog.kind, kind);
    // The virtual copy (a hidden picture in digiKam) is left out.
    QCOMPARE(int(catalog.pictures.size()), 2);
    // One offline picture: b, whose root folder is missing.
    QCOMPARE(catalog.offline, 1);
    const CatalogPicture& a = catalog.pictures[0];
    // canonicalFilePath resolves symlinks in the temporary path, so the reader must report
    // canonical paths for pictures that exist.
    QCOMPARE(a.path, QFileInfo(dir.filePath("pics/a.jpg")).canonicalFilePath());
    QVERIFY(!a.offline);
    QCOMPARE(a.reading.outcome, PictureOutcome::Counted);
    const PictureValues& v = a.reading.values;
    // Lightroom stores the time as APEX 8.9657…, which is log2(500). darktable and digiKam store
    // 0.002 s. Each must come out as 1/500.
    QCOMPARE(exposureLabel(v.exposureTime), QStringLiteral("1/500"));
    // Aperture is shown in tenths: 4.0 × 10 rounds to 40, which tenthsLabel prints as "4".
    QCOMPARE(tenthsLabel(roundHalfAway(double(v.aperture) * 10)), QStringLiteral("4"));
    QCOMPARE(tenthsLabel(roundHalfAway(double(v.focalLength35mm) * 10)), focal35OfA);
    QCOMPARE(v.iso, 200.0f);
    QCOMPARE(v.lens, QStringLiteral("EF50mm f/1.8 II"));
    // Each kind's date is turned into the Exif colon form. Lightroom's .12 seconds and digiKam's
    // .000 are dropped, and darktable's microseconds come out as 12:00.
    QCOMPARE(v.dateText, QStringLiteral("2023:05:01 12:00:00"));
    QCOMPARE(int(v.rating), 3);
    QCOMPARE(int(v.pick), pickOfA);
    const CatalogPicture& b = catalog.pictures[1];
    QVERIFY(b.offline);
    // No aperture: not usable; a negative APEX time is a long exposure.
    QCOMPARE(b.reading.outcome, PictureOutcome::Unusable);
    // Lightroom's APEX −3 gives 2^3 = 8 seconds, matching the 8.0 seconds the other two store.
    QCOMPARE(exposureLabel(b.reading.values.exposureTime), QStringLiteral("8"));
    // A NULL lens in the catalog becomes the label "Unknown".
    QCOMPARE(b.reading.values.lens, QStringLiteral("Unknown"));
    QCOMPARE(int(b.reading.values.rating), ratingOfB);
}

// Each reason is matched as a substring of the message readCatalog returns, not as the whole text.
void TestCatalogs::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("foreign database") << "foreign"
                                      << "no Lightroom Classic, darktable or digiKam";
    QTest::newRow("newer darktable") << "newer"
                                     << "darktable catalog of schema version 999, newer";
    QTest::newRow("newer Lightroom") << "newer lightroom"
                                     << "schema version 9900000, newer";
    QTest::newRow("truncated") << "truncated"
                               << "truncated";
    QTest::newRow("damaged page") << "damaged"
                                  << "malformed";
    QTest::newRow("text file") << "text"
                               << "not an SQLite database";
    QTest::newRow("digiKam on MySQL") << "mysql"
                                      << "MySQL";
}

// Builds one kind of bad file per row and requires a refusal with that reason. The read must also
// leave the catalog list empty and change neither the file nor its folder.
void TestCatalogs::refusesWhatItCannotRead()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString file = dir.filePath("catalog.db");
    if (damage == "foreign") {
        // A valid SQLite file whose only table matches none of the three schemas.
        QVERIFY(execute(file, "CREATE TABLE notes (id INTEGER, text TEXT)"));
    } else if (damage == "newer") {
        file = makeCatalog(CatalogKind::Darktable, dir.path(), "999");
    } else if (damage == "newer lightroom") {
        file = makeCatalog(CatalogKind::Lightroom, dir.path(), "9900000");
    } else if (damage == "text" || damage == "mysql") {
        // Plain text files. The mysql row imitates a settings file naming QMYSQL, which must be
        // refused as MySQL rather than as non-SQLite.
        QVERIFY(testpictures::writeBytes(
            file,
            damage == "text" ? "just text\n" : "[Database Settings]\nDatabase Type=QMYSQL\n"));
    } else {
        file = makeCatalog(CatalogKind::Darktable, dir.path());
        QByteArray bytes = fileBytes(file);
        // The file must hold more than one 4096-byte page, so that truncating still leaves a
        // header and overwriting hits a later page.
        QVERIFY(bytes.size() > 4096);
        if (damage == "truncated")
            bytes.truncate(bytes.size() - 4096);
        else
            bytes.replace(4096, 4096, QByteArray(4096, '\xff')); // the first table's page
        // Overwrites the catalog with the damaged bytes.
        QVERIFY(testpictures::writeBytes(file, bytes));
    }
    // Snapshots taken only after the damage, so the comparisons below check the read alone.
    const QByteArray before = fileBytes(file);
    const QStringList listing = folderListing(dir.path());
    Catalog catalog;
    QString why;
    QVERIFY(!readCatalog(file, &catalog, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(catalog.pictures.empty());
    // The read must not write to the file, for example by trying to recover it.
    QCOMPARE(fileBytes(file), before);
    // No sidecar file may be created next to it either.
    QCOMPARE(folderListing(dir.path()), listing);
}

// A second connection stands in for a running editor. With checkpointing off, its inserted row
// lives only in catalog.db-wal while that connection stays open.
void TestCatalogs::readsACopyWhileTheEditorHasItOpen()
{
    QTemporaryDir dir;
    const QString file = makeCatalog(CatalogKind::Darktable, dir.path());
    QVERIFY(!file.isEmpty());
    // The editor holds the catalog in WAL mode with a picture only its -wal holds yet.
    sqlite3* editor = nullptr;
    // This connection stays open until the end of the test, so the -wal file exists during the
    // read.
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &editor), SQLITE_OK);
    // The new row has film_id 2 and version 0, so it counts as its own picture under /nowhere/old.
    QCOMPARE(sqlite3_exec(editor,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "INSERT INTO images (film_id, filename, maker, model, exposure, "
                          "aperture, iso, focal_length, flags, version) VALUES (2, 'new.cr2', "
                          "'Canon', 'Canon EOS 7D', 0.01, 2.8, 400, 35, 0, 0)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QVERIFY(QFileInfo::exists(file + "-wal"));
    const QByteArray before = fileBytes(file);
    const QByteArray walBefore = fileBytes(file + "-wal");
    Catalog catalog;
    QString why;
    // The read must see the row that is still only in the WAL: the two catalog pictures plus this
    // one make 3.
    QVERIFY2(readCatalog(file, &catalog, &why), qPrintable(why));
    QCOMPARE(int(catalog.pictures.size()), 3);
    // The path is film roll folder plus filename. The folder does not exist, so it is not
    // canonicalised.
    QCOMPARE(catalog.pictures.back().path, QStringLiteral("/nowhere/old/new.cr2"));
    QCOMPARE(fileBytes(file), before);
    // Neither the main file nor the WAL may change, so the read must not checkpoint or write.
    QCOMPARE(fileBytes(file + "-wal"), walBefore);
    sqlite3_close(editor);
}

// The folder walk finds pics/a.jpg, and the catalog lists it again along with the offline b. Each
// file must be counted once.
void TestCatalogs::countsAPictureOnceWithTheWalk()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pics"));
    QVERIFY(testpictures::writePicture(dir.filePath("pics/a.jpg"), testpictures::Format::Jpeg,
                                       testpictures::typicalTags()));
    const QString file = makeCatalog(CatalogKind::Darktable, dir.path());
    AnalysisRequest request;
    request.folder = dir.filePath("pics");
    request.jpeg = true;
    request.catalogs = {file};
    AnalysisSession session;
    session.start(request);
    session.wait();
    QCOMPARE(session.refusal(), Refusal::None);
    // a.jpg walked and listed counts once, read from its file (f/2.8, not the catalog's f/4).
    QCOMPARE(session.result().outcomes.files(), 2);
    QCOMPARE(session.result().outcomes.counted, 1);
    // The aperture is 2.8 from the file's own tags, not the catalog's f/4, so the walked reading
    // takes the place of the catalog's.
    QCOMPARE(session.result().table(Aperture).row(0)->label, QStringLiteral("2.8"));
    // The catalog line gives the file, the kind, the picture count (virtual copy excluded) and the
    // offline count.
    QCOMPARE(session.catalogLine(),
             QStringLiteral("Catalog %1 (darktable): 2 pictures, 1 offline").arg(file));
}

// Runs the same Lightroom-only request twice, toggling readMissing; each pass uses a fresh
// session.
void TestCatalogs::readMissingFillsWhatTheCatalogLacks()
{
    // Lightroom names no make: the file gives it, and its 35 mm value, with readMissing.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pics"));
    QVERIFY(testpictures::writePicture(dir.filePath("pics/a.jpg"), testpictures::Format::Jpeg,
                                       testpictures::typicalTags()));
    AnalysisRequest request;
    // No folder is set, so every picture comes from the catalog alone.
    request.catalogs = {makeCatalog(CatalogKind::Lightroom, dir.path())};
    for (const bool readMissing : {false, true}) {
        request.readMissing = readMissing;
        AnalysisSession session;
        session.start(request);
        session.wait();
        QCOMPARE(session.refusal(), Refusal::None);
        const StatTable& cameras = session.result().table(Camera);
        QCOMPARE(cameras.rowCount(), 1u);
        // Without readMissing the make is empty, which leaves the label beginning " - ".
        QCOMPARE(cameras.row(0)->label, readMissing ? QStringLiteral("Canon - Canon EOS 7D")
                                                    : QStringLiteral(" - Canon EOS 7D"));
        // The catalog's own values stay: f/4, not the file's f/2.8.
        QCOMPARE(session.result().table(Aperture).row(0)->label, QStringLiteral("4"));
    }
}

// Runs the command-line report twice through runReport: once with a foreign database beside a
// valid catalog, and once asking for JSON on standard output.
void TestCatalogs::reportRefusesAForeignDatabaseAndNamesCatalogsInJson()
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath("notes.sqlite");
    QVERIFY(execute(foreign, "CREATE TABLE notes (id INTEGER)"));
    const QString catalog = makeCatalog(CatalogKind::Digikam, dir.path());
    ProcessRun run = runReport({"--no-cache", "--catalog", catalog, "--catalog", foreign});
    // Exit status 2 when any --catalog file is refused, and the error output names that file.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(foreign.toUtf8()), run.err.constData());
    run = runReport({"--no-cache", "--quiet", "--catalog", catalog, "--json", "-"});
    // "-" sends the JSON to stdout. Each catalog appears with its path and its kind in lower case.
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("\"catalogs\": [{\"file\": \"%1\", \"kind\": "
                                             "\"digikam\"}]")
                                  .arg(catalog)
                                  .toUtf8()),
             run.out.constData());
}

// Provides main with a QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestCatalogs)
#include "tst_catalogs.moc"
