// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_INSIGHTS_H
#define LENSTALLY_INSIGHTS_H

// Answers drawn from the counted pictures: which range of 35 mm focal lengths holds most of
// them, and how each lens is used. Pure functions over one reading per picture, so that
// any subset of the pictures can be asked about.

#include "core/count/tally.h"
#include "core/read/lensrange.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// One counted picture as the insights see it, values in tenths as the tables key them.
struct InsightReading
{
    qint64 focalLength = 0;     // the Focal Length table's key
    qint64 focalLength35mm = 0; // the 35 mm table's key; 0 is its "Unknown" row
    qint64 aperture = 0;        // the Aperture table's key
    qint64 iso = 0;             // the ISO table's key; 0 unknown or not tracked
    qint64 exposureTime = 0;    // the Exposure Time table's key (microseconds); 0 so too
    QString lens;               // the Lens table's label
    LensRange lensRange;        // the lens's own range as the picture states it
    float maxAperture = 0;      // the picture's largest aperture as it states it; 0 none
    qint8 rating = 0;           // -1 rejected, 0 not rated, 1 to 5 stars
    qint8 pick = 0;             // Lightroom's flag: 1 picked, -1 rejected, 0 neither
};

// What the insights read of a counted picture beside the tables' values.
struct LensFacts
{
    LensRange range;
    float maxAperture = 0;
    qint8 rating = 0;
    qint8 pick = 0;
};

// The narrowest range of 35 mm values holding a share of the pictures; tenths of a mm.
struct CoverageRange
{
    int share = 0; // 50, 80 or 95
    qint64 from = 0;
    qint64 to = 0;
};

// How one lens was used; focal lengths and f-numbers in tenths, shares in percent.
struct LensUsage
{
    QString label;
    int count = 0;
    float percent = 0;   // of all readings, as the Lens table computes it
    LensRange range;     // the range most of its pictures give; unknown when none gives one
    qint64 shortest = 0; // as used, of the known focal lengths; 0 for none
    qint64 longest = 0;
    std::optional<float> atShortEnd; // within 2 % of the range's ends; zooms of known range
    std::optional<float> atLongEnd;
    std::optional<qint64> favourite;     // the most used focal length, ends included
    std::optional<qint64> favourite35mm; // most common known 35 mm value at favourite
    qint64 widest = 0;                   // the smallest known f-number used; 0 for none
    std::optional<float> wideOpen;       // share wide open; none without a known largest aperture
    std::optional<float> keepers;        // share of keepers; none when no picture is rated
};

struct Insights
{
    std::vector<CoverageRange> coverage; // empty without a known 35 mm value
    std::vector<LensUsage> lenses;       // in the order of the Lens table by share
    int without35mm = 0;                 // pictures without a 35 mm value
    int implausible35mm = 0;             // pictures whose 35 mm value is left out as implausible
    // The 35 mm keys that only implausible values have, ascending: off the charts' scale.
    std::vector<qint64> implausible35mmKeys;
    bool rated = false; // some picture carries a rating or a pick
};

// A keeper: rated at least keeperRating stars, or picked in Lightroom whatever its stars.
bool isKeeper(int rating, int pick, int keeperRating);

// True when a 35 mm value is more than twelve times or less than half the focal length
// (keys in tenths; never for an unknown one).
bool implausible35mm(qint64 focalLength, qint64 focalLength35mm);

// The shares coverage is computed for, in percent.
constexpr int coverageShares[] = {50, 80, 95};

// For each share p: the range [a, b] of occurring known 35 mm values holding at least
// ceil(p x N / 100) of the N readings with a plausible one, with the smallest b / a, ties to the
// smaller a; empty when N is 0.
std::vector<CoverageRange> focalCoverage(const std::vector<InsightReading>& readings);

// One entry per lens label, most pictures first, equal counts in order of first reading;
// keepers as isKeeper judges them at keeperRating.
std::vector<LensUsage> lensUsage(const std::vector<InsightReading>& readings, int keeperRating = 1);

// The largest aperture at a picture's focal length (a key in tenths): its own stated one
// where given, else its lens's range interpolated there; 0 unknown.
double largestApertureOf(float maxAperture, qint64 focalLength, const LensRange& lensRange);

// The keys a kind's chart leaves off its scale: the 35 mm values only implausible pictures
// have; none for the other kinds.
std::vector<qint64> keysOffTheScale(StatKind kind, const Insights& insights);

// Coverage, lens usage and the pictures left out of the coverage.
Insights computeInsights(const std::vector<InsightReading>& readings, int keeperRating = 1);

// The readings of the tables' counted values (places in the order added; all when places
// is null), from the row each value went to, with each picture's lens facts where given
// (one per counted picture); empty unless the Focal Length, 35 mm, Aperture and Lens
// tables track their values (ISO and exposure time are read where those tables do).
std::vector<InsightReading> trackedReadings(const ConstTableSet& tables,
                                            const std::vector<int>* places = nullptr,
                                            const std::vector<LensFacts>* facts = nullptr);
// The same, of tables still being filled.
std::vector<InsightReading> trackedReadings(const TableSet& tables,
                                            const std::vector<int>* places = nullptr,
                                            const std::vector<LensFacts>* facts = nullptr);

// "24-105 mm", or "50 mm" when both ends are one value; tenths as the tables label them.
QString focalRangeText(qint64 from, qint64 to);

// "80 % of pictures: 24-105 mm (35 mm equivalent)".
QString coverageLine(const CoverageRange& range);

// What the coverage leaves out: "6 pictures without a 35 mm value are not included", "2
// pictures with an implausible 35 mm value are not included"; a line only where some are.
QStringList coverageNotes(const Insights& insights);

// The source's name as the exports write it: "lens tags", "maker note" or "name"; "" for
// unknown.
QString lensRangeSourceText(LensRangeSource source);

// "24-105mm f/4" with its source's name in brackets; "" for an unknown range.
QString lensRangeText(const LensRange& range);

// The lens usage table's column headings, and one lens's cells in that order: label,
// pictures, %, lens range, focal lengths, short end, long end, favourite, widest, wide
// open, and with keepers the keepers; an empty cell where the value is empty.
QStringList lensUsageHeadings(bool keepers = false);
QStringList lensUsageCells(const LensUsage& lens, bool keepers = false);

#endif
