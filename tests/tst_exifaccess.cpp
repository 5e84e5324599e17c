// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/makefilter.h"
#include "core/count/tally.h"
#include "core/read/exifaccess.h"
#include "core/read/fastreader.h"
#include "core/read/logging.h"
#include "testpictures.h"

#include <QScopeGuard>
#include <QtTest>

#include <exiv2/exiv2.hpp>

#include <limits>
#include <thread>

using namespace testpictures;

namespace {

// Filled by recordCategory while it is installed as the Qt message handler;
// exiv2MessagesGoToTheirCategory clears it before each use.
QStringList categoriesSeen;

// Records only the logging category of each message and drops the text. A message without a
// category is recorded as an empty string, which makes the category check fail rather than slip
// past it.
void recordCategory(QtMsgType, const QMessageLogContext& context, const QString&)
{
    categoriesSeen << QString::fromLatin1(context.category ? context.category : "");
}

} // namespace

class TestExifAccess : public QObject
{
    Q_OBJECT

private slots:
    void saneNumber_data();
    void saneNumber();
    void exiv2MessagesGoToTheirCategory();
    void decodeText_data();
    void decodeText();
    void lensAndYear_data();
    void lensAndYear();
    void lensText_data();
    void lensText();
    void unreadableInputsGiveNoImage_data();
    void unreadableInputsGiveNoImage();
    void keepFirstMessages_data();
    void keepFirstMessages();
    void valueOutsideTheFileSpoilsOnlyItsTag();
    void smallAndLargeFilesReadAlike_data();
    void smallAndLargeFilesReadAlike();
    void tagLookup_data();
    void tagLookup();
    void rememberedPrintsMatchFreshOnes_data();
    void rememberedPrintsMatchFreshOnes();
};

// The rows place the cutoff: values that are not finite, and values of magnitude 1e9 or more,
// become 0. Everything smaller passes unchanged, down to tiny values, so there is no lower bound.
void TestExifAccess::saneNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("sane");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("ordinary") << 2.8f << 2.8f;
    QTest::newRow("negative") << -3.0f << -3.0f;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
    QTest::newRow("+inf") << inf << 0.0f;
    QTest::newRow("-inf") << -inf << 0.0f;
    // 1e9 itself is refused, so the limit is exclusive at 1e9 and applies to both signs.
    QTest::newRow("1e9") << 1e9f << 0.0f;
    QTest::newRow("-1e9") << -1e9f << 0.0f;
    // This is the largest float below 1e9, so it shows that no value under the limit is clamped or
    // rounded.
    QTest::newRow("largest below 1e9") << 999999936.0f << 999999936.0f;
    QTest::newRow("tiny stays") << 1e-12f << 1e-12f;
}

void TestExifAccess::saneNumber()
{
    QFETCH(float, value);
    QFETCH(float, sane);
    QCOMPARE(exif::saneNumber(value), sane);
}

// Valid UTF-8 is decoded as UTF-8 up to the first NUL. Any byte sequence that is not well-formed
// UTF-8 is read whole as Latin-1 instead.
void TestExifAccess::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Canon") << "Canon";
    QTest::newRow("utf-8") << QByteArray("Ricoh \xc3\x89lite")
                           << QString::fromUtf8("Ricoh \xc3\x89lite");
    // Latin-1 0xC9 and UTF-8 C3 89 must give the same text, so a maker's Latin-1 string and its
    // UTF-8 form count as one label.
    QTest::newRow("latin-1") << QByteArray("Ricoh \xc9lite")
                             << QString::fromUtf8("Ricoh \xc3\x89lite");
    // The size 8 keeps the embedded NUL and the junk after it in the array; the result stops at
    // the NUL.
    QTest::newRow("utf-8 up to NUL")
        << QByteArray("\xe5\x86\x99\0junk", 8) << QString::fromUtf8("\xe5\x86\x99");
    // A truncated multibyte sequence, an overlong form and an encoded surrogate are each malformed
    // UTF-8. Each falls back to Latin-1 with every byte kept, including the leading ASCII.
    QTest::newRow("cut sequence") << QByteArray("ab\xe5\x86") << QString::fromLatin1("ab\xe5\x86");
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QString::fromLatin1("\xc0\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QString::fromLatin1("\xed\xa0\x80");
}

