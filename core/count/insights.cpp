// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/insights.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"
#include "core/read/lensname.h"

#include <QHash>

#include <algorithm>

namespace {

// A share of a part in a whole, as the tables compute it.
float shareOf(int part, int whole)
{
    // Widens to qint64 so that part * 100 cannot overflow int; 3 of 8 gives 37.5, and a whole of 0
    // gives 0 rather than dividing by zero.
    return whole > 0 ? float(double(qint64(part) * 100) / double(whole)) : 0.0f;
}

// The value occurring most often, ties to the smallest; none for no values. Sorts them.
std::optional<qint64> mostCommon(std::vector<qint64>& values)
{
    // Sorting in place reorders the caller's vector. For {50, 24, 50, 24, 35}, the sorted runs are
    // 24×2, 35×1 and 50×2; the run of 50 is not strictly longer, so 24 wins.
    std::sort(values.begin(), values.end());
    std::optional<qint64> best;
    size_t bestRun = 0;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j < values.size() && values[j] == values[i])
            ++j;
        // Ascending values: strictly longer keeps the smaller on a tie.
        if (j - i > bestRun) {
            best = values[i];
            bestRun = j - i;
        }
        i = j;
    }
    return best;
}

QString millimetres(qint64 tenths)
{
    return tenthsLabel(tenths) + QStringLiteral(" mm");
}

// One lens's readings, walked through their indexes into all the readings: grouping
// indexes rather than copies keeps the grouping at four bytes a picture.
class NumbersIt
{
public:
    // Dereferencing goes through an index into all, so each lens's readings are walked in place;
    // the difference of two iterators is the number of readings between them.
    NumbersIt(const InsightReading* all, const quint32* at) : all(all), at(at) {}
    const InsightReading* operator->() const { return all + *at; }
    NumbersIt& operator++()
    {
        ++at;
        return *this;
    }
    bool operator!=(const NumbersIt& o) const { return at != o.at; }
    std::ptrdiff_t operator-(const NumbersIt& o) const { return at - o.at; }

private:
    const InsightReading* all;
    const quint32* at;
};

// The known range most of the pictures give, ties to the first given; unknown for none.
LensRange commonRange(NumbersIt own, NumbersIt end)
{
    // Holds pointers to ranges inside the readings, each with its count. Only strictly larger
    // counts replace the best, so on a tie the range seen first is returned.
    std::vector<std::pair<const LensRange*, int>> seen;
    for (auto r = own; r != end; ++r) {
        if (!r->lensRange.known())
            continue;
        auto it = std::find_if(seen.begin(), seen.end(),
                               [&](const auto& s) { return *s.first == r->lensRange; });
        if (it == seen.end())
            seen.emplace_back(&r->lensRange, 1);
        else
            ++it->second;
    }
    const LensRange* best = nullptr;
    int bestCount = 0;
    for (const auto& [range, count] : seen) {
        if (count > bestCount) {
            best = range;
            bestCount = count;
        }
    }
    return best ? *best : LensRange();
}

