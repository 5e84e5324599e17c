// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resulttabs.h"
#include "ui_mainwindow.h"

#include "core/count/tablekind.h"
#include "core/session/analysissession.h"
#include "core/view/candidates.h"
#include "core/view/comparison.h"
#include "core/view/resultview.h"
#include "ui/insightstab.h"
#include "ui/pinbar.h"
#include "ui/plannerview.h"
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
#include <QScrollArea>
#include <QShortcut>
#include <QTreeView>

#include <algorithm>

ResultTabs::ResultTabs(Ui::MainWindow* form, AnalysisSession* session, QWidget* window)
    : QObject(window), ui(form), session(session), window(window)
{
    // The selection's line comes under the outcome line, which keeps the analysis's numbers.
    selectionBar = new SelectionBar(ui->centralWidget);
    selectionBar->setObjectName(QStringLiteral("selectionBar"));
    // Compare and the pins at its right, in the room the line keeps while it is hidden.
    pinBar = new PinBar(ui->centralWidget);
    pinBar->setObjectName(QStringLiteral("pinBar"));
    auto* row = new QHBoxLayout;
    row->addWidget(selectionBar, 1);
    row->addWidget(pinBar);
    ui->verticalLayout->insertLayout(ui->verticalLayout->indexOf(ui->tabWidget), row);
    connect(selectionBar, &SelectionBar::showAllRequested, this, &ResultTabs::showAllPictures);
    connect(pinBar, &PinBar::compareRequested, this, &ResultTabs::pinSelection);
    connect(pinBar, &PinBar::removeRequested, this, &ResultTabs::removePin);
    connect(pinBar, &PinBar::clearRequested, this, &ResultTabs::clearPins);
    showAllKey = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    showAllKey->setEnabled(false);
    connect(showAllKey, &QShortcut::activated, this, &ResultTabs::showAllPictures);
}

void ResultTabs::addViews()
{
    // The lists come right after the tab bar in the keyboard order, as they always did.
    QWidget* previous = ui->tabWidget;
    for (int kind = 0; kind < StatKindCount; ++kind) {
        addTablePage(StatKind(kind));
        if (tableKind(StatKind(kind)).weekHourMap)
            addWeekHourMap();
        for (QTreeView* list : {lists[size_t(kind)].byValue, lists[size_t(kind)].byShare}) {
            QWidget::setTabOrder(previous, list);
            previous = list;
        }
    }
    insightsTab = new InsightsTab(ui->tabWidget);
    insightsTab->setObjectName(QStringLiteral("insightsTab"));
    // A lens chosen there narrows the tables as its row of the Lens list does.
    connect(insightsTab, &InsightsTab::lensChosen, this, [this](const QString& label) {
        if (session->isRunning() || chosen.labels(Lens) == QStringList{label})
            return;
        chosen.setLabels(Lens, {label});
        // Its row is chosen in the Lens lists too, as if clicked there.
        Lists& lenses = lists[size_t(Lens)];
        lenses.chosenIds.clear();
        for (int row = 0; row < lenses.model->rowCount(); ++row) {
            if (lenses.model->label(row) == label)
                lenses.chosenIds = {
                    lenses.model->index(row, 0).data(ResultTableModel::RowIdRole).toInt()};
        }
        applySelection();
    });
    ui->tabWidget->addTab(insightsTab, tr("Insights"));
    addPlanner();
}

void ResultTabs::addPlanner()
{
    plannerView = new PlannerView(ui->tabWidget);
    plannerView->setObjectName(QStringLiteral("plannerView"));
    // A library lens's label stands for the range its pictures give, once there are some.
    plannerView->setResolver([this](const QString& text) {
        if (session->isRunning())
            return lensRangeFromName(text);
        const CandidateChoice choice = chooseCandidates({text}, session->result());
        return choice.candidates.empty() ? LensRange() : choice.candidates.front().range;
    });
    connect(plannerView, &PlannerView::candidatesChanged, this, [this] {
        if (!view || session->isRunning())
            return;
        const std::optional<PlanPart>& part = chosen.planPart();
        if (part && !plannerView->candidateTexts().contains(part->candidate.text))
            chosen.setPlanPart(std::nullopt);
        planCandidates();
        compare();
        applySelection();
    });
    // What would a candidate not have covered: a part of its bar narrows every table.
    connect(plannerView, &PlannerView::partChosen, this, [this](int index, PlanClass kind) {
        if (!view || session->isRunning() || size_t(index) >= view->plans().size())
            return;
        const PlanPart part{view->plans()[size_t(index)].candidate, kind};
        chosen.setPlanPart(chosen.planPart() == part ? std::nullopt
                                                     : std::optional<PlanPart>(part));
        applySelection();
    });
    // In a narrow window the planner's row of fields scrolls rather than widening it.
    auto* scroll = new QScrollArea(ui->tabWidget);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(plannerView);
    ui->tabWidget->addTab(scroll, tr("Planner"));
}

