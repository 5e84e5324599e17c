// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_MODALWIDGETS_H
#define LENSTALLY_MODALWIDGETS_H

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QObject;
class QWidget;

// Runs handler on the next modal widget once it is shown (message box, file dialog),
// so that a test can answer a dialog that the code under test opens and waits for.
void onModal(QObject* context, std::function<void(QWidget*)> handler);

// The number of rows a list shows, and the text of one of its cells.
int listRowCount(const QAbstractItemView* list);
QString listCell(const QAbstractItemView* list, int row, int column = 0);
// Chooses the rows of a list whose first cells read one of labels, as a click would.
void chooseListRows(QAbstractItemView* list, const QStringList& labels);
// The first cells of the rows chosen in a list.
QStringList chosenListRows(const QAbstractItemView* list);

#endif