void TestExifAccess::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(exif::decodeText(bytes.constData(), size_t(bytes.size())), text);
}

// Each row is added to typicalTags() in a JPEG, so the expected lens and year come from the
// combined tag set. The rows cover surrounding spaces being trimmed and the placeholder "Unknown"
// for a missing lens. They also set the date order: original date first, then digitized, then the
// file date, with a blank original date skipped.
void TestExifAccess::lensAndYear_data()
{
    QTest::addColumn<QList<Tag>>("extra"); // tags added to a typical picture
    QTest::addColumn<QString>("lens");
    QTest::addColumn<int>("year");
    using T = Tag;
    // Every extra tag is built from text, so rows state values as Exiv2 would print them.
    const auto t = [](const char* key, const char* text) { return T::textTag(key, text); };
    QTest::newRow("lens model trimmed, original date")
        << QList<Tag>{t("Exif.Photo.LensModel", "  EF50mm f/1.8 STM "),
                      t("Exif.Photo.DateTimeOriginal", "2019:05:04 10:00:00"),
                      t("Exif.Image.DateTime", "2021:01:01 00:00:00")}
        << "EF50mm f/1.8 STM" << 2019;
    QTest::newRow("nothing known") << QList<Tag>{} << "Unknown" << 0;
    QTest::newRow("blank lens model, digitized date")
        << QList<Tag>{t("Exif.Photo.LensModel", "   "), t("Exif.Photo.DateTimeOriginal", "    "),
                      t("Exif.Photo.DateTimeDigitized", "2008:12:31 23:59:59")}
        << "Unknown" << 2008;
    QTest::newRow("file date only")
        << QList<Tag>{t("Exif.Image.DateTime", "1999:01:01 00:00:00")} << "Unknown" << 1999;
    // A date whose year part is not a number gives year 0 rather than a partial parse.
    QTest::newRow("malformed date")
        << QList<Tag>{t("Exif.Photo.DateTimeOriginal", "20x9:01:01")} << "Unknown" << 0;
    QTest::newRow("year out of range")
        << QList<Tag>{t("Exif.Photo.DateTimeOriginal", "1800:01:01 00:00:00")} << "Unknown" << 0;
    // Exiv2 names Canon's lens number 1 from its own table, which 0.28 checks against the
    // lens's focal range (50-50 mm) and widest aperture (54: f/1.8); lens 0 it prints as a
    // number.
    QTest::newRow("canon maker-note lens")
        << QList<Tag>{t("Exif.CanonCs.LensType", "1"), t("Exif.CanonCs.Lens", "50 50 1"),
                      t("Exif.CanonCs.MaxAperture", "54")}
        << "Canon EF 50mm f/1.8" << 0;
    // Without them 0.27 takes the table's first lens of the number and 0.28 names none.
    QTest::newRow("canon lens number alone")
        << QList<Tag>{t("Exif.CanonCs.LensType", "1")}
        << (EXIV2_TEST_VERSION(0, 28, 0) ? "Unknown" : "Canon EF 50mm f/1.8") << 0;
    // LensSpecification is an Exif tag, not a maker-note lens, though 0.28 offers it: it
    // names the lens by its range.
    QTest::newRow("maker notes without a lens, LensSpecification")
        << QList<Tag>{t("Exif.CanonCs.Macro", "2"),
                      t("Exif.Photo.LensSpecification", "24/1 70/1 28/10 28/10")}
        << "24-70mm f/2.8" << 0;
    QTest::newRow("maker-note lens as a number")
        << QList<Tag>{t("Exif.CanonCs.LensType", "65535")} << "Unknown" << 0;
    // Where Exiv2 names no lens: Canon's own lens text, else the recorded range.
    QTest::newRow("canon lens text")
        << QList<Tag>{t("Exif.CanonCs.LensType", "65535"), t("Exif.CanonCs.Lens", "35 16 1"),
                      t("Exif.Canon.LensModel", " EF16-35mm f/2.8L II USM ")}
        << "EF16-35mm f/2.8L II USM" << 0;
    // Canon's Lens values are long end, short end, units per mm. Here 682/32 = 21.3125 prints as
    // 21.3 and 227/32 = 7.09375 as 7.1, giving "7.1-21.3mm".
    QTest::newRow("canon range in units per mm")
        << QList<Tag>{t("Exif.CanonCs.LensType", "65535"), t("Exif.CanonCs.Lens", "682 227 32")}
        << "7.1-21.3mm" << 0;
    // 0.27 names lens 1 though the picture was taken at 200 mm; 0.28 names none.
    QTest::newRow("maker-note lens outside the focal length")
        << QList<Tag>{t("Exif.Photo.FocalLength", "200/1"), t("Exif.CanonCs.LensType", "1"),
                      t("Exif.CanonCs.Lens", "200 200 1")}
        << "200mm" << 0;
}

