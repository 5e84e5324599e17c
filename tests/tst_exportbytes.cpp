// SPDX-License-Identifier: GPL-3.0-or-later
// Every output of lenstally-report, byte for byte, against the expectations in
// tests/exportbytes/: each export format, the printed tables, --files and --insights, under
// --where, the counting options, the filters and several folders. The expectations were
// written by the report before its exports read the result view.
//
// LENSTALLY_WRITE_EXPECTED=DIR writes the outputs into DIR instead of comparing;
// LENSTALLY_PICTURES=FOLDER runs over that folder rather than the generated pictures, and
// LENSTALLY_EXPECTED=DIR compares with DIR: together with LENSTALLY_REPORT_UNDER_TEST
// they compare two builds over any set of pictures.

#include "testpictures.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace testpictures;

namespace {

// One picture to generate: its path under the pictures folder and the text of each tag that tagsOf
// writes into it. An empty string means the picture gets no such tag.
struct Shot
{
    const char* path;
    const char* make;
    const char* lens; // "" for none
    const char* focal;
    const char* focal35; // "" for none
    const char* fNumber; // "" for none
    const char* exposure;
    const char* taken; // "" for none
};
// Ties in every table, values without a 35 mm focal length or a date, and a picture
// without an f-number (counted only with --count-incomplete).
const Shot shots[] = {
    {"a/2023/one.jpg", "Canon", "RF24-105mm F4 L", "24/1", "38", "4/1", "1/250", "2023:05:01"},
    {"a/2023/two.jpg", "Canon", "RF24-105mm F4 L", "105/1", "", "8/1", "1/60", "2023:06:01"},
    {"a/2024/three.jpg", "Canon", "RF50mm F1.8", "50/1", "80", "18/10", "1/250", "2024:01:02"},
    {"a/2024/four.tif", "NIKON", "", "50/1", "75", "28/10", "30/1", ""},
    {"a/2024/four.jpg", "NIKON", "", "50/1", "75", "28/10", "30/1", ""},
    {"a/2024/five.jpg", "NIKON", "AF-S 85mm, \"f/1.8\"", "85/1", "85", "", "1/4000", "1826:01:01"},
    {"b/six.jpg", "Canon", "RF50mm F1.8", "50/1", "80", "18/10", "1/3", "2022:12:31"},
    {"b/skip/seven.jpg", "Canon", "RF50mm F1.8", "50/1", "80", "2/1", "2/1", "2022:12:31"},
};

// Starts from the typical tags for the shot's make, with "Model " and the make as its model, then
// sets or removes each tag the shot lists.
QList<Tag> tagsOf(const Shot& s)
{
    QList<Tag> tags = typicalTags(QString::fromLatin1(s.make), QStringLiteral("Model ") + s.make);
    // A non-empty value replaces the tag and an empty one removes it, so a shot's "" gives a
    // picture without that tag rather than one with an empty text.
    const auto set = [&tags](const char* key, const char* value) {
        const QString k = QString::fromLatin1(key);
        tags = *value ? withTag(tags, k, Tag::textTag(k, QString::fromUtf8(value)))
                      : withoutTag(tags, k);
    };
    set("Exif.Photo.FocalLength", s.focal);
    set("Exif.Photo.FocalLengthIn35mmFilm", s.focal35);
    set("Exif.Photo.FNumber", s.fNumber);
    set("Exif.Photo.ExposureTime", s.exposure);
    set("Exif.Photo.LensModel", s.lens);
    set("Exif.Photo.DateTimeOriginal", *s.taken ? qPrintable(s.taken + QString(" 10:00:00")) : "");
    return tags;
}

} // namespace

class TestExportBytes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameBytesAsBefore_data();
    void sameBytesAsBefore();

private:
    QTemporaryDir dir;
    QString pictures;
};

// Pictures are generated once for all rows, under a temporary directory that lives as long as the
// test object.
void TestExportBytes::initTestCase()
{
    QVERIFY(dir.isValid());
    pictures = qEnvironmentVariable("LENSTALLY_PICTURES");
    // With LENSTALLY_PICTURES set, that folder is used as it is and nothing is written.
    if (!pictures.isEmpty())
        return;
    pictures = dir.filePath(QStringLiteral("pictures"));
    for (const Shot& s : shots) {
        const QString path = pictures + QLatin1Char('/') + QString::fromLatin1(s.path);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The extension picks the format, so four.tif and four.jpg share a name in one folder and
        // give the --pairs-once row a RAW and JPEG pair.
        QVERIFY(writePicture(path, path.endsWith(".tif") ? Format::Tiff : Format::Jpeg, tagsOf(s)));
    }
}

