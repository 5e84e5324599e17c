// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/picturereading.h"

#include "core/base/fsname.h"
#include "core/base/threadmemo.h"
#include "core/read/cropfactor.h"
#include "core/read/exifaccess.h"
#include "core/read/fastreader.h"
#include "core/read/lensname.h"
#include "core/read/lenstags.h"
#include "core/read/picturefile.h"
#include "core/read/picturesource.h"
#include "core/read/tagsource.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>

namespace {

// Exposure times below a nanosecond are no camera's: treat them as absent.
constexpr float kShortestExposure = 1e-9f;
// The messages a reading keeps: enough to tell what is wrong with a file, where a damaged
// one may draw a thousand lines, each kept by the reading cache.
constexpr int kKeptMessages = 4;
constexpr int kKeptMessageBytes = 1024;

// The text cut to at most bytes of UTF-8, whole characters only, marked as cut.
QString cutText(const QString& text, int bytes)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray mark = QByteArrayLiteral("...");
    int size = std::max(bytes - int(mark.size()), 0);
    while (size > 0 && (utf8[size] & 0xC0) == 0x80) // a continuation byte: not a start
        --size;
    return QString::fromUtf8(utf8.left(size) + mark);
}

// The reading rules' tags from Exiv2's Exif data.
class ExifDataSource : public TagSource
{
public:
    explicit ExifDataSource(Exiv2::ExifData& data, Exiv2::Image* image = nullptr)
        : data(data), image(image)
    {
    }
    bool readText(const char* key, QString* text) override
    {
        return exif::readText(data, key, text);
    }
    float readNumber(const char* key) override { return exif::readNumber(data, key); }
    float readNumberIfPresent(const char* key) override
    {
        return exif::readNumberIfPresent(data, key);
    }
    int readNumbers(const char* key, float* numbers, int count) override
    {
        return exif::readNumbers(data, key, numbers, count);
    }
    QString makerNoteLens() override { return exif::makerNoteLens(data); }
    QString easyAccessPrint(exif::EasyValue value) override
    {
        return exif::easyAccessPrint(data, value);
    }
    bool xmpRating(QString* text) override { return image && exif::xmpRating(*image, text); }

private:
    Exiv2::ExifData& data;
    Exiv2::Image* image; // for its XMP; null where only Exif data is given
};

// The value the maker notes give through Exiv2's easy-access function, read from its
// printed text: the raw number of a maker-note tag is often a code (Canon's ISO 160 is
// ISO 100).
float makerNoteNumber(TagSource& data, exif::EasyValue value)
{
    return exif::saneNumber(printedNumber(data.easyAccessPrint(value)));
}

// Fills the maker-note values of those the Exif tags give none usable of.
void readMakerNoteValues(TagSource& data, PictureValues* v)
{
    MakerNoteValues& m = v->makerNotes;
    if (!hasFocalLength(v->focalLength))
        m.focalLength = makerNoteNumber(data, exif::EasyValue::FocalLength);
    if (!hasAperture(v->aperture))
        m.aperture = makerNoteNumber(data, exif::EasyValue::FNumber);
    if (!hasIso(v->iso))
        m.iso = makerNoteNumber(data, exif::EasyValue::IsoSpeed);
    if (!hasExposureTime(v->exposureTime)) {
        m.exposureTime = makerNoteNumber(data, exif::EasyValue::ExposureTime);
        if (m.exposureTime < kShortestExposure)
            m.exposureTime = 0.0f;
    }
}

// The picture's own rating: the embedded XMP's, else Exif's Rating in IFD0.
void readEmbeddedRating(TagSource& data, PictureValues* v)
{
    QString text;
    RatingRead read = ratingFromText(text, data.xmpRating(&text));
    v->ratingNote = read.note.isEmpty() ? QString() : QStringLiteral("XMP ") + read.note;
    v->ratingFrom = RatingFrom::Xmp;
    if (!read.found) {
        float number = 0;
        const bool present = data.readNumbers("Exif.Image.Rating", &number, 1) > 0;
        const bool whole = number == float(int(number));
        read =
            ratingFromText(whole ? QString::number(int(number)) : QString::number(number), present);
        if (!read.note.isEmpty())
            v->ratingNote += (v->ratingNote.isEmpty() ? QString() : QStringLiteral("; ")) +
                             QStringLiteral("Exif ") + read.note;
        v->ratingFrom = RatingFrom::Exif;
    }
    v->rating = qint8(read.found ? read.rating : 0);
    if (!read.found)
        v->ratingFrom = RatingFrom::None;
}