// One lens's usage over its pictures' numbers, label and shares of all aside.
LensUsage usageOf(NumbersIt own, NumbersIt end, int keeperRating)
{
    LensUsage u;
    const int count = int(end - own);
    u.range = commonRange(own, end);
    // Key 0 is an unknown value: never the shortest focal length or the widest f-number.
    const auto fold = [](qint64& smallest, qint64 value) {
        if (value > 0 && (smallest == 0 || value < smallest))
            smallest = value;
    };
    for (auto r = own; r != end; ++r) {
        fold(u.shortest, r->focalLength);
        // A plain maximum is enough here, because unknown keys are 0 and cannot exceed a known
        // one.
        u.longest = std::max(u.longest, r->focalLength);
        fold(u.widest, r->aperture);
    }
    // The ends of the lens's own range, in tenths, with 2 % either side.
    const double from = double(u.range.from) * 10, to = double(u.range.to) * 10;
    const bool zoom = u.range.known() && !u.range.isPrime();
    int atShort = 0, atLong = 0, wideOpen = 0, apertureKnown = 0, rated = 0, keepers = 0;
    std::vector<qint64> values;
    values.reserve(size_t(count));
    for (auto r = own; r != end; ++r) {
        const double focal = double(r->focalLength);
        atShort += std::abs(focal - from) <= 0.02 * from;
        atLong += std::abs(focal - to) <= 0.02 * to;
        // Uses the picture's stated largest aperture, or else the lens range interpolated at this
        // focal length; 0 when neither is known.
        const double largest = largestApertureOf(r->maxAperture, r->focalLength, u.range);
        apertureKnown += largest > 0;
        // The aperture key is in tenths, so dividing by 10 gives the f-number that isWideOpen
        // compares with the largest aperture.
        wideOpen += isWideOpen(double(r->aperture) / 10, largest);
        rated += r->rating != 0 || r->pick != 0;
        keepers += isKeeper(r->rating, r->pick, keeperRating);
        if (r->focalLength > 0)
            values.push_back(r->focalLength);
    }
    // Primes and unknown ranges keep both end shares empty, since the ends are only meaningful for
    // a zoom.
    if (zoom) {
        u.atShortEnd = shareOf(atShort, count);
        u.atLongEnd = shareOf(atLong, count);
    }
    // The share's denominator is all of the lens's pictures, but the share is given only when at
    // least one picture had a known largest aperture.
    if (apertureKnown > 0)
        u.wideOpen = shareOf(wideOpen, count);
    if (rated > 0)
        u.keepers = shareOf(keepers, count);
    u.favourite = mostCommon(values);
    // values is reused for the 35 mm values seen at the favourite focal length. Unknown 35 mm
    // values are skipped, so favourite35mm stays empty when none of those pictures has one.
    if (u.favourite) {
        values.clear();
        for (auto r = own; r != end; ++r) {
            if (r->focalLength == *u.favourite && r->focalLength35mm > 0)
                values.push_back(r->focalLength35mm);
        }
        u.favourite35mm = mostCommon(values);
    }
    return u;
}

} // namespace

// The stated aperture takes precedence. Otherwise the focal-length key in tenths is turned into
// millimetres for the range lookup.
double largestApertureOf(float maxAperture, qint64 focalLength, const LensRange& lensRange)
{
    return maxAperture > 0 ? double(maxAperture)
                           : largestApertureAt(lensRange, double(focalLength) / 10);
}

// For focal length 500 (50 mm), a 35 mm value above 6000 or below 250 is implausible; a 0 on
// either side never is.
bool implausible35mm(qint64 focalLength, qint64 focalLength35mm)
{
    return focalLength > 0 && focalLength35mm > 0 &&
           (focalLength35mm > 12 * focalLength || 2 * focalLength35mm < focalLength);
}

// Only known, plausible 35 mm values are kept and sorted; each share then takes the narrowest
// window of consecutive values that holds enough of them.
std::vector<CoverageRange> focalCoverage(const std::vector<InsightReading>& readings)
{
    std::vector<qint64> known;
    known.reserve(readings.size());
    for (const InsightReading& r : readings) {
        if (r.focalLength35mm > 0 && !implausible35mm(r.focalLength, r.focalLength35mm))
            known.push_back(r.focalLength35mm);
    }
    std::vector<CoverageRange> ranges;
    if (known.empty())
        return ranges;
    std::sort(known.begin(), known.end());
    const qint64 n = qint64(known.size());
    for (const int share : coverageShares) {
        // needed is the ceiling of share × n / 100: for n = 10, share 50 gives 5 and share 95
        // gives 10. It is never 0 and never larger than n, so the window always fits.
        const qint64 needed = (share * n + 99) / 100;
        // The narrowest window of `needed` sorted values; ratios compared crosswise, the
        // first found kept on a tie, which is the smaller start.
        size_t best = 0;
        // The loop starts at 1 because window 0 is the starting best. With keys above 0, b / a <
        // bestB / bestA is the same test as b × bestA < bestB × a, which avoids division; [350,
        // 700] (ratio 2) beats [240, 500] (ratio about 2.08).
        for (size_t i = 1; i + size_t(needed) <= known.size(); ++i) {
            const qint64 a = known[i], b = known[i + size_t(needed) - 1];
            const qint64 bestA = known[best], bestB = known[best + size_t(needed) - 1];
            if (b * bestA < bestB * a)
                best = i;
        }
        ranges.push_back({share, known[best], known[best + size_t(needed) - 1]});
    }
    return ranges;
}