// Runs the whole in-memory analysis with no filters. It checks both the lens chosen and the year
// that yearOf extracts from the stored date text.
void TestExifAccess::lensAndYear()
{
    QFETCH(QList<Tag>, extra);
    QFETCH(QString, lens);
    QFETCH(int, year);
    const QByteArray bytes = pictureBytes(Format::Jpeg, typicalTags() + extra);
    QVERIFY(!bytes.isEmpty());
    PictureValues values;
    // Counted is required first; a picture judged unusable would leave the values unchecked.
    QCOMPARE(analyseBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()),
                           size_t(bytes.size()), {}, &values),
             PictureOutcome::Counted);
    QCOMPARE(values.lens, lens);
    QCOMPARE(yearOf(values.dateText), year);
}

// Covers the maker-note lens texts that mean no lens is known: empty, "n/a", any case of
// "unknown", and 65535 or 0 bare or in parentheses. Each of these becomes "Unknown", while a real
// name is only trimmed.
void TestExifAccess::lensText_data()
{
    QTest::addColumn<QString>("makerNote");
    QTest::addColumn<QString>("lens");
    QTest::newRow("named") << " Nikkor 50mm "
                           << "Nikkor 50mm";
    // The row name is the placeholder text itself, so the empty string names one row.
    for (const char* says : {"", "n/a", "unknown", "UNKNOWN", "65535", "(0)", "(65535)"})
        QTest::newRow(says) << says << "Unknown";
}

// lensText takes a model text and a maker-note text. With an empty model the maker note decides. A
// non-blank model, trimmed, wins whatever the maker note says.
void TestExifAccess::lensText()
{
    QFETCH(QString, makerNote);
    QFETCH(QString, lens);
    QCOMPARE(::lensText(QString(), makerNote), lens);
    QCOMPARE(::lensText(" Model ", makerNote), QStringLiteral("Model"));
}

// The first half collects messages through exif::MessageCapture; the second routes them through Qt
// logging and records each category.
void TestExifAccess::exiv2MessagesGoToTheirCategory()
{
    // A TIFF cut inside its directory makes Exiv2 complain; the complaint must come
    // through Qt's logging under our category, not as raw text on stderr.
    const QByteArray tiff = pictureBytes(Format::Tiff, typicalTags());
    QVERIFY(!tiff.isEmpty());
    QByteArray damaged = tiff;
    damaged[4] = char(0x30); // first IFD offset points into the tag values
    damaged[5] = char(0x00);
    // Off by default: the analysis counts the messages per file instead.
    QVERIFY(!lcExiv2().isWarningEnabled());
    // MessageCapture gathers messages only while it exists; the braces end its scope before the
    // list is checked.
    QStringList captured;
    {
        exif::MessageCapture capture(&captured);
        // Only the first 20 bytes of the intact TIFF are given, which cuts into its directory.
        exif::openBuffer(reinterpret_cast<const unsigned char*>(tiff.constData()), 20);
    }
    QVERIFY(!captured.isEmpty());
    // Building a set from the captured messages and comparing sizes shows that no message was
    // captured twice.
    QCOMPARE(QSet<QString>(captured.begin(), captured.end()).size(), captured.size());
    // The category is off by default, so it is switched on here; otherwise Qt would filter out the
    // messages before the handler saw them.
    QLoggingCategory::setFilterRules(QStringLiteral("lenstally.exiv2=true"));
    categoriesSeen.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordCategory);
    // Lengths grow by 4 from 8. Lengths that are not multiples of 8 (12, 20, ...) use the damaged
    // copy, so truncated headers and corrupted directories are both exercised.
    for (int cut = 8; cut < tiff.size(); cut += 4) {
        const QByteArray bytes = (cut % 8 ? damaged : tiff).left(cut);
        exif::openBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         size_t(bytes.size()));
    }
    // The handler and filter rules are restored before any check, because a failing QVERIFY
    // returns at once and would leave recordCategory installed for the other tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!categoriesSeen.isEmpty());
    // Every recorded message must carry the Exiv2 category; a raw print to stderr would not reach
    // the handler at all.
    QCOMPARE(categoriesSeen.filter(QStringLiteral("lenstally.exiv2")).size(),
             categoriesSeen.size());
}

