// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_LENSRANGE_H
#define LENSTALLY_LENSRANGE_H

// A lens's own focal range and largest apertures, as a picture or a lens name states them,
// and what they say about one picture's f-number: pure arithmetic and text, no library calls.

#include <QString>
#include <QtGlobal>

// Where a lens range came from, in the order the sources are tried.
enum class LensRangeSource : quint8
{
    Unknown,
    LensTags,  // Exif LensSpecification or DNG LensInfo
    MakerNote, // the maker notes' lens record, with the maker-notes option
    Name,      // the lens name as photographers write it
};

// Focal lengths in mm, f-numbers; an aperture of 0 is not stated.
struct LensRange
{
    float from = 0;
    float to = 0;
    float apertureAtShort = 0;
    float apertureAtLong = 0;
    LensRangeSource source = LensRangeSource::Unknown;

    bool known() const { return source != LensRangeSource::Unknown; }
    bool isPrime() const { return from == to; }
    bool hasApertures() const { return apertureAtShort > 0 && apertureAtLong > 0; }
    bool operator==(const LensRange& o) const
    {
        return from == o.from && to == o.to && apertureAtShort == o.apertureAtShort &&
               apertureAtLong == o.apertureAtLong && source == o.source;
    }
    bool operator!=(const LensRange& o) const { return !(*this == o); }
};

// A range from recorded numbers: unknown unless 0 < from <= to and each aperture is 0.7 or
// more (an aperture of 0 is unknown too where requireApertures, else not stated).
LensRange recordedLensRange(double from, double to, double atShort, double atLong,
                            LensRangeSource source, bool requireApertures);

// The range and largest apertures a lens name states as photographers write them
// ("EF-S18-55mm f/3.5-5.6 IS II", "XF18-55mmF2.8-4", "70-200/2.8", "LUMIX G 25/F1.7",
// "Summicron-M 1:2/35", "24-70 f/2.8"), source Name; unknown where it states none or an
// impossible one.
LensRange lensRangeFromName(const QString& text);

// The range a picture's lens has from its lens tags (recorded) and its name: the recorded
// one, unless the name states one focal length and aperture inside it (a phone records the
// range of all its cameras); else the name; else unknown.
LensRange pictureLensRange(const LensRange& recorded, const LensRange& name);

// first, with next's apertures where first states none and next states the same range.
LensRange withAperturesOf(LensRange first, const LensRange& next);

// The largest aperture (smallest f-number) of the range's lens at a focal length, linear
// in log f-number over log focal length between its ends (clamped to them); 0 unknown.
double largestApertureAt(const LensRange& range, double focalLength);

// The f-number a MaxApertureValue (APEX) states; 0 where it states none (0 or below, or
// beyond f/128).
float apertureFromApex(float apex);

// True when fNumber is within 1/6 stop of the largest aperture (both > 0).
bool isWideOpen(double fNumber, double largestAperture);

#endif
