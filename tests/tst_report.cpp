// SPDX-License-Identifier: GPL-3.0-or-later
// lenstally-report run as a process: exit statuses and messages, the printed tables,
// exports byte-identical to the window's, interruption, and the benchmark's smoke run.

#include "testpictures.h"
#include "testsupport.h"

#include "core/session/analysisrequest.h"
#include "core/session/analysisresult.h"
#include "export/resultexport.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace testpictures;

namespace {

// Path of the report executable under test, fixed when the tests are built; tests that must signal
// the process or give it a terminal start it from here themselves instead of through runReport.
const QString reportPath = QStringLiteral(LENSTALLY_REPORT_PATH);

using Run = ProcessRun;

// Builds typicalTags for the make and model, then uses withTag to add a focal length text tag
// given as an Exif rational such as "50/1", so that each picture in a table row can be told apart
// by its focal length.
QList<Tag> cameraTags(const QString& make, const QString& model, const QString& focal)
{
    return withTag(typicalTags(make, model), "Exif.Photo.FocalLength",
                   Tag::textTag("Exif.Photo.FocalLength", focal));
}

// A small library: JPEG, TIFF and TIFF-based RAW files from three cameras, one without its
// 35 mm tag, one picture without usable data, one file that is no picture.
bool writeLibrary(const QString& root)
{
    // The two subfolders are made first so that the writes into 2024/a and 2023 below have
    // somewhere to go.
    QDir().mkpath(root + "/2024/a");
    QDir().mkpath(root + "/2023");
    // Two pictures lose this key, the D750 and the Epson scan, so 2 of the 7 counted pictures read
    // Unknown in the 35 mm table that printsTheTables checks.
    const QString noFocal35 = "Exif.Photo.FocalLengthIn35mmFilm";
    // The writes are joined with &&, so the first failure stops the rest and returns false for
    // initTestCase to catch. Of the ten files, notes.txt has none of the report's extensions and
    // notes.jpg is no picture. dark.jpg lacks its exposure time. That leaves 7 pictures counted
    // with --jpeg --tiff: two JPEGs, two .nef/.NEF, the scan and two .rw2, the two GH4 pictures
    // sharing 12 mm.
    return writePicture(root + "/IMG_1.jpg", Format::Jpeg,
                        cameraTags("Canon", "Canon EOS 7D", "50/1")) &&
           writePicture(root + "/IMG_2.JPG", Format::Jpeg,
                        cameraTags("Canon", "Canon EOS 5D", "24/1")) &&
           writePicture(root + "/2024/a/DSC_1.nef", Format::Tiff,
                        cameraTags("NIKON CORPORATION", "NIKON D70s", "35/1")) &&
           writePicture(
               root + "/2024/a/DSC_2.NEF", Format::Tiff,
               withoutTag(cameraTags("NIKON CORPORATION", "NIKON D750", "85/1"), noFocal35)) &&
           writePicture(root + "/2024/scan.tif", Format::Tiff,
                        withoutTag(cameraTags("Epson", "V600", "10/1"), noFocal35)) &&
           writePicture(root + "/2023/P1.rw2", Format::Tiff,
                        cameraTags("Panasonic", "DMC-GH4", "12/1")) &&
           writePicture(root + "/2023/P2.rw2", Format::Tiff,
                        cameraTags("Panasonic", "DMC-GH4", "12/1")) &&
           writePicture(
               root + "/2023/dark.jpg", Format::Jpeg,
               withoutTag(typicalTags("Canon", "Canon EOS 7D"), "Exif.Photo.ExposureTime")) &&
           writeBytes(root + "/2023/notes.jpg", "not a picture") &&
           writeBytes(root + "/2023/notes.txt", "not a picture");
}

// The export formats by report option, with a file name that makes the window pick them.
struct FormatOption
{
    // The report's command-line option for this export format.
    const char* option;
    // A file name whose extension makes the window pick the same format; only the extension
    // separates --html (.htm) from --page (.html).
    const char* windowFile;
};
// exportToStandardOutputReplacesTables indexes this table by row number and names each row after
// the option with its two leading dashes skipped.
const FormatOption formatOptions[] = {{"--tsv", "window.txt"},
                                      {"--html", "window.htm"},
                                      {"--page", "window.html"},
                                      {"--csv", "window.csv"},
                                      {"--json", "window.json"}};

// The export with the report page's date of analysis left out, the one part that differs
// from run to run.
QByteArray withoutDate(const QByteArray& bytes)
{
    // Built once and reused across calls. '.' does not match a line break by default in
    // QRegularExpression, so a match cannot run past the date's line; the other formats have no
    // such line and pass through unchanged.
    static const QRegularExpression date(QStringLiteral("<dt>Analysed</dt><dd>.*</dd>"));
    // The bytes go through QString and back to UTF-8, so both sides of a comparison get the same
    // treatment.
    return QString::fromUtf8(bytes).replace(date, QString()).toUtf8();
}

// Every file below root with its size and modification time.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    // Hidden entries and folders are listed too, so a dot-named temporary file or a new folder
    // left in the tree would change the snapshot.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Each entry joins path, size and modification time in milliseconds, so rewriting a file
        // with the same size is still caught through its time.
        entries << info.filePath() + ' ' + QString::number(info.size()) + ' ' +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorted so that the order of the directory walk does not matter when two snapshots are
    // compared.
    entries.sort();
    return entries;
}

