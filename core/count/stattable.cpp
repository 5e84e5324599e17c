// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/stattable.h"

#include "core/count/numberformat.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

void StatTable::clear()
{
    rows.clear();
    numberIndex.clear();
    textIndex.clear();
    exposureIndex.clear();
    totalCount = 0;
    // Tracking is switched off as well; trackValues must be called again before the next adds.
    tracking = false;
    rowOfValue.clear();
}

// Only the number index is consulted, so text and exposure rows are never found here.
bool StatTable::countExisting(qint64 key)
{
    const auto it = numberIndex.find(key);
    if (it == numberIndex.end())
        return false;
    ++rows[size_t(it->second)].count;
    ++totalCount;
    if (tracking)
        rowOfValue.push_back(it->second);
    return true;
}

void StatTable::appendNumberRow(qint64 key, const QString& label)
{
    // A row's id is its position when created and stays with it through later sorts.
    const int id = int(rows.size());
    numberIndex.emplace(key, id);
    rows.push_back(StatRow{label, key, 1, 0.0f, id});
    ++totalCount;
    if (tracking)
        rowOfValue.push_back(id);
}

void StatTable::addTenths(qint64 tenths)
{
    if (!countExisting(tenths))
        appendNumberRow(tenths, tenthsLabel(tenths));
}

void StatTable::addNumber(float value)
{
    // Scaled to tenths and rounded half away from zero: 5.6 becomes key 56.
    addTenths(roundHalfAway(double(value) * 10.0));
}

void StatTable::addExposureTime(float seconds)
{
    // Rows are the labels: times that print alike are one row, which sorts by the time its
    // label states. Each distinct float is labelled once.
    quint32 bits;
    static_assert(sizeof bits == sizeof seconds);
    std::memcpy(&bits, &seconds, sizeof bits);
    const auto known = exposureIndex.find(bits);
    int id;
    if (known != exposureIndex.end()) {
        id = known->second;
        ++rows[size_t(id)].count;
    } else {
        // Different times that print alike share one row: 0.01 and 0.009974 both become "1/100",
        // keyed 10000 µs from the first seen.
        const QString label = exposureLabel(double(seconds));
        const auto it = textIndex.find(label);
        if (it != textIndex.end()) {
            id = it->second;
            ++rows[size_t(id)].count;
        } else {
            id = int(rows.size());
            textIndex.emplace(label, id);
            // The key is the stated time in microseconds, so sortByValue orders exposures by time
            // rather than by label text.
            rows.push_back(StatRow{label, exposureMicroseconds(double(seconds)), 1, 0.0f, id});
        }
        exposureIndex.emplace(bits, id);
    }
    ++totalCount;
    if (tracking)
        rowOfValue.push_back(id);
}

void StatTable::addKeyed(qint64 key, const QString& label)
{
    if (!countExisting(key))
        appendNumberRow(key, label);
}

void StatTable::addText(const QString& text)
{
    const auto it = textIndex.find(text);
    int id;
    if (it != textIndex.end()) {
        id = it->second;
        ++rows[size_t(id)].count;
    } else {
        id = int(rows.size());
        textIndex.emplace(text, id);
        // Text rows get key 0, so valueBefore orders them by label among themselves.
        rows.push_back(StatRow{text, 0, 1, 0.0f, id});
    }
    ++totalCount;
    if (tracking)
        rowOfValue.push_back(id);
}

void StatTable::addUnknown()
{
    // Kept among the text rows: an exposure row is found by its label, a number row by its
    // key, and neither is ever labelled "Unknown".
    addText(QStringLiteral("Unknown"));
}

void StatTable::computePercents()
{
    if (rows.empty())
        return;
    // Counts are widened before the multiplication by 100.
    for (StatRow& r : rows)
        r.percent = float(double(qint64(r.count) * 100) / double(totalCount));
}

namespace {

bool valueBefore(const StatRow& a, const StatRow& b)
{
    // By key, then by label for equal keys, which orders the text rows that share key 0.
    if (a.key != b.key)
        return a.key < b.key;
    return a.label < b.label;
}

bool countBefore(const StatRow& a, const StatRow& b)
{
    // Larger counts first; stable sorting keeps the previous order among ties.
    return a.count > b.count;
}

} // namespace

void StatTable::sortByValue()
{
    std::stable_sort(rows.begin(), rows.end(), valueBefore);
}

void StatTable::sortByCount()
{
    std::stable_sort(rows.begin(), rows.end(), countBefore);
}

std::vector<unsigned> StatTable::valueOrder() const
{
    std::vector<unsigned> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [this](unsigned a, unsigned b) { return valueBefore(rows[a], rows[b]); });
    return order;
}

std::vector<unsigned> StatTable::shareOrder() const
{
    // Sorting value order stably by count leaves rows with equal counts in value order.
    std::vector<unsigned> order = valueOrder();
    std::stable_sort(order.begin(), order.end(),
                     [this](unsigned a, unsigned b) { return countBefore(rows[a], rows[b]); });
    return order;
}

std::vector<StatRow> StatTable::rowsAt(const std::vector<unsigned>& indexes) const
{
    std::vector<StatRow> copies;
    copies.reserve(indexes.size());
    for (unsigned i : indexes)
        copies.push_back(rows[i]);
    return copies;
}

void StatTable::trackValues(size_t expected)
{
    tracking = true;
    // Must be called before the adds; each later add appends the id of the row it counted into.
    rowOfValue.reserve(expected);
}

std::vector<int> StatTable::valuesOfRow(int id) const
{
    std::vector<int> places;
    // Places are positions in add order; a linear scan over every tracked value.
    for (size_t i = 0; i < rowOfValue.size(); ++i) {
        if (rowOfValue[i] == id)
            places.push_back(int(i));
    }
    return places;
}

void StatTable::setRows(std::vector<StatRow> computed)
{
    // clear() empties the indexes, so later adds cannot find these rows; the total is rebuilt from
    // their counts.
    clear();
    rows = std::move(computed);
    for (const StatRow& r : rows)
        totalCount += r.count;
}

const StatRow* StatTable::row(unsigned index) const
{
    // An index past the end gives nullptr rather than failing.
    return index < rows.size() ? &rows[index] : nullptr;
}
