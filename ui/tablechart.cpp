// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tablechart.h"

#include <QLocale>

#include "core/count/numberformat.h"
#include "core/count/stattable.h"
#include "core/count/tablekind.h"
#include "core/session/analysisresult.h"
#include "core/view/comparison.h"
#include "ui/resulttablemodel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// For example, a 500-pixel plot keeps at least 60 pixels for the unknown row, and more when its
// label is wider.
constexpr double unknownShare = 0.12; // of the plot's width, right, for the unknown row
constexpr int minimumBar = 4;         // pixels, across and high

// The count is written with the user's locale, so 1234 becomes "1,234 pictures" in English.
QString picturesText(int count)
{
    return count == 1 ? QObject::tr("1 picture")
                      : QObject::tr("%1 pictures").arg(QLocale().toString(count));
}

} // namespace

TableChart::TableChart(StatKind kind, QWidget* parent) : QWidget(parent), kind(kind)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWhatsThis(tr("The pictures of each row as a bar. Focal lengths, apertures, ISO speeds "
                    "and exposure times stand where they lie on a logarithmic scale, so that "
                    "24, 50 and 200 mm are as far apart as a photographer sees them; "
                    "\"Unknown\" stands apart on the right. Years are in order; cameras and "
                    "lenses are ranked, most pictures first. Hover a bar for its numbers; "
                    "click it to choose its row, as in the lists."));
}

// Empties the bars and their rectangles, so barAt finds nothing and paintEvent shows "No
// pictures". The model and the left-out keys are kept.
void TableChart::clear()
{
    bars.clear();
    barRects.clear();
    leftOutLine.clear();
    hasAxis = false;
    largest = 0;
    update();
}

// rows must not be null, because it is connected and read at once. Disconnecting everything from
// the old model to this chart stops a reset of that model from redrawing this one.
void TableChart::setModel(const ResultTableModel* rows)
{
    if (model)
        disconnect(model, nullptr, this, nullptr);
    model = rows;
    connect(model, &QAbstractItemModel::modelReset, this, &TableChart::showModel);
    showModel();
}

void TableChart::showModel()
{
    // The pins and their names are read before setTable, which uses pinned to decide whether to
    // compare and clears pinNames when it does not.
    pinned = model->compared();
    pinNames = model->pinNames();
    setTable(model->table());
}

// When no model is set yet, the keys are kept for the next setModel.
void TableChart::setLeftOut(std::vector<qint64> keys)
{
    leftOut = std::move(keys);
    if (model)
        showModel();
}

void TableChart::setTable(const StatTable& table)
{
    // Rows come in chartOrder, minus those left out of the scale. largest scales the plain bars,
    // and largestShare scales the compared ones.
    bars.clear();
    largest = 0;
    largestShare = 0;
    leftOutLine = leftOutNote(table, leftOut);
    // Compared, the model's table has the comparison's rows, in its order.
    const bool compared = pinned && pinned->rows.size() == table.rowCount();
    for (const unsigned i : chartOrder(table, kind)) {
        const StatRow& row = *table.row(i);
        if (leftOutOfScale(row.key, leftOut))
            continue;
        bars.push_back(
            {displayLabel(kind, row.label), row.key, row.count, row.percent, row.id, {}, {}});
        largest = std::max(largest, row.count);
        if (compared) {
            bars.back().counts = pinned->rows[i].pictures;
            bars.back().shares = pinned->rows[i].percent;
            largestShare = std::max(largestShare, row.percent);
        }
    }
    if (!compared)
        pinNames.clear();
    // Holds one rectangle per bar and selection, indexed as bar × selections + selection. For
    // example, with 5 bars and 3 selections there are 15 rectangles, and bar 2, selection 1 is at
    // index 7.
    pinRects.assign(bars.size() * size_t(pinNames.size()), QRect());
    // Ticks are drawn only when the kind uses a log axis and tableAxis could build one from the
    // keys that remain.
    hasAxis = chartForm(kind) == ChartForm::LogAxis && tableAxis(table, &axis, leftOut);
    barRects.assign(bars.size(), QRect());
    update();
}