// Reads everything from the Exif data; openingMessages counts what messages held after
// the make and model were read.
PictureReading readExifCounting(TagSource& data, const QStringList* messages)
{
    PictureReading reading;
    PictureValues& v = reading.values;
    // Make and model belong to this picture alone: a tag that cannot be read is empty.
    reading.makeRead = data.readText("Exif.Image.Make", &reading.makeTag);
    reading.modelRead = data.readText("Exif.Image.Model", &reading.modelTag);
    nameCamera(&reading);
    reading.openingMessages = messages ? int(messages->size()) : 0;
    v.focalLength = data.readNumber("Exif.Photo.FocalLength");
    v.focalLength35mm = data.readNumberIfPresent("Exif.Photo.FocalLengthIn35mmFilm");
    v.focal35From = Focal35From::Tag;
    if (v.focalLength35mm < 1.0f) {
        v.focalLength35mm = cropFactor(v.make, v.model) * v.focalLength;
        v.focal35From = Focal35From::CropFactor;
    }
    v.aperture = data.readNumber("Exif.Photo.FNumber");
    v.iso = data.readNumber("Exif.Photo.ISOSpeedRatings");
    v.exposureTime = data.readNumber("Exif.Photo.ExposureTime");
    if (v.exposureTime < kShortestExposure)
        v.exposureTime = 0.0f;
    if (double(v.focalLength35mm) < 0.1) {
        v.focalLength35mm = 0.0f;
        v.focal35From = Focal35From::None;
    }
    readMakerNoteValues(data, &v);
    if (hasAnyValue(v)) {
        // What a picture that may be counted needs; the counting options decide later
        // whether one without all four values is.
        MakerNoteValues& m = v.makerNotes;
        const bool fromMakerNotes = !hasFocalLength(v.focalLength);
        const float focal = fromMakerNotes ? m.focalLength : v.focalLength;
        v.lens = readLens(data, focal);
        readLensRanges(data, &v);
        if (fromMakerNotes && hasFocalLength(m.focalLength) && v.focal35From != Focal35From::Tag) {
            m.focalLength35mm = cropFactor(v.make, v.model) * m.focalLength;
            if (double(m.focalLength35mm) < 0.1)
                m.focalLength35mm = 0.0f;
        }
        const bool planeForTag = !fromMakerNotes && v.focalLength35mm == 0.0f;
        const bool planeForMakerNotes = hasFocalLength(focal) && fromMakerNotes &&
                                        v.focal35From != Focal35From::Tag &&
                                        m.focalLength35mm == 0.0f;
        if (planeForTag || planeForMakerNotes) {
            FocalPlane plane;
            plane.xResolution = data.readNumberIfPresent("Exif.Photo.FocalPlaneXResolution");
            if (plane.xResolution > 0) {
                plane.yResolution = data.readNumberIfPresent("Exif.Photo.FocalPlaneYResolution");
                plane.unit = int(data.readNumberIfPresent("Exif.Photo.FocalPlaneResolutionUnit"));
                plane.width = data.readNumberIfPresent("Exif.Photo.PixelXDimension");
                plane.height = data.readNumberIfPresent("Exif.Photo.PixelYDimension");
                if (!(plane.width > 0 && plane.height > 0)) {
                    plane.width = data.readNumberIfPresent("Exif.Image.ImageWidth");
                    plane.height = data.readNumberIfPresent("Exif.Image.ImageLength");
                }
                (planeForTag ? v.focalPlane35mm : m.focalPlane35mm) = focalPlane35mm(focal, plane);
            }
        }
        for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized",
                                "Exif.Image.DateTime"}) {
            QString date;
            if (data.readText(key, &date) && !date.trimmed().isEmpty()) {
                v.dateText = date.trimmed();
                break;
            }
        }
    }

    readEmbeddedRating(data, &v);
    reading.outcome = isUsable(v) ? PictureOutcome::Counted : PictureOutcome::Unusable;
    return reading;
}

