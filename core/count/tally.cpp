// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/tally.h"

#include "core/count/countingoptions.h"
#include "core/count/ifilter.h"
#include "core/count/stattable.h"

// Unreadable readings skip the filters. Otherwise the first filter that refuses ends the loop, and
// the rest are not asked.
PictureOutcome judgeReading(const PictureReading& reading, const QVector<IFilter*>& filters,
                            PictureValues* values)
{
    if (reading.outcome != PictureOutcome::Unreadable) {
        for (IFilter* filter : filters) {
            if (!filter->accepts(reading)) {
                // Refused before its values would have been read: only what was said so far.
                PictureValues refused;
                refused.make = reading.values.make;
                refused.model = reading.values.model;
                // mid() stops at the list's end. So with openingMessages at 5 but only 3 messages,
                // 3 are kept and messagesLeftOut is 2.
                refused.messages = reading.values.messages.mid(0, reading.openingMessages);
                refused.messagesLeftOut = reading.openingMessages - int(refused.messages.size());
                *values = std::move(refused);
                return PictureOutcome::Filtered;
            }
        }
    }
    *values = ratedValues(reading);
    return reading.outcome;
}

// Pictures that are filtered, unreadable or otherwise outside Counted and Unusable are returned
// untouched.
PictureOutcome applyValueRules(PictureOutcome outcome, const ValueRules& rules,
                               PictureValues* values)
{
    if (outcome != PictureOutcome::Counted && outcome != PictureOutcome::Unusable)
        return outcome;
    PictureValues& v = *values;
    const MakerNoteValues& m = v.makerNotes;
    if (rules.makerNotes) {
        // The maker notes replace the focal length only when the Exif value is missing and theirs
        // is present. Their 35 mm value comes along too, unless the Exif 35 mm came from a tag. A
        // positive maker-note 35 mm is marked as from the crop factor.
        if (!hasFocalLength(v.focalLength) && hasFocalLength(m.focalLength)) {
            v.focalLength = m.focalLength;
            if (v.focal35From != Focal35From::Tag) {
                v.focalLength35mm = m.focalLength35mm;
                v.focal35From =
                    m.focalLength35mm > 0.0f ? Focal35From::CropFactor : Focal35From::None;
                v.focalPlane35mm = m.focalPlane35mm;
            }
        }
        // The aperture, ISO and exposure time are each filled on their own, only where the Exif
        // value is missing.
        if (!hasAperture(v.aperture))
            v.aperture = m.aperture;
        if (!hasIso(v.iso))
            v.iso = m.iso;
        if (!hasExposureTime(v.exposureTime))
            v.exposureTime = m.exposureTime;
        // The range is recomputed after the values change, always allowing maker notes, since this
        // branch only runs with that option.
        v.lensRange = countedLensRange(v, true);
    }
    // Only the values it counts with: maker-note ones count with that option alone.
    const bool anyValue = hasFocalLength(v.focalLength) || hasAperture(v.aperture) ||
                          hasIso(v.iso) || hasExposureTime(v.exposureTime);
    // An Unusable picture becomes Counted here when it is usable after the fill, or when
    // countIncomplete is set and one value exists.
    if (isUsable(v) || (rules.countIncomplete && anyValue))
        return PictureOutcome::Counted;
    // Read in case an option counts the picture; without one it has none of them.
    v.lens.clear();
    v.dateText.clear();
    v.focalPlane35mm = 0.0f;
    v.lensRange = LensRange();
    v.maxAperture = 0.0f;
    return PictureOutcome::Unusable;
}

// The picture's own range is kept when maker notes are off, when lens tags gave the range, or when
// the maker notes know none. Otherwise the maker-note range is combined with the picture's through
// withAperturesOf.
LensRange countedLensRange(const PictureValues& v, bool makerNotes)
{
    if (!makerNotes || v.lensRange.source == LensRangeSource::LensTags ||
        !v.makerNotes.lensRange.known())
        return v.lensRange;
    return withAperturesOf(v.makerNotes.lensRange, v.lensRange);
}