QSize TableChart::sizeHint() const
{
    // About 60 average characters wide and 12 lines high. The minimum below is 24 by 6.
    return QSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 12);
}

QSize TableChart::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 24, fontMetrics().height() * 6);
}

void TableChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const int margin = fontMetrics().averageCharWidth();
    // The margin is one average character across and half of one above and below.
    const QRect area = rect().adjusted(margin, margin / 2, -margin, -margin / 2);
    if (bars.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter, tr("No pictures"));
        return;
    }
    // When compared, the legend takes the top line, and the plot uses what remains below it.
    const QRect plotted = pinNames.isEmpty() ? area : paintLegend(painter, area);
    if (chartForm(kind) == ChartForm::Ranked)
        paintRanked(painter, plotted);
    else
        paintColumns(painter, plotted);
}

void TableChart::paintColumns(QPainter& painter, const QRect& area)
{
    const QFontMetrics fm = fontMetrics();
    QColor grid = palette().color(QPalette::Text);
    grid.setAlphaF(0.18);
    Plot p{painter,
           fm,
           palette().color(QPalette::Text),
           grid,
           palette().color(QPalette::Highlight),
           QRect(),
           0,
           0,
           0,
           false};
    // The largest count over the plot, the axis labels below it.
    painter.setPen(p.text);
    // Compared, the top-left figure is the largest share rather than a count, because the compared
    // bars scale to shares.
    painter.drawText(area.left(), area.top() + fm.ascent(),
                     pinNames.isEmpty() ? picturesText(largest)
                                        : percentText(largestShare) + QStringLiteral(" %"));
    painter.drawText(area.adjusted(0, 0, 0, fm.height() - area.height()),
                     Qt::AlignRight | Qt::AlignTop, leftOutLine);
    // Leaves one line plus 2 pixels above the plot for the largest figure, and one line plus 4
    // pixels below it for the axis labels.
    p.plot = area.adjusted(0, fm.height() + 2, 0, -(fm.height() + 4));
    // The last bar is taken as the unknown row when its key is zero or less.
    p.unknown = !bars.empty() && bars.back().key <= 0;
    // The unknown row's room holds its label whole.
    const int unknownWidth =
        std::max(int(p.plot.width() * unknownShare),
                 fm.horizontalAdvance(p.unknown ? bars.back().label : QString()) +
                     fm.averageCharWidth() * 2);
    // When the unknown bar is the only bar, it keeps the whole width and is centred by
    // paintOnAxis.
    p.knownWidth = p.unknown && bars.size() > 1 ? p.plot.width() - unknownWidth : p.plot.width();
    painter.setPen(grid);
    painter.drawLine(p.plot.bottomLeft(), p.plot.bottomRight());
    p.labelTop = p.plot.bottom() + 3;
    // Wide where there are few values, thin where there are many.
    p.columnWidth = std::clamp(p.knownWidth / std::max<int>(3 * int(bars.size()), 1), minimumBar,
                               std::max(minimumBar, fm.averageCharWidth() * 2));
    if (chartForm(kind) == ChartForm::LogAxis)
        paintOnAxis(p);
    else
        paintInOrder(p);
}

// For example, 30 pictures out of a largest 120 on a 200-pixel plot gives a bar 50 pixels high,
// rising from the bottom line. barRects keeps the rectangle for hit testing and for barRect.
void TableChart::drawBar(Plot& p, size_t i, int centre, int width)
{
    if (!pinNames.isEmpty()) {
        drawGroup(p.painter, i, QRect(centre - width / 2, p.plot.top(), width, p.plot.height()),
                  true);
        return;
    }
    // Never thinner than a bar one can see and point at.
    const int h =
        std::max(minimumBar, int(double(bars[i].count) / largest * p.plot.height() + 0.5));
    const QRect r(centre - width / 2, p.plot.bottom() - h + 1, width, h);
    p.painter.fillRect(r, p.bar);
    barRects[i] = r;
}