bool isKeeper(int rating, int pick, int keeperRating)
{
    return rating >= keeperRating || pick > 0;
}

std::vector<LensUsage> lensUsage(const std::vector<InsightReading>& readings, int keeperRating)
{
    // Each reading's lens, lenses numbered in order of their first reading. Readings taken
    // from a table share their row's text, so a text already seen is found by its address
    // (with its length, as raw data may share one), which costs far less than its hash.
    QHash<QString, int> lensIndex;
    QHash<const QChar*, std::pair<qsizetype, int>> seen;
    std::vector<QString> labels;
    std::vector<int> lensOf(readings.size());
    std::vector<int> counts;
    for (size_t i = 0; i < readings.size(); ++i) {
        const QString& lens = readings[i].lens;
        const auto known = seen.constFind(lens.constData());
        int id;
        // A matching address alone is not enough: the stored length must match too before the
        // cached id is reused.
        if (known != seen.constEnd() && known->first == lens.size()) {
            id = known->second;
        } else {
            auto it = lensIndex.constFind(lens);
            if (it == lensIndex.constEnd()) {
                // Ids are handed out in order of first appearance, and labels and counts grow in
                // step, so an id indexes both.
                it = lensIndex.insert(lens, int(labels.size()));
                labels.push_back(lens);
                counts.push_back(0);
            }
            id = it.value();
            seen.insert(lens.constData(), {lens.size(), id});
        }
        lensOf[i] = id;
        ++counts[size_t(id)];
    }
    // The readings' indexes grouped by lens, each lens's in reading order.
    std::vector<size_t> start(labels.size() + 1, 0);
    for (size_t l = 0; l < labels.size(); ++l)
        start[l + 1] = start[l] + size_t(counts[l]);
    std::vector<quint32> grouped(readings.size());
    // next is each lens's write cursor. Placing indexes in ascending i keeps each lens's slice in
    // reading order, which commonRange's tie rule relies on.
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < readings.size(); ++i)
        grouped[next[size_t(lensOf[i])]++] = quint32(i);
    // Frees the per-reading ids once grouping is done, since only grouped is read from here on.
    lensOf = std::vector<int>();
    const int total = int(readings.size());
    std::vector<LensUsage> lenses;
    lenses.reserve(labels.size());
    for (size_t l = 0; l < labels.size(); ++l) {
        const NumbersIt own(readings.data(), grouped.data() + start[l]);
        const NumbersIt end(readings.data(), grouped.data() + start[l + 1]);
        LensUsage u = usageOf(own, end, keeperRating);
        u.label = labels[l];
        u.count = counts[l];
        // The share is taken over all readings, matching the Lens table.
        u.percent = shareOf(u.count, total);
        lenses.push_back(std::move(u));
    }
    // A stable sort leaves lenses with equal counts in the order of their first reading.
    std::stable_sort(lenses.begin(), lenses.end(),
                     [](const LensUsage& a, const LensUsage& b) { return a.count > b.count; });
    return lenses;
}

std::vector<qint64> keysOffTheScale(StatKind kind, const Insights& insights)
{
    return kind == FocalLength35mm ? insights.implausible35mmKeys : std::vector<qint64>();
}

Insights computeInsights(const std::vector<InsightReading>& readings, int keeperRating)
{
    // The counters start at zero and the key list empty; rated keeps its default false until the
    // loop sets it.
    Insights insights{focalCoverage(readings), lensUsage(readings, keeperRating), 0, 0, {}};
    std::vector<qint64> plausible;
    plausible.reserve(readings.size());
    for (const InsightReading& r : readings) {
        insights.without35mm += r.focalLength35mm <= 0;
        const bool implausible = implausible35mm(r.focalLength, r.focalLength35mm);
        insights.implausible35mm += implausible;
        (implausible ? insights.implausible35mmKeys : plausible).push_back(r.focalLength35mm);
        insights.rated = insights.rated || r.rating != 0 || r.pick != 0;
    }
    // A key one plausible picture has stays on the scale.
    std::vector<qint64>& keys = insights.implausible35mmKeys;
    // Dedupes the implausible keys and sorts the plausible ones for binary_search. A key such as
    // 7000 that a plausible picture also has is removed, so its bar stays on the chart.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::sort(plausible.begin(), plausible.end());
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&plausible](qint64 key) {
                                  return std::binary_search(plausible.begin(), plausible.end(),
                                                            key);
                              }),
               keys.end());
    return insights;
}

