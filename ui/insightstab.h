// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_INSIGHTSTAB_H
#define LENSTALLY_INSIGHTSTAB_H

#include "core/count/insights.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>

class QLabel;
class QScrollArea;
class QSortFilterProxyModel;
class QTableView;

// The lens usage as a table model: one row per lens, the columns of lensUsageHeadings(),
// then the use of the range (short end, between, long end) as one column, then the
// keepers where asked for;
// Qt::UserRole holds the number a column sorts by (-1 where the cell is empty).
class LensUsageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The use of the range: its shares at the short end and at the long end as a QPointF
    // (x short, y long), in percent; invalid for a prime or an unknown range.
    static constexpr int EndsRole = Qt::UserRole + 2;
    // The column of the use of the range, after those of lensUsageHeadings().
    static int endsColumn();

    using QAbstractTableModel::QAbstractTableModel;

    // The lenses, with a Keepers column when keepers is true.
    void setLenses(std::vector<LensUsage> lenses, bool keepers = false);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<LensUsage> lenses;
    std::vector<QStringList> cells;
    bool withKeepers = false;
};

// Paints a lens's use of its range as one bar: the share at the short end, between the
// ends and at the long end side by side, each labelled where its label fits.
class RangeUseDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The three parts in the room, left to right, as wide as their shares (in percent) of the
    // room; a part of no share is empty.
    static std::array<QRect, 3> parts(const QRect& room, double atShort, double atLong);
};

// The window's Insights tab: the focal coverage lines above the sortable lens usage table.
class InsightsTab : public QWidget
{
    Q_OBJECT

public:
    explicit InsightsTab(QWidget* parent = nullptr);

    // Shows the insights of the last analysis.
    void setInsights(const Insights& insights);
    // Shows each pinned selection's insights in a section of its own under its name, in
    // place of the one view's; no names: the one view's again.
    void setPinned(const QStringList& names, const std::vector<const Insights*>& insights);
    // The pinned selections' sections, in their order.
    const std::vector<InsightsTab*>& pinnedSections() const { return sections; }
    void clear();

    QLabel* coverageLabel() const { return coverage; }
    QTableView* lensView() const { return view; }

signals:
    // A lens's row was clicked: its label as the Lens table has it.
    void lensChosen(const QString& label);

private:
    QLabel* coverage;
    LensUsageModel* model;
    QSortFilterProxyModel* sorted;
    QTableView* view;
    QScrollArea* pinnedArea = nullptr; // made at the first pin
    std::vector<InsightsTab*> sections;
};

#endif