// Reads an opened image; messages is the capture's list, counted for the opening ones.
PictureReading readImage(Exiv2::Image* image, const QStringList* messages)
{
    PictureReading reading;
    if (image) {
        try {
            ExifDataSource tags(exif::exifData(*image), image);
            reading = readExifCounting(tags, messages);
        } catch (...) {
            // Anything outside the per-tag guards (allocation failure, a library fault):
            // the file still counts as processed, and adds nothing.
            reading = PictureReading();
        }
    }
    if (reading.outcome == PictureOutcome::Unreadable)
        reading.openingMessages = messages ? int(messages->size()) : 0;
    return reading;
}

} // namespace

void nameCamera(PictureReading* reading)
{
    reading->values.make = reading->makeRead ? reading->makeTag.trimmed() : QString();
    reading->values.model =
        reading->makeRead && reading->modelRead ? reading->modelTag.trimmed() : QString();
}

PictureReading readExif(Exiv2::ExifData& data)
{
    try {
        ExifDataSource tags(data);
        return readExifCounting(tags, nullptr);
    } catch (...) {
        return PictureReading();
    }
}

PictureReading readBuffer(const unsigned char* data, std::size_t size)
{
    exif::ImagePtr image = exif::openBuffer(data, size);
    PictureReading reading = readImage(image.get(), nullptr);
    reading.openingMessages = 0;
    return reading;
}

namespace {

template <typename Open> PictureReading readOpened(Open open)
{
    QStringList messages;
    PictureReading reading;
    exif::readAlone([&] {
        messages.clear();
        const exif::MessageCapture capture(&messages);
        exif::ImagePtr image = open();
        reading = readImage(image.get(), &messages);
        image.reset(); // its destructor may still talk
    });
    reading.values.messages = std::move(messages);
    keepFirstMessages(&reading.values);
    return reading;
}

// True for the errors of a network share that dropped out or stopped answering.
bool shareFailed(int error)
{
    switch (error) {
    case EIO:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
    case ESTALE:
        return true;
    default:
        return false;
    }
}

// A file that could not be opened or read (no permission, gone meanwhile, a share that
// dropped out) may be readable next time, unlike one that is no picture; a failed read
// says why, and so does an open that failed on a share.
PictureReading unopened(const picturefile::Picture& picture)
{
    PictureReading reading;
    reading.unopened = true;
    if (picture.state != picturefile::Picture::Unopened || shareFailed(picture.error))
        reading.values.messages.append(
            QStringLiteral("Could not read the file: %1").arg(qt_error_string(picture.error)));
    return reading;
}

} // namespace

PictureReading readTags(TagSource& tags)
{
    return readExifCounting(tags, nullptr);
}

PictureReading readFile(const QString& path)
{
    try {
        // One open, one stat, one read of the head; more only where a format needs it.
        picturefile::Picture picture(fsname::encode(path), picturefile::kHead);
        return readPicture(picture);
    } catch (...) {
        return PictureReading(); // out of memory before the file was read
    }
}

PictureReading readFileIn(const picturefile::Folder& folder, QStringView name)
{
    // The head's buffer, kept for the thread's next file once nothing holds it: one
    // allocation of 64 KiB a thread, not one a file.
    thread_local QByteArray room;
    try {
        picturefile::Picture picture(folder, fsname::encode(name), picturefile::kHead,
                                     std::move(room));
        PictureReading reading = readPicture(picture);
        if (picture.head.isDetached())
            room = std::move(picture.head);
        return reading;
    } catch (...) {
        return PictureReading();
    }
}

