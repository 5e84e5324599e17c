// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settingspanel.h"
#include "ui/catalogpicker.h"
#include "ui_mainwindow.h"

#include "core/session/analysisrequest.h"
#include "core/walk/exclusion.h"
#include "ui/countingoptionsbox.h"
#include "ui/folderlist.h"
#include "ui/windowsettings.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

SettingsPanel::SettingsPanel(Ui::MainWindow* form, QWidget* window) : QObject(window), ui(form)
{
    // Below the folder and filter boxes, above Start.
    countingOptions = new CountingOptionsBox(ui->centralWidget);
    ui->verticalLayout->insertWidget(1, countingOptions);
    // Below the formats: further folders; Recent beside Browse.
    auto* lblMoreFolders = new QLabel(tr("More f&olders:"), ui->groupBox);
    moreFolders = new FolderList(ui->groupBox);
    lblMoreFolders->setBuddy(moreFolders->listWidget());
    ui->gridLayout->addWidget(lblMoreFolders, 2, 0, Qt::AlignTop);
    ui->gridLayout->addWidget(moreFolders, 2, 1, 1, 3);
    auto* lblExclude = new QLabel(tr("Exc&lude:"), ui->groupBox_2);
    txtExclude = new QLineEdit(ui->groupBox_2);
    txtExclude->setObjectName(QStringLiteral("txtExclude"));
    txtExclude->setPlaceholderText(tr("e.g. _trash; exports; 2019/*/edits"));
    txtExclude->setWhatsThis(
        tr("Folders and files left out, as patterns separated by \";\": \"*\" stands for "
           "any text, \"?\" for one character, \"[abc]\" for one of them; upper and lower "
           "case differ. A pattern is matched against each folder's and file's name, or, when "
           "it holds a \"/\", against its path below the chosen folder (\"2019/*/edits\")"));
    lblExclude->setBuddy(txtExclude);
    // With the filters: what to leave out, beside the folders, keeps the form as low as it was.
    ui->gridLayout_3->addWidget(lblExclude, 2, 0);
    ui->gridLayout_3->addWidget(txtExclude, 2, 1, 1, 2);
    btnRecent = new QToolButton(ui->groupBox);
    btnRecent->setObjectName(QStringLiteral("btnRecent"));
    btnRecent->setText(tr("Rece&nt"));
    btnRecent->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnRecent->setPopupMode(QToolButton::InstantPopup);
    btnRecent->setWhatsThis(tr("The last ten sets of folders analysed"));
    recentMenu = new QMenu(btnRecent);
    btnRecent->setMenu(recentMenu);
    btnRecent->setEnabled(false);
    ui->horizontalLayout->addWidget(btnRecent);
    // The further folders and the patterns take a row of their own, shown on demand (and
    // when they hold something), so that the window still fits a small screen.
    btnMore = new QToolButton(ui->groupBox);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    btnMore->setText(tr("Mo&re"));
    btnMore->setCheckable(true);
    btnMore->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnMore->setWhatsThis(tr("Shows further folders to analyse with the folder, and the "
                             "patterns of folders and files to leave out"));
    ui->horizontalLayout->addWidget(btnMore);
    // Under the further folders, in the row More shows: beside the folder field there is
    // no room left on a small screen.
    catalogPicker = new CatalogPicker(ui->groupBox);
    ui->gridLayout->addWidget(catalogPicker, 3, 1, 1, 3, Qt::AlignLeft);
    moreRow = {lblMoreFolders, moreFolders, lblExclude, txtExclude, catalogPicker};
    connect(btnMore, &QToolButton::toggled, this, [this](bool shown) {
        for (QWidget* widget : std::as_const(moreRow))
            widget->setVisible(shown);
    });
    for (QWidget* widget : std::as_const(moreRow))
        widget->setVisible(false);
}

QList<QWidget*> SettingsPanel::addedControls() const
{
    return QList<QWidget*>{moreFolders->listWidget(),
                           moreFolders->addButton(),
                           moreFolders->removeButton(),
                           txtExclude,
                           btnRecent,
                           btnMore,
                           catalogPicker->openButton(),
                           catalogPicker->clearButton()} +
           countingOptions->keeperControls();
}

AnalysisRequest SettingsPanel::request() const
{
    AnalysisRequest request;
    request.folder = ui->txtFolderName->text();
    request.moreFolders = moreFolders->folders();
    request.catalogs = catalogPicker->catalogs();
    request.exclude = splitPatterns(txtExclude->text());
    request.jpeg = ui->chkJPEG->isChecked();
    request.tiff = ui->chkTIFF->isChecked();
    request.raw = ui->chkRAW->isChecked();
    request.heif = ui->chkHEIF->isChecked();
    request.makeText = ui->txtMake->text();
    request.exceptMake = ui->chkExceptMake->isChecked();
    request.modelText = ui->txtModel->text();
    request.exceptModel = ui->chkExceptModel->isChecked();
    countingOptions->applyTo(&request);
    return request;
}

void SettingsPanel::setRequest(const AnalysisRequest& request)
{
    ui->txtFolderName->setText(request.folder);
    moreFolders->setFolders(request.moreFolders);
    txtExclude->setText(request.exclude.join(QStringLiteral("; ")));
    // Further folders or patterns are never out of sight.
    if (request.walksMore())
        btnMore->setChecked(true);
    ui->chkJPEG->setChecked(request.jpeg);
    ui->chkTIFF->setChecked(request.tiff);
    ui->chkRAW->setChecked(request.raw);
    ui->chkHEIF->setChecked(request.heif);
    ui->txtMake->setText(request.makeText);
    ui->chkExceptMake->setChecked(request.exceptMake);
    ui->txtModel->setText(request.modelText);
    ui->chkExceptModel->setChecked(request.exceptModel);
    countingOptions->setFrom(request);
}

bool SettingsPanel::takeCatalogDrop(const QMimeData* data)
{
    if (!catalogPicker->takeDrop(data))
        return false;
    btnMore->setChecked(true);
    return true;
}

void SettingsPanel::setFolders(const QStringList& folders)
{
    ui->txtFolderName->setText(folders.first());
    moreFolders->setFolders(folders.mid(1));
    if (folders.size() > 1)
        btnMore->setChecked(true);
}

void SettingsPanel::setRecent(const QList<QStringList>& recent)
{
    recentFolders = recent;
    fillRecentMenu();
}

void SettingsPanel::addRecent(const QStringList& folders)
{
    setRecent(withRecent(recentFolders, folders));
}

void SettingsPanel::fillRecentMenu()
{
    recentMenu->clear();
    for (const QStringList& folders : std::as_const(recentFolders)) {
        QString label = QDir::toNativeSeparators(folders.first());
        if (folders.size() > 1)
            label = tr("%1 and %n more", nullptr, int(folders.size() - 1)).arg(label);
        QAction* action = recentMenu->addAction(label);
        action->setToolTip(folders.join(QLatin1Char('\n')));
        connect(action, &QAction::triggered, this, [this, folders] { setFolders(folders); });
    }
    btnRecent->setEnabled(!recentFolders.isEmpty());
}
