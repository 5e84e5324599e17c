// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/candidates.h"

namespace {

// Gathers the tracked readings from the result's table set and lens facts, narrowed to the counted
// pictures at places, or every counted picture when places is null.
std::vector<InsightReading> readingsOf(const AnalysisResult& result, const std::vector<int>* places)
{
    return trackedReadings(result.tableSet(), places, &result.lensFacts);
}

} // namespace

// The library of lens usage is built once, on the first text that is not blank, and reused for
// every later text, so a list of only blank texts never gathers any readings.
CandidateChoice chooseCandidates(const QStringList& texts, const AnalysisResult& result)
{
    CandidateChoice choice;
    std::vector<LensUsage> library;
    for (const QString& given : texts) {
        const QString text = given.trimmed();
        if (text.isEmpty())
            continue;
        // A label of the library before the name rule: its pictures know it better.
        if (library.empty())
            library = lensUsage(readingsOf(result, nullptr));
        // A text that names no known range, either as a library label or by the name rule, goes to
        // refused, in the order given.
        const LensRange range = candidateRange(text, library);
        if (range.known())
            choice.candidates.push_back({text, range});
        else
            choice.refused << text;
    }
    return choice;
}

std::vector<CandidatePlan> planResult(const std::vector<Candidate>& candidates,
                                      const AnalysisResult& result, const std::vector<int>* places)
{
    // With no candidates there is nothing to plan, so the readings are not gathered at all.
    if (candidates.empty())
        return {};
    return planCandidates(candidates, readingsOf(result, places));
}

std::vector<int> placesOfClass(const Candidate& candidate, PlanClass kind,
                               const AnalysisResult& result, const std::vector<int>* places)
{
    const std::vector<InsightReading> readings = readingsOf(result, places);
    const std::vector<PlanClass> classes = classifyPictures(readings, candidate.range);
    std::vector<int> chosen;
    // Class i belongs to the picture at places[i], so the two lists must have the same length;
    // when they differ, the result is an empty list rather than a list of mismatched places.
    if (places && places->size() != classes.size())
        return chosen;
    for (size_t i = 0; i < classes.size(); ++i) {
        // For example, places {4, 9, 12} with classes {kind, other, kind} give {4, 12}; with null
        // places, the indices 0 and 2 are used as they are.
        if (classes[i] == kind)
            chosen.push_back(places ? (*places)[i] : int(i));
    }
    return chosen;
}