void ResultTabs::planCandidates()
{
    view = view->withCandidates(
        chooseCandidates(plannerView->candidateTexts(), session->result()).candidates);
}

void ResultTabs::addWeekHourMap()
{
    QWidget* page = ui->tabWidget->widget(ui->tabWidget->count() - 1);
    weekHours = new WeekHourMap(page);
    weekHours->setObjectName(QStringLiteral("weekHourMap"));
    static_cast<QGridLayout*>(page->layout())->addWidget(weekHours, 1, 0);
}

void ResultTabs::addTablePage(StatKind kind)
{
    const TableKind& k = tableKind(kind);
    auto* page = new QWidget(ui->tabWidget);
    page->setObjectName(QStringLiteral("tab") + listObjectName(kind, false).mid(4));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(11, 11, 11, 11);
    // The chart across the whole tab, the two lists side by side below it: the chart has
    // room at any window size, and each list keeps its counts in sight.
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    grid->addLayout(column, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    Lists& shown = lists[size_t(kind)];
    shown.model = new ResultTableModel(kind, this);
    shown.chart = new TableChart(kind, page);
    shown.chart->setObjectName(QStringLiteral("chart%1").arg(int(kind)));
    shown.chart->setModel(shown.model);
    column->addWidget(shown.chart, 1);
    column->addLayout(row, 1);
    for (const bool byShare : {false, true}) {
        auto* list = new QTreeView(page);
        list->setObjectName(listObjectName(kind, byShare));
        list->setWhatsThis(listHelpText(kind, byShare));
        list->setRootIsDecorated(false);
        list->header()->setDefaultSectionSize(k.keyUnit == KeyUnit::None ? 100 : 75);
        row->addWidget(list, 1);
        (byShare ? shown.byShare : shown.byValue) = list;
    }
    ui->tabWidget->addTab(page, tr(k.tabTitle));
    setUpLists(kind);
    // A click on a bar chooses its row as a click in the list does (Ctrl adds or removes it).
    connect(shown.chart, &TableChart::barClicked, this,
            [this, kind](int id, Qt::KeyboardModifiers modifiers) {
                const Lists& own = lists[size_t(kind)];
                const int row = own.model->rowOfId(id);
                if (row < 0)
                    return;
                const auto* ordered =
                    static_cast<const QSortFilterProxyModel*>(own.byValue->model());
                const QModelIndex index = ordered->mapFromSource(own.model->index(row, 0));
                own.byValue->selectionModel()->select(
                    index, (modifiers & Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                            : QItemSelectionModel::ClearAndSelect) |
                               QItemSelectionModel::Rows);
                own.byValue->scrollTo(index);
            });
}

void ResultTabs::setUpLists(StatKind kind)
{
    Lists& shown = lists[size_t(kind)];
    // Every list's "%" column shows its share as a bar as well.
    if (!shareBars)
        shareBars = new ShareBarDelegate(this);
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
        fitColumns(list);
        list->setTextElideMode(Qt::ElideMiddle);
    }
}

void ResultTabs::fitColumns(QTreeView* list) const
{
    QHeaderView* header = list->header();
    if (!comparison) {
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        list->setItemDelegateForColumn(2, shareBars);
        return;
    }
    // Compared, plain numbers as wide as the widest can be, their headings cut (whole in
    // their tool tips), so that four selections leave the values room.
    list->setItemDelegateForColumn(2, nullptr);
    const QFontMetrics fm = list->fontMetrics();
    const int width =
        std::max(fm.horizontalAdvance(QStringLiteral("100.00")),
                 fm.horizontalAdvance(QLocale().toString(view ? view->pictures().counted : 0))) +
        fm.averageCharWidth() * 2;
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        // A selection's name over its pictures, as much as fits in some fifteen letters.
        const int named =
            column % 2 == 1
                ? std::min(header->fontMetrics().horizontalAdvance(
                               list->model()->headerData(column, Qt::Horizontal).toString()),
                           fm.averageCharWidth() * 15)
                : 0;
        header->resizeSection(column, std::max(width, named + fm.averageCharWidth() * 2));
    }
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
    insightsTab->setPinned({}, {});
    plannerView->setPinnedPlans({}, {});
    plannerView->setPlans({});
    comparison.reset();
    pinBar->compareButton()->setEnabled(false);
    if (weekHours)
        weekHours->setCounts({});
}

