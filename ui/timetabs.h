// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TIMETABS_H
#define LENSTALLY_TIMETABS_H

// The tabs of the tables the form does not hold (Hour, Weekday, Month), laid out as its
// own, and the week's heat map on the Hour tab.

#include "core/count/statkind.h"
#include "core/view/weekhours.h"

#include <QWidget>

class QTabWidget;

// Inserts a tab for a kind at its place, as the form's: a row of two lists, by value and
// by share, in a grid; returns the page.
QWidget* addTablePage(QTabWidget* tabs, StatKind kind);

// Weekdays down, hours across: each cell's shade its share of the busiest cell, its
// number on hover.
class WeekHourMap : public QWidget
{
    Q_OBJECT

public:
    explicit WeekHourMap(QWidget* parent = nullptr);
    // Shows the counts; all 0 leaves the grid blank.
    void setCounts(const WeekHourCounts& counts);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The grid's cells, and the cell under a point (false outside it).
    QRectF cellRect(int day, int hour) const;
    bool cellAt(const QPointF& point, int* day, int* hour) const;

    WeekHourCounts counts{};
    int largest = 0;
};

#endif
