// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/planner.h"

#include "core/read/lensname.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Keeps a number on its edge on the side the rule puts it, whatever floats make of it.
constexpr double kEdge = 1e-6;

// The median of values, which it sorts; none for none.
std::optional<double> median(std::vector<double>& values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // For four values, middle is 2 and the mean of values[1] and values[2] is returned; for three,
    // middle is 1, the single centre. Sorting first is why the vector is taken by non-const
    // reference.
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

// What every candidate reads of each picture beside its numbers: its lens (an index
// into the lens usage) and whether it was light-limited, wide open as its lens's insights
// decide. Worked out once for all candidates.
struct PictureFacts
{
    // One entry per reading: the index into the lens usage, or -1 when the reading's lens label
    // names none of them.
    std::vector<int> lensOf;
    // One entry per reading, 1 when the picture counts as light-limited; char rather than bool for
    // a plain byte per entry.
    std::vector<char> limited;
};

PictureFacts pictureFacts(const std::vector<InsightReading>& readings,
                          const std::vector<LensUsage>& lenses)
{
    // Label to index; a label that appears twice in lenses maps to its last index, since
    // QHash::insert replaces.
    QHash<QString, int> indexOf;
    for (size_t l = 0; l < lenses.size(); ++l)
        indexOf.insert(lenses[l].label, int(l));
    PictureFacts facts;
    facts.lensOf.resize(readings.size());
    facts.limited.resize(readings.size());
    // The previous reading's label and lookup result, reused while consecutive readings share one
    // string's data; the pointer stays valid because readings is const for the whole loop.
    const QString* lastLabel = nullptr;
    int last = -1;
    for (size_t i = 0; i < readings.size(); ++i) {
        const InsightReading& r = readings[i];
        // Readings of one row share its text: equal data, no hash.
        if (!lastLabel || !lastLabel->isSharedWith(r.lens))
            last = indexOf.value(r.lens, -1);
        lastLabel = &r.lens;
        facts.lensOf[i] = last;
        // A picture whose lens is not in the usage is judged against a default-constructed
        // LensRange.
        const LensRange range = last >= 0 ? lenses[size_t(last)].range : LensRange();
        const double largest = largestApertureOf(r.maxAperture, r.focalLength, range);
        // Apertures are stored in tenths, so 28 is passed as f/2.8.
        facts.limited[i] = isLightLimited(r, isWideOpen(double(r.aperture) / 10, largest));
    }
    return facts;
}

// Pictures judged and covered, of one library lens.
struct LensShare
{
    int judged = 0;
    int covered = 0;
};

// Counts one judged picture of a class into the plan.
void countClass(CandidatePlan& plan, PlanClass kind, bool croppable)
{
    // Every call counts a picture first; the NotJudged case takes it back, so the net count is
    // unchanged for it. croppable adds the bool as 0 or 1, and only for TooLong.
    ++plan.pictures;
    switch (kind) {
    case PlanClass::Covered:
        ++plan.covered;
        break;
    case PlanClass::TooWide:
        ++plan.tooWide;
        break;
    case PlanClass::TooLong:
        ++plan.tooLong;
        plan.croppable += croppable;
        break;
    case PlanClass::TooSlow:
        ++plan.tooSlow;
        break;
    case PlanClass::NotJudged:
        --plan.pictures;
        break;
    }
}

// One candidate's plan, with each picture's facts worked out before.
CandidatePlan planOf(const Candidate& candidate, const std::vector<InsightReading>& readings,
                     const PictureFacts& facts, const std::vector<LensUsage>& lenses)
{
    CandidatePlan plan;
    plan.candidate = candidate;
    // For a 70-200 candidate this is 300 mm widened by kEdge, so a picture at 300 mm is croppable
    // and one at 301 mm is not.
    const double croppableUpTo = 1.5 * double(candidate.range.to) * (1 + kEdge);
    std::vector<double> gains;
    // Judged and covered counts per library lens, indexed like lenses.
    std::vector<LensShare> byLens(lenses.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        const InsightReading& r = readings[i];
        const PlanClass kind = classifyPicture(r, candidate.range);
        if (kind == PlanClass::NotJudged)
            continue;
        // Focal lengths are in tenths: 3000 compares as 300 mm.
        countClass(plan, kind, double(r.focalLength) / 10 <= croppableUpTo);
        if (facts.lensOf[i] >= 0) {
            LensShare& share = byLens[size_t(facts.lensOf[i])];
            ++share.judged;
            share.covered += kind == PlanClass::Covered;
        }
        // Only light-limited pictures can be helped; the others stop here after being counted.
        if (!facts.limited[i])
            continue;
        ++plan.lightLimited;
        const double gained = stopsWider(r, candidate.range);
        // Helped needs the picture covered and at least a third of a stop gained: shot at f/3.2
        // where the candidate opens f/2.8 gives 2·log2(3.2/2.8) ≈ 0.39, which qualifies.
        if (kind == PlanClass::Covered && gained >= 1.0 / 3.0 - kEdge) {
            ++plan.helped;
            gains.push_back(gained);
        }
    }
    // Empty when no picture was helped.
    plan.stopsGained = median(gains);
    for (size_t l = 0; l < lenses.size(); ++l) {
        const LensUsage& lens = lenses[l];
        const LensShare& share = byLens[l];
        // A lens is replaced when at least 90 % of its judged pictures are covered: 9 of 10 passes
        // (90 ≥ 90), 8 of 9 does not (80 < 81). The candidate's own label and lenses with unknown
        // ranges are never listed.
        if (lens.range.known() && lens.label != candidate.text && share.judged > 0 &&
            qint64(share.covered) * 10 >= qint64(share.judged) * 9)
            plan.replaces << lens.label;
    }
    return plan;
}

} // namespace

