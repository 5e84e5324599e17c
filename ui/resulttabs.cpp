// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resulttabs.h"
#include "ui_mainwindow.h"

#include "core/count/tablekind.h"
#include "core/session/analysissession.h"
#include "core/view/resultview.h"
#include "ui/insightstab.h"
#include "ui/resulttablemodel.h"
#include "ui/rowpicturesdialog.h"
#include "ui/selectionbar.h"
#include "ui/sharebardelegate.h"
#include "ui/tablechart.h"
#include "ui/timetabs.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTreeView>

#include <algorithm>

ResultTabs::ResultTabs(Ui::MainWindow* form, AnalysisSession* session, QWidget* window)
    : QObject(window), ui(form), session(session), window(window)
{
    // The selection's line comes under the outcome line, which keeps the analysis's numbers.
    selectionBar = new SelectionBar(ui->centralWidget);
    selectionBar->setObjectName(QStringLiteral("selectionBar"));
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->tabWidget), selectionBar);
    connect(selectionBar, &SelectionBar::showAllRequested, this, &ResultTabs::showAllPictures);
    showAllKey = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    showAllKey->setEnabled(false);
    connect(showAllKey, &QShortcut::activated, this, &ResultTabs::showAllPictures);
}

void ResultTabs::addViews()
{
    for (int kind = 0; kind < StatKindCount; ++kind) {
        // The form holds the first tables' tabs; the others are made alike.
        if (ui->tabWidget->count() <= kind) {
            QWidget* page = addTablePage(ui->tabWidget, StatKind(kind));
            if (kind == Hour) {
                weekHours = new WeekHourMap(page);
                weekHours->setObjectName(QStringLiteral("weekHourMap"));
                static_cast<QGridLayout*>(page->layout())->addWidget(weekHours, 1, 0);
            }
        }
        setUpLists(StatKind(kind));
        addChart(StatKind(kind));
    }
    insightsTab = new InsightsTab(ui->tabWidget);
    insightsTab->setObjectName(QStringLiteral("insightsTab"));
    // A lens chosen there narrows the tables as its row of the Lens list does.
    connect(insightsTab, &InsightsTab::lensChosen, this, [this](const QString& label) {
        if (session->isRunning() || chosen.labels(Lens) == QStringList{label})
            return;
        chosen.setLabels(Lens, {label});
        applySelection();
    });
    ui->tabWidget->addTab(insightsTab, tr("Insights"));
}

void ResultTabs::setUpLists(StatKind kind)
{
    // The tabs come in the order of the kinds, each with its two lists in a row.
    const auto* row =
        qobject_cast<QBoxLayout*>(ui->tabWidget->widget(int(kind))->layout()->itemAt(0)->layout());
    Lists& shown = lists[size_t(kind)];
    shown.model = new ResultTableModel(kind, this);
    shown.byValue = qobject_cast<QTreeView*>(row->itemAt(0)->widget());
    shown.byShare = qobject_cast<QTreeView*>(row->itemAt(1)->widget());
    // Every list's "%" column shows its share as a bar as well.
    auto* shareBars = new ShareBarDelegate(this);
    for (QTreeView* list : {shown.byValue, shown.byShare}) {
        list->setModel(new OrderedRowsModel(shown.model, list == shown.byShare, list));
        list->setItemDelegateForColumn(2, shareBars);
        // Double-click or Enter on a row lists the pictures it counts.
        connect(list, &QTreeView::activated, this,
                [this, kind](const QModelIndex& index) { showRowPictures(kind, index); });
        // Chosen rows narrow the other tables: click, Ctrl+click, Shift+click, keyboard.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, kind, list] { rowsChosen(kind, list); });
        // The value column takes the room left; counts and shares keep theirs, so they stay
        // in sight, and a long camera or lens name is shortened in the middle (its tool tip
        // has it whole).
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        list->setTextElideMode(Qt::ElideMiddle);
    }
}

void ResultTabs::addChart(StatKind kind)
{
    Lists& shown = lists[size_t(kind)];
    QWidget* page = shown.byValue->parentWidget();
    // The lists' row holds the two lists; the chart goes first. The lists keep a little
    // more room each, so that "Unknown" and the counts stay whole at the first size.
    auto* row = qobject_cast<QBoxLayout*>(page->layout()->itemAt(0)->layout());
    shown.chart = new TableChart(kind, page);
    shown.chart->setObjectName(QStringLiteral("chart%1").arg(int(kind)));
    shown.chart->setModel(shown.model);
    row->insertWidget(0, shown.chart, 3);
    for (int i = 1; i < row->count(); ++i)
        row->setStretch(i, 4);
}

