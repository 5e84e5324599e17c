// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resulttabs.h"
#include "ui_mainwindow.h"

#include "core/count/numberformat.h"
#include "core/session/analysissession.h"
#include "ui/insightstab.h"
#include "ui/rowpicturesdialog.h"
#include "ui/selectionbar.h"
#include "ui/sharebardelegate.h"
#include "ui/tablechart.h"

#include <QHeaderView>
#include <QLocale>
#include <QScopedValueRollback>
#include <QShortcut>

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

void ResultTabs::connectLists()
{
    // Every list's "%" column shows its share as a bar as well.
    auto* shareBars = new ShareBarDelegate(this);
    for (const TreePair& pair : treePairs()) {
        for (QTreeWidget* tree : {pair.byValue, pair.byCount}) {
            tree->setItemDelegateForColumn(2, shareBars);
            const StatKind kind = pair.kind;
            // Double-click or Enter on a row lists the pictures it counts.
            connect(tree, &QTreeWidget::itemActivated, this,
                    [this, kind](QTreeWidgetItem* item) { showRowPictures(kind, item); });
            // Chosen rows narrow the other tables: click, Ctrl+click, Shift+click, keyboard.
            tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
            connect(tree, &QTreeWidget::itemSelectionChanged, this,
                    [this, kind, tree] { rowsChosen(kind, tree); });
            // The value column takes the room left; counts and shares keep theirs, so they
            // stay in sight, and a long camera or lens name is shortened in the middle (its
            // tool tip has it whole).
            QHeaderView* header = tree->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            tree->setTextElideMode(Qt::ElideMiddle);
        }
    }
}

void ResultTabs::addViews()
{
    connectLists();
    for (const TreePair& pair : treePairs()) {
        QTreeWidget* tree = pair.byValue;
        // The lists' row holds the two trees; the chart goes first. The lists keep a little
        // more room each, so that "Unknown" and the counts stay whole at the first size.
        for (QBoxLayout* row : tree->parentWidget()->findChildren<QBoxLayout*>()) {
            if (row->indexOf(tree) < 0)
                continue;
            charts[pair.kind] = new TableChart(pair.kind, tree->parentWidget());
            charts[pair.kind]->setObjectName(QStringLiteral("chart%1").arg(int(pair.kind)));
            row->insertWidget(0, charts[pair.kind], 3);
            for (int i = 1; i < row->count(); ++i)
                row->setStretch(i, 4);
        }
    }
    insightsTab = new InsightsTab(ui->tabWidget);
    insightsTab->setObjectName(QStringLiteral("insightsTab"));
    ui->tabWidget->addTab(insightsTab, tr("Insights"));
}

void ResultTabs::clear()
{
    chosen.clear();
    selected = SelectedPictures();
    shownInsights = Insights();
    selectionBar->showSelection(chosen, 0, 0);
    showAllKey->setEnabled(false);
    clearLists();
}

TableSet ResultTabs::tablesToExport(std::array<StatTable, StatKindCount>& storage)
{
    TableSet tables = session->result().tableSet();
    if (!chosen.isEmpty()) {
        tabulateSelection(fullTables(), chosen, selected, storage);
        for (int kind = 0; kind < StatKindCount; ++kind) {
            showInBothOrders(
                storage[size_t(kind)], [](const StatTable&) {}, [](const StatTable&) {});
            tables[size_t(kind)] = &storage[size_t(kind)];
        }
    }
    return tables;
}

QString ResultTabs::rowTitle(StatKind kind, const QString& label, int pictures) const
{
    // The tabs come in the order of the kinds.
    const QString table = ui->tabWidget->tabText(int(kind)).remove(QLatin1Char('&'));
    QString value = label;
    if (label != QLatin1String("Unknown")) {
        switch (kind) {
        case FocalLength:
        case FocalLength35mm:
            value = tr("%1 mm").arg(label);
            break;
        case Aperture:
            value = QStringLiteral("f/") + label;
            break;
        case ExposureTime:
            value = tr("%1 s").arg(label);
            break;
        default:
            break;
        }
    }
    const QString count =
        pictures == 1 ? tr("1 picture") : tr("%1 pictures").arg(QLocale().toString(pictures));
    // The ISO table's title is its unit: "ISO 200".
    return table + QLatin1Char(' ') + value + QStringLiteral(": ") + count;
}

void ResultTabs::showRowPictures(StatKind kind, QTreeWidgetItem* item)
{
    if (!item || session->isRunning())
        return;
    QStringList paths;
    const QStringList& files = session->files();
    const AnalysisResult& result = session->result();
    // Within the selection of the other tables, as the row's count says.
    const unsigned others = ~(1u << kind);
    for (int place : result.table(kind).valuesOfRow(item->data(0, Qt::UserRole).toInt())) {
        if (!selected.missed.empty() && (selected.missed[size_t(place)] & others) != 0)
            continue;
        const int index =
            size_t(place) < result.countedFiles.size() ? result.countedFiles[size_t(place)] : -1;
        if (index >= 0 && index < files.size())
            paths << files.at(index);
    }
    RowPicturesDialog dialog(rowTitle(kind, item->text(0), int(paths.size())), paths, window);
    dialog.exec();
}