// True once the process catches signal (its bit in /proc/PID/status SigCgt).
bool catchesSignal(qint64 pid, int signal)
{
    // Read from Linux's /proc; when the process has already gone, the file cannot be opened and
    // the answer is false, so the caller keeps waiting until its timeout.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Makes depth nested folders below fd, through handles (a path that long cannot be named
// whole), with a copy of picture at every 500th level; removes them again when remove is set.
bool deepTree(int fd, int depth, const QByteArray& picture, bool remove)
{
    // depth counts down from the caller's value to 0, so from 2000 a picture is written at depths
    // 2000, 1500, 1000, 500 and 0: five pictures, the "5 counted" of picturesBeyondPathMaxCounted.
    if (depth % 500 == 0 && !remove) {
        const int file = ::openat(fd, "p.jpg", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as failure; the descriptor is closed either way before the function
        // returns.
        const bool written = file >= 0 && ::write(file, picture.constData(),
                                                  size_t(picture.size())) == picture.size();
        if (file >= 0)
            ::close(file);
        if (!written)
            return false;
    }
    // When removing, every level tries the unlink and the result is ignored, since most levels
    // hold no picture.
    if (remove)
        ::unlinkat(fd, "p.jpg", 0);
    // Depth 0 is the innermost folder; when building it holds the last picture, when removing its
    // picture is already gone.
    if (depth == 0)
        return true;
    // Twenty-five bytes plus a separator give 26 bytes a level, so 2,000 levels make paths of
    // about 52,000 bytes.
    const char* name = "a-folder-with-a-long-name";
    // When removing, the folder already exists and is only opened below.
    if (!remove && ::mkdirat(fd, name, 0755) != 0)
        return false;
    // Each level is reached from its parent's handle with a short name, so no call ever has to
    // pass the whole long path.
    const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY);
    const bool ok = sub >= 0 && deepTree(sub, depth - 1, picture, remove);
    if (sub >= 0)
        ::close(sub);
    // Removal goes innermost first: a folder is unlinked only after its recursive call has emptied
    // it, and a failed unlink makes the whole call return false.
    return ok && (!remove || ::unlinkat(fd, name, AT_REMOVEDIR) == 0);
}

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies its rows. The slots
// share the temporary folder and the library written once in initTestCase.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void printsTheTables();
    void printsByValue();
    void insightsAfterTheTables();
    void plannerAnswersWorkedOutByHand();
    void candidateThatIsNoLensRefused_data();
    void candidateThatIsNoLensRefused();
    void exportToStandardOutputReplacesTables_data();
    void exportToStandardOutputReplacesTables();
    void failedStandardOutputIsReported_data();
    void failedStandardOutputIsReported();
    void existingExportKeptWhenOpenFails();
    void leavesThePictureFolderAlone();
    void noProgressLineWithoutTerminal();
    void summaryAndLibraryMessages_data();
    void summaryAndLibraryMessages();
    void heifAndCr3AmongJpegs_data();
    void heifAndCr3AmongJpegs();
    void progressLineOnTerminal_data();
    void progressLineOnTerminal();
    void interruption_data();
    void interruption();
    void whereNarrowsTables_data();
    void whereNarrowsTables();
    void timeTablesWhereAndCompare_data();
    void timeTablesWhereAndCompare();
    void benchmarkSmokeRun();
    void severalFoldersAndExclusions_data();
    void severalFoldersAndExclusions();
    void fifoWithoutReaderEndsOnSignal_data();
    void fifoWithoutReaderEndsOnSignal();
    void readerClosingEarlyIsAWriteFailure();
    void exportNameNearNameMaxReplaced_data();
    void exportNameNearNameMaxReplaced();
    void xmpMessagesSameInTenTwoThreadRuns();
    void picturesBeyondPathMaxCounted();
    void linkedFoldersNamedOrFollowed_data();
    void linkedFoldersNamedOrFollowed();

private:
    // Returns the shared folder of 4,000 pictures, built on the first call and reused after; an
    // empty string means it could not be built.
    QString bigFolder();

    // Holds everything the tests write; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir dir;
    QString library;
};

void TestReport::initTestCase()
{
    QVERIFY(dir.isValid());
    library = dir.filePath("library");
    // Every test that uses the library relies on this; a failed write stops the run here.
    QVERIFY(writeLibrary(library));
}

void TestReport::refusals_data()
{
    // Runs whose arguments the report refuses: the exit status, a part of standard error that must
    // appear, and, checked by refusals itself, no output and no new files.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString lib = dir.filePath("library");
    const QString jpegsOnly = dir.filePath("jpegs");
    QDir().mkpath(jpegsOnly);
    writePicture(jpegsOnly + "/a.jpg", Format::Jpeg, typicalTags());
    // Status 3 covers a folder argument that is missing, empty or only blanks.
    QTest::newRow("no folder") << QStringList{} << 3 << "No folder was specified\n";
    QTest::newRow("empty folder text") << QStringList{""} << 3 << "No folder was specified\n";
    QTest::newRow("folder of spaces") << QStringList{"   "} << 3 << "No folder was specified\n";
    QTest::newRow("missing folder") << QStringList{dir.filePath("nowhere")} << 4
                                    << "Invalid Folder: " + dir.filePath("nowhere") + "\n";
    // The argument is taken as given, so the leading space stays and the message carries two
    // spaces after the colon.
    QTest::newRow("folder text not trimmed")
        << QStringList{" " + lib} << 4 << "Invalid Folder:  " + lib + "\n";
    // Only RAW files are looked for by default; the folder's one JPEG is named in the hint to add
    // --jpeg, with status 5.
    QTest::newRow("JPEGs only, RAW by default")
        << QStringList{jpegsOnly} << 5
        << "No RAW files were found; 1 JPEG file is there: add --jpeg\n";
    // --no-raw with no other format option leaves nothing to look for, also status 5.
    QTest::newRow("no format") << QStringList{lib, "--no-raw"} << 5 << "No files were found\n";
    // An export whose folder does not exist fails with status 6.
    QTest::newRow("export folder missing")
        << QStringList{lib, "--tsv", dir.filePath("none/out.txt")} << 6
        << "Could not open " + dir.filePath("none/out.txt") + "\n";
    // Export targets are checked before the walk: no tables, nothing written, and an
    // invalid folder not even looked at.
    QTest::newRow("file list folder missing")
        << QStringList{lib, "--files", dir.filePath("none/list.csv")} << 6
        << "Could not open " + dir.filePath("none/list.csv") + "\n";
    // A folder given as the export target cannot be opened as a file.
    QTest::newRow("export target is a folder")
        << QStringList{lib, "--csv", lib} << 6 << "Could not open " + lib + "\n";
    // The picture folder does not exist, yet the status is 6, not 4: the export target is checked
    // before the folder.
    QTest::newRow("export target before the folder")
        << QStringList{dir.filePath("nowhere"), "--page", dir.filePath("none/p.html")} << 6
        << "Could not open " + dir.filePath("none/p.html") + "\n";
    // An unknown option ends with status 2 and the usual pointer to --help.
    QTest::newRow("unknown option") << QStringList{lib, "--colour"} << 2
                                    << "Try 'lenstally-report --help' for more information.\n";
    // The folder named second is checked too, even though the folders on both sides of it are
    // valid.
    QTest::newRow("second folder missing") << QStringList{lib, dir.filePath("nowhere"), lib} << 4
                                           << "Invalid Folder: " + dir.filePath("nowhere") + "\n";
    // A path to a regular file is refused like a missing folder.
    QTest::newRow("a folder that is a file") << QStringList{jpegsOnly, jpegsOnly + "/a.jpg"} << 4
                                             << "Invalid Folder: " + jpegsOnly + "/a.jpg\n";
    // The same folder given twice still finds its single JPEG once: the hint says 1 JPEG file.
    QTest::newRow("no files in any folder")
        << QStringList{jpegsOnly, jpegsOnly} << 5
        << "No RAW files were found; 1 JPEG file is there: add --jpeg\n";
    // Only the start of the message is checked; the rest of it depends on what the library holds.
    QTest::newRow("no files of the formats asked for")
        << QStringList{lib, "--heif", "--no-raw"} << 5 << "No HEIF files were found; ";
    // "20*" drops both year folders and "IMG_?.*" both top-level pictures, IMG_2.JPG included, so
    // no file of the asked formats is left.
    QTest::newRow("every file left out")
        << QStringList{lib, "--exclude", "20*", "--exclude", "IMG_?.*"} << 5
        << "No files were found\n";
    // Unknown --where kinds are a usage error, status 2, with the list of kinds the option
    // accepts.
    QTest::newRow("--where of an unknown kind")
        << QStringList{lib, "--where", "Lens=RF50"} << 2
        << "KIND one of focal-length, focal-length-35mm, aperture, iso, exposure-time, camera, "
           "lens, year, hour, weekday, month, rating; not \"Lens=RF50\".\n";
    // A kind without "=label" is refused the same way.
    QTest::newRow("--where without a label")
        << QStringList{lib, "--where", "lens"} << 2 << "not \"lens\".\n";
}