LensRange candidateRange(const QString& text, const std::vector<LensUsage>& library)
{
    // The first library lens with this exact label and a known range wins; only then is the text
    // parsed as a lens name.
    for (const LensUsage& lens : library) {
        if (lens.label == text && lens.range.known())
            return lens.range;
    }
    return lensRangeFromName(text);
}

PlanClass classifyPicture(const InsightReading& reading, const LensRange& range)
{
    // A non-positive focal length or f-number, or a candidate with no known range, leaves the
    // picture unjudged.
    if (reading.focalLength <= 0 || reading.aperture <= 0 || !range.known())
        return PlanClass::NotJudged;
    const double focal = double(reading.focalLength) / 10;
    // A 2 % margin: for a 70-200 candidate, below 68.6 mm is too wide and above 204 mm too long;
    // kEdge keeps 68.6 and 204 themselves covered.
    if (focal < 0.98 * double(range.from) * (1 - kEdge))
        return PlanClass::TooWide;
    if (focal > 1.02 * double(range.to) * (1 + kEdge))
        return PlanClass::TooLong;
    // Negative: the picture was shot wider than the candidate opens there.
    if (stopsWider(reading, range) < -1.0 / 6.0 - kEdge)
        return PlanClass::TooSlow;
    return PlanClass::Covered;
}

std::vector<PlanClass> classifyPictures(const std::vector<InsightReading>& readings,
                                        const LensRange& range)
{
    std::vector<PlanClass> classes;
    classes.reserve(readings.size());
    for (const InsightReading& r : readings)
        classes.push_back(classifyPicture(r, range));
    return classes;
}

bool isLightLimited(const InsightReading& reading, bool wideOpen)
{
    if (!wideOpen)
        return false;
    // ISO is kept in tenths, so 32000 is ISO 3200.
    if (reading.iso >= 32000) // ISO 3200, in tenths
        return true;
    // The 35 mm focal length is used when present and implausible35mm accepts it against the real
    // one; otherwise the real focal length.
    const bool plausible = reading.focalLength35mm > 0 &&
                           !implausible35mm(reading.focalLength, reading.focalLength35mm);
    const qint64 focal = plausible ? reading.focalLength35mm : reading.focalLength;
    // t > 1 / (focal / 10) s, with t in microseconds: t x focal > 10^7.
    return focal > 0 && reading.exposureTime > 0 && reading.exposureTime * focal > 10000000;
}