PictureReading readPicture(picturefile::Picture& picture)
{
    try {
        if (picture.state == picturefile::Picture::NotPicture)
            return PictureReading();
        if (picture.state != picturefile::Picture::Ready)
            return unopened(picture);
        PictureReading fast;
        if (fastread::enabled() && fastread::readPicture(picture, &fast))
            return fast;
        const auto source = exif::chooseSource(&picture);
        if (source->refused() && picture.error != 0)
            return unopened(picture);
        return readOpened([&source] { return exif::openSource(source); });
    } catch (...) {
        return PictureReading(); // out of memory before Exiv2 was reached
    }
}

PictureReading readFileWhole(const QString& path)
{
    PictureReading reading = readOpened([&path] { return exif::openWholeFile(path); });
    reading.unopened =
        reading.outcome == PictureOutcome::Unreadable &&
        picturefile::Picture(fsname::encode(path), 0).state == picturefile::Picture::Unopened;
    return reading;
}

void keepFirstMessages(PictureValues* values)
{
    QStringList& messages = values->messages;
    int room = kKeptMessageBytes;
    int kept = 0;
    for (; kept < std::min(int(messages.size()), kKeptMessages); ++kept) {
        const int size = int(messages[kept].toUtf8().size());
        if (size <= room) {
            room -= size;
            continue;
        }
        // The first one is cut rather than left out: a file that drew messages shows one.
        if (kept == 0)
            messages[kept++] = cutText(messages[0], room);
        break;
    }
    values->messagesLeftOut += int(messages.size()) - kept;
    messages.erase(messages.begin() + kept, messages.end());
}

QStringList messageLines(const PictureValues& values)
{
    QStringList lines = values.messages;
    if (values.messagesLeftOut == 1)
        lines.append(QStringLiteral("... and 1 more message"));
    else if (values.messagesLeftOut > 1)
        lines.append(QStringLiteral("... and %1 more messages").arg(values.messagesLeftOut));
    return lines;
}

PictureValues ratedValues(const PictureReading& reading)
{
    PictureValues values = reading.values;
    const RatingRead& side = reading.sidecar.read;
    if (side.found) {
        values.rating = qint8(side.rating);
        values.ratingFrom = reading.sidecar.from;
    }
    if (!side.note.isEmpty())
        values.ratingNote = values.ratingNote.isEmpty()
                                ? side.note
                                : side.note + QStringLiteral("; ") + values.ratingNote;
    return values;
}

bool isUsable(const PictureValues& v)
{
    return double(v.focalLength) > 0.1 && double(v.aperture) > 0.1 && v.iso > 0.0f &&
           v.exposureTime > 0.0f;
}

bool hasAnyValue(const PictureValues& v)
{
    const MakerNoteValues& m = v.makerNotes;
    return hasFocalLength(v.focalLength) || hasAperture(v.aperture) || hasIso(v.iso) ||
           hasExposureTime(v.exposureTime) || hasFocalLength(m.focalLength) ||
           hasAperture(m.aperture) || hasIso(m.iso) || hasExposureTime(m.exposureTime);
}

QString lensText(const QString& lensModel, const QString& makerNoteLens, float focalLength,
                 const QString& canonLensModel, const QString& rangeLabel)
{
    const QString model = lensModel.trimmed();
    if (!model.isEmpty())
        return model;
    static const QRegularExpression number(QStringLiteral("^\\(?[-+]?\\d+(\\.\\d+)?\\)?$"));
    thread_local ThreadMemo<QString, bool> bareNumbers(1024); // a library has few lenses
    const QString noted = makerNoteLens.trimmed();
    if (!(noted.isEmpty() || noted == QLatin1String("n/a") ||
          noted.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0 ||
          bareNumbers.get(noted, [&noted] { return number.match(noted).hasMatch(); })) &&
        lensFitsFocalLength(noted, focalLength))
        return noted;
    const QString canon = canonLensModel.trimmed();
    if (!canon.isEmpty())
        return canon;
    if (!rangeLabel.isEmpty())
        return rangeLabel;
    return QStringLiteral("Unknown");
}
