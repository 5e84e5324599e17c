// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RESULTVIEW_H
#define LENSTALLY_RESULTVIEW_H

// One finished or stopped analysis as the front ends show and export it under one
// selection: worked out once, never changed. Another selection makes another view.

#include "core/count/insights.h"
#include "core/count/selection.h"
#include "core/count/stattable.h"
#include "core/session/analysisresult.h"
#include "core/view/exportcontext.h"

#include <QDateTime>

#include <array>
#include <memory>
#include <vector>

// The two orders each table is shown in.
enum class RowOrder
{
    Value, // by key, then by label: "Unknown" (key 0) first among numbers
    Share, // most pictures first, equal counts in value order; the order of the exports
};

class ResultView
{
public:
    // The view of result under selection; result must stay unchanged and outlive the view
    // (a new analysis makes new views). The export context is that of request, ended at
    // analysedAt with the result's outcomes, with the selection and the insights.
    static std::shared_ptr<const ResultView> make(const AnalysisResult& result,
                                                  const AnalysisRequest& request,
                                                  const QDateTime& analysedAt,
                                                  const Selection& selection = Selection());
    // A view of the same result and request under another selection.
    std::shared_ptr<const ResultView> withSelection(const Selection& selection) const;

    // The result the view shows.
    const AnalysisResult& result() const { return *source; }
    // The rows the view is narrowed to; empty for every counted picture.
    const Selection& selection() const { return chosen; }
    // Which counted pictures the selection takes, with the labels that match no row.
    const SelectedPictures& pictures() const { return picked; }

    // A table counted over the selected pictures only, rows without one left out, in the
    // order asked for; what the report prints and every export writes.
    const StatTable& table(StatKind kind, RowOrder order = RowOrder::Share) const;
    // Every table so, in StatKind order.
    ConstTableSet tables(RowOrder order = RowOrder::Share) const;
    // A table's rows to choose from: with chosen rows of its own, counted over the
    // pictures the other tables' parts select, every row kept (those without one at 0);
    // else as table().
    const StatTable& choiceTable(StatKind kind, RowOrder order) const;

    // The file-list indexes of the pictures counted in a table's row (by row id) that the
    // other tables' parts select, in the order counted; empty unless the analysis kept
    // its pictures.
    std::vector<int> filesOfRow(StatKind kind, int rowId) const;
    // By file-list index, for fileCount files: 1 for a selected counted picture, 0 for
    // any other file.
    std::vector<char> selectedFiles(int fileCount) const;

    // The insights of the selected pictures (empty unless the analysis kept its pictures).
    const Insights& insights() const { return context.insights; }
    // The folder, date, settings, outcomes, selection and insights the exports write.
    const ExportContext& exportContext() const { return context; }

    ResultView(const ResultView&) = delete;
    ResultView& operator=(const ResultView&) = delete;

private:
    ResultView(const AnalysisResult& result, ExportContext context, const Selection& selection);
    // Fills the ordered tables from the full ones.
    void tabulate();

    const AnalysisResult* source;
    Selection chosen;
    SelectedPictures picked;
    ExportContext context;
    // By order, then by kind.
    std::array<std::array<StatTable, StatKindCount>, 2> shown;
    std::array<std::array<StatTable, StatKindCount>, 2> choices; // only with a selection
};

#endif
