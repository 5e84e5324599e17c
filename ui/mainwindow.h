// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_MAINWINDOW_H
#define LENSTALLY_MAINWINDOW_H

#include "ui/exportsaver.h"

#include <QList>
#include <QMainWindow>

#include <memory>

class AboutDialog;
class AnalysisSession;
class Exporter;
class QSettings;
class ResultTabs;
class RunLine;
class SettingsPanel;
struct ExportContext;
struct WindowState;

namespace Ui {
class MainWindow;
}

// The program's window: picks the folder, formats and filters, runs one analysis at a
// time in an AnalysisSession, shows the tables twice (by value, by share) and exports them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Restores what the window had when it last ran from the window's settings, and from
    // now on writes them back when an analysis starts and when the window closes. A
    // damaged or unreadable settings file leaves the defaults.
    void rememberSettings();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;
    // A folder, or a file standing for its folder, dropped from the file manager.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The exporter for a chosen file name, by its ending in any case: the classic page for
    // ".htm", the report page for ".html", CSV for ".csv", JSON for ".json", tab-separated
    // text otherwise.
    virtual std::unique_ptr<Exporter> createExporter(const QString& fileName);
    // The threads that walk the folder and read the pictures: one per core, at most 8.
    virtual int readingJobs() const;

private slots:
    void on_btnExport_clicked();
    void on_btnClose_clicked();
    void on_btnBrowse_clicked();
    void on_btnStart_clicked();
    // The session's end: the refusal, or the results of a complete or stopped run.
    void analysisFinished();
    void on_btnAbout_clicked();

private:
    // Puts the controls added to the form after its own in the keyboard order, so that a
    // user's keyboard path through the form stays as it was.
    void orderAddedControls(const QList<QWidget*>& added);
    // Stops a running analysis and waits for it, so that nothing it uses goes away under it.
    void stopAnalysis();
    // The state to remember, and writing it when the window remembers its settings.
    WindowState windowState() const;
    void saveSettings();
    // Asked while an export waits for a FIFO's reader: keeps the window alive and says
    // whether Stop or Close ended the wait.
    bool exportWaits();

    Ui::MainWindow* ui;
    AboutDialog* aboutDialog;
    AnalysisSession* session; // runs the analyses and owns the last result
    SettingsPanel* settingsPanel;
    RunLine* runLine;
    ResultTabs* resultTabs;
    ExportSaver saver;
    // The request and end of the last analysis, for the exports that tell them.
    std::unique_ptr<ExportContext> lastAnalysis;
    std::unique_ptr<QSettings> settings; // set once the window remembers its settings
    // An export waits for a FIFO's reader: Stop (the Start button) and Close end the wait.
    bool exportWaiting = false;
    bool exportCancelled = false;
};

#endif
