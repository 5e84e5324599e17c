// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resulttablemodel.h"

#include "core/count/numberformat.h"
#include "core/count/tablekind.h"
#include "core/view/comparison.h"
#include "core/view/resultview.h"

#include <QFont>
#include <QLocale>

#include <algorithm>

ResultTableModel::ResultTableModel(StatKind kind, QObject* parent)
    : QAbstractTableModel(parent), tableKindOf(kind)
{
}

// Without a view this returns a static empty table. With a comparison it returns the combined rows
// that tabulateCompared built. Otherwise it returns the view's table for this kind in value order.
const StatTable& ResultTableModel::table() const
{
    static const StatTable none;
    if (!view)
        return none;
    return comparison ? comparedRows : view->choiceTable(tableKindOf, RowOrder::Value);
}

const ComparisonTable* ResultTableModel::compared() const
{
    // Both the view and the comparison must be set. The comparison's tables are indexed by the
    // kind this model was made for.
    return view && comparison ? &comparison->tables[size_t(tableKindOf)] : nullptr;
}

QStringList ResultTableModel::pinNames() const
{
    return compared() ? comparison->names : QStringList();
}

void ResultTableModel::tabulateCompared()
{
    std::vector<StatRow> rows;
    std::vector<double> meanShare;
    // Each compared row becomes one StatRow: its count is the sum of the selections' pictures, and
    // its percent is the largest of their shares. The summed shares serve as the ranking key; a
    // mean would rank rows alike, since every row has the same number of selections. For example,
    // pictures {3,5} and percents {10,20} give count 8, percent 20 and key 30.
    for (const ComparisonRow& pinned : compared()->rows) {
        StatRow row{pinned.label, pinned.key, 0, 0, pinned.id};
        double shares = 0;
        for (size_t s = 0; s < pinned.pictures.size(); ++s) {
            row.count += pinned.pictures[s];
            row.percent = std::max(row.percent, pinned.percent[s]);
            shares += double(pinned.percent[s]);
        }
        rows.push_back(row);
        meanShare.push_back(shares);
    }
    comparedRows.setRows(std::move(rows));
    std::vector<int> order(meanShare.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The stable sort runs in descending order, so rows with equal keys keep their value order.
    // For example, keys {5,9,5} give the order {1,0,2}, and so shareRank {1,0,2} by model row.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return meanShare[size_t(a)] > meanShare[size_t(b)]; });
    shareRank.assign(order.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        shareRank[size_t(order[i])] = int(i);
}

void ResultTableModel::setView(std::shared_ptr<const ResultView> shown,
                               std::shared_ptr<const Comparison> pinned)
{
    // Every change of state below sits between beginResetModel and endResetModel, so attached
    // views and proxies read the new rows only once the model is consistent.
    beginResetModel();
    view = std::move(shown);
    comparison = std::move(pinned);
    shareRank.clear();
    rowOfIds.clear();
    largestShare = 0;
    // This must run before table() is read below, because table() returns comparedRows whenever a
    // comparison is set.
    if (compared())
        tabulateCompared();
    else
        comparedRows.clear();
    const StatTable& byValue = table();
    for (unsigned i = 0; i < byValue.rowCount(); ++i) {
        const StatRow& row = *byValue.row(i);
        // rowOfIds grows to the largest id seen, and ids with no row keep -1.
        if (size_t(row.id) >= rowOfIds.size())
            rowOfIds.resize(size_t(row.id) + 1, -1);
        rowOfIds[size_t(row.id)] = int(i);
        // The bars are scaled to the largest share, so that small shares still tell apart.
        largestShare = std::max(largestShare, double(row.percent));
    }
    // Uncompared, every rank starts at 0. The ranks are then taken from the view's share-ordered
    // table, matched to model rows by id.
    if (!compared())
        shareRank.assign(byValue.rowCount(), 0);
    if (view && !compared()) {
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
    // A negative id or an id past the table gives -1.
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
    if (parent.isValid())
        return 0;
    // Compared, the columns are the value, then a pictures and a share column for each selection;
    // three selections give 7 columns. Otherwise there are 3 columns: value, pictures and share.
    return compared() ? 1 + 2 * int(comparison->names.size()) : 3;
}

QVariant ResultTableModel::comparedData(const QModelIndex& index, int role) const
{
    const ComparisonRow& row = compared()->rows[size_t(index.row())];
    // Columns 1 and 2 belong to selection 0, and columns 3 and 4 to selection 1. Odd columns hold
    // pictures, even columns hold shares.
    const size_t s = size_t(index.column() - 1) / 2;
    const bool pictures = index.column() % 2 == 1;
    if (role == Qt::ToolTipRole) {
        return tr("%1: %2 pictures, %3 %")
            .arg(comparison->names.value(qsizetype(s)), QLocale().toString(row.pictures[s]),
                 percentText(row.percent[s]));
    }
    return pictures ? QLocale().toString(row.pictures[s]) : percentText(row.percent[s]);
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const StatRow& row = *table().row(unsigned(index.row()));
    const int column = index.column();
    // Only the display text and tool tips of the number columns come from the single selections.
    // Every other role reads the combined row, so sorting and the bars still work.
    if (compared() && column > 0 && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return comparedData(index, role);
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
        // The priority compares the label as shown, after displayLabel, with "Unknown".
        return label(index.row()) == QLatin1String("Unknown") ? 0 : 1;
    case ValueRankRole:
        return index.row();
    case ShareRankRole:
        // shareRank is indexed by model row; setView sizes it to the row count in both branches.
        return shareRank[size_t(index.row())];
    default:
        return QVariant();
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? QVariant() : QVariant(int(Qt::AlignCenter));
    // A compared column names its selection, shortened; its tool tip has it whole.
    const QString pin =
        compared() && section > 0 ? comparison->names.value(qsizetype(section - 1) / 2) : QString();
    if (role == Qt::ToolTipRole && !pin.isEmpty())
        return (section % 2 == 1 ? tr("Pictures of %1") : tr("Share of the pictures of %1"))
            .arg(pin);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QString::fromUtf8(tableKind(tableKindOf).valueHeading);
    // A name longer than 16 characters is cut to 15 characters and an ellipsis, so it takes at
    // most 16.
    if (!pin.isEmpty() && section % 2 == 1)
        return pin.size() > 16 ? pin.left(15) + QChar(0x2026) : pin;
    return section % 2 == 1 ? tr("Pictures") : tr("%");
}

OrderedRowsModel::OrderedRowsModel(ResultTableModel* rows, bool byShare, QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(rows);
    // sort(0) orders column 0 ascending by the chosen rank role, so the proxy lists the source
    // rows in that rank order.
    setSortRole(byShare ? ResultTableModel::ShareRankRole : ResultTableModel::ValueRankRole);
    sort(0);
}
