// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets with the project's picture writer:
//   lenstally-fuzz-seeds PICTURE_DIR NAMES_DIR

#include "testpictures.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdio>
#include <limits>
#include <string>

using namespace testpictures;

namespace {

// Refuses an empty byte array, which means the picture writer could not build the seed, and
// reports it on standard error. Only a name starting with "empty" may be written with no bytes.
// Otherwise the result is whatever writeBytes returns for the file in dir.
bool save(const QString& dir, const QString& name, const QByteArray& bytes)
{
    if (bytes.isEmpty() && !name.startsWith(QLatin1String("empty"))) {
        std::fprintf(stderr, "could not make seed %s\n", qPrintable(name));
        return false;
    }
    return writeBytes(QDir(dir).filePath(name), bytes);
}

// Each variant becomes one JPEG and one TIFF seed, so the 19 variants give 38 files. Four ISO base
// media seeds and seven layout seeds follow, 49 in all. Failures are collected rather than
// returned early, so one bad seed does not keep the rest from being written.
bool writePictureSeeds(const QString& dir)
{
    const QString focal35 = QStringLiteral("Exif.Photo.FocalLengthIn35mmFilm");
    const QString exposure = QStringLiteral("Exif.Photo.ExposureTime");
    const QString focal = QStringLiteral("Exif.Photo.FocalLength");
    const QList<Tag> nikon =
        typicalTags(QStringLiteral("NIKON CORPORATION"), QStringLiteral("NIKON D70"));
    // One lens data list serves all three Nikon notes, so those seeds differ only in the note
    // version and, for 0204, the extra arguments passed after it.
    const QList<int> fifty = {0x01, 0x58, 0x50, 0x50, 0x14, 0x14, 0x02};
    const struct
    {
        const char* name;
        QList<Tag> tags;
    } variants[] = {
        {"typical", typicalTags()},
        {"estimated-35mm", withoutTag(typicalTags(), focal35)},
        {"unknown-camera",
         withoutTag(typicalTags(QStringLiteral("Nobody"), QStringLiteral("X")), focal35)},
        {"no-exposure", withoutTag(typicalTags(), exposure)},
        {"float-focal", withTag(typicalTags(), focal, Tag::floatTag(focal, 35.5f))},
        {"nan-exposure",
         withTag(typicalTags(), exposure,
                 Tag::doubleTag(exposure, std::numeric_limits<double>::quiet_NaN()))},
        {"spaced-make", typicalTags(QStringLiteral("  Nikon  "), QStringLiteral(" D70s "))},
        {"no-tags", {}},
        // Canon's maker note, read by the fast reader where a value or the lens lacks.
        {"canon-note", withoutTag(withCanonNote(typicalTags(), 1, 50, 50),
                                  QStringLiteral("Exif.Photo.ISOSpeedRatings"))},
        // Nikon's, its lens data plain and enciphered.
        {"nikon-note-0100", withNikonNote(nikon, QStringLiteral("0100"), fifty)},
        {"nikon-note-0101", withNikonNote(nikon, QStringLiteral("0101"), fifty)},
        {"nikon-note-0204",
         withNikonNote(nikon, QStringLiteral("0204"), fifty, 0, QStringLiteral("1234567"), 4321)},
        // Pentax's, a lens type told apart by the model and the lens information.
        {"pentax-note",
         withTag(
             withTag(
                 typicalTags(QStringLiteral("PENTAX Corporation"), QStringLiteral("PENTAX K100D")),
                 QStringLiteral("Exif.Pentax.LensType"),
                 Tag::textTag(QStringLiteral("Exif.Pentax.LensType"), QStringLiteral("3 25"))),
             QStringLiteral("Exif.Pentax.LensInfo"),
             Tag::textTag(QStringLiteral("Exif.Pentax.LensInfo"),
                          QStringList(44, QStringLiteral("1")).join(QLatin1Char(' '))))},
        // Sony's lens ID.
        {"sony-note",
         withTag(typicalTags(QStringLiteral("SONY"), QStringLiteral("DSLR-A700")),
                 QStringLiteral("Exif.Sony2.LensID"),
                 Tag::textTag(QStringLiteral("Exif.Sony2.LensID"), QStringLiteral("2")))},
        // Olympus's, in its later layout with the equipment directory and in its older one;
        // OM System's as Exiv2 writes it; Panasonic's lens text.
        {"olympus-note",
         withTag(typicalTags(QStringLiteral("OLYMPUS IMAGING CORP."), QStringLiteral("E-M5")),
                 QStringLiteral("Exif.Photo.MakerNote"),
                 Tag::textTag(QStringLiteral("Exif.Photo.MakerNote"),
                              olympusNote(QByteArray("OLYMPUS\0II\3\0", 12), 13)))},
        {"olympus-old-note", withMakerTag("OLYMPUS OPTICAL CO.,LTD", "Exif.Olympus.Quality", "2")},
        {"om-system-note",
         withMakerTag("OM Digital Solutions", "Exif.OlympusEq.LensType", "0 0 1 0 0 0")
             << Tag::textTag(QStringLiteral("Exif.OlympusEq.MinFocalLength"), QStringLiteral("12"))
             << Tag::textTag(QStringLiteral("Exif.OlympusEq.MaxFocalLength"),
                             QStringLiteral("40"))},
        {"panasonic-note",
         withMakerTag("Panasonic", "Exif.Panasonic.LensType", "LUMIX G VARIO 45-150/F4.0-5.6")},
        // Fujifilm's, with a lens model for the other tables.
        {"fujifilm-note",
         withTag(typicalTags(QStringLiteral("FUJIFILM"), QStringLiteral("X-T2")),
                 QStringLiteral("Exif.Photo.MakerNote"),
                 Tag::textTag(QStringLiteral("Exif.Photo.MakerNote"),
                              QStringLiteral("70 85 74 73 70 73 76 77 12 0 0 0 1 0 16 0 2 0 1 "
                                             "0 0 0 0 0 0 0 0 0 0 0")))},
    };
    // Combined with &= so that every seed is attempted; the function returns false if any one save
    // failed.
    bool ok = true;
    for (const auto& v : variants) {
        const QString name = QString::fromLatin1(v.name);
        // Same name, two containers: for example typical.jpg and typical.tif carry identical tags.
        ok &= save(dir, name + QStringLiteral(".jpg"), pictureBytes(Format::Jpeg, v.tags));
        ok &= save(dir, name + QStringLiteral(".tif"), pictureBytes(Format::Tiff, v.tags));
    }
    // ISO base media files: their box structure is read before Exiv2 sees them.
    const QList<Tag> lens =
        typicalTags() << Tag::textTag(QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("L"));
    // The HEIF and CR3 seeds carry a lens model on top of the typical tags; the AVIF seed does
    // not.
    ok &= save(dir, QStringLiteral("typical.heic"), pictureBytes(Format::Heif, lens));
    ok &= save(dir, QStringLiteral("typical.avif"), pictureBytes(Format::Avif, typicalTags()));
    ok &= save(dir, QStringLiteral("typical.cr3"), pictureBytes(Format::Cr3, lens));
    // Built without the lens model, unlike the HEIF seed above, and only its first half is saved.
    // Integer division rounds down, so a 1001-byte file leaves 500 bytes and its boxes end short.
    const QByteArray heif = pictureBytes(Format::Heif, typicalTags());
    ok &= save(dir, QStringLiteral("truncated.heic"), heif.left(heif.size() / 2));
    // The layouts of real cameras and phones, for the walker's differential check.
    const struct
    {
        const char* name;
        Layout layout;
    } layouts[] = {
        {"items.heic", Layout::HeifItems},
        {"iloc-v1.heic", Layout::HeifIlocV1},
        {"base-offset.heic", Layout::HeifBaseOffset},
        {"iloc-v2.heic", Layout::HeifIlocV2},
        {"extents.heic", Layout::HeifExtents},
        {"idat.heic", Layout::HeifIdat},
        {"camera.cr3", Layout::Cr3Camera},
    };
    // Each layout is written with the same lens-model tag set as typical.heic and typical.cr3.
    for (const auto& l : layouts)
        ok &= save(dir, QString::fromLatin1(l.name), layoutBytes(l.layout, lens));
    return ok;
}

// Writes each seed to names-0, names-1 and so on, in array order; each file holds the seed's raw
// bytes and nothing else.
bool writeNameSeeds(const QString& dir)
{
    using namespace std::string_literals; // the seeds hold NULs between their parts
    // The s suffix makes each literal a std::string of its full length. A seed such as "EOS
    // 5D\0D70\0NIKON D70s" keeps both NULs and is 21 bytes long, where a plain char pointer would
    // end at the first NUL.
    const std::string seeds[] = {
        "Canon"s,
        "Canon;Nikon"s,
        "  canon ,  nikon ; "s,
        ",;, ;"s,
        "EOS 5D\0D70\0NIKON D70s"s,
        "Canon\0EOS\0Canon EOS 7D"s,
        "sony, , ,pentax"s,
        "\xc3\x9f\0\xc3\x9e"s,
    };
    bool ok = true;
    int index = 0;
    for (const std::string& seed : seeds) {
        // The size is passed explicitly so that QByteArray copies past the embedded NULs instead
        // of stopping at them.
        ok &= writeBytes(QDir(dir).filePath(QStringLiteral("names-%1").arg(index++)),
                         QByteArray(seed.data(), int(seed.size())));
    }
    return ok;
}

} // namespace

// Exits 2 on a wrong argument count, and 1 when a directory cannot be made or any seed fails.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE_DIR NAMES_DIR\n", argv[0]);
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]);
    const QString names = QString::fromLocal8Bit(argv[2]);
    // mkpath also makes missing parent directories, and it succeeds when the directory already
    // exists.
    if (!QDir().mkpath(pictures) || !QDir().mkpath(names))
        return 1;
    // Because && short-circuits, the name seeds are not written at all if any picture seed fails.
    return writePictureSeeds(pictures) && writeNameSeeds(names) ? 0 : 1;
}