void TableChart::drawLabel(Plot& p, const QString& label, int centre) const
{
    const int w = p.fm.horizontalAdvance(label);
    // Whole at the plot's edges: a label there moves in rather than being cut.
    centre = std::clamp(centre, p.plot.left() + w / 2 + 1,
                        std::max(p.plot.left() + w / 2 + 1, p.plot.right() - w / 2 - 1));
    p.painter.setPen(p.text);
    p.painter.drawText(QRect(centre - w / 2 - 1, p.labelTop, w + 2, p.fm.height()), Qt::AlignCenter,
                       label);
}

void TableChart::paintOnAxis(Plot& p)
{
    const QRect& plot = p.plot;
    if (hasAxis) {
        // Exposure times, whose keys are in microseconds, are labelled as fractions.
        const bool fractions = tableKind(kind).keyUnit == KeyUnit::Microseconds;
        const int widest = p.fm.horizontalAdvance(
            valueText(kind, fractions ? QStringLiteral("1/8000") : QStringLiteral("1000")));
        // The tick spacing, as a fraction of the known width, is the widest expected label plus
        // two characters. For example, (42 + 14) / 560 gives 0.1.
        const double gap = double(widest + p.fm.averageCharWidth() * 2) / p.knownWidth;
        for (const qint64 key : axisTicks(kind, axis, gap)) {
            const int x = plot.left() + int(axis.position(key) * p.knownWidth);
            p.painter.setPen(p.grid);
            p.painter.drawLine(x, plot.top(), x, plot.bottom());
            drawLabel(p, valueText(kind, tickLabel(kind, key)), x);
        }
    }
    // Compared, a column of each selection side by side around the value's place.
    const int across = std::max(1, int(pinNames.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        // Only rows with a key above zero have a place on the axis; the unknown row is drawn apart
        // below.
        if (bars[i].key > 0)
            drawBar(p, i, plot.left() + int(axis.position(bars[i].key) * p.knownWidth),
                    p.columnWidth * across);
    }
    if (!p.unknown)
        return;
    const int knownRight = plot.left() + p.knownWidth;
    if (bars.size() > 1) {
        p.painter.setPen(p.grid);
        p.painter.drawLine(knownRight, plot.top(), knownRight, plot.bottom());
    }
    const int centre =
        bars.size() > 1 ? knownRight + (plot.width() - p.knownWidth) / 2 : plot.center().x();
    // At least three columns wide, so the unknown bar stands out in its separate room.
    drawBar(p, bars.size() - 1, centre, p.columnWidth * std::max(3, across));
    drawLabel(p,
              p.fm.elidedText(bars.back().label, Qt::ElideRight,
                              std::max(plot.width() - p.knownWidth, p.fm.height() * 3)),
              centre);
}

void TableChart::paintInOrder(Plot& p)
{
    // In order, one slot each; labels where they do not crowd the one before.
    const QFontMetrics& fm = p.fm;
    // For example, 700 pixels and 10 bars give slots of 70 pixels, and each bar is min(49, 28) =
    // 28 pixels wide when the average character is 7 pixels.
    const double slot = double(p.plot.width()) / double(bars.size());
    const int width = std::max(1, std::min(int(slot * 0.7), fm.averageCharWidth() * 4));
    int lastLabelEnd = p.plot.left() - fm.averageCharWidth();
    for (size_t i = 0; i < bars.size(); ++i) {
        const int centre = p.plot.left() + int(slot * (double(i) + 0.5));
        drawBar(p, i, centre, width);
        const int w = fm.horizontalAdvance(bars[i].label);
        // A label is drawn only when it starts more than one character after the end of the last
        // label drawn. Otherwise it is skipped, while its bar is still drawn.
        if (centre - w / 2 > lastLabelEnd + fm.averageCharWidth()) {
            drawLabel(p, bars[i].label, centre);
            lastLabelEnd = centre + w / 2;
        }
    }
}

void TableChart::paintRanked(QPainter& painter, const QRect& area)
{
    const QFontMetrics fm = fontMetrics();
    const QColor text = palette().color(QPalette::Text);
    const QColor bar = palette().color(QPalette::Highlight);
    // Compared, a thin bar per selection in each row, their shares in the tool tips.
    const int across = int(pinNames.size());
    // A plain row is one line plus a third. For example, a 16-pixel line gives a pitch of 21
    // pixels, so a 200-pixel area holds 9 rows. A compared row gives each selection half a line or
    // minimumBar, whichever is larger.
    const int pitch = across ? across * std::max(minimumBar, fm.height() / 2) + fm.height() / 3
                             : fm.height() + fm.height() / 3;
    const int rows = std::max(1, area.height() / pitch);
    int labelWidth = 0;
    // Only the rows that fit set the label width, which is capped at two fifths of the area.
    for (size_t i = 0; i < bars.size() && int(i) < rows; ++i)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(bars[i].label));
    // A pixel to spare, so that a label that fits is not shortened by rounding.
    labelWidth = std::min(labelWidth + 2, area.width() * 2 / 5);
    const int valueWidth = fm.horizontalAdvance(QStringLiteral("100.00 %")) + fm.averageCharWidth();
    const int barLeft = area.left() + labelWidth + fm.averageCharWidth();
    const int barSpan = std::max(1, area.right() - valueWidth - barLeft);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (int(i) >= rows) {
            // Rows beyond the area get an empty rectangle, so they cannot be hovered or clicked.
            barRects[i] = QRect();
            continue;
        }
        const int top = area.top() + int(i) * pitch;
        painter.setPen(text);
        painter.drawText(QRect(area.left(), top, labelWidth, pitch),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         fm.elidedText(bars[i].label, Qt::ElideMiddle, labelWidth));
        if (across) {
            drawGroup(painter, i,
                      QRect(barLeft, top + fm.height() / 6, barSpan, pitch - fm.height() / 3),
                      false);
            continue;
        }
        const int w = std::max(minimumBar, int(double(bars[i].count) / largest * barSpan + 0.5));
        const QRect r(barLeft, top + pitch / 6, w, pitch - pitch / 3);
        painter.fillRect(r, bar);
        barRects[i] = r;
        painter.drawText(QRect(r.right() + fm.averageCharWidth() / 2, top, valueWidth, pitch),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         percentText(bars[i].percent) + QStringLiteral(" %"));
    }
}

