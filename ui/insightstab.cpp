// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/insightstab.h"

#include "core/count/numberformat.h"
#include "core/view/comparison.h"

#include <QLocale>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointF>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column indices of the model. Up to WideOpenColumn they equal the indices of lensUsageHeadings()
// and of each row's cells. EndsColumn is the model's own bar, with no cell text. KeepersColumn's
// text sits at cell index EndsColumn (see cellOf).
enum Column
{
    LensColumn,
    PicturesColumn,
    PercentColumn,
    RangeColumn,
    FocalColumn,
    ShortEndColumn,
    LongEndColumn,
    FavouriteColumn,
    WidestColumn,
    WideOpenColumn,
    EndsColumn,
    // columnCount() counts this column only when the model was given keepers, since it adds one to
    // the number of headings.
    KeepersColumn, // only when some picture is rated
};

// The share between the ends, what the two ends leave.
double betweenShare(double atShort, double atLong)
{
    // Clamped at zero, so ends summing above 100 give an empty middle rather than a negative one.
    // For example, 60 and 50 give 0, not -10.
    return std::max(0.0, 100.0 - atShort - atLong);
}

// The number a cell sorts by; -1 where it is empty, so that empty cells come first.
QVariant sortValue(const LensUsage& lens, int column)
{
    switch (column) {
    case LensColumn:
        return lens.label;
    case PicturesColumn:
        return lens.count;
    case PercentColumn:
        return double(lens.percent);
    case RangeColumn:
        // Packs both ends into one number, so rows sort by the short end and then the long one.
        // For example, 24–70 gives 24 000 070 and sorts before 24–105 at 24 000 105, as long as
        // the long end stays below 1e6.
        return lens.range.known() ? double(lens.range.from) * 1e6 + double(lens.range.to) : -1.0;
    case FocalColumn:
        // By the short end, then the long one.
        return double(lens.shortest) * 1e6 + double(lens.longest);
    case ShortEndColumn:
        return lens.atShortEnd ? double(*lens.atShortEnd) : -1.0;
    case LongEndColumn:
        return lens.atLongEnd ? double(*lens.atLongEnd) : -1.0;
    case FavouriteColumn:
        return lens.favourite ? double(*lens.favourite) : -1.0;
    case WidestColumn:
        return lens.widest > 0 ? double(lens.widest) : -1.0;
    case WideOpenColumn:
        return lens.wideOpen ? double(*lens.wideOpen) : -1.0;
    case EndsColumn:
        // By the share at either end.
        return lens.atShortEnd && lens.atLongEnd ? double(*lens.atShortEnd + *lens.atLongEnd)
                                                 : -1.0;
    case KeepersColumn:
        return lens.keepers ? double(*lens.keepers) : -1.0;
    }
    // Any column outside the enum sorts by an invalid QVariant.
    return QVariant();
}

// "25.00 % / 50.00 % / 25.00 %" or the tool tip's longer words; "" without known ends.
QString endsText(const LensUsage& lens, bool words)
{
    // Both ends are needed, because the middle share is derived from them.
    if (!lens.atShortEnd || !lens.atLongEnd)
        return QString();
    const double atShort = double(*lens.atShortEnd), atLong = double(*lens.atLongEnd);
    // The middle is what the ends leave. Short 25 and long 25 give 50 between.
    const QString shares[] = {percentText(float(atShort)),
                              percentText(float(betweenShare(atShort, atLong))),
                              percentText(float(atLong))};
    if (words)
        return QObject::tr("At the short end %1 %, between the ends %2 %, at the long end %3 %")
            .arg(shares[0], shares[1], shares[2]);
    return QStringLiteral("%1 % / %2 % / %3 %").arg(shares[0], shares[1], shares[2]);
}

// The use-of-range column's cell.
QVariant endsData(const LensUsage& lens, int role)
{
    // Without both ends, only the display text is given, and it is empty. No tool tip and no bar.
    const bool known = lens.atShortEnd && lens.atLongEnd;
    switch (role) {
    case Qt::DisplayRole:
        return endsText(lens, false);
    case Qt::ToolTipRole:
        return known ? endsText(lens, true) : QVariant();
    case LensUsageModel::EndsRole:
        // The bar's two inputs for RangeUseDelegate::paint(). An invalid value makes it draw only
        // the cell's background.
        return known ? QPointF(double(*lens.atShortEnd), double(*lens.atLongEnd)) : QVariant();
    case Qt::UserRole:
        return sortValue(lens, EndsColumn);
    default:
        return QVariant();
    }
}

