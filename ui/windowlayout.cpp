// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowlayout.h"
#include "ui_mainwindow.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int narrowWindow = 1280; // pixels: below, the settings fold away after a run

} // namespace

WindowLayout::WindowLayout(Ui::MainWindow* form, const QList<QWidget*>& settingsBoxes,
                           QWidget* window)
    : QObject(window), ui(form), boxes({ui->groupBox, ui->groupBox_2})
{
    boxes += settingsBoxes;
    // The folder and filter boxes one above the other: a column, not a row.
    ui->horizontalLayout_9->setDirection(QBoxLayout::TopToBottom);
    // Everything between Start's row and the buttons goes to the right-hand column.
    auto* answer = new QVBoxLayout;
    const int first = ui->verticalLayout->indexOf(ui->horizontalLayout_5) + 1;
    const int last = ui->verticalLayout->indexOf(ui->tabWidget);
    for (int i = first; i <= last; ++i)
        answer->addItem(ui->verticalLayout->takeAt(first));
    ui->verticalLayout->insertStretch(first, 1);
    // The result pages with their list on the left.
    views = new QListWidget(ui->centralWidget);
    views->setObjectName(QStringLiteral("viewList"));
    views->setWhatsThis(tr("The views of the answer, a table each, then the Insights: the one "
                           "chosen is shown beside the list"));
    const int pages = answer->indexOf(ui->tabWidget);
    delete answer->takeAt(pages);
    auto* beside = new QHBoxLayout;
    beside->addWidget(views);
    beside->addWidget(ui->tabWidget, 1);
    answer->insertLayout(pages, beside, 1);
    ui->gridLayout_10->addLayout(answer, 0, 1);
    ui->gridLayout_10->setColumnStretch(1, 1);

    btnFold = new QToolButton(ui->centralWidget);
    btnFold->setObjectName(QStringLiteral("btnFold"));
    btnFold->setCheckable(true);
    btnFold->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnFold->setWhatsThis(tr("Folds the settings away, so that the results take the whole "
                             "window, and back"));
    btnFold->setEnabled(false);
    // At the start of the outcome line: beside the answer it makes room for.
    if (auto* outcomeRow = qobject_cast<QBoxLayout*>(answer->itemAt(0)->layout()))
        outcomeRow->insertWidget(0, btnFold);
    connect(btnFold, &QToolButton::toggled, this, &WindowLayout::setFolded);
    setFolded(false);
}

void WindowLayout::listViews()
{
    QTabWidget* tabs = ui->tabWidget;
    tabs->tabBar()->hide();
    int widest = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        views->addItem(tabs->tabText(i).remove(QLatin1Char('&')));
        widest = std::max(widest, views->fontMetrics().horizontalAdvance(views->item(i)->text()));
    }
    // Every title whole, without a scroll bar across.
    views->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As wide as the longest title where there is room; a small screen may narrow it.
    views->setMaximumWidth(widest + 2 * views->frameWidth() + 4 * views->spacing() +
                           views->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                           views->fontMetrics().averageCharWidth() * 2);
    views->setMinimumWidth(views->fontMetrics().averageCharWidth() * 2);
    views->setCurrentRow(tabs->currentIndex());
    connect(views, &QListWidget::currentRowChanged, tabs, &QTabWidget::setCurrentIndex);
    connect(tabs, &QTabWidget::currentChanged, views,
            [this](int index) { views->setCurrentRow(index); });
}

void WindowLayout::setFolded(bool fold)
{
    folded = fold;
    for (QWidget* box : std::as_const(boxes))
        box->setVisible(!fold);
    // Folded, Start and the buttons stand in a narrow strip, one above the other.
    const auto direction = fold ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    ui->horizontalLayout_5->setDirection(direction);
    ui->horizontalLayout_7->setDirection(direction);
    btnFold->setText(fold ? tr("Settings >>") : tr("<< Settings"));
    btnFold->setChecked(fold);
}

void WindowLayout::setResultsShown(bool shown)
{
    btnFold->setEnabled(shown);
    if (!shown)
        setFolded(false);
    // A narrow window gives the answer the room: the settings fold away by themselves.
    else if (ui->centralWidget->width() < narrowWindow)
        setFolded(true);
}

QSize WindowLayout::firstSize(const QSize& room, const QSize& minimum)
{
    QSize size(room.width() * 4 / 5, room.height() * 4 / 5);
    size = size.expandedTo(QSize(1000, 650).boundedTo(room));
    return size.expandedTo(minimum).boundedTo(room);
}
