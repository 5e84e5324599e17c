// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/fsname.h"
#include "core/read/exifaccess.h"
#include "core/read/fastreader.h"
#include "core/read/tiffentries.h"
#include "fuzzchecks.h"
#include "testpictures.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace testpictures;

class TestFastReader : public QObject
{
    Q_OBJECT
private slots:
    void takesOrDeclines_data();
    void takesOrDeclines();
    void namesMakerNoteLenses_data();
    void namesMakerNoteLenses();
    void switchGivesTheSameReading();
    void agreesWithExiv2OnMutants_data();
    void agreesWithExiv2OnMutants();
    void offsetSumsPast32BitsDecline_data();
    void offsetSumsPast32BitsDecline();
};

namespace {

enum Expect
{
    Declined,
    Taken,
    // Taken where the rule is proven for the Exiv2 in use (against 0.27's tables only).
    TakenWhereMakersProven,
    TakenWhereMarkersPass,
};

// Whether the row's picture is to be taken with the Exiv2 in use.
bool takenHere(int expect)
{
    return expect == Taken || (expect == TakenWhereMakersProven && exif::otherMakerNotesProven()) ||
           (expect == TakenWhereMarkersPass && exif::jpegMarkersAlonePassed());
}

QByteArray jpeg(const QList<Tag>& tags)
{
    return pictureBytes(Format::Jpeg, tags);
}

// The JPEG with a segment of the marker and payload after its start marker.
QByteArray withSegment(const QByteArray& picture, char marker, const QByteArray& payload)
{
    QByteArray segment = QByteArray("\xff") + marker + QByteArray(2, '\0') + payload;
    qToBigEndian<quint16>(quint16(segment.size() - 2),
                          reinterpret_cast<uchar*>(segment.data()) + 2);
    return picture.left(2) + segment + picture.mid(2);
}

// The JPEG with an ICC profile segment after its start marker whose size field says size.
QByteArray withIcc(const QByteArray& picture, quint32 declared)
{
    QByteArray profile(128, 'p');
    qToBigEndian<quint32>(declared, reinterpret_cast<uchar*>(profile.data()));
    return withSegment(picture, '\xe2', QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile);
}

// The JPEG with an APP13 segment of Photoshop data: one IPTC record whose size field
// says size, over 4 bytes of data.
QByteArray withPhotoshop(const QByteArray& picture, char declared)
{
    return withSegment(picture, '\xed',
                       QByteArray("Photoshop 3.0\0008BIM\x04\x04\0\0\0\0\0", 25) + declared +
                           QByteArray("\x1c\x02\0\0", 4));
}

// The JPEG with an XMP packet whose rdf:Description holds body, xmp: bound to prefixUri;
// the packet alone for no JPEG.
QByteArray withXmpRating(const QByteArray& picture, const QByteArray& body,
                         const QByteArray& prefixUri = "http://ns.adobe.com/xap/1.0/")
{
    const QByteArray packet =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:xmp=\"" +
        prefixUri + "\"" + body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
    return picture.isEmpty() ? packet : withXmp(picture, packet);
}

const char* const kLumix = "LUMIX G VARIO 45-150/F4.0-5.6";

const QByteArray kOlympusHeader("OLYMPUS\0II\3\0", 12);
const QByteArray kOmSystemHeader("OM SYSTEM\0\0\0II\4\0", 16);

// A JPEG of the make with olympusNote's maker note (no ISO tag unless withIso).
QByteArray olympusJpeg(const char* make, const QByteArray& header, quint16 type = 13,
                       quint32 next = 0, bool withIso = true, bool circular = false)
{
    const QString key = QStringLiteral("Exif.Photo.MakerNote");
    const QList<Tag> tags = withTag(typicalTags(QLatin1String(make), QStringLiteral("E-M5")), key,
                                    Tag::textTag(key, olympusNote(header, type, next, circular)));
    return jpeg(withIso ? tags : withoutTag(tags, QStringLiteral("Exif.Photo.ISOSpeedRatings")));
}

} // namespace

