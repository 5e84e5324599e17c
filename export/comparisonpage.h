// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_COMPARISONPAGE_H
#define LENSTALLY_COMPARISONPAGE_H

#include <QString>

struct Comparison;

// The report page's table sections for a comparison, numbered from 1 as the page's
// others are: per table a chart of grouped bars (one per selection, in value order, a
// legend above) and its rows with a count and a share column per selection.
QString comparisonSections(const Comparison& comparison);

#endif