void TestReport::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The folder listing before the run, to prove afterwards that the refused run left nothing
    // behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const Run run = runReport(arguments);
    QCOMPARE(run.status, status);
    // Standard error must contain the message; on failure the whole of it is printed.
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // A refused run prints nothing on standard output.
    QCOMPARE(run.out, QByteArray());
    // Neither an export nor a temporary file is left beside the targets.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestReport::printsTheTables()
{
    // With --jpeg --tiff the library gives 7 counted pictures.
    const Run run = runReport({library, "--jpeg", "--tiff"});
    QCOMPARE(run.status, 0);
    const QString out = QString::fromUtf8(run.out);
    // By share, ties in value order; the Epson's unknown 35 mm focal length reads Unknown.
    QVERIFY2(out.startsWith("Focal Length\n"
                            "mm  Pictures      %\n"
                            "12         2  28.57\n"
                            "10         1  14.29\n"),
             qPrintable(out));
    // The D750 and the scan lack the 35 mm tag: 2 of 7 in the Unknown row.
    QVERIFY2(out.contains("\nUnknown         2  28.57\n"), qPrintable(out));
    QVERIFY2(out.contains("\nCamera\nMake & Model"), qPrintable(out));
    QVERIFY2(out.contains("\nPanasonic - DMC-GH4                    2  28.57\n"), qPrintable(out));
    // Every table has one "Pictures" header, so the count equals the number of statistic kinds.
    QCOMPARE(out.count("Pictures"), StatKindCount);
    QVERIFY2(out.contains("\nLens\nLens "), qPrintable(out));
    QVERIFY2(out.contains("\nYear\nYear "), qPrintable(out));
}