void TestFastReader::takesOrDeclines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expect");
    const QList<Tag> typical = typicalTags();
    const Tag makerNote =
        Tag::textTag(QStringLiteral("Exif.Photo.MakerNote"), QStringLiteral("1 2 3 4"));
    const QList<Tag> noted = withTag(typical, makerNote.key, makerNote);
    const QString lensModel = QStringLiteral("Exif.Photo.LensModel");

    QTest::newRow("JPEG") << jpeg(typical) << int(Taken);
    QTest::newRow("TIFF") << pictureBytes(Format::Tiff, typical) << int(Taken);
    QTest::newRow("HEIF") << pictureBytes(Format::Heif, typical) << int(Taken);
    QTest::newRow("AVIF") << pictureBytes(Format::Avif, typical) << int(Taken);
    QTest::newRow("CR3") << pictureBytes(Format::Cr3, typical) << int(Taken);
    // Their XMP holds a rating in the plain form cameras write.
    QTest::newRow("CR3 camera layout, rated XMP")
        << layoutBytes(Layout::Cr3Camera, typical) << int(Taken);
    QTest::newRow("HEIF items, rated XMP") << layoutBytes(Layout::HeifItems, typical) << int(Taken);
    // The lens would come from Exiv2's maker-note tables.
    QTest::newRow("maker notes, no lens model")
        << jpeg(withoutTag(noted, lensModel)) << int(Declined);
    const QString lensTag = QStringLiteral("Exif.Photo.LensSpecification");
    const QList<Tag> named =
        withTag(noted, lensModel, Tag::textTag(lensModel, QStringLiteral("EF50mm f/1.8")));
    const QList<Tag> notedLens =
        withTag(named, lensTag, Tag::textTag(lensTag, QStringLiteral("50/1 50/1 18/10 18/10")));
    QTest::newRow("maker notes, a lens model and its LensSpecification")
        << jpeg(notedLens) << int(Taken);
    // The lens's range would come from the maker notes, for the option that reads them.
    QTest::newRow("maker notes and a lens model") << jpeg(named) << int(Declined);
    // A value the Exif tag lacks is looked for by Exiv2's easy-access functions: in further
    // Exif tags, which we read, then in maker notes, which we do not.
    const QString fNumber = QStringLiteral("Exif.Photo.FNumber");
    const QString iso = QStringLiteral("Exif.Photo.ISOSpeedRatings");
    const auto replaced = [](const QList<Tag>& tags, const QString& key, const char* other,
                             const char* text) {
        return withTag(tags, key, Tag::textTag(QLatin1String(other), QLatin1String(text)));
    };
    QTest::newRow("no f-number") << jpeg(withoutTag(typical, fNumber)) << int(Taken);
    QTest::newRow("f-number in IFD0")
        << jpeg(replaced(typical, fNumber, "Exif.Image.FNumber", "28/10")) << int(Taken);
    QTest::newRow("f-number in IFD0, maker notes")
        << jpeg(replaced(notedLens, fNumber, "Exif.Image.FNumber", "28/10")) << int(Taken);
    QTest::newRow("no f-number, maker notes")
        << jpeg(withoutTag(notedLens, fNumber)) << int(Declined);
    QTest::newRow("ISO 0, ISO in IFD0")
        << jpeg(withTag(replaced(typical, QStringLiteral("Exif.Image.ISOSpeedRatings"),
                                 "Exif.Image.ISOSpeedRatings", "400"),
                        iso, Tag::textTag(iso, QStringLiteral("0"))))
        << int(Taken);
    const QList<Tag> sensitivity =
        replaced(replaced(typical, iso, "Exif.Photo.SensitivityType", "2"),
                 QStringLiteral("Exif.Photo.RecommendedExposureIndex"),
                 "Exif.Photo.RecommendedExposureIndex", "800");
    QTest::newRow("ISO from its sensitivity type") << jpeg(sensitivity) << int(Taken);
    QTest::newRow("ISO from its sensitivity type, maker notes")
        << jpeg(withTag(sensitivity, makerNote.key, makerNote)) << int(Declined);
    QTest::newRow("f-number as a float")
        << jpeg(withTag(typical, QStringLiteral("Exif.Photo.FNumber"),
                        Tag::floatTag(QStringLiteral("Exif.Photo.FNumber"), 2.8f)))
        << int(Declined);
    // Exiv2 refuses the picture over a Fuji maker-note entry of type 0xFFFF; type 2 it reads.
    // With its LensSpecification, so that only the entry's type can make it decline.
    const QList<Tag> lensNamed =
        withTag(withTag(typicalTags(QStringLiteral("FUJIFILM"), QStringLiteral("X-T2")), lensModel,
                        Tag::textTag(lensModel, QStringLiteral("XF35mmF1.4 R"))),
                lensTag, Tag::textTag(lensTag, QStringLiteral("35/1 35/1 14/10 14/10")));
    const auto fujiNote = [&](const char* type) {
        const QString bytes = QStringLiteral("70 85 74 73 70 73 76 77 12 0 0 0 1 0 16 0 %1 1 0 "
                                             "0 0 0 0 0 0 0 0 0 0")
                                  .arg(QLatin1String(type));
        return jpeg(withTag(lensNamed, makerNote.key, Tag::textTag(makerNote.key, bytes)));
    };
    QTest::newRow("Fuji maker note, entry of an unknown type")
        << fujiNote("255 255") << int(Declined);
    QTest::newRow("Fuji maker note, entries of known types") << fujiNote("2 0") << int(Taken);
    // Exiv2 reads a Fujifilm maker note by the make, and none of its tags names a lens or
    // an ISO: the Exif tags tell all.
    const auto fujiBare = [&](const QString& make) {
        const QString bytes = QStringLiteral("70 85 74 73 70 73 76 77 12 0 0 0 1 0 16 0 2 0 1 0 "
                                             "0 0 0 0 0 0 0 0 0 0");
        return withoutTag(withTag(typicalTags(make, QStringLiteral("X-T2")), makerNote.key,
                                  Tag::textTag(makerNote.key, bytes)),
                          iso);
    };
    QTest::newRow("Fuji maker note, no lens, no ISO")
        << jpeg(fujiBare(QStringLiteral("FUJIFILM"))) << int(TakenWhereMakersProven);
    QTest::newRow("Fuji maker note under another make")
        << jpeg(fujiBare(QStringLiteral("Leica"))) << int(Declined);
    // Olympus's and Panasonic's notes by their make and header; Exiv2 reads no other.
    const char* olympus = "OLYMPUS IMAGING CORP.";
    const char* omSystem = "OM Digital Solutions";
    QTest::newRow("Olympus maker note, its header in the other byte order")
        << olympusJpeg(olympus, QByteArray("OLYMPUS\0MM\0\3", 12)) << int(Declined);
    QTest::newRow("Olympus maker note under another make")
        << olympusJpeg(omSystem, kOlympusHeader) << int(Declined);
    QTest::newRow("OM System maker note under Olympus's make")
        << olympusJpeg(olympus, kOmSystemHeader) << int(Declined);
    // Exiv2 reads the equipment only as a directory, and none that follows it.
    QTest::newRow("Olympus maker note, equipment as data")
        << olympusJpeg(olympus, kOlympusHeader, 7) << int(TakenWhereMakersProven);
    QTest::newRow("Olympus maker note, equipment with a next directory")
        << olympusJpeg(olympus, kOlympusHeader, 4, 12) << int(Declined);
    // Exiv2 reads no directory twice: the note's own IFD is no equipment directory.
    QTest::newRow("Olympus maker note, equipment in the note's own directory")
        << olympusJpeg(olympus, kOlympusHeader, 13, 0, true, true) << int(Declined);
    // Its Minolta settings may hold an ISO for Exiv2's easy access; Panasonic's hold none.
    QTest::newRow("Olympus maker note, no ISO")
        << olympusJpeg(olympus, kOlympusHeader, 13, 0, false) << int(Declined);
    QTest::newRow("Panasonic maker note, no ISO")
        << jpeg(withoutTag(withMakerTag("Panasonic", "Exif.Panasonic.LensType", kLumix), iso))
        << int(TakenWhereMakersProven);
    QTest::newRow("Olympus maker note, older layout")
        << jpeg(withMakerTag("OLYMPUS OPTICAL CO.,LTD", "Exif.Olympus.Quality", "2"))
        << int(TakenWhereMakersProven);
    // Canon's maker note is read for the lens, the ISO and the focal length, as Exiv2
    // reads it: the lens type named from its range, or by its aperture too.
    const QList<Tag> canon = withCanonNote(typical, 1, 50, 50);
    QTest::newRow("Canon maker note") << jpeg(canon) << int(Taken);
    QTest::newRow("Canon maker note in a TIFF") << pictureBytes(Format::Tiff, canon) << int(Taken);
    QTest::newRow("Canon maker note, lens by range and aperture")
        << jpeg(withCanonNote(typical, 10, 50, 50, 84)) << int(Taken);
    QTest::newRow("Canon maker note, no ISO") << jpeg(withoutTag(canon, iso)) << int(Taken);
    QTest::newRow("Canon maker note, no focal length")
        << jpeg(withoutTag(canon, QStringLiteral("Exif.Photo.FocalLength"))) << int(Taken);
    QTest::newRow("Canon maker note, no f-number")
        << jpeg(withoutTag(canon, fNumber)) << int(Taken);
    QTest::newRow("Canon's maker note under another make")
        << jpeg(withCanonNote(typicalTags(QStringLiteral("Leica"), QStringLiteral("M")), 1, 50, 50))
        << int(Declined);
    // Nikon's lens data names the lens with its lens type; the version decides where its
    // bytes lie, and whether they are encrypted.
    const QList<Tag> nikon =
        typicalTags(QStringLiteral("NIKON CORPORATION"), QStringLiteral("NIKON D70"));
    const QList<int> fifty = {0x01, 0x58, 0x50, 0x50, 0x14, 0x14, 0x02};
    // Exiv2 guesses the key from the model where the serial number is no number.
    QTest::newRow("Nikon lens data enciphered, no key")
        << jpeg(withNikonNote(nikon, "0204", fifty)) << int(Declined);
    QTest::newRow("Nikon lens data enciphered, a serial number of letters")
        << jpeg(withNikonNote(nikon, "0204", fifty, 0, "No 12345", 10)) << int(Declined);
    // The Exif tags name the lens and its range: the maker note is not needed.
    const QList<Tag> encryptedNamed =
        withTag(withTag(withNikonNote(nikon, "0204", fifty), lensModel,
                        Tag::textTag(lensModel, QStringLiteral("AF Nikkor 50mm f/1.8"))),
                lensTag, Tag::textTag(lensTag, QStringLiteral("50/1 50/1 18/10 18/10")));
    QTest::newRow("Nikon lens data encrypted, a lens model") << jpeg(encryptedNamed) << int(Taken);
    const QByteArray whole = jpeg(typical);
    QTest::newRow("cut in its Exif segment") << whole.left(60) << int(Declined);
    QTest::newRow("ICC profile of its size") << withIcc(whole, 128) << int(Taken);
    // Exiv2 cuts a profile to a smaller size field, and fails on a larger one.
    QTest::newRow("ICC profile cut short") << withIcc(whole, 127) << int(Taken);
    QTest::newRow("ICC profile past its bytes") << withIcc(whole, 129) << int(Declined);
    // Exiv2 collects Photoshop segments until their data is whole; it skips padding and
    // markers without a length.
    // A rating in XMP only in its plain forms; Exiv2's parser decides any other.
    QTest::newRow("XMP rating element")
        << withXmpRating(whole, "><xmp:Rating>4</xmp:Rating>") << int(Taken);
    QTest::newRow("XMP rating attribute")
        << withXmpRating(whole, " xmp:Rating=\"-1\">") << int(Taken);
    QTest::newRow("XMP without rating")
        << withXmpRating(whole, " xmp:Label=\"Red\">") << int(Taken);
    QTest::newRow("XMP rating of half a star")
        << withXmpRating(whole, " xmp:Rating=\"2.5\">") << int(Declined);
    QTest::newRow("XMP rating spaced")
        << withXmpRating(whole, "><xmp:Rating> 3</xmp:Rating>") << int(Declined);
    QTest::newRow("XMP rating, prefix bound elsewhere")
        << withXmpRating(whole, " xmp:Rating=\"5\">", "http://example.com/other/") << int(Declined);
    QTest::newRow("XMP rating in another namespace")
        << withXmpRating(whole, " xmlns:MicrosoftPhoto=\"http://ns.microsoft.com/photo/1.0/\" "
                                "MicrosoftPhoto:Rating=\"75\">")
        << int(Declined);
    QTest::newRow("XMP rating, packet not well-formed")
        << withXmpRating(whole, " xmp:Rating=\"5\"><rdf:li>") << int(Declined);
    // Cameras pad a packet with spaces up to its closing instruction; text after it is no
    // padding.
    const QByteArray padded = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>" +
                              withXmpRating({}, "><xmp:Rating>2</xmp:Rating>") +
                              QByteArray(20000, ' ');
    QTest::newRow("XMP rating, padded packet")
        << withXmp(whole, padded + "<?xpacket end='w'?>") << int(Taken);
    QTest::newRow("XMP rating, text after the padding")
        << withXmp(whole, padded + "<?xpacket end='w'?>x") << int(Declined);
    // Exiv2 drops the NULs a writer counted in at the packet's end, not elsewhere.
    QByteArray lines = padded;
    for (qsizetype at = lines.size() - 7; at > lines.size() - 20000; at -= 101)
        lines[at] = '\n';
    QTest::newRow("XMP rating, padding in lines, NULs at the end")
        << withXmp(whole, lines + "<?xpacket end=\"w\"?>" + QByteArray(3, '\0')) << int(Taken);
    QByteArray odd = padded;
    odd[odd.size() - 5003] = '\v'; // no whitespace in XML
    QTest::newRow("XMP rating, a control character inside the padding")
        << withXmp(whole, odd + "<?xpacket end='w'?>") << int(Declined);
    // The padding is tested in blocks from its end: a stray byte is seen at any distance.
    for (const int back : {1, 15, 16, 17, 48, 49, 63, 64, 65, 80, 127, 128, 129}) {
        QByteArray stray = padded;
        stray[stray.size() - back] = '\v';
        QTest::addRow("XMP rating, a control character %d bytes before the padding's end", back)
            << withXmp(whole, stray + "<?xpacket end='w'?>") << int(Declined);
    }
    QTest::newRow("Photoshop data") << withPhotoshop(whole, 4) << int(Taken);
    QTest::newRow("Photoshop data cut short") << withPhotoshop(whole, 6) << int(Taken);
    QTest::newRow("padding after the start marker")
        << whole.left(2) + QByteArray(3, '\0') + whole.mid(2) << int(Taken);
    QTest::newRow("a marker without a length")
        << whole.left(2) + QByteArray("\xff\x01") + whole.mid(2) << int(TakenWhereMarkersPass);
    QTest::newRow("Exiv2's own format") << QByteArray("\xff\x01"
                                                      "Exiv2") +
                                               whole.mid(2)
                                        << int(Taken);
    QTest::newRow("padding only") << whole.left(2) + QByteArray(30, '\0') << int(Declined);
    QByteArray rw2 = pictureBytes(Format::Tiff, typical);
    rw2[2] = 'U';
    QTest::newRow("RW2 header") << rw2 << int(Declined);
    QByteArray bigTiff = pictureBytes(Format::Tiff, typical);
    bigTiff[2] = 43;
    QTest::newRow("BigTIFF") << bigTiff << int(Declined);
}

