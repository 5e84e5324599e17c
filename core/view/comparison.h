// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_COMPARISON_H
#define LENSTALLY_COMPARISON_H

// Two to four selections of one analysis side by side: every table with a count and a
// share per selection, each worked out by a view of its own.

#include "core/view/resultview.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// One value of a table across the selections.
struct ComparisonRow
{
    QString label;              // as the tables print it
    qint64 key = 0;             // the table's key, for the charts
    int id = 0;                 // the row's id in the result's table
    std::vector<int> pictures;  // per selection; 0 where it has none
    std::vector<float> percent; // per selection, of its pictures
};

struct ComparisonTable
{
    StatKind kind = FocalLength;
    // Every value some selection has, in the table's value order.
    std::vector<ComparisonRow> rows;
};

struct Comparison
{
    QStringList names;                                    // each selection as written
    std::vector<std::shared_ptr<const ResultView>> views; // one per selection
    std::array<ComparisonTable, StatKindCount> tables;

    // True when there is nothing to compare.
    bool isEmpty() const { return views.empty(); }
    // What a selection matches nothing of, one line each, as --where says it: "No counted
    // picture has Year 2025", or "No counted picture matches year=2023&lens=RF50".
    QStringList unmatchedLines() const;
};

// A selection as --compare takes it: "year=2023", "camera=A&lens=B" (one term per label,
// tables in StatKind order), a plan's part added as " (70-200 f/4: too long)"; "All
// pictures" for an empty one.
QString selectionName(const Selection& selection);

// The colour of a selection's bars ("#2a5d9f"), by its place; told apart also in grey.
const char* comparisonColour(size_t series);

// The selections (named as written) compared over the result that view shows, each
// among all its counted pictures. With everyRow, the tables keep the rows no selection
// has, at 0 (to be chosen from).
Comparison compareSelections(const ResultView& view, const QStringList& names,
                             const std::vector<Selection>& selections, bool everyRow = false);

#endif
