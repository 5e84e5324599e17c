// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_WEEKHOURS_H
#define LENSTALLY_WEEKHOURS_H

// When in the week the pictures of a view were taken: a count per weekday and hour, from
// the row each picture went to in the Weekday and Hour tables.

#include <array>

class ResultView;

// [weekday 0 Monday .. 6 Sunday][hour 0 .. 23]
using WeekHourCounts = std::array<std::array<int, 24>, 7>;

// The view's selected pictures that have both a weekday and an hour, by the two; all 0
// unless the analysis kept its pictures.
WeekHourCounts weekHourCounts(const ResultView& view);

#endif