// Each table's valueRows gives, per counted value, the id of the row it went to. A reading is
// built by mapping that id to its row and taking the key or label, so all tables must list the
// same values in the same order.
std::vector<InsightReading> trackedReadings(const ConstTableSet& tables,
                                            const std::vector<int>* places,
                                            const std::vector<LensFacts>* facts)
{
    const StatTable* focal = tables[FocalLength];
    const StatTable* focal35 = tables[FocalLength35mm];
    const StatTable* aperture = tables[Aperture];
    const StatTable* lens = tables[Lens];
    std::vector<InsightReading> readings;
    if (!focal || !focal35 || !aperture || !lens)
        return readings;
    const size_t values = focal->valueRows().size();
    // All four tables must track as many values as the Focal Length table counted; any mismatch
    // returns no readings rather than pairing values wrongly.
    if (values != size_t(focal->total()) || focal35->valueRows().size() != values ||
        aperture->valueRows().size() != values || lens->valueRows().size() != values)
        return readings;
    // Rows by id: a sort moves rows, never their ids.
    const auto byId = [](const StatTable* table) {
        // Indexes rows by id, so a table sorted for display still resolves ids; this relies on ids
        // running from 0 to rowCount - 1.
        std::vector<const StatRow*> rows(table->rowCount());
        for (unsigned i = 0; i < table->rowCount(); ++i)
            rows[size_t(table->row(i)->id)] = table->row(i);
        return rows;
    };
    const std::vector<const StatRow*> focalRows = byId(focal), focal35Rows = byId(focal35),
                                      apertureRows = byId(aperture), lensRows = byId(lens);
    // ISO and exposure time only where those tables track their values too.
    const StatTable* iso = tables[Iso];
    const StatTable* exposure = tables[ExposureTime];
    // ISO and exposure time are optional: without both tables tracking the same number of values,
    // they stay 0 in every reading.
    const bool light = iso && exposure && iso->valueRows().size() == values &&
                       exposure->valueRows().size() == values;
    const std::vector<const StatRow*> isoRows = light ? byId(iso) : std::vector<const StatRow*>(),
                                      exposureRows =
                                          light ? byId(exposure) : std::vector<const StatRow*>();
    const auto reading = [&](size_t place) {
        InsightReading r;
        r.focalLength = focalRows[size_t(focal->valueRows()[place])]->key;
        r.focalLength35mm = focal35Rows[size_t(focal35->valueRows()[place])]->key;
        r.aperture = apertureRows[size_t(aperture->valueRows()[place])]->key;
        r.lens = lensRows[size_t(lens->valueRows()[place])]->label;
        if (light) {
            r.iso = isoRows[size_t(iso->valueRows()[place])]->key;
            r.exposureTime = exposureRows[size_t(exposure->valueRows()[place])]->key;
        }
        // Facts are used only when there is exactly one per tracked value; otherwise the range,
        // aperture, rating and pick keep their defaults.
        if (facts && facts->size() == values) {
            r.lensRange = (*facts)[place].range;
            r.maxAperture = (*facts)[place].maxAperture;
            r.rating = (*facts)[place].rating;
            r.pick = (*facts)[place].pick;
        }
        return r;
    };
    if (places) {
        readings.reserve(places->size());
        // Places outside the tracked values are skipped silently, so the result may be shorter
        // than places.
        for (const int place : *places) {
            if (place >= 0 && size_t(place) < values)
                readings.push_back(reading(size_t(place)));
        }
    } else {
        readings.reserve(values);
        for (size_t place = 0; place < values; ++place)
            readings.push_back(reading(place));
    }
    return readings;
}

