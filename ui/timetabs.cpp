// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/timetabs.h"

#include "core/count/tablekind.h"
#include "core/count/tally.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace {

// Reserved left of the grid for the weekday labels; cellRect and cellAt subtract it before
// splitting the remaining width into 24 hour columns.
constexpr int dayColumn = 34; // pixels, for "Mon"
constexpr int hourRow = 16;   // pixels, for the hours above the grid

} // namespace

// The tab is inserted at int(kind), so pages appear in the order of the kinds' values. If the
// index is past the end, QTabWidget appends the tab instead.
QWidget* addTablePage(QTabWidget* tabs, StatKind kind)
{
    const QString title = QString::fromLatin1(tableKind(kind).tabTitle);
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    auto* row = new QHBoxLayout;
    grid->addLayout(row, 0, 0);
    // The empty order gives the plain list, named tree<Title>, and "Sorted" gives
    // tree<Title>Sorted. *order is false only for the empty one.
    for (const char* order : {"", "Sorted"}) {
        auto* list = new QTreeView(page);
        list->setObjectName(QStringLiteral("tree%1%2").arg(title, QLatin1String(order)));
        list->setRootIsDecorated(false);
        list->setWhatsThis(
            *order ? QObject::tr("Displays the %1 statistics sorted by %").arg(title.toLower())
                   : QObject::tr("Displays the %1 statistics in order").arg(title.toLower()));
        row->addWidget(list);
    }
    tabs->insertTab(int(kind), page, title);
    return page;
}

WeekHourMap::WeekHourMap(QWidget* parent) : QWidget(parent)
{
    setWhatsThis(tr("The pictures of each hour of each weekday, darker for more; hover over "
                    "a cell for its number. The time is the camera's as the picture states "
                    "it; OffsetTimeOriginal is not applied."));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WeekHourMap::setCounts(const WeekHourCounts& shown)
{
    counts = shown;
    // largest is the busiest cell over all 7 × 24 counts; when every count is 0 it stays 0, which
    // paintEvent draws as an empty grid.
    largest = 0;
    for (const auto& day : counts)
        largest = std::max(largest, *std::max_element(day.begin(), day.end()));
    update();
}

QSize WeekHourMap::sizeHint() const
{
    // 24 columns of 18 px and 7 rows of 16 px, plus the label column, the hour row and 2 px: 34 +
    // 432 = 466 wide, 16 + 112 + 2 = 130 high.
    return {dayColumn + 24 * 18, hourRow + 7 * 16 + 2};
}

QRectF WeekHourMap::cellRect(int day, int hour) const
{
    // Cells share the room evenly but are never narrower or lower than 1 px, so cellAt never
    // divides by zero on a tiny widget.
    const double width = std::max(1.0, double(this->width() - dayColumn) / 24.0);
    const double height = std::max(1.0, double(this->height() - hourRow) / 7.0);
    return {dayColumn + hour * width, hourRow + day * height, width, height};
}

bool WeekHourMap::cellAt(const QPointF& point, int* day, int* hour) const
{
    const QRectF first = cellRect(0, 0);
    const int h = int((point.x() - first.left()) / first.width());
    const int d = int((point.y() - first.top()) / first.height());
    // int() truncates toward zero, so a point 5 px left of the grid gives -5 / 18 → 0; only the
    // left and top tests keep it from reading as hour 0. With 18-px cells, x = 70 gives (70 - 34)
    // / 18 → hour 2.
    if (point.x() < first.left() || point.y() < first.top() || h > 23 || d > 6)
        return false;
    *day = d;
    *hour = h;
    return true;
}

void WeekHourMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::Highlight);
    const QColor empty = palette().color(QPalette::Base);
    painter.setPen(palette().color(QPalette::Text));
    // Every third hour is labelled, zero-padded (00, 03 … 21), in a box three cells wide starting
    // at that hour's column.
    for (int hour = 0; hour < 24; hour += 3) {
        painter.drawText(QRectF(cellRect(0, hour).left(), 0, cellRect(0, 0).width() * 3, hourRow),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    }
    for (int day = 0; day < 7; ++day) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(
            QRectF(0, cellRect(day, 0).top(), dayColumn - 4, cellRect(day, 0).height()),
            Qt::AlignLeft | Qt::AlignVCenter, weekdayName(day + 1).left(3));
        for (int hour = 0; hour < 24; ++hour) {
            const int n = counts[size_t(day)][size_t(hour)];
            // Alpha is 0 for an empty cell, else 0.12 + 0.88 · n / largest: the busiest cell gets
            // 1.0, and 1 picture out of a largest of 100 gets 0.1288.
            QColor shade = ink;
            // A cell with a picture stays visible however few it holds.
            shade.setAlphaF(n == 0 || largest == 0 ? 0.0 : 0.12 + 0.88 * n / double(largest));
            // The half-pixel inset leaves a thin line between cells; filling with Base first makes
            // the translucent shade blend over the base colour.
            const QRectF cell = cellRect(day, hour).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.fillRect(cell, empty);
            painter.fillRect(cell, shade);
        }
    }
}

bool WeekHourMap::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int day = 0, hour = 0;
    // Off the grid the tip is hidden and the event ignored, but true is returned, so QWidget's own
    // tool-tip handling does not run.
    if (!cellAt(help->pos(), &day, &hour)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const int n = counts[size_t(day)][size_t(hour)];
    QToolTip::showText(
        help->globalPos(),
        tr("%1 %2:00: %3")
            .arg(weekdayName(day + 1), QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')),
                 n == 1 ? tr("1 picture") : tr("%1 pictures").arg(QLocale().toString(n))),
        this);
    return true;
}