double stopsWider(const InsightReading& reading, const LensRange& range)
{
    const double largest = largestApertureAt(range, double(reading.focalLength) / 10);
    // The negated comparison also sends a NaN aperture to 0.
    if (!(largest > 0) || reading.aperture <= 0)
        return 0;
    // An f-number ratio of √2 is one stop, hence twice log2; positive when the picture's f-number
    // exceeds the candidate's there.
    return 2.0 * std::log2(double(reading.aperture) / 10 / largest);
}

std::vector<CandidatePlan> planCandidates(const std::vector<Candidate>& candidates,
                                          const std::vector<InsightReading>& readings)
{
    // Lens usage and per-picture facts are worked out once and shared; each candidate is then
    // planned on its own, so the plans' order is the candidates'.
    const std::vector<LensUsage> lenses = lensUsage(readings);
    const PictureFacts facts = pictureFacts(readings, lenses);
    std::vector<CandidatePlan> plans;
    plans.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        plans.push_back(planOf(candidate, readings, facts, lenses));
    return plans;
}

QString planClassTitle(PlanClass kind)
{
    switch (kind) {
    case PlanClass::Covered:
        return QStringLiteral("Covered");
    case PlanClass::TooWide:
        return QStringLiteral("Too wide");
    case PlanClass::TooLong:
        return QStringLiteral("Too long");
    case PlanClass::TooSlow:
        return QStringLiteral("Too slow");
    case PlanClass::NotJudged:
        // NotJudged has no part in the bar and gets an empty title.
        break;
    }
    return QString();
}

int planCount(const CandidatePlan& plan, PlanClass kind)
{
    switch (kind) {
    case PlanClass::Covered:
        return plan.covered;
    case PlanClass::TooWide:
        return plan.tooWide;
    case PlanClass::TooLong:
        return plan.tooLong;
    case PlanClass::TooSlow:
        return plan.tooSlow;
    case PlanClass::NotJudged:
        // NotJudged is not kept in a plan and counts as 0.
        break;
    }
    return 0;
}

QString candidateRangeText(const LensRange& range)
{
    if (!range.known())
        return QString();
    return lensRangeLabel(double(range.from), double(range.to), double(range.apertureAtShort),
                          double(range.apertureAtLong));
}

QString stopsGainedText(const std::optional<double>& stops)
{
    return stops ? QString::number(*stops, 'f', 1) : QString();
}

QStringList plannerHeadings()
{
    return {QStringLiteral("Candidate"),     QStringLiteral("Range"),
            QStringLiteral("Pictures"),      QStringLiteral("Covered"),
            QStringLiteral("Too slow"),      QStringLiteral("Too wide"),
            QStringLiteral("Too long"),      QStringLiteral("Croppable"),
            QStringLiteral("Light-limited"), QStringLiteral("Helped"),
            QStringLiteral("Stops gained"),  QStringLiteral("Replaces")};
}

QStringList plannerCells(const CandidatePlan& plan)
{
    // The cells must stay in the order of plannerHeadings().
    return {plan.candidate.text,
            candidateRangeText(plan.candidate.range),
            QString::number(plan.pictures),
            QString::number(plan.covered),
            QString::number(plan.tooSlow),
            QString::number(plan.tooWide),
            QString::number(plan.tooLong),
            QString::number(plan.croppable),
            QString::number(plan.lightLimited),
            QString::number(plan.helped),
            stopsGainedText(plan.stopsGained),
            plan.replaces.join(QStringLiteral("; "))};
}

QString notALensMessage(const QString& text)
{
    return QStringLiteral("\"%1\" is not a lens: write its focal lengths and apertures as in "
                          "\"70-200mm f/2.8\", or a lens of the library with a known range")
        .arg(text);
}
