// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RESULTTABLEMODEL_H
#define LENSTALLY_RESULTTABLEMODEL_H

#include "core/count/statkind.h"
#include "core/count/stattable.h"
#include "ui/sharebardelegate.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>
#include <vector>

struct Comparison;
struct ComparisonTable;
class ResultView;
class StatTable;

// One table of a ResultView as a list: a row per value in value order, the columns value,
// pictures and share. Every tab's lists and chart read such a model; the list by share
// sorts it by ShareRankRole (the view's share order, ties and all). With pinned selections
// it shows their comparison instead: the value, then pictures and share per selection.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        RowIdRole = Qt::UserRole, // the row's id in its table, kept in every order
        LargestShareRole = ShareBarDelegate::LargestShareRole, // the list's largest share
        SortKeyRole,   // the raw key: tenths, microseconds or a year; 0 for text
        CountRole,     // the pictures, as a number
        PriorityRole,  // 0 for the "Unknown" row, 1 for a value
        ValueRankRole, // the row's place in value order
        ShareRankRole, // the row's place in share order
    };

    ResultTableModel(StatKind kind, QObject* parent = nullptr);

    // Shows the kind's rows to choose from in view, or with pinned the selections it
    // compares side by side; a null view shows none.
    void setView(std::shared_ptr<const ResultView> view,
                 std::shared_ptr<const Comparison> pinned = nullptr);
    StatKind kind() const { return tableKindOf; }
    // The table in value order, for the chart; empty without a view. Compared, a row's
    // count is its pictures in all the selections and its share the largest of theirs.
    const StatTable& table() const;
    // The kind's table of the comparison, its rows those of table(); null when not compared.
    const ComparisonTable* compared() const;
    // The compared selections' names; empty when not compared.
    QStringList pinNames() const;
    // The model row of a row id; -1 for none.
    int rowOfId(int id) const;
    // A row's label as shown ("Unknown" included).
    QString label(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // A cell of a compared table.
    QVariant comparedData(const QModelIndex& index, int role) const;
    // Fills the compared rows and their share ranks (by the mean share, ties in value order).
    void tabulateCompared();

    StatKind tableKindOf;
    std::shared_ptr<const ResultView> view;
    std::shared_ptr<const Comparison> comparison;
    StatTable comparedRows;     // with a comparison: its rows as one table
    std::vector<int> shareRank; // by model row
    std::vector<int> rowOfIds;  // by row id
    double largestShare = 0;
};

// A kind's list in one of the view's orders: value order as the model has it, or share
// order by ShareRankRole.
class OrderedRowsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    OrderedRowsModel(ResultTableModel* rows, bool byShare, QObject* parent = nullptr);
};

#endif
