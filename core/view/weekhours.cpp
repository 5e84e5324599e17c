// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/weekhours.h"

#include "core/view/resultview.h"

#include <algorithm>
#include <vector>

namespace {

// Each row's key by row id.
std::vector<qint64> keysById(const StatTable& table)
{
    // A row id with no row, such as ids 1 and 2 when only rows 0 and 3 exist, is left with key 0.
    std::vector<qint64> keys;
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        const StatRow* row = table.row(i);
        if (size_t(row->id) >= keys.size())
            keys.resize(size_t(row->id) + 1, 0);
        keys[size_t(row->id)] = row->key;
    }
    return keys;
}

} // namespace

WeekHourCounts weekHourCounts(const ResultView& view)
{
    WeekHourCounts counts{};
    const StatTable& days = view.result().table(Weekday);
    const StatTable& hours = view.result().table(Hour);
    const std::vector<qint64> dayKeys = keysById(days), hourKeys = keysById(hours);
    // For each picture place, the id of the row it went to; each row id is then looked up in the
    // keys above.
    const std::vector<int>& dayRows = days.valueRows();
    const std::vector<int>& hourRows = hours.valueRows();
    const SelectedPictures& picked = view.pictures();
    // Places beyond the shorter of the two lists have no pair and are not counted.
    const size_t n = std::min(dayRows.size(), hourRows.size());
    for (size_t place = 0; place < n; ++place) {
        if (!picked.isSelected(int(place)))
            continue;
        const qint64 day = dayKeys[size_t(dayRows[place])];    // 1 Monday .. 7, 0 unknown
        const qint64 hour = hourKeys[size_t(hourRows[place])]; // hour + 1, 0 unknown
        // Key 0 means unknown and is skipped. Day key 3 with hour key 15 adds to counts[2][14],
        // the third weekday at hour 14.
        if (day >= 1 && day <= 7 && hour >= 1 && hour <= 24)
            ++counts[size_t(day - 1)][size_t(hour - 1)];
    }
    return counts;
}