void ResultTabs::showResult()
{
    chosen.clear();
    for (Lists& shown : lists)
        shown.chosenIds.clear();
    view = ResultView::make(session->result(), session->request(), session->finishedAt());
    planCandidates();
    QStringList library;
    for (const LensUsage& lens : view->insights().lenses) {
        if (lens.range.known())
            library << lens.label;
    }
    plannerView->setLibrary(library);
    // The pins of the last run name rows by their labels: the same selections of this one.
    compare();
    applySelection();
    // The answer first, what the tables add up to; later runs keep the tab the user chose.
    if (!shownOnce)
        ui->tabWidget->setCurrentWidget(insightsTab);
    shownOnce = true;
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
    const PathList& files = session->files();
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
            rows.select(shown.model->index(row, 0),
                        shown.model->index(row, shown.model->columnCount() - 1));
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
        // Implausible values stay in their list but off the chart's scale.
        lists[size_t(kind)].chart->setLeftOut(keysOffTheScale(StatKind(kind), view->insights()));
        // A list's own rows count the pictures of the other tables' parts only, so the list
        // whose rows were just chosen stays as it is; its twin follows its choice.
        if (kind != changedKind)
            lists[size_t(kind)].model->setView(view, comparison);
        for (QTreeView* list : {lists[size_t(kind)].byValue, lists[size_t(kind)].byShare}) {
            if (comparison || listsCompared)
                fitColumns(list);
        }
        // Compared, one list in value order across the tab: room for four selections.
        lists[size_t(kind)].byShare->setVisible(!comparison);
        chooseRows(StatKind(kind));
    }
    listsCompared = bool(comparison);
    // Pinned, the selections' figures stand in place of those of the one in sight.
    QStringList names;
    std::vector<const Insights*> insights;
    std::vector<std::vector<CandidatePlan>> plans;
    for (size_t s = 0; comparison && s < comparison->views.size(); ++s) {
        names << comparison->names.value(qsizetype(s));
        insights.push_back(&comparison->views[s]->insights());
        plans.push_back(comparison->views[s]->plans());
    }
    insightsTab->setInsights(view->insights());
    insightsTab->setPinned(names, insights);
    plannerView->setPinnedPlans(names, plans);
    plannerView->setPlans(view->plans());
    pinBar->compareButton()->setEnabled(true);
    if (weekHours)
        weekHours->setCounts(weekHourCounts(*view));
    const SelectedPictures& pictures = view->pictures();
    selectionBar->showSelection(chosen, pictures.selected, pictures.counted);
    showAllKey->setEnabled(!chosen.isEmpty());
}

void ResultTabs::pinSelection()
{
    if (!view || session->isRunning())
        return;
    const QString name = selectionName(chosen);
    if (std::find(pinned.begin(), pinned.end(), chosen) != pinned.end()) {
        pinBar->showMessage(tr("Already pinned: %1").arg(name));
        return;
    }
    if (int(pinned.size()) >= maxPins) {
        pinBar->showMessage(
            tr("Up to %1 selections side by side: remove a pin first.").arg(maxPins));
        return;
    }
    pinned.push_back(chosen);
    pinNames << name;
    compare();
    applySelection();
}

void ResultTabs::removePin(int index)
{
    if (index < 0 || size_t(index) >= pinned.size())
        return;
    pinned.erase(pinned.begin() + index);
    pinNames.removeAt(index);
    compare();
    if (view && !session->isRunning())
        applySelection();
}

void ResultTabs::clearPins()
{
    pinned.clear();
    pinNames.clear();
    compare();
    if (view && !session->isRunning())
        applySelection();
}

void ResultTabs::compare()
{
    comparison.reset();
    std::vector<int> pictures;
    if (view && !pinned.empty() && !session->isRunning()) {
        // Every row stays in the lists, so that the next selection can be chosen there.
        comparison =
            std::make_shared<const Comparison>(compareSelections(*view, pinNames, pinned, true));
        for (const auto& selected : comparison->views)
            pictures.push_back(selected->pictures().selected);
    }
    pinBar->setPins(pinNames, pictures);
}
