// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RESULTTABS_H
#define LENSTALLY_RESULTTABS_H

#include "core/count/insights.h"
#include "core/count/selection.h"
#include "core/count/statkind.h"
#include "export/resultexport.h"

#include <QList>
#include <QObject>

class AnalysisSession;
class InsightsTab;
class QShortcut;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SelectionBar;
class TableChart;

namespace Ui {
class MainWindow;
}

// The result tabs: per table a chart and two lists (by value, by share), then the Insights
// tab. Rows chosen in the lists narrow every other table, the charts and the insights to
// the pictures counted in them (drilling down); a double-click lists a row's pictures.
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
    // Shows the session's result, every picture counted.
    void showResult();
    // The rows chosen in the lists, as --where names them.
    const Selection& selection() const { return chosen; }
    // The insights in sight.
    const Insights& insights() const { return shownInsights; }
    // The tables as shown, each in value order, for an export: the session's, or with a
    // selection those of the selected pictures, kept in storage.
    TableSet tablesToExport(std::array<StatTable, StatKindCount>& storage);

private:
    // A table's two lists: by value on the left, by share on the right.
    struct TreePair
    {
        StatKind kind;
        QTreeWidget* byValue;
        QTreeWidget* byCount;
    };
    QList<TreePair> treePairs() const;
    void addCharts();
    void connectLists();
    // Empties every list.
    void clearLists();
    // Fills the charts and the Insights tab from the tables.
    void showInsights();
    // The title of a row's list: the table, the value with its unit and the pictures
    // ("Focal Length (35mm) 50 mm: 3 pictures").
    QString rowTitle(StatKind kind, const QString& label, int pictures) const;
    // Lists the pictures counted in a row of a kind's table.
    void showRowPictures(StatKind kind, QTreeWidgetItem* item);
    // The rows chosen in a list become its table's part of the selection.
    void rowsChosen(StatKind kind, QTreeWidget* tree);
    // Shows the tables, charts and insights for the selection; the lists of the kind that
    // changed keep their rows (they do not depend on their own part).
    void applySelection(int changedKind = -1);
    // Clears the selection: every counted picture again (Show all, Escape).
    void showAllPictures();
    // The table a kind's list, chart and export show: narrowed while rows are chosen.
    const StatTable& shownTable(StatKind kind) const;
    // The last analysis's tables, for the selection to read.
    ConstTableSet fullTables() const;

    Ui::MainWindow* ui;
    AnalysisSession* session;
    QWidget* window;
    InsightsTab* insightsTab;                      // the ninth tab: coverage and lens usage
    TableChart* charts[StatKindCount] = {};        // beside each table's lists
    Selection chosen;                              // the rows chosen in the lists
    SelectedPictures selected;                     // the pictures the selection takes
    std::array<StatTable, StatKindCount> narrowed; // each table for the selection
    Insights shownInsights;
    SelectionBar* selectionBar;
    QShortcut* showAllKey;
    bool refilling = false; // the lists are being refilled: their selection is not the user's
};

#endif