PictureOutcome analyseFile(const QString& path, const QVector<IFilter*>& filters,
                           PictureValues* values)
{
    return judgeReading(readFile(path), filters, values);
}

PictureOutcome analyseBuffer(const unsigned char* data, std::size_t size,
                             const QVector<IFilter*>& filters, PictureValues* values)
{
    return judgeReading(readBuffer(data, size), filters, values);
}

QString weekdayName(int weekday)
{
    static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    // 1 maps to names[0]. Values outside 1–7, including 0, give "".
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(names[weekday - 1]) : QString();
}

QString monthName(int month)
{
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

// "2024:05:01 10:00:00" gives 2024. "20a4", a text under four characters, or a year outside the
// plausible bounds gives 0.
int yearOf(const QString& dateText)
{
    if (dateText.size() < 4)
        return 0;
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        const QChar c = dateText[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // Subtracting '0' turns the digit character into its value.
        year = year * 10 + (c.unicode() - '0');
    }
    return year >= firstPlausibleYear && year <= lastPlausibleYear ? year : 0;
}

// The pointers are copied one for one, so a null entry stays null.
ConstTableSet readOnly(const TableSet& tables)
{
    ConstTableSet read{};
    for (size_t kind = 0; kind < tables.size(); ++kind)
        read[kind] = tables[kind];
    return read;
}

QString cameraText(const QString& make, const QString& model)
{
    return make + QStringLiteral(" - ") + model;
}

void addToTables(const PictureValues& v, const TableSet& tables)
{
    const auto addOrUnknown = [](StatTable* t, bool known, float value) {
        if (known)
            t->addNumber(value);
        else
            t->addUnknown();
    };
    if (StatTable* t = tables[FocalLength])
        addOrUnknown(t, hasFocalLength(v.focalLength), v.focalLength);
    // This table counts even a 0 with addNumber, and its kind shows the row "0" as "Unknown".
    if (StatTable* t = tables[FocalLength35mm])
        t->addNumber(v.focalLength35mm);
    if (StatTable* t = tables[Aperture])
        addOrUnknown(t, hasAperture(v.aperture), v.aperture);
    if (StatTable* t = tables[Iso])
        addOrUnknown(t, hasIso(v.iso), v.iso);
    if (StatTable* t = tables[ExposureTime]) {
        if (hasExposureTime(v.exposureTime))
            t->addExposureTime(v.exposureTime);
        else
            t->addUnknown();
    }
    if (StatTable* t = tables[Camera])
        t->addText(cameraText(v.make, v.model));
    if (StatTable* t = tables[Lens])
        t->addText(v.lens);
    if (StatTable* t = tables[Year]) {
        const int year = yearOf(v.dateText);
        // An unknown year is keyed 0 and labelled "Unknown". It sorts before every year, and its
        // CSV Number is blank.
        t->addKeyed(year, year ? QString::number(year) : QStringLiteral("Unknown"));
    }
    if (StatTable* t = tables[Rating])
        t->addKeyed(v.rating, ratingLabel(v.rating));
    // Returns early so the date is parsed only when a time table is filled.
    if (!tables[Hour] && !tables[Weekday] && !tables[Month])
        return;
    const TakenTime when = takenTime(v.dateText);
    const QString unknown = QStringLiteral("Unknown");
    if (StatTable* t = tables[Hour]) {
        // Keys are the hour plus one: hour 7 becomes key 8, labelled "07" by zero-padding, and
        // hour 0 gets key 1, not the unknown row's key 0.
        t->addKeyed(when.hour + 1,
                    when.hour < 0 ? unknown
                                  : QStringLiteral("%1").arg(when.hour, 2, 10, QLatin1Char('0')));
    }
    // A weekday or month of 0 is keyed 0 and labelled "Unknown".
    if (StatTable* t = tables[Weekday])
        t->addKeyed(when.weekday, when.weekday ? weekdayName(when.weekday) : unknown);
    if (StatTable* t = tables[Month])
        t->addKeyed(when.month, when.month ? monthName(when.month) : unknown);
}