// Each row is a file that exists but that Exiv2 cannot make an image of: empty, plain text, a bare
// JPEG start, or a TIFF header whose directory lies past the end.
void TestExifAccess::unreadableInputsGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("JPEG start only") << QByteArray("\xff\xd8\xff", 3);
    QTest::newRow("TIFF header only") << QByteArray("II*\0\x08\0\0\0", 8);
}

void TestExifAccess::unreadableInputsGiveNoImage()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.jpg");
    QVERIFY(writeBytes(path, bytes));
    // openFile gives nothing for unreadable content, for a missing path and for a directory alike.
    QVERIFY(!exif::openFile(path));
    QVERIFY(!exif::openFile(dir.filePath("missing.jpg")));
    QVERIFY(!exif::openFile(dir.path()));
    // Only a file that could not be opened may read otherwise next time.
    QVERIFY(!readFile(path).unopened);
    QVERIFY(readFile(dir.filePath("missing.jpg")).unopened);
}

// The rows fix the limits: at most 4 messages and at most 1024 UTF-8 bytes in all. A first message
// over the limit is cut and marked with a trailing "...". lastLine is the summary line, or empty
// where it is not checked.
void TestExifAccess::keepFirstMessages_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("lastLine");
    const QString line(100, QLatin1Char('w'));
    QTest::newRow("none") << QStringList{} << 0 << QString();
    QTest::newRow("four") << QStringList(4, line) << 4 << line;
    // Five 100-character lines fit in bytes, but the count cap keeps 4 and reports 1 left out.
    QTest::newRow("five") << QStringList(5, line) << 4 << "... and 1 more message";
    QTest::newRow("twelve") << QStringList(12, line) << 4 << "... and 8 more messages";
    const QString third(400, QLatin1Char('t'));
    // Two 400-byte messages make 800 bytes; the third would reach 1200, over 1024, so 2 are kept
    // and 1 is left out.
    QTest::newRow("third over 1 KiB")
        << QStringList{third, third, third} << 2 << "... and 1 more message";
    // 1000 + 24 bytes is exactly 1024, which is still allowed, so the limit is inclusive.
    QTest::newRow("exactly 1 KiB")
        << QStringList{QString(1000, 'x'), QString(24, 'y')} << 2 << QString(24, 'y');
    // The 5000-byte first message is shortened, and the second no longer fits after it.
    QTest::newRow("long first is cut")
        << QStringList{QString(5000, 'x'), line} << 1 << "... and 1 more message";
    // Two bytes a character: the cut falls inside one and must not split it.
    QTest::newRow("long first, not ASCII") << QStringList{QString(600, QChar(0xe9))} << 1 << "";
}