void TestReport::printsByValue()
{
    // --by-value orders the rows by value instead of share: 10, then 12 with its two pictures,
    // then 24.
    const Run run = runReport({library, "--jpeg", "--tiff", "--by-value"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith("Focal Length\n"
                                "mm  Pictures      %\n"
                                "10         1  14.29\n"
                                "12         2  28.57\n"
                                "24         1  14.29\n"),
             run.out.constData());
}

void TestReport::insightsAfterTheTables()
{
    const QString folder = dir.filePath("lenses");
    // Writes the pictures whose lens and focal values the expected text below is worked out from.
    QVERIFY(writeInsightPictures(folder));
    // Known 35 mm values 24 50 50 52 52 105: 3 of 6 in 50-52, 5 in 50-105 (x2.1, narrower
    // than 24-52's x2.17), all 6 in 24-105. The zoom: 1 of 4 at each end, 50 mm twice
    // between them, f/4 (its largest) twice; the prime at one focal length, f/1.8 (its
    // largest) once.
    const QByteArray expected =
        "\nFocal coverage\n"
        "50 % of pictures: 50-52 mm (35 mm equivalent)\n"
        "80 % of pictures: 50-105 mm (35 mm equivalent)\n"
        "95 % of pictures: 24-105 mm (35 mm equivalent)\n"
        "\nLens usage\n"
        "Lens         Pictures      %                Lens range  Focal lengths  "
        "Short end %  Long end %               Favourite  Widest  Wide open %\n"
        "Zoom 24-105         4  66.67  24-105mm f/4 (lens tags)      24-105 mm  "
        "      25.00       25.00                   50 mm     f/4        50.00\n"
        "Prime 35            2  33.33    35mm f/1.8 (lens tags)          35 mm  "
        "                         35 mm (52 mm in 35 mm)   f/1.8        50.00\n";
    // --no-cache keeps the numbers coming from the pictures written just now.
    const ProcessRun run = runReport({folder, "--jpeg", "--insights", "--no-cache"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.endsWith("\n" + expected), run.out.constData());
    // Without the option the tables end the output.
    const ProcessRun plain = runReport({folder, "--jpeg", "--no-cache"});
    QVERIFY(!plain.out.contains("Focal coverage"));
    // The run with --insights must start with exactly the plain run's output, so insights only
    // append.
    QCOMPARE(run.out.left(plain.out.size()), plain.out);
    // The JSON carries the same numbers.
    const ProcessRun json = runReport({folder, "--jpeg", "--no-cache", "--json", "-"});
    // The three coverage bands in JSON give the same from/to values as the printed lines.
    QVERIFY2(json.out.contains("\"coverage\": [\n"
                               "      {\"share\": 50, \"from\": 50, \"to\": 52},\n"
                               "      {\"share\": 80, \"from\": 50, \"to\": 105},\n"
                               "      {\"share\": 95, \"from\": 24, \"to\": 105}\n    ],"),
             json.out.constData());
    // The zoom's JSON row carries the printed values plus the raw aperture and the favourite in 35
    // mm.
    QVERIFY2(
        json.out.contains("{\"label\": \"Zoom 24-105\", \"count\": 4, \"percent\": "
                          "66.67, \"range\": {\"from\": 24, \"to\": 105, \"source\": "
                          "\"lens tags\"}, \"maxAperture\": {\"atShort\": 4, "
                          "\"atLong\": 4}, \"shortest\": 24, \"longest\": 105, \"atShortEnd\": "
                          "25.00, \"atLongEnd\": 25.00, \"favourite\": 50, "
                          "\"favourite35mm\": 50, \"widest\": 4, \"wideOpen\": 50.00}"),
        json.out.constData());
}

void TestReport::plannerAnswersWorkedOutByHand()
{
    const QString folder = dir.filePath("planner");
    // Writes 8 pictures from several cameras and lenses, from which the counts below were worked
    // out.
    QVERIFY(writePlannerPictures(folder));
    // Light-limited: 70 mm at ISO 6400, 200 mm at 1/100 s, 18 mm at 1/10 s, the phone at ISO
    // 3200. A 70-200 f/2.8 covers the 70-200's three, 1.03 stops wider at 70 and 200; the
    // 85 f/1.4 and f/2 are too slow, 18, 55 and the phone's 4.2 mm too wide. A 24-70 f/2.8
    // covers 70 and 55 mm; 85, 85, 135 and 200 are too long, the two 85s croppable.
    const QByteArray candidates =
        "  \"planner\": {\n    \"candidates\": [\n"
        "      {\"lens\": \"70-200mm f/2.8\", \"from\": 70, \"to\": 200, \"maxAperture\": "
        "{\"atShort\": 2.8, \"atLong\": 2.8}, \"pictures\": 8, \"covered\": 3, \"tooWide\": 3, "
        "\"tooLong\": 0, \"croppable\": 0, \"tooSlow\": 2, \"lightLimited\": 4, \"helped\": 2, "
        "\"stopsGained\": 1.0, \"replaces\": [\"EF70-200mm f/4L USM\"]},\n"
        "      {\"lens\": \"24-70 f/2.8\", \"from\": 24, \"to\": 70, \"maxAperture\": "
        "{\"atShort\": 2.8, \"atLong\": 2.8}, \"pictures\": 8, \"covered\": 2, \"tooWide\": 2, "
        "\"tooLong\": 4, \"croppable\": 2, \"tooSlow\": 0, \"lightLimited\": 4, \"helped\": 1, "
        "\"stopsGained\": 1.0, \"replaces\": []},\n"
        "      {\"lens\": \"EF70-200mm f/4L USM\", \"from\": 70, \"to\": 200, \"maxAperture\": "
        "{\"atShort\": 4, \"atLong\": 4}, \"pictures\": 8, \"covered\": 3, \"tooWide\": 3, "
        "\"tooLong\": 0, \"croppable\": 0, \"tooSlow\": 2, \"lightLimited\": 4, \"helped\": 0, "
        "\"stopsGained\": null, \"replaces\": []}\n    ]\n  }\n}\n";
    // Three candidates, the third given as a lens name that a picture in the folder already
    // carries; the JSON lists them in the order asked.
    const QStringList asked{folder,        "--jpeg",         "--no-cache",
                            "--candidate", "70-200mm f/2.8", "--candidate",
                            "24-70 f/2.8", "--candidate",    "EF70-200mm f/4L USM"};
    // The JSON export is written to standard output with "-".
    const ProcessRun json = runReport(asked + QStringList{"--json", "-"});
    QCOMPARE(json.status, 0);
    // The planner block must be the very end of the document.
    QVERIFY2(json.out.endsWith(candidates), json.out.constData());
    // Without a candidate the JSON has no planner, and is otherwise the same.
    const ProcessRun plain = runReport({folder, "--jpeg", "--no-cache", "--json", "-"});
    QVERIFY(!plain.out.contains("\"planner\""));
    // Dropping the plain document's last three bytes, its closing newline, brace and newline,
    // leaves the last value's closing brace; adding ",\n" and the planner must give the candidate
    // run byte for byte, so nothing else changes.
    QCOMPARE(plain.out.chopped(3) + ",\n" + candidates, json.out);
    // --where narrows the planner too: of the 7D's three pictures, one is the 70-200's.
    const ProcessRun where =
        runReport(asked + QStringList{"--where", "camera=Canon - Canon EOS 7D", "--insights"});
    QVERIFY2(where.out.contains("\nLens planner\nCandidate            Range"),
             where.out.constData());
    // The row shows the candidate, its range, the 7D's 3 pictures and 1 of them covered.
    QVERIFY2(where.out.contains("\n70-200mm f/2.8       70-200mm f/2.8         3        1"),
             where.out.constData());
}

void TestReport::candidateThatIsNoLensRefused_data()
{
    QTest::addColumn<QString>("text");
    // No lens at all, a range given backwards, a zero aperture and a zero focal length; each row's
    // name is its text.
    for (const char* text : {"banana", "200-70mm", "f/0", "0mm"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestReport::candidateThatIsNoLensRefused()
{
    QFETCH(QString, text);
    // A valid candidate comes first, so the refusal of the second cannot depend on its position.
    const ProcessRun run = runReport(
        {library, "--jpeg", "--no-cache", "--candidate", "70-200mm f/2.8", "--candidate", text});
    QCOMPARE(run.status, 2);
    // The message starts with the candidate's text in quotes.
    QVERIFY2(run.err.startsWith("\"" + text.toUtf8() + "\" is not a lens"), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

void TestReport::exportToStandardOutputReplacesTables_data()
{
    QTest::addColumn<int>("format");
    // Rows are indexed into formatOptions; each name is the option without its leading "--".
    for (int f = 0; f < int(std::size(formatOptions)); ++f)
        QTest::newRow(formatOptions[f].option + 2) << f;
}

void TestReport::exportToStandardOutputReplacesTables()
{
    QFETCH(int, format);
    const QStringList all{library, "--jpeg", "--tiff", formatOptions[format].option};
    const QString file = dir.filePath(formatOptions[format].windowFile);
    // First the export goes to a file named as the window would name it; the result is kept in dir
    // for the comparison.
    QCOMPARE(runReport(all + QStringList{file}).status, 0);
    // The same export to standard output, "-", must give the same bytes and no tables.
    const Run run = runReport(all + QStringList{"-"});
    QCOMPARE(run.status, 0);
    // Only the report page's analysis date differs between two runs, so withoutDate is applied to
    // both sides.
    QCOMPARE(withoutDate(run.out), withoutDate(fileBytes(file)));
}

void TestReport::failedStandardOutputIsReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("tables") << QStringList{};
    QTest::newRow("export") << QStringList{"--tsv", "-"};
}

void TestReport::failedStandardOutputIsReported()
{
    QFETCH(QStringList, arguments);
    // /dev/full is Linux's device on which every write fails with no space left.
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("needs /dev/full");
    // Standard output goes to /dev/full, so writing the tables or the export fails.
    const Run run = runReport(QStringList{library} + arguments, "/dev/full");
    // A failed write to standard output ends with status 7 in both rows.
    QCOMPARE(run.status, 7);
    QVERIFY2(run.err.contains("Could not write standard output"), run.err.constData());
}

void TestReport::existingExportKeptWhenOpenFails()
{
    // A folder that is a file: the export cannot be created, which is known before the
    // analysis, so the TSV named first is not replaced either.
    const QString tsv = dir.filePath("kept.txt");
    const QString blocker = dir.filePath("blocker");
    QVERIFY(writeBytes(blocker, "x"));
    QVERIFY(writeBytes(tsv, "old"));
    // Both exports are checked before any is written, so the blocked second one leaves the first
    // one's old contents in place.
    const Run run = runReport({library, "--tsv", tsv, "--html", blocker + "/page.htm"});
    QCOMPARE(run.status, 6);
    QVERIFY(run.err.contains("Could not open " + (blocker + "/page.htm").toUtf8()));
    QCOMPARE(fileBytes(tsv), QByteArray("old"));
}

void TestReport::leavesThePictureFolderAlone()
{
    // Paths, sizes and modification times before a run that writes all five exports outside the
    // library.
    const QStringList before = snapshot(library);
    const Run run = runReport({library, "--jpeg", "--tiff", "--tsv", dir.filePath("t.txt"),
                               "--html", dir.filePath("h.htm"), "--page", dir.filePath("p.html"),
                               "--csv", dir.filePath("c.csv"), "--json", dir.filePath("j.json")});
    QCOMPARE(run.status, 0);
    // The library must be untouched, even in file times.
    QCOMPARE(snapshot(library), before);
}

void TestReport::noProgressLineWithoutTerminal()
{
    // Not --quiet: only the terminal test keeps standard error clean.
    const Run run = runReport({library, "--jpeg", "--tiff"});
    QCOMPARE(run.status, 0);
    QVERIFY(!run.err.contains('\r'));
    QVERIFY(!run.out.contains('\r'));
}

void TestReport::summaryAndLibraryMessages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("errLines"); // standard error, line by line
    // The damaged TIFF's path begins each message --verbose prints for it.
    const QString damaged = dir.filePath("talking/damaged.tif");
    // The talking folder holds three files of the formats: one good picture, one text file and one
    // cut TIFF. The second line counts the files that drew library messages.
    QTest::newRow("default") << QStringList{}
                             << QStringList{"3 files: 1 counted, 0 filtered out, 1 without "
                                            "usable data, 1 unreadable",
                                            "1 files drew messages from the picture library; "
                                            "--verbose shows them"};
    // --quiet drops both lines; with no messages asked for, standard error stays empty.
    QTest::newRow("quiet") << QStringList{"--quiet"} << QStringList{};
    QTest::newRow("make filter") << QStringList{"--make", "Nikon"}
                                 << QStringList{"3 files: 0 counted, 2 filtered out, 0 without "
                                                "usable data, 1 unreadable",
                                                "1 files drew messages from the picture "
                                                "library; --verbose shows them"};
    // The counting options add their own counts to the summary line; no picture is dated after
    // 2000-01-01, so none is counted.
    QTest::newRow("counting options")
        << QStringList{"--pairs-once", "--taken-from", "2000-01-01"}
        << QStringList{"3 files: 0 counted, 0 filtered out, 1 without usable data, 1 unreadable, "
                       "0 pair duplicates, 1 outside the dates",
                       "1 files drew messages from the picture library; --verbose shows them"};
    // --quiet leaves no summary, so the first line is a library message about the damaged file.
    QTest::newRow("verbose") << QStringList{"--verbose", "--quiet"} << QStringList{damaged + ": "};
}

void TestReport::summaryAndLibraryMessages()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, errLines);
    const QString folder = dir.filePath("talking");
    QDir().mkpath(folder);
    writePicture(folder + "/good.jpg", Format::Jpeg, typicalTags());
    writeBytes(folder + "/text.jpg", "not a picture");
    // A TIFF cut inside its first directory: Exiv2 complains.
    writeBytes(folder + "/damaged.tif", pictureBytes(Format::Tiff, typicalTags()).left(20));
    const Run run = runReport(QStringList{folder, "--jpeg", "--tiff"} + options);
    QCOMPARE(run.status, 0);
    // Empty parts are skipped so that the trailing newline does not add a line.
    const QStringList lines = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= errLines.size(), qPrintable(run.err));
    for (int i = 0; i < errLines.size(); ++i)
        QVERIFY2(lines[i].startsWith(errLines[i]), qPrintable(run.err));
    // Without --verbose the expected lines must be all there is; with it, the number of library
    // messages is not fixed.
    if (!options.contains("--verbose"))
        QCOMPARE(lines.size(), errLines.size());
}

void TestReport::heifAndCr3AmongJpegs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("cameras");
    // With no format option only RAW is looked for: the one CR3 is the only file, and the summary
    // is checked only as far as "filtered out".
    QTest::newRow("RAW only") << QStringList{} << "1 files: 1 counted, 0 filtered out"
                              << QStringList{"Canon - Canon EOS R"};
    // --heif adds the HEIC, the AVIF and the cut HEIF to the CR3: 4 files, the cut one unreadable,
    // 3 counted.
    QTest::newRow("HEIF and RAW")
        << QStringList{"--heif"}
        << "4 files: 3 counted, 0 filtered out, 0 without usable data, 1 unreadable"
        << QStringList{"Canon - Canon EOS R", "Apple - iPhone 12", "Google - Pixel 8"};
    // Without RAW the CR3 drops out and the JPEG comes in; still 4 files and 3 counted.
    QTest::newRow("JPEG and HEIF")
        << QStringList{"--jpeg", "--heif", "--no-raw"}
        << "4 files: 3 counted, 0 filtered out, 0 without usable data, 1 unreadable"
        << QStringList{"Apple - iPhone 12", "Google - Pixel 8", "NIKON - D750"};
}

void TestReport::heifAndCr3AmongJpegs()
{
    QFETCH(QStringList, options);
    QFETCH(QString, summary);
    QFETCH(QStringList, cameras);
    const QString folder = dir.filePath("phones");
    // The folder is written once and reused by the later rows.
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder + "/2024");
        QVERIFY(writePicture(folder + "/IMG_0001.HEIC", Format::Heif,
                             typicalTags("Apple", "iPhone 12")));
        QVERIFY(writePicture(folder + "/2024/PXL_1.avif", Format::Avif,
                             typicalTags("Google", "Pixel 8")));
        QVERIFY(writePicture(folder + "/2024/IMG_2.CR3", Format::Cr3,
                             typicalTags("Canon", "Canon EOS R")));
        QVERIFY(writePicture(folder + "/DSC_3.jpg", Format::Jpeg, typicalTags("NIKON", "D750")));
        // A HEIF cut after 100 bytes is the unreadable file in the summaries above.
        QVERIFY(
            writeBytes(folder + "/cut.heif", pictureBytes(Format::Heif, typicalTags()).left(100)));
    }
    const Run run = runReport(QStringList{folder} + options);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.startsWith(summary.toUtf8()), run.err.constData());
    for (const QString& camera : cameras)
        QVERIFY2(run.out.contains(camera.toUtf8()), run.out.constData());
    // Each camera row reads "make - model", so the count of " - " equals the cameras counted.
    QCOMPARE(run.out.count(" - "), cameras.size()); // no other camera was counted
}

