// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the small folder of sample pictures that the run command reports on where no
// display is available: lenstally-makesamples FOLDER. A small photographer's library: three
// cameras with named zooms and primes, three years of outings, some pictures rated.

#include "testpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <vector>

using namespace testpictures;

namespace {

// A camera with one of its lenses, as a photographer carries it.
struct Kit
{
    const char* make;
    const char* model;
    const char* lens;  // Exif LensModel
    const char* range; // Exif LensSpecification: shortest, longest, their widest f-numbers
    int crop10;        // the crop factor in tenths, for the 35 mm tag
    int widest10;      // the lens's widest f-number in tenths
    const char* name;  // the file name's start and end: "IMG_%1.jpg"
    Format format;
};

const Kit kits[] = {
    {"Canon", "Canon EOS R6", "RF24-105mm F4 L IS USM", "24/1 105/1 4/1 4/1", 10, 40,
     "%1/IMG_%2.jpg", Format::Jpeg},
    {"Canon", "Canon EOS R6", "RF50mm F1.8 STM", "50/1 50/1 18/10 18/10", 10, 18, "%1/IMG_%2.jpg",
     Format::Jpeg},
    {"NIKON CORPORATION", "NIKON Z 6", "NIKKOR Z 24-70mm f/4 S", "24/1 70/1 4/1 4/1", 10, 40,
     "%1/DSC_%2.nef", Format::Tiff},
    {"NIKON CORPORATION", "NIKON Z 6", "NIKKOR Z 85mm f/1.8 S", "85/1 85/1 18/10 18/10", 10, 18,
     "%1/DSC_%2.nef", Format::Tiff},
    {"FUJIFILM", "X-T4", "XF16-55mmF2.8 R LM WR", "16/1 55/1 28/10 28/10", 15, 28, "%1/DSCF%2.jpg",
     Format::Jpeg},
};

// A day out with one kit: where the pictures go, when, and the focal length of each.
struct Outing
{
    const char* folder;
    const char* day; // "YYYY:MM:DD"
    int kit;
    std::vector<int> focals;
};

const Outing outings[] = {
    {"2022/alps", "2022:07:14", 2, {24, 24, 24, 35, 50, 70, 70, 24, 28}},
    {"2022/portraits", "2022:10:02", 3, {85, 85, 85, 85, 85}},
    {"2023/city", "2023:04:22", 4, {16, 16, 23, 35, 55, 16, 18}},
    {"2023/family", "2023:12:24", 1, {50, 50, 50, 50, 50, 50}},
    {"2024/hike", "2024:06:08", 0, {24, 24, 35, 50, 105, 105, 70, 24}},
    {"2024/street", "2024:09:15", 4, {23, 23, 16, 35, 23}},
    {"2024/party", "2024:11:30", 1, {50, 50, 50, 50}},
};

// Whole stops from f/1.4 on, in tenths.
const int stops[] = {14, 18, 20, 28, 40, 56, 80, 110, 160};
const char* const isos[] = {"100", "200", "400", "1600", "3200", "100", "800"};
const char* const exposures[] = {"1/250", "1/500", "1/125", "1/60", "1/1000", "1/30", "1/8"};

QList<Tag> set(QList<Tag> tags, const char* key, const QString& text)
{
    const QString name = QString::fromLatin1(key);
    return withTag(tags, name, Tag::textTag(name, text));
}

// The tags of the n-th picture of an outing: wide open at first, then a stop or two closed.
QList<Tag> pictureTags(const Outing& outing, const Kit& kit, int n)
{
    const int focal = outing.focals[size_t(n)];
    int stop = 0;
    while (stops[stop] < kit.widest10)
        ++stop;
    const int fNumber = stops[stop + (n % 4 == 2 ? 1 : n % 4 == 3 ? 2 : 0)];
    QList<Tag> tags = typicalTags(QString::fromLatin1(kit.make), QString::fromLatin1(kit.model));
    tags = set(tags, "Exif.Photo.FocalLength", QStringLiteral("%1/1").arg(focal));
    tags = set(tags, "Exif.Photo.FocalLengthIn35mmFilm",
               QString::number((focal * kit.crop10 + 5) / 10));
    tags = set(tags, "Exif.Photo.FNumber", QStringLiteral("%1/10").arg(fNumber));
    tags = set(tags, "Exif.Photo.ISOSpeedRatings", QString::fromLatin1(isos[n % 7]));
    tags =
        set(tags, "Exif.Photo.ExposureTime", QString::fromLatin1(exposures[(n + outing.kit) % 7]));
    tags = set(tags, "Exif.Photo.LensModel", QString::fromLatin1(kit.lens));
    tags = set(tags, "Exif.Photo.LensSpecification", QString::fromLatin1(kit.range));
    tags = set(tags, "Exif.Photo.DateTimeOriginal",
               QStringLiteral("%1 %2:%3:00")
                   .arg(QString::fromLatin1(outing.day))
                   .arg(9 + n / 4, 2, 10, QLatin1Char('0'))
                   .arg(n * 7 % 60, 2, 10, QLatin1Char('0')));
    // A few keepers rated, as a photographer rates them.
    if (n % 3 == 0)
        tags = set(tags, "Exif.Image.Rating", QString::number(5 - n % 5));
    return tags;
}

// One scan without lens, date or 35 mm value: the tables' "Unknown" rows.
QList<Tag> scanTags()
{
    QList<Tag> tags = typicalTags(QStringLiteral("Epson"), QStringLiteral("Perfection V600"));
    tags = set(tags, "Exif.Photo.FocalLength", QStringLiteral("10/1"));
    return withoutTag(tags, QStringLiteral("Exif.Photo.FocalLengthIn35mmFilm"));
}

bool write(const QString& path, Format format, const QList<Tag>& tags)
{
    if (QDir().mkpath(QFileInfo(path).path()) && writePicture(path, format, tags))
        return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int number = 101;
    for (const Outing& outing : outings) {
        const Kit& kit = kits[outing.kit];
        for (int n = 0; n < int(outing.focals.size()); ++n) {
            const QString name = QString::fromLatin1(kit.name)
                                     .arg(QString::fromLatin1(outing.folder))
                                     .arg(number++, 4, 10, QLatin1Char('0'));
            if (!write(folder.filePath(name), kit.format, pictureTags(outing, kit, n)))
                return 1;
        }
    }
    return write(folder.filePath(QStringLiteral("2023/scans/scan.tif")), Format::Tiff, scanTags())
               ? 0
               : 1;
}