// The index in lensUsageCells() of a column's text: the keepers come after the ends' bar.
int cellOf(int column)
{
    // For example, KeepersColumn 11 reads cell 10. Every other column reads its own index. data()
    // handles EndsColumn itself before reaching cells.
    return column == KeepersColumn ? EndsColumn : column;
}

} // namespace

int LensUsageModel::endsColumn()
{
    // Gives code outside this file the bar's column, since the enum is local to this file.
    return EndsColumn;
}

void LensUsageModel::setLenses(std::vector<LensUsage> newLenses, bool keepers)
{
    // A reset rather than row signals, because both the rows and the column count (keepers or not)
    // may change.
    beginResetModel();
    lenses = std::move(newLenses);
    withKeepers = keepers;
    // Rebuilt in step with lenses, one string list per lens, so data() can index both by the same
    // row.
    cells.clear();
    for (const LensUsage& lens : lenses)
        cells.push_back(lensUsageCells(lens, keepers));
    endResetModel();
}

int LensUsageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lenses.size());
}

int LensUsageModel::columnCount(const QModelIndex& parent) const
{
    // One more than the headings, for the bar, which has no heading of its own there.
    return parent.isValid() ? 0 : int(lensUsageHeadings(withKeepers).size()) + 1;
}

QVariant LensUsageModel::data(const QModelIndex& index, int role) const
{
    // Rows beyond the lenses get nothing rather than reading past the vectors.
    if (!index.isValid() || size_t(index.row()) >= lenses.size())
        return QVariant();
    const LensUsage& lens = lenses[size_t(index.row())];
    // The bar is handled first. Its index in cells holds the keepers' text, which this column must
    // not show.
    if (index.column() == EndsColumn)
        return endsData(lens, role);
    const QString& text = cells[size_t(index.row())].at(cellOf(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        // Counts in the locale's format, as everywhere in the window.
        if (index.column() == PicturesColumn)
            return QLocale().toString(lens.count);
        // Shares with their unit, so that a row reads at a glance.
        if (!text.isEmpty() &&
            (index.column() == PercentColumn || index.column() == ShortEndColumn ||
             index.column() == LongEndColumn || index.column() == WideOpenColumn ||
             index.column() == KeepersColumn))
            return text + QStringLiteral(" %");
        return text;
    case Qt::ToolTipRole:
        // Only the lens name and the favourite carry their text as a tool tip. Names may be elided
        // in the middle by the view.
        return index.column() == LensColumn || index.column() == FavouriteColumn ? text
                                                                                 : QVariant();
    case Qt::TextAlignmentRole:
        return int(index.column() == LensColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::UserRole:
        // The role the proxy sorts by, so numbers sort by value and empty cells (-1) come first.
        return sortValue(lens, index.column());
    default:
        return QVariant();
    }
}

QVariant LensUsageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no header content. The view hides the vertical header anyway.
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section == EndsColumn ? tr("Short end / between / long end")
                                     : lensUsageHeadings(withKeepers).value(cellOf(section));
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case RangeColumn:
            return tr("The lens's own range and largest apertures, and where they came from");
        case FocalColumn:
            return tr("The shortest and longest focal length used with the lens");
        case ShortEndColumn:
            return tr("Share of the lens's pictures within 2 % of its range's short end (zooms "
                      "of known range only)");
        case LongEndColumn:
            return tr("Share of the lens's pictures within 2 % of its range's long end (zooms "
                      "of known range only)");
        case FavouriteColumn:
            return tr("The focal length used most, ends included, with its most common 35 mm "
                      "equivalent");
        case WidestColumn:
            return tr("The smallest f-number recorded with the lens");
        case EndsColumn:
            return tr("How the lens's pictures spread over its own range: the shares within "
                      "2 % of its short end, between the ends and within 2 % of its long end "
                      "(zooms of known range only)");
        case WideOpenColumn:
            return tr("Share of the lens's pictures within 1/6 stop of the lens's largest "
                      "aperture at their focal length");
        case KeepersColumn:
            return tr("Share of the lens's pictures rated at least the keeper rating, or picked");
        default:
            break;
        }
    }
    return QVariant();
}

