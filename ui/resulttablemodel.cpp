// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resulttablemodel.h"

#include "core/count/numberformat.h"
#include "core/count/tablekind.h"
#include "core/view/resultview.h"

#include <QFont>
#include <QLocale>

#include <algorithm>

ResultTableModel::ResultTableModel(StatKind kind, QObject* parent)
    : QAbstractTableModel(parent), tableKindOf(kind)
{
}

const StatTable& ResultTableModel::table() const
{
    static const StatTable none;
    return view ? view->choiceTable(tableKindOf, RowOrder::Value) : none;
}

void ResultTableModel::setView(std::shared_ptr<const ResultView> shown)
{
    beginResetModel();
    view = std::move(shown);
    shareRank.clear();
    rowOfIds.clear();
    largestShare = 0;
    const StatTable& byValue = table();
    for (unsigned i = 0; i < byValue.rowCount(); ++i) {
        const StatRow& row = *byValue.row(i);
        if (size_t(row.id) >= rowOfIds.size())
            rowOfIds.resize(size_t(row.id) + 1, -1);
        rowOfIds[size_t(row.id)] = int(i);
        // The bars are scaled to the largest share, so that small shares still tell apart.
        largestShare = std::max(largestShare, double(row.percent));
    }
    shareRank.assign(byValue.rowCount(), 0);
    if (view) {
        const StatTable& byShare = view->choiceTable(tableKindOf, RowOrder::Share);
        for (unsigned i = 0; i < byShare.rowCount(); ++i) {
            const int row = rowOfId(byShare.row(i)->id);
            if (row >= 0)
                shareRank[size_t(row)] = int(i);
        }
    }
    endResetModel();
}

int ResultTableModel::rowOfId(int id) const
{
    return id >= 0 && size_t(id) < rowOfIds.size() ? rowOfIds[size_t(id)] : -1;
}

QString ResultTableModel::label(int row) const
{
    return displayLabel(tableKindOf, table().row(unsigned(row))->label);
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(table().rowCount());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const StatRow& row = *table().row(unsigned(index.row()));
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return label(index.row());
        return column == 1 ? QLocale().toString(row.count) : percentText(row.percent);
    case Qt::ToolTipRole:
        return column == 0 ? label(index.row()) : QVariant();
    case Qt::FontRole: {
        if (column != 0)
            return QVariant();
        QFont bold;
        bold.setWeight(QFont::Bold);
        return bold;
    }
    case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignLeft) : int(Qt::AlignRight | Qt::AlignVCenter);
    case RowIdRole:
        return row.id;
    case LargestShareRole:
        return largestShare;
    case SortKeyRole:
        return row.key;
    case CountRole:
        return row.count;
    case PriorityRole:
        return label(index.row()) == QLatin1String("Unknown") ? 0 : 1;
    case ValueRankRole:
        return index.row();
    case ShareRankRole:
        return shareRank[size_t(index.row())];
    default:
        return QVariant();
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 2)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? QVariant() : QVariant(int(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QString::fromUtf8(tableKind(tableKindOf).valueHeading);
    return section == 1 ? tr("Pictures") : tr("%");
}

OrderedRowsModel::OrderedRowsModel(ResultTableModel* rows, bool byShare, QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(rows);
    setSortRole(byShare ? ResultTableModel::ShareRankRole : ResultTableModel::ValueRankRole);
    sort(0);
}
