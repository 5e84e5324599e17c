// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TABLECHART_H
#define LENSTALLY_TABLECHART_H

#include "core/count/chartscale.h"
#include "core/count/statkind.h"

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class ResultTableModel;
class StatTable;

// The chart of one table beside its lists: bars of the picture count per value. Numeric
// values stand where they lie on a logarithmic axis, the unknown row apart at the right;
// years in order; cameras and lenses as ranked bars, as many as fit. Drawn in the
// window's palette.
class TableChart : public QWidget
{
    Q_OBJECT

public:
    explicit TableChart(StatKind kind, QWidget* parent = nullptr);

    // Draws the table of a list's model, again whenever the model is reset.
    void setModel(const ResultTableModel* rows);
    // Copies what the chart shows from the table (any order); empty for no rows.
    void setTable(const StatTable& table);
    void clear();
    // The number of bars it has to draw, the unknown row included.
    int barCount() const { return int(bars.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Bar
    {
        QString label;
        qint64 key = 0;
        int count = 0;
        float percent = 0;
    };
    // What one paint of the columns shares: the painter, fonts, colours and the plot.
    struct Plot
    {
        QPainter& painter;
        const QFontMetrics& fm;
        QColor text, grid, bar;
        QRect plot;
        int knownWidth = 0; // the plot's room left of the unknown row
        int labelTop = 0;
        int columnWidth = 0;
        bool unknown = false; // the last bar is the unknown row
    };
    void paintColumns(QPainter& painter, const QRect& area);
    // Columns where their values lie on the axis, the unknown row apart at the right.
    void paintOnAxis(Plot& p);
    // Columns in the table's order, one slot each.
    void paintInOrder(Plot& p);
    void drawBar(Plot& p, size_t i, int centre, int width);
    void drawLabel(Plot& p, const QString& label, int centre) const;
    void paintRanked(QPainter& painter, const QRect& area);
    // The bar under a point, for its tool tip; -1 for none.
    int barAt(const QPoint& point) const;

    StatKind kind;
    const ResultTableModel* model = nullptr;
    std::vector<Bar> bars; // in the chart's order, the unknown row last
    LogAxis axis;
    bool hasAxis = false;
    int largest = 0;
    std::vector<QRect> barRects; // where the last paint put each bar
};

#endif