void TestFastReader::takesOrDeclines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expect);
    QVERIFY(!bytes.isEmpty());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    PictureReading reading;
    QCOMPARE(fastread::readBuffer(data, std::size_t(bytes.size()), &reading), takenHere(expect));
    // What it takes reads as the Exiv2 path reads it.
    const QString problem = fuzzchecks::checkPicture(reinterpret_cast<const std::uint8_t*>(data),
                                                     std::size_t(bytes.size()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestFastReader::namesMakerNoteLenses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lens");
    const QList<Tag> nikon =
        typicalTags(QStringLiteral("NIKON CORPORATION"), QStringLiteral("NIKON D70"));
    const QList<int> fifty = {0x01, 0x58, 0x50, 0x50, 0x14, 0x14, 0x02};
    const QString named = QStringLiteral("Nikon AF Nikkor 50mm f/1.8");
    const QString range = QStringLiteral("50mm f/1.8"); // the lens tag's
    QTest::newRow("Nikon 0100") << jpeg(withNikonNote(nikon, "0100", fifty)) << named;
    QTest::newRow("Nikon 0101") << jpeg(withNikonNote(nikon, "0101", fifty)) << named;
    QTest::newRow("Nikon, bytes of version 0100 as 0101")
        << jpeg(withNikonNote(nikon, "0101", QList<int>(5, 0) + fifty.mid(0, 2))) << range;
    QTest::newRow("Nikon, another lens type")
        << jpeg(withNikonNote(nikon, "0100", fifty, 5)) << range;
    QTest::newRow("Nikon, no MCU version")
        << jpeg(withNikonNote(nikon, "0100", fifty.mid(0, 6))) << range;
    QTest::newRow("Nikon 0101 in a TIFF")
        << pictureBytes(Format::Tiff, withNikonNote(nikon, "0101", fifty)) << named;
    // Enciphered with the serial number and shutter count.
    QTest::newRow("Nikon 0201") << jpeg(withNikonNote(nikon, "0201", fifty, 0, "1234567", 4321))
                                << named;
    QTest::newRow("Nikon 0204") << jpeg(withNikonNote(nikon, "0204", fifty, 0, "7654321", 98765))
                                << named;
    // Pentax's lens type, some numbers told apart by the model and lens information.
    const auto pentaxLens = [](const char* model, const char* type, int infoBytes,
                               const char* focal = "50/1") {
        const QString focalLength = QStringLiteral("Exif.Photo.FocalLength");
        QList<Tag> tags =
            withTag(typicalTags(QStringLiteral("PENTAX Corporation"), QLatin1String(model)),
                    focalLength, Tag::textTag(focalLength, QLatin1String(focal)));
        tags << Tag::textTag(QStringLiteral("Exif.Pentax.LensType"), QLatin1String(type));
        if (infoBytes > 0) {
            const QStringList info(infoBytes, QStringLiteral("1"));
            tags << Tag::textTag(QStringLiteral("Exif.Pentax.LensInfo"),
                                 info.join(QLatin1Char(' ')));
        }
        return jpeg(tags);
    };
    QTest::newRow("Pentax") << pentaxLens("PENTAX K10D", "3 19", 0)
                            << QStringLiteral("smc PENTAX-F 24-50mm F4");
    QTest::newRow("Pentax, by model and lens information")
        << pentaxLens("PENTAX K100D", "3 25", 44, "100/1")
        << QStringLiteral("Sigma Zoom 70-210mm F4-5.6 UC-II");
    QTest::newRow("Pentax, the same number otherwise")
        << pentaxLens("PENTAX K100D", "3 25", 40, "100/1")
        << QStringLiteral("smc PENTAX-F 35-105mm F4-5.6");
    QTest::newRow("Pentax, a lens that cannot have taken it")
        << pentaxLens("PENTAX K10D", "3 17", 0) << QStringLiteral("Unknown");
    // Sony's lens ID, in the note's layout with its header or without.
    const auto sonyLens = [](const char* key, const char* id) {
        QList<Tag> tags = typicalTags(QStringLiteral("SONY"), QStringLiteral("DSLR-A700"));
        tags << Tag::textTag(QLatin1String(key), QLatin1String(id));
        return jpeg(tags);
    };
    QTest::newRow("Sony") << sonyLens("Exif.Sony2.LensID", "2")
                          << QStringLiteral("Minolta AF 28-70mm F2.8 G");
    QTest::newRow("Sony, with its header")
        << sonyLens("Exif.Sony1.LensID", "2") << QStringLiteral("Minolta AF 28-70mm F2.8 G");
    QTest::newRow("Nikon, unknown version") << jpeg(withNikonNote(nikon, "0300", fifty)) << range;
    // Olympus's equipment directory, its offsets from the note's start; Panasonic's lens
    // text, its offset from the TIFF header.
    const QString zuiko = QStringLiteral("Olympus Zuiko Digital ED 50mm F2.0 Macro");
    QTest::newRow("Olympus") << olympusJpeg("OLYMPUS IMAGING CORP.", kOlympusHeader) << zuiko;
    QTest::newRow("Olympus, equipment of a long type")
        << olympusJpeg("OLYMPUS CORPORATION", kOlympusHeader, 4) << zuiko;
    QTest::newRow("OM System") << olympusJpeg("OM Digital Solutions", kOmSystemHeader) << zuiko;
    QTest::newRow("Olympus, equipment as data")
        << olympusJpeg("OLYMPUS IMAGING CORP.", kOlympusHeader, 7) << QStringLiteral("Unknown");
    // Exiv2 writes OM System's header, which it reads under that make only.
    QTest::newRow("OM System, written by Exiv2")
        << jpeg(withMakerTag("OM Digital Solutions", "Exif.OlympusEq.LensType", "0 0 1 0 0 0"))
        << zuiko;
    QTest::newRow("Panasonic") << jpeg(withMakerTag("Panasonic", "Exif.Panasonic.LensType", kLumix))
                               << QString::fromLatin1(kLumix);
}

void TestFastReader::namesMakerNoteLenses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lens);
    PictureReading reading;
    // Other makers' notes are proven against Exiv2 0.27's tables only: with 0.28, Exiv2's.
    QCOMPARE(fastread::readBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  std::size_t(bytes.size()), &reading),
             exif::otherMakerNotesProven());
    if (exif::otherMakerNotesProven())
        QCOMPARE(reading.values.lens, lens);
    const QString problem = fuzzchecks::checkPicture(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestFastReader::switchGivesTheSameReading()
{
    // A picture with a big tail: the fast reader reads its head only, the same either way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tif"));
    QVERIFY(writeBytes(path, pictureBytes(Format::Tiff, typicalTags()) +
                                 QByteArray(3 * 1024 * 1024, '\0')));
    PictureReading fast;
    QVERIFY(fastread::readFile(fsname::encode(path), &fast));
    const auto restore = qScopeGuard([] { fastread::setEnabled(true); });
    fastread::setEnabled(false);
    QVERIFY(!fastread::enabled());
    const PictureReading slow = readFile(path);
    QCOMPARE(int(slow.outcome), int(PictureOutcome::Counted));
    QCOMPARE(fast.values.model, slow.values.model);
    QCOMPARE(fast.values.exposureTime, slow.values.exposureTime);
    QCOMPARE(fast.values.lens, slow.values.lens);
}

void TestFastReader::agreesWithExiv2OnMutants_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QList<Tag> typical = typicalTags();
    QTest::addColumn<bool>("generated");
    QTest::newRow("JPEG") << jpeg(typical) << true;
    QTest::newRow("TIFF") << pictureBytes(Format::Tiff, typical) << true;
    QTest::newRow("HEIF") << pictureBytes(Format::Heif, typical) << true;
    QTest::newRow("AVIF") << pictureBytes(Format::Avif, typical) << true;
    QTest::newRow("CR3") << pictureBytes(Format::Cr3, typical) << true;
    QTest::newRow("CR3 camera layout") << layoutBytes(Layout::Cr3Camera, typical) << true;
    QTest::newRow("HEIF items") << layoutBytes(Layout::HeifItems, typical) << true;
    // Real pictures too, where a folder of them is given (scripts/check-real-files has one).
    const QString real = qEnvironmentVariable("LENSTALLY_MUTATE_FOLDER");
    QDirIterator it(real, QDir::Files, QDirIterator::Subdirectories);
    while (!real.isEmpty() && it.hasNext()) {
        QFile file(it.next());
        if (file.size() > 0 && file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly))
            QTest::newRow(qPrintable(it.filePath())) << file.readAll() << false;
    }
}

