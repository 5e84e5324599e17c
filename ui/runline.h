// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RUNLINE_H
#define LENSTALLY_RUNLINE_H

#include <QObject>
#include <QString>

class AnalysisSession;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace Ui {
class MainWindow;
}

// Start (Stop while an analysis runs), the progress, and the outcome line below them with
// Files... beside it: what became of the files of the last analysis.
class RunLine : public QObject
{
    Q_OBJECT

public:
    RunLine(Ui::MainWindow* form, AnalysisSession* session, QWidget* window);

    QPushButton* filesButton() const { return btnFiles; }
    // An analysis has started: Start reads Stop, the progress starts again.
    void started();
    // Stop was pressed: the outcome line keeps its last count until the end.
    void stopping() { stopRequested = true; }
    // The session ended: true when it counted pictures to show, false after a refusal
    // (said in a box) or a stop while listing folders.
    bool finished();
    // Says what became of the files, after the results are in sight.
    void showOutcome();
    // An export was written to fileName: said first, before the outcome.
    void showExported(const QString& fileName);
    // An export waits for a FIFO's reader: Start reads Stop meanwhile, and ends the wait.
    void showExportWaiting(bool waiting) { setStartButtonStops(waiting); }

private:
    // Shows Start as "Stop" while an analysis runs, and back.
    void setStartButtonStops(bool stops);
    // Start's What's This: what it does, and the reading cache it uses.
    static QString startWhatsThis();
    void showProgress();
    // The outcome summary with the folders, patterns and cache warnings of the request.
    QString outcomeText() const;

    Ui::MainWindow* ui;
    AnalysisSession* session;
    QWidget* window;
    QTimer* progressTimer;
    QLabel* lblOutcome;    // what became of every file
    QPushButton* btnFiles; // lists every file with its outcome and values
    bool stopRequested = false;
    QString resultLine; // the outcome line of the last analysis, before any export
};

#endif