void TestExportBytes::sameBytesAsBefore_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QStringList where{"--where",   "lens=RF50mm F1.8", "--where",
                            "year=2022", "--where",          "year=2024"};
    const QStringList formats[] = {{},
                                   {"--by-value"},
                                   {"--insights"},
                                   {"--tsv", "-"},
                                   {"--html", "-"},
                                   {"--page", "-"},
                                   {"--csv", "-"},
                                   {"--json", "-"},
                                   {"--files", "-"}};
    for (const QStringList& format : formats) {
        // Each row is named after its first flag without the dashes, or "tables" for no flag:
        // "--tsv" gives "tsv". The name is also the expected file's name.
        const QString name = format.isEmpty() ? QStringLiteral("tables") : format.first().mid(2);
        QTest::newRow(qPrintable(name)) << format;
        // Each format runs a second time with three --where conditions in front of it.
        QTest::newRow(qPrintable(name + "-where")) << where + format;
    }
    QTest::newRow("options-json") << QStringList{"--count-incomplete", "--maker-notes",
                                                 "--estimate-35mm", "--json", "-"};
    QTest::newRow("options-insights") << QStringList{"--count-incomplete", "--insights"};
    QTest::newRow("pairs-dates-page") << QStringList{
        "--pairs-once", "--taken-from", "2023-01-01", "--taken-until", "2024-12-31", "--page", "-"};
    QTest::newRow("make-tsv") << QStringList{"--make", "Canon", "--except-make", "--tsv", "-"};
    QTest::newRow("model-csv") << QStringList{"--model", "canon", "--csv", "-"};
    QTest::newRow("unknown-35mm-html")
        << QStringList{"--where", "focal-length-35mm=Unknown", "--html", "-"};
    QTest::newRow("unmatched-json")
        << QStringList{"--where", "lens=None such", "--where", "iso=200", "--json", "-"};
    QTest::newRow("exclude-folders-json")
        << QStringList{"--exclude", "skip", "--folder-b", "--json", "-"};
    QTest::newRow("exclude-folders-page-by-value")
        << QStringList{"--exclude", "*/2023", "--folder-b", "--by-value", "--page", "-"};
}

void TestExportBytes::sameBytesAsBefore()
{
    QFETCH(QStringList, arguments);
    const QString a = pictures + QStringLiteral("/a"), b = pictures + QStringLiteral("/b");
    // removeAll returns how many it removed, so any --folder-b in the row turns on the second
    // folder.
    const bool twoFolders = arguments.removeAll(QStringLiteral("--folder-b")) > 0;
    const bool real = qEnvironmentVariableIsSet("LENSTALLY_PICTURES");
    // Every run gets the same cache, job and format options, then the folder: a alone, or the
    // whole LENSTALLY_PICTURES folder.
    arguments << QStringLiteral("--no-cache") << QStringLiteral("--jobs") << QStringLiteral("2")
              << QStringLiteral("--jpeg") << QStringLiteral("--tiff") << QStringLiteral("--heif")
              << (real ? pictures : a);
    // A LENSTALLY_PICTURES folder has no b beside a, so --folder-b only adds a folder for
    // generated pictures.
    if (twoFolders && !real)
        arguments << b;
    const ProcessRun run = runReport(arguments);
    // Standard output, the exit status and standard error are compared as one text, so a changed
    // status or message fails a row just as a changed table does.
    QString text = QString::fromUtf8(run.out + "\n--- status " + QByteArray::number(run.status) +
                                     "\n" + run.err);
    // The pictures path differs on each run, so it becomes PICTURES before comparing.
    text.replace(pictures, QStringLiteral("PICTURES"));
    // What changes with the hour and the release.
    text.replace(QRegularExpression(QStringLiteral("<time datetime=\"[^<]*</time>")), "TIME");
    // The captured prefix is kept and only the version text after it becomes VERSION.
    text.replace(
        QRegularExpression(QStringLiteral("(\"version\": \"|Written by Lenstally )[^\"<]*")),
        QStringLiteral("\\1VERSION"));
    const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".out");
    const QString written = qEnvironmentVariable("LENSTALLY_WRITE_EXPECTED");
    // In write mode the output is stored under the row's name and the row passes without
    // comparing.
    if (!written.isEmpty()) {
        QFile file(written + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
        return;
    }
    // Without LENSTALLY_EXPECTED the expectations come from the directory built into the test.
    const QString expected =
        qEnvironmentVariable("LENSTALLY_EXPECTED", QStringLiteral(LENSTALLY_EXPECTED_DIR));
    QCOMPARE(text, QString::fromUtf8(fileBytes(expected + QLatin1Char('/') + name)));
}

QTEST_GUILESS_MAIN(TestExportBytes)
#include "tst_exportbytes.moc"
