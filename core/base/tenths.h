// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TENTHS_H
#define LENSTALLY_TENTHS_H

// Values written to one decimal, as every table and label writes them; defined for every
// input, NaN and infinities included.

#include <QString>
#include <QtGlobal>

// Rounds half away from zero; NaN gives 0, values beyond +-2^62 saturate there.
qint64 roundHalfAway(double x);

// The label of a value given in tenths: "2.8" when it has tenths, "50" when it is whole.
QString tenthsLabel(qint64 tenths);

// A value to one decimal at most, rounded half away from zero: "27.5", "50".
QString oneDecimalLabel(double value);

#endif