void TestExifAccess::keepFirstMessages()
{
    QFETCH(QStringList, messages);
    QFETCH(int, kept);
    QFETCH(QString, lastLine);
    PictureReading reading;
    reading.outcome = PictureOutcome::Counted;
    // The reading's outcome is set to Counted because judgeReading below works from a reading that
    // passed analysis.
    reading.values.messages = messages;
    ::keepFirstMessages(&reading.values);
    const PictureValues& v = reading.values;
    QCOMPARE(v.messages.size(), kept);
    // Nothing is dropped silently: messages kept plus messages left out equals the number given.
    QCOMPARE(v.messagesLeftOut, int(messages.size()) - kept);
    const QByteArray text = v.messages.join(QString()).toUtf8();
    // Joined without separators, the kept messages must stay within the byte limit.
    QVERIFY(text.size() <= 1024);
    QVERIFY(!QString::fromUtf8(text).contains(QChar::ReplacementCharacter));
    // Each kept message is the original, except that the first may be a prefix of the original
    // followed by "...".
    for (int i = 0; i < kept; ++i) {
        QVERIFY(messages[i] == v.messages[i] || (i == 0 && v.messages[0].endsWith("...") &&
                                                 messages[0].startsWith(v.messages[0].chopped(3))));
    }
    // messageLines adds one summary line only when something was left out; the check after the
    // comparison counts it.
    const QStringList lines = messageLines(v);
    if (!lastLine.isEmpty())
        QCOMPARE(lines.last(), lastLine);
    QCOMPARE(lines.size(), kept + (v.messagesLeftOut > 0 ? 1 : 0));

    // A file refused by a filter says what it said before the filter was asked: the first
    // three messages, of which some may not have been kept.
    reading.openingMessages = std::min(3, int(messages.size()));
    // A make no test picture has, so the filter refuses every reading.
    MakeFilter refuseAll({QStringLiteral("no such make")});
    PictureValues refused;
    QCOMPARE(judgeReading(reading, {&refuseAll}, &refused), PictureOutcome::Filtered);
    QCOMPARE(refused.messages.size() + refused.messagesLeftOut, reading.openingMessages);
    QCOMPARE(refused.messages, v.messages.mid(0, reading.openingMessages));
}

// The regression file sits in the source tree, and the test requires it to exist before reading.
void TestExifAccess::valueOutsideTheFileSpoilsOnlyItsTag()
{
    // Exiv2 throws std::out_of_range, not its own error, for this f-number: the picture
    // is still read (and found unusable), not dropped as unreadable.
    const QString path = QStringLiteral(LENSTALLY_REGRESSIONS_DIR
                                        "/picture/truncated-fnumber-throws-out-of-range.tif");
    QVERIFY(QFileInfo::exists(path));
    PictureValues values;
    // Unusable, not a read failure, shows the exception is caught per tag and the rest of the
    // picture is still judged. The aperture staying 0 shows the bad tag contributes nothing.
    QCOMPARE(analyseFile(path, {}, &values), PictureOutcome::Unusable);
    QCOMPARE(values.aperture, 0.0f);
}

// The padding column makes a file small or large. -1 means pad to exactly 1 MiB, the boundary
// case. afterStart is spliced in after the first two bytes.
void TestExifAccess::smallAndLargeFilesReadAlike_data()
{
    // Small files are parsed from memory, large ones through Exiv2's own file access.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("afterStart"); // bytes put after the first two
    QTest::newRow("small JPEG") << int(Format::Jpeg) << 0 << QByteArray();
    QTest::newRow("small TIFF") << int(Format::Tiff) << 0 << QByteArray();
    QTest::newRow("TIFF just at 1 MiB") << int(Format::Tiff) << -1 << QByteArray();
    QTest::newRow("large TIFF") << int(Format::Tiff) << 3 * 1024 * 1024 << QByteArray();
    QTest::newRow("large JPEG") << int(Format::Jpeg) << 3 * 1024 * 1024 << QByteArray();
    // Exiv2 reads no length after a marker such as 0x01: the segment walk must not either.
    QTest::newRow("large JPEG, a marker without a length")
        << int(Format::Jpeg) << 3 * 1024 * 1024 << QByteArray("\xff\x01\0\0", 4);
}

// Every row must give the same make, model, ISO and exposure time from the same tags, whichever
// path reads the file.
void TestExifAccess::smallAndLargeFilesReadAlike()
{
    QFETCH(int, format);
    QFETCH(int, padding);
    QFETCH(QByteArray, afterStart);
    QByteArray bytes = pictureBytes(Format(format), typicalTags("NIKON", "NIKON D750"));
    QVERIFY(!bytes.isEmpty());
    // The insertion comes before the padding is worked out, so the "just at 1 MiB" size includes
    // it.
    bytes.insert(2, afterStart);
    // jpegMarkersAlonePassed reports whether this Exiv2 handles such a marker at all; if not,
    // neither path could succeed, so the row is skipped.
    if (!afterStart.isEmpty() && !exif::jpegMarkersAlonePassed())
        QSKIP("This Exiv2 fails on a JPEG marker without a length, small or large");
    // Exiv2's path: the fast reader would take these.
    const auto restore = qScopeGuard([] { fastread::setEnabled(true); });
    // The scope guard above turns the fast reader back on when the function returns, even after a
    // failed check, so the other tests keep it enabled.
    fastread::setEnabled(false);
    if (padding < 0)
        padding = 1024 * 1024 - int(bytes.size());
    bytes.append(QByteArray(padding, '\0')); // trailing data both formats ignore
    QTemporaryDir dir;
    const QString path = dir.filePath("p.nef");
    QVERIFY(writeBytes(path, bytes));
    PictureValues values;
    QCOMPARE(analyseFile(path, {}, &values), PictureOutcome::Counted);
    QCOMPARE(values.make, QStringLiteral("NIKON"));
    QCOMPARE(values.model, QStringLiteral("NIKON D750"));
    QCOMPARE(values.iso, 200.0f);
    QCOMPARE(values.exposureTime, 0.008f);
}