namespace {

QTreeWidgetItem* resultItem(const StatRow& row, StatKind kind, const QFont& bold, float largest)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, displayLabel(kind, row.label));
    item->setToolTip(0, item->text(0));
    item->setData(0, Qt::UserRole, row.id);
    item->setText(1, QLocale().toString(row.count));
    item->setText(2, percentText(row.percent));
    item->setData(2, ShareBarDelegate::LargestShareRole, double(largest));
    item->setFont(0, bold);
    item->setTextAlignment(0, Qt::AlignLeft);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void fillTree(QTreeWidget* tree, const StatTable& table, StatKind kind, const QFont& bold)
{
    // The bars are scaled to the largest share, so that small shares still tell apart.
    float largest = 0;
    for (unsigned i = 0; i < table.rowCount(); ++i)
        largest = std::max(largest, table.row(i)->percent);
    for (unsigned i = 0; i < table.rowCount(); ++i)
        tree->addTopLevelItem(resultItem(*table.row(i), kind, bold, largest));
    // A list emptied and refilled in one go, with a row selected before, repaints only
    // that row: the rest of the screen would show the last run.
    tree->viewport()->update();
}

// Chooses the rows of a list whose labels are given, and no other.
void chooseRows(QTreeWidget* tree, const QStringList& labels)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        item->setSelected(labels.contains(item->text(0)));
    }
}

} // namespace

QList<ResultTabs::TreePair> ResultTabs::treePairs() const
{
    return {
        {FocalLength, ui->treeFocal, ui->treeFocalSorted},
        {FocalLength35mm, ui->treeFocal35, ui->treeFocal35Sorted},
        {Aperture, ui->treeAperture, ui->treeApertureSorted},
        {Iso, ui->treeISO, ui->treeISOSorted},
        {ExposureTime, ui->treeExposure, ui->treeExposureSorted},
        {Camera, ui->treeCamera, ui->treeCameraSorted},
        {Lens, ui->treeLens, ui->treeLensSorted},
        {Year, ui->treeYear, ui->treeYearSorted},
    };
}

void ResultTabs::clearLists()
{
    const QScopedValueRollback<bool> guard(refilling, true);
    for (const TreePair& pair : treePairs()) {
        pair.byValue->clear();
        pair.byCount->clear();
    }
}

void ResultTabs::showResult()
{
    applySelection();
}

void ResultTabs::showInsights()
{
    for (int kind = 0; kind < StatKindCount; ++kind) {
        if (charts[kind])
            charts[kind]->setTable(shownTable(StatKind(kind)));
    }
    const std::vector<int> places = selected.places();
    shownInsights = computeInsights(
        trackedReadings(session->result().tableSet(), chosen.isEmpty() ? nullptr : &places));
    insightsTab->setInsights(shownInsights);
}

const StatTable& ResultTabs::shownTable(StatKind kind) const
{
    return chosen.isEmpty() ? session->result().table(kind) : narrowed[size_t(kind)];
}

ConstTableSet ResultTabs::fullTables() const
{
    ConstTableSet tables{};
    for (int kind = 0; kind < StatKindCount; ++kind)
        tables[size_t(kind)] = &session->result().table(StatKind(kind));
    return tables;
}

void ResultTabs::rowsChosen(StatKind kind, QTreeWidget* tree)
{
    if (refilling || session->isRunning())
        return;
    QStringList now;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            now.append(tree->topLevelItem(i)->text(0));
    }
    // In the order chosen, as --where gives them: the line and the exports name them so.
    QStringList labels;
    for (const QString& label : chosen.labels(kind)) {
        if (now.contains(label))
            labels.append(label);
    }
    for (const QString& label : now) {
        if (!labels.contains(label))
            labels.append(label);
    }
    if (labels == chosen.labels(kind))
        return;
    chosen.setLabels(kind, labels);
    applySelection(kind);
}

void ResultTabs::showAllPictures()
{
    if (chosen.isEmpty() || session->isRunning())
        return;
    chosen.clear();
    applySelection();
}

void ResultTabs::applySelection(int changedKind)
{
    const QScopedValueRollback<bool> guard(refilling, true);
    selected = selectPictures(fullTables(), chosen);
    if (!chosen.isEmpty())
        tabulateSelection(fullTables(), chosen, selected, narrowed, true);
    QFont bold;
    bold.setWeight(QFont::Bold);
    for (const TreePair& pair : treePairs()) {
        // A list's own rows count the pictures of the other tables' parts only, so the list
        // whose rows were just chosen stays as it is; its twin follows its choice.
        if (pair.kind != changedKind) {
            pair.byValue->clear();
            pair.byCount->clear();
            showInBothOrders(
                const_cast<StatTable&>(shownTable(pair.kind)),
                [&](const StatTable& t) { fillTree(pair.byValue, t, pair.kind, bold); },
                [&](const StatTable& t) { fillTree(pair.byCount, t, pair.kind, bold); });
        }
        chooseRows(pair.byValue, chosen.labels(pair.kind));
        chooseRows(pair.byCount, chosen.labels(pair.kind));
    }
    showInsights();
    selectionBar->showSelection(chosen, selected.selected, selected.counted);
    showAllKey->setEnabled(!chosen.isEmpty());
}