void TestReport::interruption_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

QString TestReport::bigFolder()
{
    // Up to the first call it does not exist; later calls return it at once.
    const QString big = dir.filePath("big");
    if (QFileInfo::exists(big))
        return big;
    const QByteArray bytes = pictureBytes(Format::Jpeg, typicalTags());
    // An empty picture means the test pictures could not be made, and the callers fail on the
    // empty path.
    if (bytes.isEmpty())
        return QString();
    for (int i = 0; i < 4000; ++i) {
        // i / 200 spreads the 4,000 files over 20 folders, 0 to 19, of 200 each.
        const QString sub = QString("%1/%2").arg(big).arg(i / 200);
        if (!QDir().mkpath(sub) || !writeBytes(QString("%1/%2.jpg").arg(sub).arg(i), bytes))
            return QString();
    }
    return big;
}

void TestReport::progressLineOnTerminal_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("terminal") << false;
    QTest::newRow("terminal, --quiet") << true;
}

void TestReport::progressLineOnTerminal()
{
    QFETCH(bool, quiet);
    // script, from util-linux, runs the report on a pseudo-terminal; without it the test is
    // skipped.
    if (QStandardPaths::findExecutable("script").isEmpty())
        QSKIP("needs script (util-linux) for a terminal");
    const QString big = bigFolder();
    QVERIFY(!big.isEmpty());
    // script gives the report a terminal for standard error; standard output goes to a file.
    const QString tables = dir.filePath(quiet ? "quiet.out" : "terminal.out");
    // Paths are single-quoted for the shell that script starts; standard output goes to a file, so
    // only standard error reaches the terminal.
    const QString command =
        QString("'%1' '%2' --jpeg %3 >'%4'").arg(reportPath, big, quiet ? "--quiet" : "", tables);
    QProcess terminal;
    // -q drops script's own messages, -e returns the report's exit status, -f flushes as it goes,
    // -c runs the command; /dev/null throws the typescript away.
    terminal.start("script", {"-qefc", command, "/dev/null"});
    // Reading 4,000 pictures may take a while, hence two minutes.
    QVERIFY(terminal.waitForFinished(120000));
    QCOMPARE(terminal.exitCode(), 0);
    const QByteArray screen = terminal.readAllStandardOutput();
    // The line is shown from the start, however quickly the files are read.
    QCOMPARE(screen.contains("/4000 files  "), !quiet);
    QCOMPARE(screen.contains(" files/s  "), !quiet);
    QVERIFY(fileBytes(tables).startsWith("Focal Length\n"));
    // The progress line never reaches standard output, which must begin with the first table.
    QVERIFY(!fileBytes(tables).contains("files/s"));
}

