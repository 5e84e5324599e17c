// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/tenths.h"

#include <cmath>

namespace {
// Far inside the 64-bit range, so that later arithmetic on a key cannot overflow.
constexpr double kSaturation = 4611686018427387904.0; // 2^62
} // namespace

qint64 roundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= kSaturation)
        return qint64(kSaturation);
    if (x <= -kSaturation)
        return -qint64(kSaturation);
    return qint64(std::round(x)); // std::round rounds halves away from zero
}

QString tenthsLabel(qint64 tenths)
{
    if (tenths % 10 != 0)
        return QString::number(double(tenths) / 10.0, 'f', 1);
    return QString::number(tenths / 10);
}

QString oneDecimalLabel(double value)
{
    return tenthsLabel(roundHalfAway(value * 10.0));
}
