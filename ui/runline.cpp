// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/runline.h"
#include "ui_mainwindow.h"

#include "core/cache/readingcache.h"
#include "core/session/analysissession.h"
#include "ui/filelistdialog.h"
#include "ui/progressvalue.h"

#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

RunLine::RunLine(Ui::MainWindow* form, AnalysisSession* session, QWidget* window)
    : QObject(window), ui(form), session(session), window(window)
{
    progressTimer = new QTimer(this);
    connect(progressTimer, &QTimer::timeout, this, &RunLine::showProgress);
    // Below the progress row: the count there says how many files were read, this line
    // what became of them.
    lblOutcome = new QLabel(ui->centralWidget);
    lblOutcome->setObjectName(QStringLiteral("lblOutcome"));
    lblOutcome->setWhatsThis(
        tr("What became of the files of the last analysis: counted in the tables, left out "
           "by the make or model filter, without focal length, aperture, ISO or exposure "
           "time, or unreadable (not a picture, damaged, or not readable); with the counting "
           "options, also taken outside the dates or a second file of a shot counted once"));
    lblOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line (a folder's path in a warning) is cut at the window's edge, whole in the
    // tool tip, rather than widening the window beyond the screen.
    lblOutcome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The list behind the outcome line, beside it.
    btnFiles = new QPushButton(tr("Files..."), ui->centralWidget);
    btnFiles->setObjectName(QStringLiteral("btnFiles"));
    btnFiles->setWhatsThis(tr("Lists every file of the last analysis with what became of it "
                              "and the values read from it"));
    btnFiles->setEnabled(false);
    connect(btnFiles, &QPushButton::clicked, this, [this] {
        if (this->session->isRunning())
            return;
        FileListDialog dialog(this->session->files(), this->session->result().fileRecords,
                              this->window);
        dialog.exec();
    });
    auto* outcomeRow = new QHBoxLayout;
    outcomeRow->addWidget(lblOutcome, 1);
    outcomeRow->addWidget(btnFiles);
    ui->verticalLayout->insertLayout(ui->verticalLayout->indexOf(ui->tabWidget), outcomeRow);
    setStartButtonStops(false);
}

QString RunLine::startWhatsThis()
{
    return tr("Starts analyzing the pictures. What is read from each file is kept in a "
              "reading cache (%1), so that the next analysis of unchanged files takes "
              "seconds; a changed file is read again, and the results are the same as "
              "without the cache.")
        .arg(QDir::toNativeSeparators(ReadingCache::defaultPath()));
}

void RunLine::setStartButtonStops(bool stops)
{
    ui->btnStart->setText(stops ? tr("&Stop") : tr("&Start"));
    ui->btnStart->setIcon(
        QIcon(stops ? QStringLiteral(":/images/stop") : QStringLiteral(":/images/play")));
    ui->btnStart->setWhatsThis(stops ? tr("Stops the analysis") : startWhatsThis());
}

void RunLine::started()
{
    stopRequested = false;
    setStartButtonStops(true);
    ui->progressBar->setValue(0);
    ui->lblPicturesFound->setText(QStringLiteral("0"));
    lblOutcome->setText(tr("Listing folders..."));
    lblOutcome->setToolTip(QString());
    btnFiles->setEnabled(false);
    progressTimer->setInterval(100);
    progressTimer->start();
}

void RunLine::showProgress()
{
    const QLocale numbers;
    const int total = session->fileTotal();
    if (total < 0) {
        lblOutcome->setText(
            tr("Listing folders... %1 files found").arg(numbers.toString(session->filesFound())));
        return;
    }
    const int done = session->filesDone();
    ui->progressBar->setValue(progressValue(done, total));
    ui->lblPicturesFound->setText(numbers.toString(done));
    if (!stopRequested)
        lblOutcome->setText(tr("Reading %1 files").arg(numbers.toString(total)));
}

bool RunLine::finished()
{
    progressTimer->stop();
    setStartButtonStops(false);
    const Refusal refusal = session->refusal();
    if (session->wasStopped() && session->fileTotal() < 0) {
        lblOutcome->setText(tr("Stopped while listing folders"));
        return false;
    }
    if (refusal != Refusal::None) {
        lblOutcome->clear();
        // The classic message box says "Invalid Folder" alone; the others name the folder.
        // With several folders it names the one at fault, as the others do.
        const AnalysisRequest& request = session->request();
        const QString text = refusal == Refusal::BadCatalog ? session->catalogFailure()
                             : refusal == Refusal::InvalidFolder && request.moreFolders.isEmpty()
                                 ? refusalMessage(refusal)
                                 : refusalLine(refusal, refusedFolder(request, refusal));
        QMessageBox::warning(window, window->windowTitle(), text, QMessageBox::Ok);
        return false;
    }
    const int done = session->filesDone();
    ui->lblPicturesFound->setText(QLocale().toString(done));
    if (!(session->wasStopped() && done < session->fileTotal()))
        ui->progressBar->setValue(10000);
    return true;
}

QString RunLine::outcomeText() const
{
    const AnalysisResult& results = session->result();
    QString text = session->summary(QLocale());
    if (!results.unlistedFolders.isEmpty())
        text += tr("; %1 folder(s) could not be read")
                    .arg(QLocale().toString(results.unlistedFolders.size()));
    // Only when there is more than one folder or a pattern: else the line reads as before.
    const AnalysisRequest& request = session->request();
    if (!request.moreFolders.isEmpty()) {
        QStringList folders;
        for (const QString& folder : request.folders())
            folders << QDir::toNativeSeparators(folder);
        text += tr("; from %1 folders: %2")
                    .arg(QLocale().toString(folders.size()), folders.join(QStringLiteral(", ")));
    }
    if (!request.exclude.isEmpty())
        text += tr("; left out: %1 folder(s), %2 file(s)")
                    .arg(QLocale().toString(results.leftOutFolders),
                         QLocale().toString(results.leftOutFiles));
    if (!session->catalogs().empty())
        text += QStringLiteral("; ") + session->catalogLine(QLocale());
    // The cache never changes what is counted, but a user should know it was not used.
    for (const QString& warning : results.cacheWarnings) {
        text += QStringLiteral("; ") + warning;
        qWarning("%s", qUtf8Printable(warning));
    }
    return text;
}

void RunLine::showOutcome()
{
    const AnalysisResult& results = session->result();
    resultLine = outcomeText();
    btnFiles->setEnabled(results.fileRecords.size() > 0);
    if (session->wasStopped() && session->filesDone() < session->fileTotal())
        resultLine = session->stoppedLine(QLocale()) + resultLine;
    lblOutcome->setText(resultLine);
    // The line may be cut at the window's edge; its tool tip has it whole.
    const QString notes = (results.cacheWarnings + results.unlistedFolders).join(QLatin1Char('\n'));
    lblOutcome->setToolTip(notes.isEmpty() ? resultLine : resultLine + QLatin1Char('\n') + notes);
}

void RunLine::showExported(const QString& fileName)
{
    // First, where the window's edge cannot cut it off.
    lblOutcome->setText(
        tr("The export has been completed: %1; ").arg(QDir::toNativeSeparators(fileName)) +
        resultLine);
}
