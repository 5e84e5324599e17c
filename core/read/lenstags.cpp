// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/lenstags.h"

#include "core/read/lensname.h"
#include "core/read/lensrange.h"
#include "core/read/picturereading.h"
#include "core/read/tagsource.h"

#include <cmath>

namespace {

// The lens's focal range and f-numbers as recorded in the first tag that holds a valid
// range, as lensRangeLabel writes them; "" when none does.
QString recordedLensRange(TagSource& data)
{
    // Shortest and longest focal length, then the widest f-number at each.
    for (const char* key :
         {"Exif.Photo.LensSpecification", "Exif.Image.LensInfo", "Exif.Nikon3.Lens"}) {
        float n[4] = {0, 0, 0, 0};
        if (data.readNumbers(key, n, 4) >= 2) {
            const QString label =
                lensRangeLabel(double(n[0]), double(n[1]), double(n[2]), double(n[3]));
            if (!label.isEmpty())
                return label;
        }
    }
    // Canon: longest, shortest, and the units per millimetre they are given in.
    float c[3] = {0, 0, 0};
    if (data.readNumbers("Exif.CanonCs.Lens", c, 3) == 3 && c[2] > 0)
        return lensRangeLabel(double(c[1]) / double(c[2]), double(c[0]) / double(c[2]), 0, 0);
    return QString();
}

// The maker notes' record of the lens's range (Nikon's lens record, Canon's shortest and
// longest focal length, Olympus's equipment record); unknown when none holds a valid one.
LensRange makerNoteLensRange(TagSource& data)
{
    float n[4] = {0, 0, 0, 0};
    if (data.readNumbers("Exif.Nikon3.Lens", n, 4) == 4) {
        const LensRange range = recordedLensRange(double(n[0]), double(n[1]), double(n[2]),
                                                  double(n[3]), LensRangeSource::MakerNote, false);
        if (range.known())
            return range;
    }
    // Canon: longest, shortest, and the units per millimetre they are given in.
    if (data.readNumbers("Exif.CanonCs.Lens", n, 3) == 3 && n[2] > 0)
        return recordedLensRange(double(n[1]) / double(n[2]), double(n[0]) / double(n[2]), 0, 0,
                                 LensRangeSource::MakerNote, false);
    // Olympus: millimetres, and apertures as 512 units per doubling of the f-number.
    const float from = data.readNumber("Exif.OlympusEq.MinFocalLength");
    if (from > 0.0f) {
        const auto aperture = [&data](const char* key) {
            const float raw = data.readNumber(key);
            return raw > 0.0f ? std::exp2(double(raw) / 512.0) : 0.0;
        };
        return recordedLensRange(
            double(from), double(data.readNumber("Exif.OlympusEq.MaxFocalLength")),
            aperture("Exif.OlympusEq.MaxApertureAtMinFocal"),
            aperture("Exif.OlympusEq.MaxApertureAtMaxFocal"), LensRangeSource::MakerNote, false);
    }
    return LensRange();
}

} // namespace

QString readLens(TagSource& data, float focalLength)
{
    QString lensModel;
    data.readText("Exif.Photo.LensModel", &lensModel);
    lensModel = lensModel.trimmed();
    if (!lensModel.isEmpty())
        return lensModel;
    // The further sources only where the one before says nothing.
    const QString named = lensText(QString(), data.makerNoteLens(), focalLength);
    if (named != QLatin1String("Unknown"))
        return named;
    QString canonLens;
    data.readText("Exif.Canon.LensModel", &canonLens);
    return lensText(QString(), QString(), 0, canonLens, recordedLensRange(data));
}

void readLensRanges(TagSource& data, PictureValues* v)
{
    LensRange recorded;
    for (const char* key : {"Exif.Photo.LensSpecification", "Exif.Image.LensInfo"}) {
        float n[4] = {0, 0, 0, 0};
        if (data.readNumbers(key, n, 4) == 4)
            recorded = recordedLensRange(double(n[0]), double(n[1]), double(n[2]), double(n[3]),
                                         LensRangeSource::LensTags, true);
        if (recorded.known())
            break;
    }
    v->lensRange = pictureLensRange(recorded, lensRangeFromName(v->lens));
    if (!recorded.known())
        v->makerNotes.lensRange = makerNoteLensRange(data);
    v->maxAperture = apertureFromApex(data.readNumberIfPresent("Exif.Photo.MaxApertureValue"));
}
