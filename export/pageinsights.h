// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PAGEINSIGHTS_H
#define LENSTALLY_PAGEINSIGHTS_H

#include "core/count/insights.h"

#include <QString>

// The report page's Insights section: the coverage ranges as bands on a logarithmic 35 mm
// axis with their lines and the pictures they leave out, then the lens usage table.
QString insightsSection(const Insights& insights);

#endif
