// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TIMETABS_H
#define LENSTALLY_TIMETABS_H

// The week's heat map, shown on the page of the table whose description asks for it.

#include "core/view/weekhours.h"

#include <QWidget>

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