// Each tag is "key=value" and goes into the ExifData in list order. textRead is what readText
// returns, and text is what its output holds afterwards, starting from "kept".
void TestExifAccess::tagLookup_data()
{
    QTest::addColumn<QStringList>("tags"); // "key=value", added in this order
    QTest::addColumn<QString>("key");
    QTest::addColumn<float>("number");
    QTest::addColumn<bool>("textRead");
    QTest::addColumn<QString>("text");
    const QString fNumber = QStringLiteral("Exif.Photo.FNumber");
    QTest::newRow("present") << QStringList{"Exif.Photo.FNumber=28/10"} << fNumber << 2.8f << true
                             << "28/10";
    // A valid key that is absent still counts as read: the text becomes empty and the numbers 0.
    QTest::newRow("absent") << QStringList{"Exif.Image.Make=Canon"} << fNumber << 0.0f << true
                            << "";
    // With the same key twice, the first datum added wins.
    QTest::newRow("first of two") << QStringList{"Exif.Photo.FNumber=28/10",
                                                 "Exif.Photo.FNumber=4/1"}
                                  << fNumber << 2.8f << true << "28/10";
    // The same tag number in the first IFD is another key.
    QTest::newRow("other IFD") << QStringList{"Exif.Image.FNumber=4/1"} << fNumber << 0.0f << true
                               << "";
    QTest::newRow("after other tags")
        << QStringList{"Exif.Image.Make=Canon", "Exif.Image.FNumber=4/1",
                       "Exif.Photo.ISOSpeedRatings=400"}
        << "Exif.Photo.ISOSpeedRatings" << 400.0f << true << "400";
    // Only a key that Exiv2 cannot parse makes readText return false, and then the output is left
    // as it was.
    QTest::newRow("key Exiv2 cannot parse")
        << QStringList{"Exif.Photo.FNumber=28/10"} << "No.Such.Key" << 0.0f << false << "kept";
}

// Builds the data directly from text values instead of from a file, so the exact order and
// duplicates are controlled.
void TestExifAccess::tagLookup()
{
    // The readers find the first datum under the key, as data[key] does, but add nothing
    // to the data when the tag is missing.
    QFETCH(QStringList, tags);
    QFETCH(QString, key);
    QFETCH(float, number);
    QFETCH(bool, textRead);
    QFETCH(QString, text);
    Exiv2::ExifData data;
    for (const QString& tag : tags) {
        const Exiv2::ExifKey tagKey(tag.section('=', 0, 0).toStdString());
        auto value = Exiv2::Value::create(tagKey.defaultTypeId());
        // Value::read returns 0 on success; a failure here would mean the row's text does not suit
        // the tag's default type.
        QCOMPARE(value->read(tag.section('=', 1).toStdString()), 0);
        data.add(tagKey, value.get());
    }
    // The entry count is kept so each round can show that no lookup added a datum, as data[key]
    // would for a missing key.
    const long count = long(data.count());
    const QByteArray keyBytes = key.toLatin1();
    for (int round = 0; round < 2; ++round) { // the second time from the parsed-key cache
        // Reset every round, so an untouched output in the second round is seen as "kept" again.
        QString read = QStringLiteral("kept");
        QCOMPARE(exif::readText(data, keyBytes.constData(), &read), textRead);
        QCOMPARE(read, text);
        QCOMPARE(exif::readNumber(data, keyBytes.constData()), number);
        QCOMPARE(exif::readNumberIfPresent(data, keyBytes.constData()), number);
        QCOMPARE(long(data.count()), count);
    }
}