void TestReport::interruption()
{
    QFETCH(int, signal);
    const QString big = bigFolder();
    QVERIFY(!big.isEmpty());
    const QString exports = dir.filePath("interrupted");
    QVERIFY(QDir().mkpath(exports));
    QProcess process;
    // One job keeps the 4,000 pictures busy long enough for the signal to arrive mid-run; the two
    // exports must not appear.
    process.start(reportPath, {big, "--jpeg", "--jobs", "1", "--tsv", exports + "/out.txt",
                               "--html", exports + "/out.htm"});
    QVERIFY(process.waitForStarted());
    // Signal only once the handler is installed, as a user's Ctrl-C would find it.
    QVERIFY(QTest::qWaitFor([&] { return catchesSignal(process.processId(), signal); }, 10000));
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Both signals end the run normally with status 130.
    QCOMPARE(process.exitCode(), 130);
    // An interrupted run prints no tables.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // The exports folder must stay empty: neither export nor a temporary file is left.
    QCOMPARE(QDir(exports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestReport::whereNarrowsTables_data()
{
    QTest::addColumn<QStringList>("where");
    QTest::addColumn<QString>("focalTable");
    QTest::addColumn<QString>("said");
    const QString gh4 = "camera=Panasonic - DMC-GH4";
    // The GH4's two pictures are all of the selection: 100.00 %. The statistics line keeps the
    // full count of 7.
    QTest::newRow("one camera")
        << QStringList{gh4} << "     %\n12         2  100.00\n\n"
        << "Showing 2 of 7 counted pictures: Camera is Panasonic - DMC-GH4\n";
    // Two values of one kind are OR-ed: 12 mm twice and 24 mm once give 3 of 7, split 66.67 and
    // 33.33 %.
    QTest::newRow("two focal lengths OR-ed")
        << QStringList{"focal-length=12", "focal-length=24"}
        << "    %\n12         2  66.67\n24         1  33.33\n\n"
        << "Showing 3 of 7 counted pictures: Focal length is 12 or 24\n";
    // Different kinds are AND-ed: no GH4 picture is at 24 mm, so 0 of 7 and the table has its
    // header and a blank line only.
    QTest::newRow("camera AND focal length")
        << QStringList{gh4, "focal-length=24"} << "%\n\n"
        << "Showing 0 of 7 counted pictures: Focal length is 24; Camera is Panasonic - DMC-GH4\n";
    // "Unknown" is matched as the table prints it: the scan (10 mm) and the D750 (85 mm) lack a 35
    // mm value.
    QTest::newRow("35 mm Unknown as printed")
        << QStringList{"focal-length-35mm=Unknown"}
        << "    %\n10         1  50.00\n85         1  50.00\n\n"
        << "Showing 2 of 7 counted pictures: Focal length (35 mm) is Unknown\n";
    // A label no counted picture has gets its own message instead of "Showing".
    QTest::newRow("a label without pictures") << QStringList{"lens=RF 24-105"} << "%\n\n"
                                              << "No counted picture has Lens RF 24-105\n";
}

void TestReport::whereNarrowsTables()
{
    QFETCH(QStringList, where);
    QFETCH(QString, focalTable);
    QFETCH(QString, said);
    // The file list is written too, so that its selected column can be checked against the tables.
    QStringList arguments{library, "--jpeg", "--tiff", "--files", dir.filePath("where.csv")};
    for (const QString& w : where)
        arguments << "--where" << w;
    const Run run = runReport(arguments);
    QCOMPARE(run.status, 0);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.startsWith("Focal Length\nmm  Pictures  " + focalTable), qPrintable(out));
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(said), qPrintable(err));
    // The outcome line keeps the analysis's own numbers.
    QVERIFY2(err.contains(": 7 counted,"), qPrintable(err));
    // The file list marks the counted files the tables show, and only counted files.
    const QStringList lines =
        QString::fromUtf8(fileBytes(dir.filePath("where.csv"))).split("\r\n", Qt::SkipEmptyParts);
    // The header's last three columns; selected is the one this test reads.
    QVERIFY2(lines.value(0).endsWith(",rating,rating_from,selected"), qPrintable(lines.value(0)));
    // The count is the second word of "Showing N of 7 ...": for "Showing 3 of 7" it is 3; the "No
    // counted picture" message gives 0.
    const int selected = said.startsWith("Showing ") ? said.section(' ', 1, 1).toInt() : 0;
    // Counted rows marked 1 must match the pictures the tables show.
    QCOMPARE(lines.filter(QRegularExpression(",counted,.*,1$")).size(), selected);
    // The other counted rows are marked 0, so 7 minus the selection.
    QCOMPARE(lines.filter(QRegularExpression(",counted,.*,0$")).size(), 7 - selected);
    // Only the 7 counted files end in 0 or 1; the file list's other rows carry neither.
    QCOMPARE(lines.filter(QRegularExpression(",[01]$")).size(), 7);
}

void TestReport::timeTablesWhereAndCompare_data()
{
    // Across a year's end: a Sunday night, the Monday after midnight, the next Sunday
    // morning, and a picture without a date.
    const QString folder = dir.filePath("times");
    QDir().mkpath(folder);
    // 2023-12-31 is a Sunday and 2024-01-01 a Monday; 2024-01-07 is the next Sunday. Each
    // picture's focal length sets the row it falls in.
    const struct
    {
        const char* name;
        const char* focal;
        const char* date;
    } shots[] = {{"a", "24/1", "2023:12:31 23:59:59"},
                 {"b", "24/1", "2024:01:01 00:00:00"},
                 {"c", "50/1", "2024:01:07 08:00:00"},
                 {"d", "50/1", ""}};
    for (const auto& shot : shots) {
        QList<Tag> tags = cameraTags("Canon", "Canon EOS 7D", shot.focal);
        // An empty date writes no DateTimeOriginal tag, so picture d lands in every time table's
        // Unknown row.
        if (*shot.date)
            tags << Tag::textTag("Exif.Photo.DateTimeOriginal", shot.date);
        QVERIFY(writePicture(folder + '/' + shot.name + ".jpg", Format::Jpeg, tags));
    }
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Sorted by value, Unknown comes first, then hours 00, 08 and 23, each 1 of 4, 25.00 %.
    QTest::newRow("hours by value") << QStringList{folder, "--jpeg", "--by-value"}
                                    << "Hour\nHour     Pictures      %\nUnknown         1  25.00\n"
                                       "00              1  25.00\n08              1  25.00\n"
                                       "23              1  25.00\n"
                                    << ": 4 counted,";
    // By value the weekdays start at Monday and the months run from January; the two Sundays, a
    // and c, and the two January pictures, b and c, give 50.00 %.
    QTest::newRow("weekdays and months by value")
        << QStringList{folder, "--jpeg", "--by-value"}
        << "Unknown         1  25.00\nMonday          1  25.00\nSunday          2  50.00\n\n"
           "Month\nMonth     Pictures      %\nUnknown          1  25.00\n"
           "January          2  50.00\nDecember         1  25.00\n"
        << ": 4 counted,";
    // The Sundays are a at 24 mm and c at 50 mm: 2 of 4, half each.
    QTest::newRow("--where weekday=Sunday")
        << QStringList{folder, "--jpeg", "--where", "weekday=Sunday"}
        << "Focal Length\nmm  Pictures      %\n24         1  50.00\n50         1  50.00\n\n"
        << "Showing 2 of 4 counted pictures: Weekday is Sunday";
    // Each selection gets its own columns: 2023 holds only a (24 mm, 100 %), 2024 holds b and c
    // (24 and 50 mm, 50 % each). The undated d is in neither.
    QTest::newRow("--compare two years")
        << QStringList{folder, "--jpeg", "--compare", "year=2023", "--compare", "year=2024"}
        << "Focal Length\nmm  year=2023       %  year=2024      %\n24          1  100.00"
           "          1  50.00\n50          0    0.00          1  50.00\n"
        << ": 4 counted,";
    // The comparison follows the main part of the JSON document, with one count and percentage per
    // selection in each row.
    QTest::newRow("--compare as JSON")
        << QStringList{folder,      "--jpeg",    "--compare", "year=2023",
                       "--compare", "year=2024", "--json",    "-"}
        << "  },\n  \"comparison\": {\n    \"selections\": [\"year=2023\", \"year=2024\"],\n"
           "    \"tables\": [\n      {\"kind\": \"focalLength\", \"rows\": [\n        {\"label\": "
           "\"24\", \"pictures\": [1, 1], \"percent\": [100.00, 50.00]},\n        {\"label\": "
           "\"50\", \"pictures\": [0, 1], \"percent\": [0.00, 50.00]}\n      ]},"
        << "";
    QTest::newRow("--compare on the page")
        << QStringList{folder,      "--jpeg",    "--compare", "year=2023",
                       "--compare", "year=2024", "--page",    "-"}
        << "<tr><td>24</td><td class=\"num\">1</td><td class=\"num\">100.00</td><td "
           "class=\"num\">1</td><td class=\"num\">50.00</td></tr>"
        << "";
    // "&" joins conditions inside one selection: only c is from 2024 at 08 h. May matches nothing
    // and standard error says so.
    QTest::newRow("--compare, one matching nothing")
        << QStringList{folder, "--jpeg", "--compare", "year=2024&hour=08", "--compare", "month=May"}
        << "mm  year=2024&hour=08       %  month=May     %\n50                  1  100.00"
           "          0  0.00\n"
        << "No counted picture has Month May";
}

void TestReport::timeTablesWhereAndCompare()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runReport(arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(out), run.out.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(err), run.err.constData());
    // In JSON the comparison has one table per statistic kind and one insights entry per
    // selection, the second with its lens array.
    if (arguments.contains("--json")) {
        const QJsonObject comparison = QJsonDocument::fromJson(run.out)["comparison"].toObject();
        QCOMPARE(comparison["tables"].toArray().size(), StatKindCount);
        QCOMPARE(comparison["insights"].toArray().size(), 2);
        QVERIFY(comparison["insights"][1]["lenses"].isArray());
    }
}

