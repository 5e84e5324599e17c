// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settingspanel.h"
#include "ui/catalogpicker.h"
#include "ui_mainwindow.h"

#include "core/session/analysisrequest.h"
#include "core/walk/exclusion.h"
#include "ui/countingoptionsbox.h"
#include "ui/folderlist.h"
#include "ui/windowsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

// Builds the missing controls into the form's existing layouts, hides the More row, and then wires
// the settings to edited and the text fields to the focus filter. The wiring comes last because
// watchEdits finds controls by searching the boxes' children as they are at that moment.
SettingsPanel::SettingsPanel(Ui::MainWindow* form, QWidget* window) : QObject(window), ui(form)
{
    // Below the folder and filter boxes, above Start.
    countingOptions = new CountingOptionsBox(ui->centralWidget);
    ui->verticalLayout->insertWidget(1, countingOptions);
    // Below the formats: further folders; Recent beside Browse.
    auto* lblMoreFolders = new QLabel(tr("More f&olders:"), ui->groupBox);
    moreFolders = new FolderList(ui->groupBox);
    // The lambda reads the folder field each time the list asks for it, so the list always starts
    // from whatever the field holds then, not from its text at construction.
    moreFolders->setFallbackFolder([this] { return ui->txtFolderName->text(); });
    // The mnemonic focuses the list widget inside FolderList, because the FolderList container
    // itself cannot take typing.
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
           "it holds a \"/\", against its path below the chosen folder (\"2019/*/edits\": "
           "\"*\" stays within one name); a leading \"*/\" stands for any folders, so "
           "\"*/import\" leaves out every folder named import below the top. A folder left out "
           "is not walked; the chosen folders are never left out"));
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
    // Stays disabled until fillRecentMenu finds at least one remembered folder set.
    btnRecent->setEnabled(false);
    ui->horizontalLayout->addWidget(btnRecent);
    // The further folders and the patterns take a row of their own, shown on demand (and
    // when they hold something), so that the window still fits a small screen.
    btnMore = new QToolButton(ui->groupBox);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    btnMore->setText(tr("Mo&re"));
    // Its checked state alone drives the visibility of every widget in moreRow. watchEdits leaves
    // it out, so showing or hiding the row never counts as an edit.
    btnMore->setCheckable(true);
    btnMore->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnMore->setWhatsThis(tr("Shows further folders to analyse with the folder, and the "
                             "patterns of folders and files to leave out"));
    ui->horizontalLayout->addWidget(btnMore);
    // Under the further folders, in the row More shows: beside the folder field there is
    // no room left on a small screen.
    catalogPicker = new CatalogPicker(ui->groupBox);
    ui->gridLayout->addWidget(catalogPicker, 3, 1, 1, 2, Qt::AlignLeft);
    chkFollowLinks = new QCheckBox(tr("En&ter linked folders"), ui->groupBox);
    chkFollowLinks->setObjectName(QStringLiteral("chkFollowLinks"));
    chkFollowLinks->setWhatsThis(tr("Walks the folders reached through a symbolic link like any "
                                    "other; without it only their own files are read"));
    ui->gridLayout->addWidget(chkFollowLinks, 3, 3, Qt::AlignRight);
    moreRow = {lblMoreFolders, moreFolders, lblExclude, txtExclude, catalogPicker, chkFollowLinks};
    connect(btnMore, &QToolButton::toggled, this, [this](bool shown) {
        for (QWidget* widget : std::as_const(moreRow))
            widget->setVisible(shown);
    });
    // Hidden at start to match btnMore's unchecked state. setRequest, setFolders, takeCatalogDrop
    // and a Recent entry only ever check btnMore to reveal the row, and never uncheck it.
    for (QWidget* widget : std::as_const(moreRow))
        widget->setVisible(false);
    // The search finds children as they exist now, so a control added to these boxes after this
    // call would not mark the settings edited.
    watchEdits({ui->groupBox, ui->groupBox_2, countingOptions});
    // A remembered folder or filter is replaced by what is typed, not added to.
    for (QLineEdit* field : {ui->txtFolderName, ui->txtMake, ui->txtModel, txtExclude})
        field->installEventFilter(this);
}

// Selects a watched field's whole text when it gains focus by keyboard or programmatically, but
// not by a mouse click or a closing popup. The selection is queued with a zero-delay timer so that
// it runs after the focus event has been handled. The event is always passed on, so the field
// still gets its focus.
bool SettingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    const auto* focus =
        event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event) : nullptr;
    // A click places the cursor where it was clicked.
    if (focus && focus->reason() != Qt::MouseFocusReason &&
        focus->reason() != Qt::PopupFocusReason) {
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    return QObject::eventFilter(watched, event);
}