// Each selection with pictures gets its own bar, scaled to largestShare. Across, these are
// side-by-side columns rising from the bottom; otherwise they are thin rows stacked downward. A
// selection without pictures keeps an empty rectangle, so tooltips skip it. The union of the bars
// becomes the row's hit rectangle.
void TableChart::drawGroup(QPainter& painter, size_t i, const QRect& room, bool across)
{
    const Bar& bar = bars[i];
    const int n = int(bar.shares.size());
    QRect group;
    for (int s = 0; s < n; ++s) {
        const double part = largestShare > 0 ? double(bar.shares[size_t(s)]) / largestShare : 0;
        QRect r;
        if (bar.counts[size_t(s)] > 0 && across) {
            const int w = std::max(2, room.width() / n);
            const int h = std::max(minimumBar, int(part * room.height() + 0.5));
            r = QRect(room.left() + s * w, room.bottom() - h + 1, w, h);
        } else if (bar.counts[size_t(s)] > 0) {
            const int h = std::max(2, room.height() / n);
            const int w = std::max(minimumBar, int(part * room.width() + 0.5));
            r = QRect(room.left(), room.top() + s * h, w, std::max(1, h - 1));
        }
        pinRects[i * size_t(n) + size_t(s)] = r;
        if (r.isEmpty())
            continue;
        // Uses the same colour index as the legend, so each bar matches its selection's box.
        painter.fillRect(r, QColor(QString::fromLatin1(comparisonColour(size_t(s)))));
        group = group.united(r);
    }
    barRects[i] = group;
}

