// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalog/catalogvalues.h"

#include "core/read/cropfactor.h"

#include <QDate>

#include <cmath>

namespace {

// As the file reading: shorter times are no times.
constexpr double kShortestExposure = 1e-9;

// Non-finite values and those of a billion or more either way become 0, so the float never holds
// an overflow or NaN.
float finiteValue(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e9 ? float(value) : 0.0f;
}

} // namespace

double apexAperture(double av)
{
    // Av 5 gives 2^2.5, about f/5.66; an Av whose power overflows gives 0.
    const double f = std::exp2(av / 2.0);
    return std::isfinite(f) ? f : 0.0;
}

double apexExposureTime(double tv)
{
    const double t = std::exp2(-tv);
    // Tv 7 gives 1/128 s; a Tv above about 30 gives under a nanosecond and so 0.
    return std::isfinite(t) && t >= kShortestExposure ? t : 0.0;
}

QString dateFromIso(const QString& text)
{
    const QString t = text.trimmed();
    // At least "YYYY-MM-DD" with both dashes in place is needed; anything else gives "".
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return QString();
    QString date = t.left(10);
    date[4] = date[7] = QLatin1Char(':');
    // "2023-05-01T12:34:56.123+02:00" gives "2023:05:01 12:34:56", with fraction and zone dropped,
    // not applied; a bare date gets midnight.
    QString time = t.size() >= 19 ? t.mid(11, 8) : QStringLiteral("00:00:00");
    // Any other character, such as a '.' in "12.34.56", makes the whole text no date.
    for (const QChar c : date + time) {
        if (!c.isDigit() && c != QLatin1Char(':'))
            return QString();
    }
    return date + QLatin1Char(' ') + time;
}

QString dateFromMicroseconds(qint64 microseconds)
{
    if (microseconds <= 0)
        return QString();
    constexpr qint64 kDay = 86400LL * 1000000LL;
    // kDay plus 3,723,000,000 microseconds gives 0001:01:02 and 3723 seconds, "01:02:03".
    const QDate day = QDate(1, 1, 1).addDays(microseconds / kDay);
    const qint64 seconds = (microseconds % kDay) / 1000000;
    return day.toString(QStringLiteral("yyyy:MM:dd")) +
           QStringLiteral(" %1:%2:%3")
               .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
               .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

PictureReading catalogReading(const CatalogValues& c, bool* lacksValues)
{
    PictureReading reading;
    reading.makeTag = c.make;
    reading.modelTag = c.model;
    reading.makeRead = !c.make.isEmpty();
    reading.modelRead = !c.model.isEmpty();
    PictureValues& v = reading.values;
    // A catalog may name the model alone (Lightroom): it is kept all the same.
    v.make = c.make.trimmed();
    v.model = c.model.trimmed();
    v.focalLength = finiteValue(c.focalLength);
    v.aperture = finiteValue(c.aperture);
    v.iso = finiteValue(c.iso);
    v.exposureTime = c.exposureTime >= kShortestExposure ? finiteValue(c.exposureTime) : 0.0f;
    v.focalLength35mm = finiteValue(c.focalLength35mm);
    v.focal35From = Focal35From::Tag;
    // A catalog 35 mm value under 1 counts as none; one is made from the catalog's crop factor,
    // else the factor known for make and model: 50 mm at 1.5 gives 75.
    if (v.focalLength35mm < 1.0f) {
        const float crop =
            c.cropFactor > 0 ? finiteValue(c.cropFactor) : cropFactor(v.make, v.model);
        v.focalLength35mm = crop * v.focalLength;
        v.focal35From = Focal35From::CropFactor;
    }
    // A product under 0.1, as when no crop factor is known, or no usable focal length leaves no 35
    // mm value.
    if (double(v.focalLength35mm) < 0.1 || !hasFocalLength(v.focalLength)) {
        v.focalLength35mm = 0.0f;
        v.focal35From = Focal35From::None;
    }
    // Lens and date are kept only when hasAnyValue finds a value.
    if (hasAnyValue(v)) {
        v.lens = lensText(c.lens, QString());
        v.dateText = c.dateText;
    }
    // Out-of-range values are clamped: 7 stars become 5, a pick of -3 becomes -1.
    v.rating = qint8(qBound(-1, c.rating, 5));
    v.pick = qint8(qBound(-1, c.pick, 1));
    if (v.rating != 0 || v.pick != 0)
        v.ratingFrom = RatingFrom::Catalog;
    reading.outcome = isUsable(v) ? PictureOutcome::Counted : PictureOutcome::Unusable;
    *lacksValues = !isUsable(v) || v.focal35From == Focal35From::None || v.make.isEmpty() ||
                   v.lens == QLatin1String("Unknown") || v.dateText.isEmpty();
    return reading;
}

void fillFromFile(PictureReading* reading, const PictureReading& file)
{
    // An unreadable file changes nothing, not even the outcome.
    if (file.outcome == PictureOutcome::Unreadable)
        return;
    PictureValues& v = reading->values;
    const PictureValues& f = file.values;
    // Make, model and their tag flags are taken together, and only when the catalog has no make
    // but the file read one; a model the catalog gave alone is then replaced.
    if (v.make.isEmpty() && file.makeRead) {
        reading->makeTag = file.makeTag;
        reading->modelTag = file.modelTag;
        reading->makeRead = file.makeRead;
        reading->modelRead = file.modelRead;
        v.make = f.make;
        v.model = f.model;
    }
    if (!hasFocalLength(v.focalLength))
        v.focalLength = f.focalLength;
    // The file's 35 mm value comes with its source and focal plane value, so the three agree.
    if (v.focal35From == Focal35From::None) {
        v.focalLength35mm = f.focalLength35mm;
        v.focal35From = f.focal35From;
        v.focalPlane35mm = f.focalPlane35mm;
    }
    if (!hasAperture(v.aperture))
        v.aperture = f.aperture;
    if (!hasIso(v.iso))
        v.iso = f.iso;
    if (!hasExposureTime(v.exposureTime))
        v.exposureTime = f.exposureTime;
    if ((v.lens.isEmpty() || v.lens == QLatin1String("Unknown")) && !f.lens.isEmpty())
        v.lens = f.lens;
    if (v.dateText.isEmpty())
        v.dateText = f.dateText;
    // catalogReading sets none of these, so they are always taken from the file.
    v.makerNotes = f.makerNotes;
    v.messages = f.messages;
    v.messagesLeftOut = f.messagesLeftOut;
    reading->openingMessages = file.openingMessages;
    // Judged again, since filled values may make an unusable reading usable; rating and pick stay
    // as the catalog gave them.
    reading->outcome = isUsable(v) ? PictureOutcome::Counted : PictureOutcome::Unusable;
}