std::array<QRect, 3> RangeUseDelegate::parts(const QRect& room, double atShort, double atLong)
{
    std::array<QRect, 3> rects;
    const double shares[] = {std::max(atShort, 0.0), betweenShare(atShort, atLong),
                             std::max(atLong, 0.0)};
    const double whole = shares[0] + shares[1] + shares[2];
    // Zero, negative or NaN shares, or a room with no width, leave all three parts empty. paint()
    // then draws no bar.
    if (!(whole > 0) || room.width() <= 0)
        return rects;
    // Each part ends where the running share ends, so the parts fill the room exactly.
    double done = 0;
    int left = room.left();
    for (size_t i = 0; i < 3; ++i) {
        done += shares[i];
        // For example, a room 200 wide at x 0 with shares 25/50/25 gives rights of 50, 150 and
        // 200. Rounding the running total rather than each share keeps the last part ending
        // exactly at the right edge.
        const int right = room.left() + int(std::lround(room.width() * done / whole));
        // A zero share gives right equal to left. The part then stays an empty QRect, which
        // paint() skips.
        if (right > left)
            rects[i] = QRect(left, room.top(), right - left, room.height());
        left = right;
    }
    return rects;
}

QSize RangeUseDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for three labels like "100 %" side by side.
    const int label = option.fontMetrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    size.setWidth(3 * label + 8);
    return size;
}

void RangeUseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The background and selection are drawn without the display text, so the percent text does
    // not show under the bar.
    opt.text.clear();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QVariant ends = index.data(LensUsageModel::EndsRole);
    if (!ends.isValid())
        return;
    const QPointF at = ends.toPointF();
    // The bar sits 4 pixels in from the sides and 3 from the top and bottom of the cell.
    const QRect room = opt.rect.adjusted(4, 3, -4, -3);
    const std::array<QRect, 3> rects = parts(room, at.x(), at.y());
    const QColor highlight = opt.palette.color(QPalette::Highlight);
    QColor between = highlight;
    // The middle is a translucent highlight and the long end a darker one, so the three parts stay
    // apart even side by side.
    between.setAlphaF(0.3f);
    const QColor fills[] = {highlight, between, highlight.darker(140)};
    // Labels use the shares as given. parts() clamps negatives only for the widths.
    const double shares[] = {at.x(), betweenShare(at.x(), at.y()), at.y()};
    // Saved and restored, so the font and pen set here do not reach the cells painted after.
    painter->save();
    painter->setFont(opt.font);
    for (size_t i = 0; i < 3; ++i) {
        if (rects[i].isEmpty())
            continue;
        painter->fillRect(rects[i], fills[i]);
        // The rounded share where it fits; the tool tip has it exactly.
        const QString label = QStringLiteral("%1 %").arg(std::lround(shares[i]));
        // A part narrower than its label plus two pixels each side stays unlabelled.
        if (opt.fontMetrics.horizontalAdvance(label) + 4 > rects[i].width())
            continue;
        // The middle's translucent fill lets the ordinary text colour show. The solid ends take
        // the highlighted text colour.
        painter->setPen(opt.palette.color(i == 1 ? QPalette::Text : QPalette::HighlightedText));
        painter->drawText(rects[i], Qt::AlignCenter, label);
    }
    painter->restore();
}

InsightsTab::InsightsTab(QWidget* parent)
    : QWidget(parent), coverage(new QLabel(this)), model(new LensUsageModel(this)),
      sorted(new QSortFilterProxyModel(this)), view(new QTableView(this))
{
    coverage->setObjectName(QStringLiteral("lblCoverage"));
    coverage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    coverage->setWhatsThis(
        tr("Focal coverage: the narrowest range of 35 mm equivalent focal lengths (smallest "
           "ratio of longest to shortest) that holds 50, 80 and 95 % of the counted pictures "
           "whose 35 mm focal length is known. A zoom covering the 80 % range would have "
           "taken four pictures in five."));
    sorted->setSourceModel(model);
    // Sorting goes by the model's Qt::UserRole numbers rather than by the displayed text.
    sorted->setSortRole(Qt::UserRole);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    view->setObjectName(QStringLiteral("tableLensUsage"));
    view->setModel(sorted);
    // Unsorted at first: the model's order, most pictures first, as the Lens table.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Every column as wide as its longest cell, lens names whole (a narrow window scrolls);
    // the last takes what is left.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    // The ends as one bar in place of their two columns, which the exports keep.
    view->setItemDelegateForColumn(EndsColumn, new RangeUseDelegate(view));
    QHeaderView* header = view->horizontalHeader();
    // The bar moves to where the short end column is shown. The two end columns are then hidden,
    // but the model still serves them.
    header->moveSection(header->visualIndex(EndsColumn), header->visualIndex(ShortEndColumn));
    header->hideSection(ShortEndColumn);
    header->hideSection(LongEndColumn);
    view->setWhatsThis(
        tr("Lens usage, one row per lens of the Lens table: its pictures and share; the "
           "lens's own range and largest apertures (from the lens tags the camera records, its "
           "maker notes or its name); the shortest and longest focal length used; for a zoom of "
           "known range, one "
           "bar of the shares of its pictures at its short end, between the ends and at its "
           "long end; the favourite focal length "
           "(with its 35 mm equivalent); the widest aperture recorded and the share of "
           "pictures taken wide open. Click a heading to sort by that column; click a lens to "
           "narrow every table to it."));
    connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The clicked cell's row is read in the proxy, so sorting cannot change which label is
        // sent. Any cell of a row gives that row's lens.
        const QModelIndex label = sorted->index(index.row(), LensColumn);
        if (label.isValid())
            emit lensChosen(sorted->data(label, Qt::DisplayRole).toString());
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(coverage);
    layout->addWidget(view, 1);
    // Starts from the empty state: the placeholder line and no rows.
    clear();
}

