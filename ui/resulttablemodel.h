// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RESULTTABLEMODEL_H
#define LENSTALLY_RESULTTABLEMODEL_H

#include "core/count/statkind.h"
#include "ui/sharebardelegate.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>
#include <vector>

class ResultView;
class StatTable;

// One table of a ResultView as a list: a row per value in value order, the columns value,
// pictures and share. Every tab's lists and chart read such a model; the list by share
// sorts it by ShareRankRole (the view's share order, ties and all).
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

    // Shows the kind's rows to choose from in view; null shows none.
    void setView(std::shared_ptr<const ResultView> view);
    StatKind kind() const { return tableKindOf; }
    // The table in value order, for the chart; empty without a view.
    const StatTable& table() const;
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
    StatKind tableKindOf;
    std::shared_ptr<const ResultView> view;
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
