// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/cache/readingcache.h"
#include "core/catalog/catalog.h"
#include "core/session/analysissession.h"
#include "core/view/resultview.h"
#include "export/exporter.h"
#include "export/resultexport.h"
#include "ui/aboutdialog.h"
#include "ui/pinbar.h"
#include "ui/plannerview.h"
#include "ui/resulttabs.h"
#include "ui/runline.h"
#include "ui/settingspanel.h"
#include "ui/windowlayout.h"
#include "ui/windowsettings.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QWhatsThis>

#include <cstdlib>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), session(new AnalysisSession(this))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    // A main window gets no "?" in its title bar: What's This is reached by Shift+F1.
    addAction(QWhatsThis::createAction(this));
    aboutDialog = new AboutDialog(this);
    session->setKeepPictures(true);
    session->setKeepFileRecords(true);
    connect(session, &AnalysisSession::finished, this, &MainWindow::analysisFinished,
            Qt::QueuedConnection);
    settingsPanel = new SettingsPanel(ui, this);
    runLine = new RunLine(ui, session, this);
    resultTabs = new ResultTabs(ui, session, this);
    windowLayout = new WindowLayout(ui, settingsPanel->addedBoxes(), this);
    orderAddedControls(QList<QWidget*>{runLine->filesButton()} + settingsPanel->addedControls() +
                       QList<QWidget*>{windowLayout->foldButton()});
    // Enter in the folder, Make or Model field starts the analysis, as Start would (never
    // stops one).
    for (QLineEdit* field : {ui->txtFolderName, ui->txtMake, ui->txtModel}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (!session->isRunning())
                ui->btnStart->click();
        });
    }
    setAcceptDrops(true);
    resultTabs->addViews();
    windowLayout->listViews();
    orderAddedControls(
        QList<QWidget*>{windowLayout->viewList(), resultTabs->pins()->compareButton()});
    // Results that no longer answer the settings say so until the next run.
    connect(settingsPanel, &SettingsPanel::edited, this, [this] {
        if (resultTabs->shownView() && !session->isRunning())
            runLine->showSettingsChanged(!settingsPanel->request().countsAs(session->request()));
    });
    // A few rows of the lists at the least, so the window fits a small screen (1280 x 800
    // at scale 2 leaves 640 x 400).
    ui->tabWidget->setMinimumHeight(ui->tabWidget->tabBar()->sizeHint().height() +
                                    fontMetrics().height() * 5);
    // A first start takes most of the screen; later ones restore the size they had.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(WindowLayout::firstSize(screen->availableSize(), minimumSizeHint()));
}

void MainWindow::orderAddedControls(const QList<QWidget*>& added)
{
    // A new control comes after the existing ones, counting options included.
    QWidget* last = this;
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain())
        if (!added.contains(next) && (next->focusPolicy() & Qt::TabFocus))
            last = next;
    if (last == this)
        return;
    for (QWidget* next : added) {
        setTabOrder(last, next);
        last = next;
    }
}

