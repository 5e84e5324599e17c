// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PAGEPLANNER_H
#define LENSTALLY_PAGEPLANNER_H

#include "core/count/planner.h"

#include <QString>

#include <vector>

// The report page's lens planner: each candidate as one stacked bar (covered, too slow,
// too wide, too long) with its numbers, then the planner's table; "" without candidates.
// Colours are given on the bars, so that the page's style sheet stays as it was.
QString plannerSection(const std::vector<CandidatePlan>& plans);

#endif