QRect TableChart::paintLegend(QPainter& painter, const QRect& area)
{
    const QFontMetrics fm = fontMetrics();
    const int box = std::max(4, fm.ascent() - 2);
    const int gap = fm.averageCharWidth();
    // Each selection gets an equal share of the width, less its box and gaps, for its name. The
    // name is never narrowed below one gap.
    const int room = area.width() / int(pinNames.size()) - box - 3 * gap;
    int x = area.left();
    painter.setPen(palette().color(QPalette::Text));
    for (qsizetype s = 0; s < pinNames.size(); ++s) {
        painter.fillRect(QRect(x, area.top() + (fm.height() - box) / 2, box, box),
                         QColor(QString::fromLatin1(comparisonColour(size_t(s)))));
        x += box + gap / 2;
        const QString name = fm.elidedText(pinNames[s], Qt::ElideMiddle, std::max(room, gap));
        painter.drawText(x, area.top() + fm.ascent(), name);
        x += fm.horizontalAdvance(name) + 2 * gap;
    }
    return area.adjusted(0, fm.height() + 2, 0, 0);
}

// When s is negative, the tip lists every selection; otherwise it lists only selection s. Plain
// bars get a single line: label, pictures and share.
QString TableChart::barTip(size_t i, int s) const
{
    const Bar& b = bars[i];
    if (pinNames.isEmpty())
        return tr("%1: %2, %3 %")
            .arg(valueText(kind, b.label), picturesText(b.count), percentText(b.percent));
    QStringList lines{valueText(kind, b.label)};
    for (int p = 0; p < int(b.counts.size()); ++p) {
        if (s < 0 || s == p)
            lines << tr("%1: %2, %3 %")
                         .arg(pinNames.value(p), picturesText(b.counts[size_t(p)]),
                              percentText(b.shares[size_t(p)]));
    }
    return lines.join(QLatin1Char('\n'));
}

// The lookup is by row id, because the chart's order differs from the table's. The result is empty
// for a row that is not drawn.
QRect TableChart::barRect(int rowId) const
{
    for (size_t i = 0; i < bars.size() && i < barRects.size(); ++i) {
        if (bars[i].id == rowId)
            return barRects[i];
    }
    return QRect();
}

// The first bar, in order, whose rectangle widened by half a character to the left, right and top
// contains the point wins. Bars with a null rectangle are skipped.
int TableChart::barAt(const QPoint& point) const
{
    // The nearest bar within a few pixels across, so that a thin column can be hit.
    const int reach = fontMetrics().averageCharWidth() / 2;
    for (size_t i = 0; i < barRects.size(); ++i) {
        const QRect& r = barRects[i];
        if (!r.isNull() && r.adjusted(-reach, -reach, reach, 0).contains(point))
            return int(i);
    }
    return -1;
}

bool TableChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = barAt(help->pos());
        if (i >= 0) {
            // Compared: the selection whose bar is under the pointer, else all of them.
            int under = -1;
            const size_t n = size_t(pinNames.size());
            // When rectangles overlap, the last selection whose rectangle holds the pointer wins.
            for (size_t s = 0; s < n; ++s) {
                if (pinRects[size_t(i) * n + s].contains(help->pos()))
                    under = int(s);
            }
            QToolTip::showText(help->globalPos(), barTip(size_t(i), under), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        // The event counts as handled even when no bar is under the pointer and the tool tip is
        // hidden.
        return true;
    }
    return QWidget::event(event);
}

void TableChart::mousePressEvent(QMouseEvent* event)
{
    // Only a left click on a bar emits. The row id and the modifiers go out, so the receiver can
    // decide how the click changes the choice of rows.
    const int i = event->button() == Qt::LeftButton ? barAt(event->pos()) : -1;
    if (i < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    emit barClicked(bars[size_t(i)].id, event->modifiers());
}