void InsightsTab::clear()
{
    coverage->setText(tr("No analysis yet."));
    // Keepers default to false here, so a cleared table has no Keepers column.
    model->setLenses({});
}

void InsightsTab::setInsights(const Insights& insights)
{
    QStringList lines;
    for (const CoverageRange& range : insights.coverage)
        lines << coverageLine(range);
    if (lines.isEmpty())
        lines << tr("No picture with a known 35 mm focal length.");
    // The notes follow the coverage lines, or the fallback line when there are no coverage lines.
    lines << coverageNotes(insights);
    coverage->setText(lines.join(QLatin1Char('\n')));
    // insights.rated decides whether the Keepers column is shown.
    model->setLenses(insights.lenses, insights.rated);
}

void InsightsTab::setPinned(const QStringList& names, const std::vector<const Insights*>& insights)
{
    // The tab's own coverage and table are shown only while nothing is pinned.
    coverage->setVisible(names.isEmpty());
    view->setVisible(names.isEmpty());
    // Unpinning before anything was pinned has nothing to hide, so the scroll area is not created
    // for it.
    if (!pinnedArea && names.isEmpty())
        return;
    if (!pinnedArea) {
        pinnedArea = new QScrollArea(this);
        pinnedArea->setObjectName(QStringLiteral("pinnedInsights"));
        pinnedArea->setWidgetResizable(true);
        pinnedArea->setFrameShape(QFrame::NoFrame);
        // The area goes below the hidden coverage and table in this tab's own layout.
        layout()->addWidget(pinnedArea);
    }
    pinnedArea->setVisible(!names.isEmpty());
    // A section per selection: its name in its colour, then its coverage and lenses.
    sections.clear();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Stops at the shorter of names and insights, so an extra name without insights gets no
    // section.
    for (qsizetype s = 0; s < names.size() && size_t(s) < insights.size(); ++s) {
        // A square in the selection's comparison colour, then its name in bold. The name is
        // escaped because the label renders this as rich text.
        auto* name = new QLabel(
            QStringLiteral("<span style=\"color:%1\">&#9632;</span> <b>%2</b>")
                .arg(QString::fromLatin1(comparisonColour(size_t(s))), names[s].toHtmlEscaped()),
            page);
        column->addWidget(name);
        // Each section is a full InsightsTab with its own model and sorting. setPinned() is never
        // called on it.
        auto* section = new InsightsTab(page);
        // Numbered object names keep each section and its children apart from the others and from
        // the tab's own label and table.
        section->setObjectName(QStringLiteral("pinnedInsights%1").arg(s));
        section->layout()->setContentsMargins(0, 0, 0, 0);
        section->coverageLabel()->setObjectName(QStringLiteral("lblCoverage%1").arg(s));
        section->lensView()->setObjectName(QStringLiteral("tableLensUsage%1").arg(s));
        // At least eight text lines high, so tables do not collapse inside the scrolling column.
        section->lensView()->setMinimumHeight(fontMetrics().height() * 8);
        section->setInsights(*insights[size_t(s)]);
        // A click in any section is forwarded as this tab's own lensChosen.
        connect(section, &InsightsTab::lensChosen, this, &InsightsTab::lensChosen);
        column->addWidget(section, 1);
        sections.push_back(section);
    }
    pinnedArea->setWidget(page); // deletes the sections shown before
}