// The class is declared in this .cpp file, so the moc output for its Q_OBJECT must be included
// here.
QTEST_GUILESS_MAIN(TestExifAccess)
#include "tst_exifaccess.moc"

// Rows that differ in one thing only, run in turn: each must print as a thread that never
// printed before prints it, whatever the rows before left remembered.
void TestExifAccess::rememberedPrintsMatchFreshOnes_data()
{
    // Each row is one raw tag: key, TIFF type code, value bytes and byte order, plus which print
    // is asked for.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("little");
    QTest::addColumn<int>("question"); // an EasyValue, or -1 for the maker-note lens
    const QByteArray rational("\x1c\x01\0\0\x0a\0\0\0", 8);
    const int fNumber = int(exif::EasyValue::FNumber);
    // Type 5 is the TIFF RATIONAL code; the rows below also use 3 (SHORT), 4 (LONG) and 1 (BYTE).
    QTest::newRow("f-number") << QByteArray("Exif.Photo.FNumber") << 5 << rational << true
                              << fNumber;
    // Same bytes read big-endian give another value; a remembered print that ignored byte order
    // would repeat the row before.
    QTest::newRow("the same, other byte order")
        << QByteArray("Exif.Photo.FNumber") << 5 << rational << false << fNumber;
    QTest::newRow("other bytes") << QByteArray("Exif.Photo.FNumber") << 5
                                 << QByteArray("\x38\0\0\0\x0a\0\0\0", 8) << true << fNumber;
    const QByteArray iso("\x64\0\0\x01", 4);
    const int isoSpeed = int(exif::EasyValue::IsoSpeed);
    QTest::newRow("ISO as shorts")
        << QByteArray("Exif.Photo.ISOSpeedRatings") << 3 << iso << true << isoSpeed;
    // The same bytes as a LONG form another number, so the type must be part of what is
    // remembered.
    QTest::newRow("the same, as a long")
        << QByteArray("Exif.Photo.ISOSpeedRatings") << 4 << iso << true << isoSpeed;
    QTest::newRow("the same bytes, exposure time")
        << QByteArray("Exif.Photo.ExposureTime") << 5 << rational << true
        << int(exif::EasyValue::ExposureTime);
    // Same tag and bytes, asked a different question; the answer must not be the remembered
    // f-number print.
    QTest::newRow("the same tag, asked for the focal length")
        << QByteArray("Exif.Photo.FNumber") << 5 << rational << true
        << int(exif::EasyValue::FocalLength);
    QTest::newRow("a Nikon lens type")
        << QByteArray("Exif.Nikon3.LensType") << 1 << QByteArray("\x06", 1) << true << -1;
    QTest::newRow("a Canon lens type")
        << QByteArray("Exif.CanonCs.LensType") << 3 << QByteArray("\x95\0", 2) << true << -1;
    QTest::newRow("the Canon type, other byte order")
        << QByteArray("Exif.CanonCs.LensType") << 3 << QByteArray("\x95\0", 2) << false << -1;
}

// The print from a new thread, which has remembered nothing, is the reference. The print on the
// test thread may reuse whatever earlier rows left behind, and a third call must match after this
// row's own print is remembered.
void TestExifAccess::rememberedPrintsMatchFreshOnes()
{
    QFETCH(QByteArray, key);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, little);
    QFETCH(int, question);
    // RawTag holds pointers into key and bytes, which live until the function ends.
    const std::vector<exif::RawTag> tags = {
        {key.constData(), std::uint16_t(type),
         reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
         little}};
    // A negative question selects the maker-note lens print instead of an EasyValue.
    const auto print = [&tags, question] {
        return question < 0 ? exif::makerNoteLens(tags)
                            : exif::easyAccessPrint(tags, exif::EasyValue(question));
    };
    const QString here = print();
    QString fresh;
    // The thread is joined at once, so fresh is written before it is compared.
    std::thread([&] { fresh = print(); }).join();
    QCOMPARE(here, fresh);
    QCOMPARE(print(), fresh); // and when asked again, remembered
}
