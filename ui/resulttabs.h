// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RESULTTABS_H
#define LENSTALLY_RESULTTABS_H

#include "core/count/selection.h"
#include "core/count/statkind.h"

#include <QObject>

#include <array>
#include <memory>
#include <vector>

class AnalysisSession;
class InsightsTab;
class QItemSelectionModel;
class QModelIndex;
class QShortcut;
class QTreeView;
class QWidget;
class ResultTableModel;
class ResultView;
class SelectionBar;
class TableChart;
class WeekHourMap;

namespace Ui {
class MainWindow;
}

// The result tabs: per table a chart and two lists (by value, by share) over one model of
// the shown ResultView, then the Insights tab. Rows chosen in the lists narrow every other
// table, the charts and the insights to the pictures counted in them (drilling down): a
// new view for each choice. A double-click lists a row's pictures.
class ResultTabs : public QObject
{
    Q_OBJECT

public:
    // Adds the selection's line under the outcome line.
    ResultTabs(Ui::MainWindow* form, AnalysisSession* session, QWidget* window);
    // Adds the charts and the Insights tab and makes the lists choosable; after the form's
    // keyboard order is set, as they come last in it.
    void addViews();

    // Nothing of the last run in sight, its selection included.
    void clear();
    // Shows the session's finished or stopped result, every picture counted.
    void showResult();
    // The view in sight; null before a result.
    const std::shared_ptr<const ResultView>& shownView() const { return view; }

private:
    // A table's model with its lists and chart.
    struct Lists
    {
        ResultTableModel* model = nullptr;
        QTreeView* byValue = nullptr;
        QTreeView* byShare = nullptr;
        TableChart* chart = nullptr;
        std::vector<int> chosenIds; // the rows chosen, by id, in the order chosen
    };
    // The lists of a kind: the two lists of its tab, in the tab's order.
    void setUpLists(StatKind kind);
    void addChart(StatKind kind);
    // The title of a row's list: the table, the value with its unit and the pictures
    // ("Focal Length (35mm) 50 mm: 3 pictures").
    QString rowTitle(StatKind kind, const QString& label, int pictures) const;
    // Lists the pictures counted in a row of a kind's table.
    void showRowPictures(StatKind kind, const QModelIndex& index);
    // The rows chosen in one of a kind's lists become its table's part of the selection,
    // and the other list follows.
    void rowsChosen(StatKind kind, QTreeView* from);
    // Chooses the kind's chosen rows in both its lists, and no other.
    void chooseRows(StatKind kind);
    // Shows a view of the result under the selection; the lists of the kind that changed
    // keep their rows (they do not depend on their own part).
    void applySelection(int changedKind = -1);
    // Clears the selection: every counted picture again (Show all, Escape).
    void showAllPictures();

    Ui::MainWindow* ui;
    AnalysisSession* session;
    QWidget* window;
    std::array<Lists, StatKindCount> lists;
    InsightsTab* insightsTab = nullptr; // after the tables: coverage and lens usage
    Selection chosen;                   // the rows chosen in the lists, by label
    std::shared_ptr<const ResultView> view;
    SelectionBar* selectionBar;
    QShortcut* showAllKey;
    bool refilling = false; // the lists are being refilled: their selection is not the user's
    WeekHourMap* weekHours = nullptr; // on the Hour tab
};

#endif
