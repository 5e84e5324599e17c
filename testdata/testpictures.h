// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TESTPICTURES_H
#define LENSTALLY_TESTPICTURES_H

// Writes small pictures with chosen Exif tags through Exiv2, for the tests, the
// benchmark and the sample folder.

#include <QByteArray>
#include <QList>
#include <QString>

namespace testpictures {

enum class Format
{
    Jpeg,
    Tiff,
    Heif, // HEIF with brand "heic": the Exif block as an item of the meta box
    Avif, // the same layout with brand "avif"
    Cr3,  // Canon CR3: IFD0 in a CMT1 box, the Exif IFD in CMT2, inside moov
};

// One Exif tag to write: as text in the tag's usual type ("50/1", "200"), or as a
// number stored with an explicit float or double type (huge, NaN, infinite).
struct Tag
{
    enum class Kind
    {
        Text,
        Float,
        Double
    };
    QString key;
    QString text;
    double number = 0;
    Kind kind = Kind::Text;

    static Tag textTag(const QString& key, const QString& text);
    static Tag floatTag(const QString& key, float value);
    static Tag doubleTag(const QString& key, double value);
};

// A usable picture: make, model, focal length 50 mm, 35 mm 75 mm, f/2.8, ISO 200, 1/125 s.
QList<Tag> typicalTags(const QString& make = QStringLiteral("Canon"),
                       const QString& model = QStringLiteral("Canon EOS 7D"));

// The tags with Canon's maker note added as its cameras write it: camera settings naming
// the lens type with its focal range in mm and largest aperture (Canon's code), shot
// information with the ISO code, and the focal length in the range's units.
QList<Tag> withCanonNote(QList<Tag> tags, int lensType, int shortest, int longest,
                         int maxAperture = 96, int isoCode = 160);

// The tags with Nikon's maker note added as its cameras write it: lens data of the version
// ("0100", "0101", ...) holding the lens bytes (ID number, f-stops, shortest and longest focal
// length, largest apertures at them, MCU version) where that version holds them, the lens
// type and the lens's range 50mm f/1.8. With a serial number (digits), the data is
// enciphered from byte 4 on with it and the shutter count, which are written too.
QList<Tag> withNikonNote(QList<Tag> tags, const QString& version, const QList<int>& lens,
                         int lensType = 0, const QString& serial = QString(),
                         quint32 shutterCount = 0);

// The bytes of an Olympus maker note of the later layout after header, in little-endian
// order, its offsets from its start: an IFD with the equipment entry 0x2010 of the type
// pointing to an equipment IFD (lens type 0 1 0 0 0 0, "Olympus Zuiko Digital ED 50mm F2.0
// Macro", held outside the entry), whose next pointer is next; with undefined data (type
// 7), the same bytes. Where circular, the entry points to the note's own IFD, which holds
// that lens type. As decimal numbers, the text of Exif.Photo.MakerNote.
QString olympusNote(const QByteArray& header, quint16 type, quint32 next = 0,
                    bool circular = false);

// typicalTags of the make (model "M") with one maker-note tag added, as text.
QList<Tag> withMakerTag(const char* make, const char* key, const char* text);

// The tags of typicalTags, with key's tag replaced by tag (or removed when tag's key is empty).
QList<Tag> withTag(QList<Tag> tags, const QString& key, const Tag& tag);
QList<Tag> withoutTag(QList<Tag> tags, const QString& key);

// Writes a picture of the format carrying the tags to path; false on failure. An ISO base
// media file gets pictureData bytes standing in for the picture in its mdat box, before
// the Exif item of a HEIF file.
bool writePicture(const QString& path, Format format, const QList<Tag>& tags, int pictureData = 64);

// The bytes of a picture carrying the tags, as writePicture writes it (empty on failure).
QByteArray pictureBytes(Format format, const QList<Tag>& tags, int pictureData = 64);

// ISO base media layouts of real cameras and phones, each carrying the tags as its Exif
// and a small XMP packet (xmp:Rating 3).
enum class Layout
{
    HeifItems,      // a picture, an Exif and an XMP item; iloc version 0
    HeifIlocV1,     // iloc version 1, construction method 0
    HeifBaseOffset, // iloc version 1, extents relative to a 4-byte base offset
    HeifIlocV2,     // iloc version 2 and infe version 3: 32-bit item IDs
    HeifExtents,    // the Exif item in two extents
    HeifIdat,       // the Exif item in an idat box (construction method 1)
    Cr3Camera,      // several trak; CNCV, CCTP, CTBO, free, CMT1, CMT2 and THMB in the
                    // Canon uuid; a top-level XMP uuid, then the preview uuid (PRVW)
};

// The bytes of a file of that layout, with pictureData bytes of picture in its mdat box.
QByteArray layoutBytes(Layout layout, const QList<Tag>& tags, int pictureData = 64);

// One ISO base media box: a 32-bit size, the four-character type, the payload.
QByteArray box(const char* type, const QByteArray& payload);

// A TIFF block ("II*") carrying the tags, as an Exif item or a CMT box holds it; tags of
// the Exif IFD are moved to IFD0 when exifIfdFirst is set (what a CMT2 box holds).
QByteArray tiffBlock(const QList<Tag>& tags, bool exifIfdFirst = false);

// The JPEG with an XMP packet (any bytes, damaged ones too) in an APP1 segment after its
// start marker; the JPEG unchanged when it does not start with one.
QByteArray withXmp(const QByteArray& jpeg, const QByteArray& packet);

// Writes raw bytes to path; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace testpictures

#endif