void TestReport::benchmarkSmokeRun()
{
    QProcess bench;
    // Runs the benchmark script once on 300 generated files against the built binaries, without
    // building or the exiftool comparison.
    bench.start("bash", {QStringLiteral(LENSTALLY_SOURCE_DIR "/bench/run-benchmark"), "--files",
                         "300", "--runs", "1", "--no-build", "--no-exiftool", "--build-dir",
                         QStringLiteral(LENSTALLY_BINARY_DIR)});
    QVERIFY(bench.waitForFinished(120000));
    const QByteArray out = bench.readAllStandardOutput();
    QVERIFY2(bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == 0,
             bench.readAllStandardError().constData());
    // The script's own counts of the files it generated.
    QVERIFY2(out.contains("300 files, 270 pictures"), out.constData());
    QVERIFY2(out.contains("report/bare-loop throughput:"), out.constData());
    QVERIFY2(out.contains("report-2/report-1 throughput:"), out.constData());
    // A results row: "report", then four numeric columns.
    QVERIFY2(
        QRegularExpression("\\nreport +[0-9.]+ +[0-9]+ +[0-9.]+ +[0-9.]+\\n").match(out).hasMatch(),
        out.constData());
}

void TestReport::fifoWithoutReaderEndsOnSignal_data()
{
    // The same two signals as interruption.
    interruption_data();
}

void TestReport::fifoWithoutReaderEndsOnSignal()
{
    QFETCH(int, signal);
    const QString fifo = dir.filePath(QString("unread-%1.fifo").arg(signal));
    // Opening a FIFO for writing blocks until a reader opens it, and this FIFO gets no reader.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess process;
    process.start(reportPath, {library, "--jpeg", "--json", fifo});
    QVERIFY(process.waitForStarted());
    // As in interruption, the signal is only sent once the handler shows in /proc.
    QVERIFY(QTest::qWaitFor([&] { return catchesSignal(process.processId(), signal); }, 10000));
    // Long enough for the few pictures: the report now waits for the FIFO's reader.
    QTest::qWait(1500);
    // Still running shows it is waiting, not finished or failed.
    QCOMPARE(process.state(), QProcess::Running);
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(process.processId()), signal);
    // Up to five seconds; a process still running is then killed so the test does not leave it
    // behind.
    const bool ended = process.waitForFinished(5000);
    if (!ended)
        process.kill();
    QVERIFY2(ended, "the wait for a reader ignored the signal");
    // The signal must end the wait within a second.
    QVERIFY(clock.elapsed() < 1000);
    // As for an interrupted analysis, status 130 and nothing on standard error.
    QCOMPARE(process.exitCode(), 130);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    // The FIFO is still there, not replaced by a regular file.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

void TestReport::readerClosingEarlyIsAWriteFailure()
{
    const QString big = bigFolder();
    QVERIFY(!big.isEmpty());
    // The file list of 4,000 pictures outgrows the pipe's buffer after head has gone.
    QProcess shell;
    // pipefail makes the pipeline's status the report's, not head's; "$0" is the report and "$@"
    // its arguments. Had SIGPIPE killed the report, bash would give 141, not 7.
    shell.start("bash", {"-c", "set -o pipefail; \"$0\" \"$@\" | head -c 10 >/dev/null", reportPath,
                         big, "--jpeg", "--files", "-"});
    QVERIFY(shell.waitForFinished(120000));
    QCOMPARE(shell.exitCode(), 7);
    QVERIFY(shell.readAllStandardError().contains("Could not write standard output"));
}

void TestReport::exportNameNearNameMaxReplaced_data()
{
    QTest::addColumn<int>("length");
    // Each name is exactly this many bytes: length - 5 n's plus ".json"; 255 is the usual NAME_MAX
    // on Linux.
    for (const int length : {248, 250, 255})
        QTest::newRow(QByteArray::number(length).constData()) << length;
}

void TestReport::exportNameNearNameMaxReplaced()
{
    QFETCH(int, length);
    const QString folder = dir.filePath(QString("long-%1").arg(length));
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + '/' + QString(length - 5, QLatin1Char('n')) + ".json";
    QVERIFY(writeBytes(name, "old"));
    // Owner read and write only; the run must replace the contents and keep this mode.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions kept = QFile::permissions(name);
    const Run run = runReport({library, "--jpeg", "--json", name});
    QCOMPARE(run.status, 0);
    QVERIFY(fileBytes(name).startsWith("{"));
    QCOMPARE(QFile::permissions(name), kept);
    // Only the export is left in its folder: no temporary file beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             1);
}