// Every change that can alter request() is routed to edited: typed text, checkable buttons and
// actions, dates, and rows added to or removed from any list, such as the further folders.
void SettingsPanel::watchEdits(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        for (auto* field : box->findChildren<QLineEdit*>())
            connect(field, &QLineEdit::textChanged, this, &SettingsPanel::edited);
        for (auto* button : box->findChildren<QAbstractButton*>()) {
            // btnMore only shows or hides a row and changes nothing in the request, so toggling it
            // must not count as an edit.
            if (button->isCheckable() && button != btnMore)
                connect(button, &QAbstractButton::toggled, this, &SettingsPanel::edited);
        }
        for (auto* action : box->findChildren<QAction*>()) {
            if (action->isCheckable())
                connect(action, &QAction::toggled, this, &SettingsPanel::edited);
        }
        for (auto* date : box->findChildren<QDateEdit*>())
            connect(date, &QDateEdit::dateChanged, this, &SettingsPanel::edited);
        for (auto* list : box->findChildren<QListWidget*>()) {
            connect(list->model(), &QAbstractItemModel::rowsInserted, this, &SettingsPanel::edited);
            connect(list->model(), &QAbstractItemModel::rowsRemoved, this, &SettingsPanel::edited);
        }
    }
}

// The one box this panel inserts into the window, as opposed to controls placed inside the form's
// own boxes.
QList<QWidget*> SettingsPanel::addedBoxes() const
{
    return {countingOptions};
}

QList<QWidget*> SettingsPanel::addedControls() const
{
    // The panel's own controls come first, in tab order, followed by those of the counting options
    // box.
    return QList<QWidget*>{moreFolders->listWidget(),
                           moreFolders->addButton(),
                           moreFolders->removeButton(),
                           txtExclude,
                           btnRecent,
                           btnMore,
                           catalogPicker->openButton(),
                           catalogPicker->clearButton(),
                           chkFollowLinks} +
           countingOptions->keeperControls();
}

// Copies each field as it stands, with no checks. The patterns are split out of the exclude text,
// and the counting options box writes its own fields into the request last, through the pointer.
AnalysisRequest SettingsPanel::request() const
{
    AnalysisRequest request;
    request.folder = ui->txtFolderName->text();
    request.moreFolders = moreFolders->folders();
    request.catalogs = catalogPicker->catalogs();
    request.exclude = splitPatterns(txtExclude->text());
    request.followLinks = chkFollowLinks->isChecked();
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

// Each setter may emit edited through the watchEdits connections. The patterns are joined with ";
// ", the same separator the exclude field's text uses.
void SettingsPanel::setRequest(const AnalysisRequest& request)
{
    ui->txtFolderName->setText(request.folder);
    moreFolders->setFolders(request.moreFolders);
    txtExclude->setText(request.exclude.join(QStringLiteral("; ")));
    chkFollowLinks->setChecked(request.followLinks);
    // Further folders, patterns or followed links are never out of sight.
    if (request.walksMore() || request.followLinks)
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
    // Opens the More row only when the picker accepted the drop, so that the catalog just taken is
    // in sight.
    if (!catalogPicker->takeDrop(data))
        return false;
    btnMore->setChecked(true);
    return true;
}

// folders must hold at least one entry, because first() needs one. For example, {"/a", "/b", "/c"}
// puts "/a" in the field and "/b", "/c" in the list, and shows More. {"/a"} empties the list and
// leaves More as it was.
void SettingsPanel::setFolders(const QStringList& folders)
{
    ui->txtFolderName->setText(folders.first());
    moreFolders->setFolders(folders.mid(1));
    if (folders.size() > 1)
        btnMore->setChecked(true);
}

void SettingsPanel::setRecent(const QList<QStringList>& recent,
                              const QHash<QString, QStringList>& patterns)
{
    // The patterns are kept per folder set, keyed by recentKey, so that picking a set restores its
    // own exclude text.
    recentFolders = recent;
    recentExclude = patterns;
    fillRecentMenu();
}

void SettingsPanel::addRecent(const QStringList& folders, const QStringList& patterns)
{
    // Stored before the list is reordered. Adding a set that is already remembered replaces its
    // patterns with the new ones.
    recentExclude.insert(recentKey(folders), patterns);
    setRecent(withRecent(recentFolders, folders), recentExclude);
}

void SettingsPanel::fillRecentMenu()
{
    // Removes the previous actions first, so each call rebuilds the menu from recentFolders alone.
    recentMenu->clear();
    for (const QStringList& folders : std::as_const(recentFolders)) {
        QString label = QDir::toNativeSeparators(folders.first());
        if (folders.size() > 1)
            label = tr("%1 and %n more", nullptr, int(folders.size() - 1)).arg(label);
        QAction* action = recentMenu->addAction(label);
        action->setToolTip(folders.join(QLatin1Char('\n')));
        // folders is captured by value, so each action keeps its own set even after recentFolders
        // is replaced.
        connect(action, &QAction::triggered, this, [this, folders] {
            setFolders(folders);
            // The set's own patterns, not those of the set before it.
            const QStringList patterns = recentExclude.value(recentKey(folders));
            txtExclude->setText(patterns.join(QStringLiteral("; ")));
            // setFolders already shows the row for several folders; this also shows it for a
            // single folder that has patterns.
            if (!patterns.isEmpty())
                btnMore->setChecked(true);
        });
    }
    btnRecent->setEnabled(!recentFolders.isEmpty());
}
