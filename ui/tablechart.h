// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TABLECHART_H
#define LENSTALLY_TABLECHART_H

#include "core/count/chartscale.h"
#include "core/count/statkind.h"

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

struct ComparisonTable;
class ResultTableModel;
class StatTable;

// The chart of one table above its lists: bars of the picture count per value. Numeric
// values stand where they lie on a logarithmic axis, the unknown row apart at the right;
// years in order; cameras and lenses as ranked bars, as many as fit. Drawn in the
// window's palette; a model comparing selections draws a bar per selection in its colour,
// by its share, under a legend.
class TableChart : public QWidget
{
    Q_OBJECT

public:
    explicit TableChart(StatKind kind, QWidget* parent = nullptr);

    // Draws the table of a list's model, again whenever the model is reset.
    void setModel(const ResultTableModel* rows);
    // The selections compared, as the legend names them; empty when not compared.
    const QStringList& legend() const { return pinNames; }
    // Copies what the chart shows from the table (any order); empty for no rows.
    void setTable(const StatTable& table);
    void clear();
    // Keys (ascending) left off the scale and not drawn, which the chart says; again on
    // the model's table.
    void setLeftOut(std::vector<qint64> keys);
    // What the chart says of the values left out; "" for none.
    QString leftOutText() const { return leftOutLine; }
    // The number of bars it has to draw, the unknown row included.
    int barCount() const { return int(bars.size()); }
    // Where the last paint drew the bar of a row (by id); empty when it drew none.
    QRect barRect(int rowId) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on a row's bar, by the row's id, with the keys held (Ctrl adds to the choice).
    void barClicked(int rowId, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Bar
    {
        QString label;
        qint64 key = 0;
        int count = 0;
        float percent = 0;
        int id = 0; // the row's id in its table
        // Compared: the pictures and share of each selection.
        std::vector<int> counts;
        std::vector<float> shares;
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
    // Compared: a bar per selection side by side in the width (across or, ranked, down).
    void drawGroup(QPainter& painter, size_t i, const QRect& room, bool across);
    // The selections' colours and names in a line; the room left under it.
    QRect paintLegend(QPainter& painter, const QRect& area);
    // Shows the model's table, and its comparison where it has one.
    void showModel();
    // The tool tip of bar i, or of selection s's bar of it (-1: the whole row).
    QString barTip(size_t i, int s) const;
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
    const ComparisonTable* pinned = nullptr;
    QStringList pinNames;
    float largestShare = 0;
    std::vector<QRect> pinRects; // compared: bar i's selection s at i * selections + s
    std::vector<qint64> leftOut; // keys off the scale
    QString leftOutLine;
};

#endif