void TestFastReader::agreesWithExiv2OnMutants()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, generated);
    // Every byte of the head where the structure lies (a terminator made text, anything
    // else zeroed), then bytes anywhere set to values from a fixed sequence.
    std::vector<std::pair<int, char>> mutations;
    const int head = int(std::min<qsizetype>(bytes.size(), 512));
    for (int at = 0; at < head; ++at)
        mutations.emplace_back(at, bytes.at(at) == 0 ? 'x' : '\0');
    quint32 state = 42;
    for (int n = 0; n < 200; ++n) {
        state = state * 1664525u + 1013904223u;
        mutations.emplace_back(int((state >> 8) % quint32(bytes.size())), char(state >> 24));
    }
    int taken = 0;
    for (const auto& [at, value] : mutations) {
        QByteArray mutant = bytes;
        mutant[at] = value;
        const auto* data = reinterpret_cast<const std::uint8_t*>(mutant.constData());
        PictureReading reading;
        taken += fastread::readBuffer(data, std::size_t(mutant.size()), &reading);
        const QString problem = fuzzchecks::checkFastReader(data, std::size_t(mutant.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("byte %1 set to %2: %3")
                                                   .arg(at)
                                                   .arg(int(uchar(value)))
                                                   .arg(problem)));
    }
    // The generated pictures are all taken; a mutant of each must be too, or nothing is checked.
    QVERIFY(taken > 0 || !generated);
}