std::vector<InsightReading> trackedReadings(const TableSet& tables, const std::vector<int>* places,
                                            const std::vector<LensFacts>* facts)
{
    // Reads the tables being filled through their read-only view, so both overloads share one
    // path.
    return trackedReadings(readOnly(tables), places, facts);
}

QString focalRangeText(qint64 from, qint64 to)
{
    // Equal ends give a single value, so 500 to 500 gives "50 mm" rather than "50-50 mm".
    if (from == to)
        return millimetres(from);
    return tenthsLabel(from) + QLatin1Char('-') + millimetres(to);
}

QString coverageLine(const CoverageRange& range)
{
    return QStringLiteral("%1 % of pictures: %2 (35 mm equivalent)")
        .arg(range.share)
        .arg(focalRangeText(range.from, range.to));
}

QStringList coverageNotes(const Insights& insights)
{
    QStringList notes;
    // A count of 1 takes the singular form, and 0 adds no line.
    const auto note = [&notes](int count, const char* what) {
        if (count == 1)
            notes << QStringLiteral("1 picture %1 is not included").arg(QLatin1String(what));
        else if (count > 1)
            notes << QStringLiteral("%1 pictures %2 are not included")
                         .arg(count)
                         .arg(QLatin1String(what));
    };
    note(insights.without35mm, "without a 35 mm value");
    note(insights.implausible35mm, "with an implausible 35 mm value");
    return notes;
}

QString lensRangeSourceText(LensRangeSource source)
{
    // Unknown, and any value the switch does not name, yields an empty string.
    switch (source) {
    case LensRangeSource::LensTags:
        return QStringLiteral("lens tags");
    case LensRangeSource::MakerNote:
        return QStringLiteral("maker note");
    case LensRangeSource::Name:
        return QStringLiteral("name");
    case LensRangeSource::Unknown:
        break;
    }
    return QString();
}

QString lensRangeText(const LensRange& range)
{
    if (!range.known())
        return QString();
    // The range ends and apertures are handed to lensRangeLabel as doubles, and the source's name
    // follows in brackets.
    return lensRangeLabel(double(range.from), double(range.to), double(range.apertureAtShort),
                          double(range.apertureAtLong)) +
           QStringLiteral(" (") + lensRangeSourceText(range.source) + QLatin1Char(')');
}

QStringList lensUsageHeadings(bool keepers)
{
    QStringList headings{QStringLiteral("Lens"),
                         QStringLiteral("Pictures"),
                         QStringLiteral("%"),
                         QStringLiteral("Lens range"),
                         QStringLiteral("Focal lengths"),
                         QStringLiteral("Short end %"),
                         QStringLiteral("Long end %"),
                         QStringLiteral("Favourite"),
                         QStringLiteral("Widest"),
                         QStringLiteral("Wide open %")};
    // The keepers column comes last, in the same place lensUsageCells appends its cell, so
    // headings and cells stay aligned.
    if (keepers)
        headings << QStringLiteral("Keepers %");
    return headings;
}

QStringList lensUsageCells(const LensUsage& lens, bool keepers)
{
    // An empty optional gives an empty cell rather than "0 %".
    const auto share = [](const std::optional<float>& value) {
        return value ? percentText(*value) : QString();
    };
    QString favourite;
    if (lens.favourite) {
        favourite = millimetres(*lens.favourite);
        // "58 mm (58 mm in 35 mm)" would say the same twice.
        if (lens.favourite35mm && *lens.favourite35mm != *lens.favourite)
            favourite += QStringLiteral(" (") + millimetres(*lens.favourite35mm) +
                         QStringLiteral(" in 35 mm)");
    }
    QStringList cells{lens.label,
                      QString::number(lens.count),
                      percentText(lens.percent),
                      lensRangeText(lens.range),
                      lens.longest > 0 ? focalRangeText(lens.shortest, lens.longest) : QString(),
                      share(lens.atShortEnd),
                      share(lens.atLongEnd),
                      favourite,
                      lens.widest > 0 ? QStringLiteral("f/") + tenthsLabel(lens.widest) : QString(),
                      share(lens.wideOpen)};
    if (keepers)
        cells << share(lens.keepers);
    return cells;
}
