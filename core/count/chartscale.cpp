// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/chartscale.h"

#include "core/count/stattable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

ChartForm chartForm(StatKind kind)
{
    return tableKind(kind).chartForm;
}

double LogAxis::position(qint64 key) const
{
    // Keys of 0 or less have no logarithm and sit at the start, as does every key on an axis with
    // no span.
    if (key <= 0 || high <= low)
        return 0;
    // Clamped so keys beyond the axis stay within 0 to 1.
    return std::clamp((std::log(double(key)) - low) / (high - low), 0.0, 1.0);
}

LogAxis logAxis(qint64 smallest, qint64 largest)
{
    // A smallest key below 1 is raised to 1 so that its logarithm is defined.
    const double low = std::log(double(std::max<qint64>(smallest, 1)));
    const double high = std::log(double(std::max(largest, smallest)));
    // A twentieth of the span at each end, and a factor of 2 around a single value.
    const double margin = high > low ? (high - low) / 20 : std::log(2.0);
    return LogAxis{low - margin, high + margin};
}

bool leftOutOfScale(qint64 key, const std::vector<qint64>& leftOut)
{
    // leftOut must be sorted ascending for the binary search.
    return std::binary_search(leftOut.begin(), leftOut.end(), key);
}

QString leftOutNote(const StatTable& table, const std::vector<qint64>& leftOut)
{
    int pictures = 0;
    // Sums the picture counts, not the rows, of the left-out keys.
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        if (leftOutOfScale(table.row(i)->key, leftOut))
            pictures += table.row(i)->count;
    }
    if (pictures == 0)
        return QString();
    return pictures == 1
               ? QStringLiteral("1 picture with an implausible 35 mm value is not shown")
               : QStringLiteral("%1 pictures with an implausible 35 mm value are not shown")
                     .arg(pictures);
}

bool tableAxis(const StatTable& table, LogAxis* axis, const std::vector<qint64>& leftOut)
{
    qint64 smallest = 0, largest = 0;
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        const qint64 key = table.row(i)->key;
        if (key <= 0 || leftOutOfScale(key, leftOut))
            continue;
        // 0 marks "none yet", which no counted key can be, since keys of 0 or less are skipped.
        smallest = smallest ? std::min(smallest, key) : key;
        largest = std::max(largest, key);
    }
    // With no positive key outside leftOut there is no axis, and axis is left as it was.
    if (!smallest)
        return false;
    *axis = logAxis(smallest, largest);
    return true;
}

std::vector<qint64> axisTicks(StatKind kind, const LogAxis& axis, double minGap)
{
    std::vector<qint64> ticks;
    double last = -1;
    for (const qint64 key : tableKind(kind).familiarKeys) {
        const double at = (std::log(double(key)) - axis.low) / (axis.high - axis.low);
        // Keys beyond the axis or nearer than minGap to the last kept tick are dropped; last
        // starts at -1, so the first key on the axis is always kept.
        if (at < 0 || at > 1 || (last >= 0 && at - last < minGap))
            continue;
        ticks.push_back(key);
        last = at;
    }
    return ticks;
}

QString tickLabel(StatKind kind, qint64 key)
{
    return keyText(kind, key);
}

std::vector<unsigned> chartOrder(const StatTable& table, StatKind kind)
{
    std::vector<unsigned> order(table.rowCount());
    std::iota(order.begin(), order.end(), 0u);
    if (chartForm(kind) == ChartForm::Ranked) {
        std::stable_sort(order.begin(), order.end(), [&table](unsigned a, unsigned b) {
            // Most pictures first; the sort is stable, so equal counts keep the table's order.
            return table.row(a)->count > table.row(b)->count;
        });
    } else {
        // The unknown row (key 0: 35 mm, Year) after every known value; a key 0 that is a
        // value ("Not rated") and those below it in their place.
        const auto place = [&table, kind](unsigned i) {
            const StatRow* row = table.row(i);
            const bool unknown =
                row->key == 0 && displayLabel(kind, row->label) == QLatin1String("Unknown");
            return unknown ? std::numeric_limits<qint64>::max() : row->key;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&place](unsigned a, unsigned b) { return place(a) < place(b); });
    }
    return order;
}