void ResultTabs::clear()
{
    chosen.clear();
    view.reset();
    selectionBar->showSelection(chosen, 0, 0);
    showAllKey->setEnabled(false);
    const QScopedValueRollback<bool> guard(refilling, true);
    for (Lists& shown : lists) {
        shown.chosenIds.clear();
        shown.model->setView(nullptr);
    }
    insightsTab->clear();
    if (weekHours)
        weekHours->setCounts({});
}

void ResultTabs::showResult()
{
    chosen.clear();
    for (Lists& shown : lists)
        shown.chosenIds.clear();
    view = ResultView::make(session->result(), session->request(), session->finishedAt());
    applySelection();
}

QString ResultTabs::rowTitle(StatKind kind, const QString& label, int pictures) const
{
    const QString count =
        pictures == 1 ? tr("1 picture") : tr("%1 pictures").arg(QLocale().toString(pictures));
    return rowTitleText(kind, label) + QStringLiteral(": ") + count;
}

void ResultTabs::showRowPictures(StatKind kind, const QModelIndex& index)
{
    if (!index.isValid() || !view || session->isRunning())
        return;
    QStringList paths;
    const QStringList& files = session->files();
    // Within the selection of the other tables, as the row's count says.
    for (int file : view->filesOfRow(kind, index.data(ResultTableModel::RowIdRole).toInt())) {
        if (file >= 0 && file < files.size())
            paths << files.at(file);
    }
    const QString label = index.siblingAtColumn(0).data().toString();
    RowPicturesDialog dialog(rowTitle(kind, label, int(paths.size())), paths, window);
    dialog.exec();
}

void ResultTabs::chooseRows(StatKind kind)
{
    const Lists& shown = lists[size_t(kind)];
    QItemSelection rows;
    for (int id : shown.chosenIds) {
        const int row = shown.model->rowOfId(id);
        if (row >= 0)
            rows.select(shown.model->index(row, 0), shown.model->index(row, 2));
    }
    for (QTreeView* list : {shown.byValue, shown.byShare}) {
        const auto* ordered = static_cast<const QSortFilterProxyModel*>(list->model());
        list->selectionModel()->select(ordered->mapSelectionFromSource(rows),
                                       QItemSelectionModel::ClearAndSelect);
    }
}

void ResultTabs::rowsChosen(StatKind kind, QTreeView* from)
{
    if (refilling || !view || session->isRunning())
        return;
    Lists& shown = lists[size_t(kind)];
    // The rows chosen, in the order of the list they were chosen in.
    QModelIndexList rows = from->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> now;
    for (const QModelIndex& index : std::as_const(rows))
        now.push_back(index.data(ResultTableModel::RowIdRole).toInt());
    // In the order chosen, as --where gives them: the line and the exports name them so.
    std::vector<int> ids;
    for (int id : shown.chosenIds) {
        if (std::find(now.begin(), now.end(), id) != now.end())
            ids.push_back(id);
    }
    for (int id : now) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    if (ids == shown.chosenIds)
        return;
    shown.chosenIds = ids;
    QStringList labels;
    for (int id : ids)
        labels << shown.model->label(shown.model->rowOfId(id));
    chosen.setLabels(kind, labels);
    applySelection(kind);
}

void ResultTabs::showAllPictures()
{
    if (chosen.isEmpty() || !view || session->isRunning())
        return;
    chosen.clear();
    for (Lists& shown : lists)
        shown.chosenIds.clear();
    applySelection();
}

void ResultTabs::applySelection(int changedKind)
{
    const QScopedValueRollback<bool> guard(refilling, true);
    view = view->withSelection(chosen);
    for (int kind = 0; kind < StatKindCount; ++kind) {
        // A list's own rows count the pictures of the other tables' parts only, so the list
        // whose rows were just chosen stays as it is; its twin follows its choice.
        if (kind != changedKind)
            lists[size_t(kind)].model->setView(view);
        chooseRows(StatKind(kind));
    }
    insightsTab->setInsights(view->insights());
    if (weekHours)
        weekHours->setCounts(weekHourCounts(*view));
    const SelectedPictures& pictures = view->pictures();
    selectionBar->showSelection(chosen, pictures.selected, pictures.counted);
    showAllKey->setEnabled(!chosen.isEmpty());
}