namespace {

// The folder a dropped URL names: a dropped folder itself, a dropped file's folder; "" for
// anything that is not a local file.
QString droppedFolder(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    const QFileInfo info(url.toLocalFile());
    if (info.isDir())
        return QDir::toNativeSeparators(info.absoluteFilePath());
    return info.exists() ? QDir::toNativeSeparators(info.absolutePath()) : QString();
}

// The folders a drop names, in its order, each once; the first decides whether the drop
// is taken, as with one folder.
QStringList droppedFolders(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    QStringList folders;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        const QString folder = droppedFolder(url);
        if (folders.isEmpty() && folder.isEmpty())
            return {};
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFolders(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (settingsPanel->takeCatalogDrop(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    const QStringList folders = droppedFolders(event->mimeData());
    if (folders.isEmpty())
        return;
    // The first takes the folder field, as a single folder does; the others join the list.
    settingsPanel->setFolders(folders);
    event->acceptProposedAction();
}

MainWindow::~MainWindow()
{
    // A window closed during an analysis: the session fills the tables that are about to
    // go, so it has to stop first.
    stopAnalysis();
    delete ui;
}

void MainWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void MainWindow::stopAnalysis()
{
    session->stop();
    session->wait();
}

void MainWindow::on_btnExport_clicked()
{
    if (!resultTabs->shownView() || session->result().table(FocalLength).rowCount() < 1) {
        QMessageBox::warning(this, windowTitle(), tr("Nothing to export"), QMessageBox::Ok);
        return;
    }
    const auto make = [this](const QString& fileName) { return createExporter(fileName); };
    // What is shown, selection and all; the exporter keeps the view while it writes.
    const auto fill = [this](Exporter& exporter, const QString& fileName) {
        exportView(exporter, exportFormatFor(fileName), resultTabs->shownView());
        exporter.context.catalogKinds = catalogKindKeys(session->catalogs());
        exporter.cancelled = [this] { return exportWaits(); };
    };
    // A success is said in the outcome line, with no box to click away; a failure keeps its box.
    exportCancelled = false;
    const QString written = saver.save(this, make, fill);
    if (exportWaiting)
        runLine->showExportWaiting(false);
    exportWaiting = false;
    if (exportCancelled)
        return;
    if (!written.isEmpty())
        runLine->showExported(written);
}

bool MainWindow::exportWaits()
{
    if (!exportWaiting)
        runLine->showExportWaiting(true);
    exportWaiting = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return exportCancelled;
}

std::unique_ptr<Exporter> MainWindow::createExporter(const QString& fileName)
{
    return exporterFor(fileName);
}

int MainWindow::readingJobs() const
{
    return AnalysisRequest().readingJobs();
}

void MainWindow::on_btnClose_clicked()
{
    exportCancelled = true;
    saveSettings();
    stopAnalysis();
    std::exit(0);
}

void MainWindow::on_btnBrowse_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select Folder"), ui->txtFolderName->text(), QFileDialog::ShowDirsOnly);
    // Cancel returns an empty name; the folder the user typed stays.
    if (!folder.isEmpty())
        ui->txtFolderName->setText(folder);
}

void MainWindow::on_btnStart_clicked()
{
    if (exportWaiting) {
        exportCancelled = true;
        return;
    }
    if (session->isRunning()) {
        // Start reads "Stop" while an analysis runs.
        runLine->stopping();
        session->stop();
        return;
    }
    AnalysisRequest request = settingsPanel->request();
    request.jobs = readingJobs();
    request.cacheFile = ReadingCache::defaultPath();
    if (!request.folder.trimmed().isEmpty())
        settingsPanel->addRecent(request.folders(), request.exclude);
    saveSettings();

    // The walk runs in the session too, so a slow or huge folder never freezes the window;
    // its refusals come when it ends.
    ui->btnExport->setEnabled(false);
    // Nothing of the last run stays in sight under the new one, its selection included;
    // pinned selections stay for the same folders and catalogs, which they still describe.
    resultTabs->clear();
    if (request.folders() != session->request().folders() ||
        request.catalogs != session->request().catalogs)
        resultTabs->clearPins();
    runLine->started();
    session->start(request);
}

WindowState MainWindow::windowState() const
{
    WindowState state;
    state.form = settingsPanel->request();
    state.geometry = saveGeometry();
    state.tab = ui->tabWidget->currentIndex();
    state.exportFolder = saver.lastFolder;
    state.exportFilter = saver.lastFilter;
    state.recent = settingsPanel->recent();
    state.recentExclude = settingsPanel->recentPatterns();
    state.candidates = resultTabs->planner()->candidateTexts();
    return state;
}

void MainWindow::rememberSettings()
{
    settings = openWindowSettings();
    const WindowState state = readWindowState(*settings, windowState());
    settingsPanel->setRequest(state.form);
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (state.tab < ui->tabWidget->count())
        ui->tabWidget->setCurrentIndex(state.tab);
    saver.lastFolder = state.exportFolder;
    saver.lastFilter = state.exportFilter;
    settingsPanel->setRecent(state.recent, state.recentExclude);
    resultTabs->planner()->setCandidateTexts(state.candidates);
}

void MainWindow::saveSettings()
{
    if (settings)
        writeWindowState(*settings, windowState());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    exportCancelled = true;
    saveSettings();
    QMainWindow::closeEvent(event);
}

void MainWindow::analysisFinished()
{
    session->wait();
    ui->btnExport->setEnabled(true);
    if (!runLine->finished())
        return;
    resultTabs->showResult();
    runLine->showOutcome();
    windowLayout->setResultsShown(true);
}

void MainWindow::on_btnAbout_clicked()
{
    aboutDialog->show();
}
