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
struct Comparison;
class PinBar;
class InsightsTab;
class PlannerView;
class QItemSelectionModel;
class QModelIndex;
class QShortcut;
class QTreeView;
class QWidget;
class ResultTableModel;
class ResultView;
class SelectionBar;
class ShareBarDelegate;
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
    // The Planner tab, whose candidates the window remembers.
    PlannerView* planner() const { return plannerView; }
    // The pinned selections: Compare's button and the pins, after the views in the
    // keyboard order.
    PinBar* pins() const { return pinBar; }
    // Unpins every selection (a new analysis of other folders).
    void clearPins();

    // The most selections pinned at once.
    static constexpr int maxPins = 4;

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
    // A kind's tab: its chart, then its lists by value and by share.
    void addTablePage(StatKind kind);
    // The week's heat map under the charts of the page added last.
    void addWeekHourMap();
    // Makes a kind's two lists show its model, choosable, with share bars.
    void setUpLists(StatKind kind);
    // Fits a list's columns to its model: compared or not.
    void fitColumns(QTreeView* list) const;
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
    // Adds the Planner tab after Insights, wired to the selection.
    void addPlanner();
    // The view with the Planner's candidates, read against the result's library.
    void planCandidates();
    // Pins the selection in sight as a column of every table, up to maxPins.
    void pinSelection();
    void removePin(int index);
    // Compares the pinned selections over the result in sight; none: no comparison.
    void compare();

    Ui::MainWindow* ui;
    AnalysisSession* session;
    QWidget* window;
    std::array<Lists, StatKindCount> lists;
    InsightsTab* insightsTab = nullptr; // after the tables: coverage and lens usage
    PlannerView* plannerView = nullptr; // after Insights: candidate lenses
    Selection chosen;                   // the rows chosen in the lists, by label
    std::shared_ptr<const ResultView> view;
    SelectionBar* selectionBar;
    QShortcut* showAllKey;
    bool shownOnce = false; // a result was shown since the window opened
    bool refilling = false; // the lists are being refilled: their selection is not the user's
    WeekHourMap* weekHours = nullptr; // on the Hour tab
    PinBar* pinBar;
    ShareBarDelegate* shareBars = nullptr; // the "%" columns' bars, for every list
    bool listsCompared = false;            // the lists' columns are fitted to a comparison
    std::vector<Selection> pinned; // by the rows' labels, so a new run of the folders keeps them
    QStringList pinNames;
    std::shared_ptr<const Comparison> comparison; // of the pinned selections; null without
};

#endif