void TestFastReader::offsetSumsPast32BitsDecline_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<qint64>("base"); // of the directory's offsets, from the TIFF header
    QTest::addColumn<bool>("declines");
    QTest::newRow("undefined, the sum just below 2^32")
        << 7 << 8u << 0xffffff80u << 0x7fLL << false;
    QTest::newRow("undefined, the sum at 2^32") << 7 << 8u << 0xffffff80u << 0x80LL << true;
    QTest::newRow("undefined, the sum past 2^32") << 7 << 8u << 0xffffff80u << 0x100LL << true;
    QTest::newRow("shorts, six bytes") << 3 << 3u << 0xfffffff0u << 0x20LL << true;
    QTest::newRow("four bytes, kept in the entry") << 7 << 4u << 0xfffffff0u << 0x20LL << false;
    QTest::newRow("a type Exiv2 does not know, sized one byte a component")
        << 76 << 5u << 0xfffffff0u << 0x20LL << true;
    QTest::newRow("a type Exiv2 does not know, four components")
        << 76 << 4u << 0xfffffff0u << 0x20LL << false;
    QTest::newRow("a count Exiv2 skips") << 7 << 0x10000000u << 0xfffffff0u << 0x20LL << false;
    QTest::newRow("a count just below it") << 7 << 0x0fffffffu << 0xfffffff0u << 0x20LL << true;
}

// Exiv2 0.27 adds a maker note's base to each entry's offset in 32 bits, and refuses the
// whole picture where the sum wraps below the data's end: the reader must leave it to Exiv2.
void TestFastReader::offsetSumsPast32BitsDecline()
{
    QFETCH(int, type);
    QFETCH(quint32, count);
    QFETCH(quint32, offset);
    QFETCH(qint64, base);
    QFETCH(bool, declines);
    QByteArray data(64, '\0');
    qToLittleEndian<quint32>(offset, reinterpret_cast<uchar*>(data.data()) + 20); // in place
    fastread::Bytes bytes(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    const fastread::Tiff directory{&bytes, 4, data.size() - 4, true};
    fastread::Entry e;
    e.type = quint16(type);
    e.count = count;
    // Where the reader leaves it: the offset added to the directory's start where it knew
    // the type, else the entry's own value field.
    e.value = fastread::typeSize(e.type) ? directory.base + offset : 20;
    bool declined = false;
    try {
        fastread::checkOffsetSums(directory, base, {e});
    } catch (const fastread::Decline&) {
        declined = true;
    }
    QCOMPARE(declined, declines);
}

QTEST_GUILESS_MAIN(TestFastReader)
#include "tst_fastreader.moc"
