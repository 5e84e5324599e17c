// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/resultview.h"

#include "core/view/candidates.h"

#include <algorithm>
#include <utility>

namespace {

// Maps each order to the first index of shown and choices: Value to 0, Share to 1.
size_t orderIndex(RowOrder order)
{
    return order == RowOrder::Value ? 0 : 1;
}

// Copies the rows of from into a table per order; their percents as they are.
void putInOrders(const StatTable& from, StatTable& byValue, StatTable& byShare)
{
    // Both copies take the same rows and differ only in sequence, so a row's percent is the one
    // from before any reordering.
    byValue.setRows(from.rowsAt(from.valueOrder()));
    byShare.setRows(from.rowsAt(from.shareOrder()));
}

} // namespace

std::shared_ptr<const ResultView> ResultView::make(const AnalysisResult& result,
                                                   const AnalysisRequest& request,
                                                   const QDateTime& analysedAt,
                                                   const Selection& selection)
{
    // The constructor is private, so make_shared cannot reach it and the view is built with new.
    return std::shared_ptr<const ResultView>(
        new ResultView(result, makeExportContext(request, result.outcomes, analysedAt), selection));
}

std::shared_ptr<const ResultView> ResultView::withSelection(const Selection& selection) const
{
    // The copied context still holds the old selection and insights; the constructor overwrites
    // both for the new selection.
    return std::shared_ptr<const ResultView>(new ResultView(*source, context, selection));
}

std::shared_ptr<const ResultView>
ResultView::withCandidates(const std::vector<Candidate>& candidates) const
{
    ExportContext planned = context;
    planned.planner.clear();
    for (const Candidate& candidate : candidates) {
        planned.planner.emplace_back();
        planned.planner.back().candidate = candidate;
    }
    return std::shared_ptr<const ResultView>(new ResultView(*source, planned, chosen));
}

ResultView::ResultView(const AnalysisResult& result, ExportContext exportContext,
                       const Selection& selection)
    : source(&result), chosen(selection), context(std::move(exportContext))
{
    // Must run before tabulate(), which narrows the tables by the pictures picked here.
    picked = selectPictures(result.tableSet(), chosen);
    tabulate();
    // The places of the selected pictures; they are passed on only when there is a selection, and
    // a null pointer stands for every picture.
    const std::vector<int> places = picked.places();
    context.where = chosen;
    context.insights = computeInsights(
        trackedReadings(result.tableSet(), chosen.isEmpty() ? nullptr : &places, &result.lensFacts),
        context.request.keeperRating);
    // The plans hold their candidates: the same candidates over this selection.
    if (!context.planner.empty()) {
        std::vector<Candidate> candidates;
        for (const CandidatePlan& plan : context.planner)
            candidates.push_back(plan.candidate);
        context.planner = planResult(candidates, result, chosen.isEmpty() ? nullptr : &places);
    }
}

void ResultView::tabulate()
{
    const ConstTableSet full = source->tableSet();
    const size_t value = orderIndex(RowOrder::Value), share = orderIndex(RowOrder::Share);
    // With no selection the full tables are shown as they are, and choices stays unfilled.
    if (chosen.isEmpty()) {
        for (size_t kind = 0; kind < size_t(StatKindCount); ++kind)
            putInOrders(*full[kind], shown[value][kind], shown[share][kind]);
        return;
    }
    std::array<StatTable, StatKindCount> narrowed;
    // The first pass fills the shown tables; the second, with the flag set, fills the tables
    // choiceTable returns.
    tabulateSelection(full, chosen, picked, narrowed);
    for (size_t kind = 0; kind < size_t(StatKindCount); ++kind)
        putInOrders(narrowed[kind], shown[value][kind], shown[share][kind]);
    tabulateSelection(full, chosen, picked, narrowed, true);
    for (size_t kind = 0; kind < size_t(StatKindCount); ++kind)
        putInOrders(narrowed[kind], choices[value][kind], choices[share][kind]);
}

const StatTable& ResultView::table(StatKind kind, RowOrder order) const
{
    return shown[orderIndex(order)][size_t(kind)];
}

ConstTableSet ResultView::tables(RowOrder order) const
{
    ConstTableSet set{};
    for (int kind = 0; kind < StatKindCount; ++kind)
        set[size_t(kind)] = &table(StatKind(kind), order);
    return set;
}

const StatTable& ResultView::choiceTable(StatKind kind, RowOrder order) const
{
    // Without a selection choices was never filled, so the shown table serves.
    if (chosen.isEmpty())
        return table(kind, order);
    return choices[orderIndex(order)][size_t(kind)];
}

std::vector<int> ResultView::filesOfRow(StatKind kind, int rowId) const
{
    const std::vector<TableBits>& missed = picked.missed;
    // Every bit but this kind's own. For kind 2, a picture missed only by table 2's parts is still
    // listed, while one missed by any other table is skipped.
    const TableBits others = TableBits(~(1u << kind));
    const std::vector<int>& counted = source->countedFiles;
    std::vector<int> files;
    for (int place : source->table(kind).valuesOfRow(rowId)) {
        // An empty missed list filters nothing.
        if (!missed.empty() && (missed[size_t(place)] & others) != 0)
            continue;
        // countedFiles may be shorter than the table's places (empty when the pictures were not
        // kept), so places beyond it add no file.
        if (size_t(place) < counted.size())
            files.push_back(counted[size_t(place)]);
    }
    return files;
}

std::vector<char> ResultView::selectedFiles(int fileCount) const
{
    // A negative fileCount gives an empty vector.
    std::vector<char> selected(size_t(std::max(fileCount, 0)), 0);
    const std::vector<int>& counted = source->countedFiles;
    for (size_t place = 0; place < counted.size(); ++place) {
        const int file = counted[place];
        // Only a file index inside the vector is marked; files that no place counted stay 0.
        if (file >= 0 && size_t(file) < selected.size())
            selected[size_t(file)] = picked.isSelected(int(place)) ? 1 : 0;
    }
    return selected;
}