void TestReport::xmpMessagesSameInTenTwoThreadRuns()
{
    const QString folder = dir.filePath("xmp");
    QStringList files;
    QVERIFY(QDir().mkpath(folder) && writeXmpNamespacePictures(folder, &files));
    const QString list = dir.filePath("xmp-files.csv");
    QByteArray first;
    // Ten runs with two jobs must give byte-identical file lists and standard error, so message
    // order does not depend on which thread reads which file.
    for (int run = 0; run < 10; ++run) {
        const Run report = runReport({folder, "--jpeg", "--exiv2-only", "--jobs", "2", "--files",
                                      list, "--verbose", "--no-cache"});
        QCOMPARE(report.status, 0);
        const QByteArray said = fileBytes(list) + report.err;
        if (run == 0)
            first = said;
        QVERIFY2(said == first, qPrintable(QString("run %1 differs").arg(run + 1)));
    }
    // Some message names XMP, so the runs did not all agree on empty output.
    QVERIFY(first.contains("XMP"));
}

void TestReport::picturesBeyondPathMaxCounted()
{
    const QString root = dir.filePath("deep");
    QVERIFY(QDir().mkpath(root));
    // Handle of the root, from which deepTree builds and removes the tree level by level.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    // Runs on every exit from the test, QVERIFY returns included; the folders are too deep to
    // remove by path.
    const auto cleanUp = qScopeGuard([&] {
        deepTree(fd, 2000, QByteArray(), true);
        ::close(fd);
    });
    // 2,000 folders of 26 bytes: the deepest pictures lie some 50,000 bytes down.
    QVERIFY(deepTree(fd, 2000, pictureBytes(Format::Jpeg, typicalTags()), false));
    const Run run = runReport({root, "--jpeg", "--no-cache"});
    QCOMPARE(run.status, 0);
    // All five must be counted, the deepest included.
    QVERIFY2(run.err.contains("5 counted"), run.err.constData());
}

void TestReport::linkedFoldersNamedOrFollowed_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("counted");
    QTest::addColumn<bool>("named");
    // Without --follow-links the linked folder is named in a message but not entered.
    QTest::newRow("not followed") << QStringList() << QByteArray("2 counted") << true;
    // With --follow-links the linked folder's pictures add to the count and the message is gone.
    QTest::newRow("followed") << QStringList{"--follow-links"} << QByteArray("3 counted") << false;
}

void TestReport::linkedFoldersNamedOrFollowed()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, counted);
    QFETCH(bool, named);
    const QString tree = dir.filePath("linked/tree");
    const QString out = dir.filePath("linked/out");
    const QByteArray picture = pictureBytes(Format::Jpeg, typicalTags());
    QVERIFY(QDir().mkpath(tree) && QDir().mkpath(out + "/sub"));
    QVERIFY(writeBytes(tree + "/a.jpg", picture) && writeBytes(out + "/b.jpg", picture) &&
            writeBytes(out + "/sub/c.jpg", picture));
    // The link from tree to out is made on the first row and found in place on the second.
    QVERIFY(QFile::exists(tree + "/link") || QFile::link(out, tree + "/link"));
    const Run run = runReport(QStringList{tree, "--jpeg", "--no-cache"} + options);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains(counted), run.err.constData());
    // The message names one linked folder exactly when links are not followed.
    QCOMPARE(run.err.contains("1 linked folders not entered; --follow-links enters them\n"), named);
}

// Provides main for a QtTest run without a GUI application; the slots run in declaration order.
QTEST_GUILESS_MAIN(TestReport)
void TestReport::severalFoldersAndExclusions_data()
{
    // The library holds 9 files of the formats: 2 at its top, 3 in 2024 (2 of them in
    // 2024/a, one of those named in upper case), 4 in 2023 (2 of them .rw2).
    QTest::addColumn<QStringList>("arguments");
    // How many files of the formats the summary line reports.
    QTest::addColumn<int>("files");
    // True when the tables must equal those of the library given alone.
    QTest::addColumn<bool>("sameTablesAsLibrary");
    QTest::addColumn<QString>("leftOut");   // the --verbose line, "" when none is due
    QTest::addColumn<int>("foldersInJson"); // 0: no "folders" key
    const QString lib = dir.filePath("library");
    // notes.txt is not of the formats, leaving 9; a single folder writes no "folders" key.
    QTest::newRow("one folder") << QStringList{lib} << 9 << true << "" << 0;
    // All four arguments lie inside the library, trailing slash included, so each file is counted
    // once and the 9 files stay; the JSON lists the four folders.
    QTest::newRow("nested and repeated folders")
        << QStringList{lib + "/2024", lib, lib + "/2024/a", lib + "/"} << 9 << true << "" << 4;
    // 2023's 4 and 2024's 3 make 7; the library's top two files are outside both.
    QTest::newRow("two folders apart")
        << QStringList{lib + "/2023", lib + "/2024"} << 7 << false << "" << 2;
    // Leaving out 2023 removes its 4 files: 9 - 4 = 5.
    QTest::newRow("a folder left out") << QStringList{lib, "--exclude", "2023"} << 5 << false
                                       << "Left out by --exclude: 1 folders, 0 files" << 1;
    // "*.rw2" drops P1 and P2, and "*.nef" drops DSC_1.nef but not DSC_2.NEF: 3 files, 9 - 3 = 6.
    QTest::newRow("files by name, case-sensitive")
        << QStringList{lib, "--exclude", "*.rw2", "--exclude", "*.nef"} << 6 << false
        << "Left out by --exclude: 0 folders, 3 files" << 1;
    // A relative path leaves out the folder 2024/a and its 2 pictures: 9 - 2 = 7.
    QTest::newRow("a path below the folder")
        << QStringList{lib, "--exclude", "2024/a"} << 7 << false
        << "Left out by --exclude: 1 folders, 0 files" << 1;
}

void TestReport::severalFoldersAndExclusions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, files);
    QFETCH(bool, sameTablesAsLibrary);
    QFETCH(QString, leftOut);
    QFETCH(int, foldersInJson);
    const QStringList formats{"--jpeg", "--tiff", "--verbose", "--no-cache"};
    const QString json = dir.filePath("folders.json");
    const Run run = runReport(arguments + formats + QStringList{"--json", json});
    QCOMPARE(run.status, 0);
    const QString err = QString::fromUtf8(run.err);
    // With --verbose the summary may follow other lines, so it is found at the start of a line.
    QVERIFY2(err.contains(QStringLiteral("\n%1 files: ").arg(files)) ||
                 err.startsWith(QStringLiteral("%1 files: ").arg(files)),
             qPrintable(err));
    // The line on what --exclude left out appears only when a row expects one.
    QCOMPARE(err.contains("Left out by --exclude"), !leftOut.isEmpty());
    if (!leftOut.isEmpty())
        QVERIFY2(err.contains(leftOut + "\n"), qPrintable(err));
    // A second run on the library alone, with the same options, gives the tables to compare.
    if (sameTablesAsLibrary)
        QCOMPARE(run.out, runReport(QStringList{library} + formats).out);
    const QJsonObject document = QJsonDocument::fromJson(fileBytes(json)).object();
    // "folder" holds the first folder argument made absolute and cleaned: lib + "/2024" in the
    // nested row.
    QCOMPARE(document.value("folder").toString(),
             QDir::cleanPath(QFileInfo(arguments.first()).absoluteFilePath()));
    QCOMPARE(document.value("folders").toArray().size(), foldersInJson);
    // The "folders" key is present exactly when the row expects a count above 0.
    QCOMPARE(document.contains("folders"), foldersInJson > 0);
}

#include "tst_report.moc"
