// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CANDIDATES_H
#define LENSTALLY_CANDIDATES_H

// The lens planner over one analysis: candidate texts read against its library of lenses,
// and their plans over the counted pictures a selection takes.

#include "core/count/planner.h"
#include "core/session/analysisresult.h"

#include <QStringList>

#include <vector>

// Candidate texts read: the lenses, in the order given, and the texts that are no lens.
struct CandidateChoice
{
    std::vector<Candidate> candidates;
    QStringList refused;
};

// Each text as a candidate, a label of the analysis's lenses (over every counted picture)
// standing for the range its pictures give; empty texts are skipped.
CandidateChoice chooseCandidates(const QStringList& texts, const AnalysisResult& result);

// The candidates' plans over the counted pictures at places (all when null); none unless
// the analysis kept its pictures.
std::vector<CandidatePlan> planResult(const std::vector<Candidate>& candidates,
                                      const AnalysisResult& result,
                                      const std::vector<int>* places = nullptr);

// Each counted picture's place under a selection's places (all when null) whose class by
// the candidate is kind, in order; for narrowing the tables to them.
std::vector<int> placesOfClass(const Candidate& candidate, PlanClass kind,
                               const AnalysisResult& result,
                               const std::vector<int>* places = nullptr);

#endif
