// SPDX-License-Identifier: GPL-3.0-or-later
#include "modalwidgets.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Polls every 10 ms on a timer owned by context, so the timer goes when context does; the first
// tick that finds a modal widget stops the timer and schedules its deletion before calling
// handler, so a second dialog opened by the handler is not handed to this same call.
void onModal(QObject* context, std::function<void(QWidget*)> handler)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, handler] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            handler(modal);
        }
    });
    timer->start(10);
}

int listRowCount(const QAbstractItemView* list)
{
    return list->model()->rowCount();
}

QString listCell(const QAbstractItemView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// Builds one selection covering every column of each row whose first cell matches, then applies it
// in one ClearAndSelect call, so earlier choices are dropped; when no label matches, the list ends
// with nothing chosen.
void chooseListRows(QAbstractItemView* list, const QStringList& labels)
{
    QItemSelection rows;
    for (int row = 0; row < listRowCount(list); ++row) {
        if (labels.contains(listCell(list, row)))
            rows.select(list->model()->index(row, 0),
                        list->model()->index(row, list->model()->columnCount() - 1));
    }
    list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

QStringList chosenListRows(const QAbstractItemView* list)
{
    QStringList labels;
    // selectedRows gives the first-column index of each row whose columns are all selected, so a
    // row chosen only in part is left out.
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        labels << index.data().toString();
    return labels;
}
