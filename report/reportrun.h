// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_REPORTRUN_H
#define LENSTALLY_REPORTRUN_H

#include "reportoptions.h"

#include "core/session/analysissession.h"
#include "core/view/comparison.h"
#include "core/view/resultview.h"
#include "export/resultexport.h"

#include <functional>
#include <memory>

class QIODevice;

// One report: the analysis by an AnalysisSession, the printed tables, the exports and the
// summary of what became of every file.
class ReportRun
{
public:
    // out gets the tables (or the export named "-"); err the messages and the progress
    // line; interrupted is polled during the walk and the analysis.
    ReportRun(const ReportOptions& options, QIODevice* out, QIODevice* err,
              std::function<bool()> interrupted);

    // Shows a self-updating progress line on err (for a terminal).
    void setShowProgress(bool show) { showProgress = show; }

    // Runs the report; the result is the process exit status (see exitstatus.h).
    int exec();

private:
    // Runs the session to its end, showing progress; false when interrupted.
    bool analyse();
    // The outcome line and, where it applies, the lines on messages and unread folders.
    void printSummary();
    QString sortedTablesText();
    int exportTo(ExportFormat format, const QString& fileName);
    // Writes an exporter to its file or, for "-", to out; the exit status.
    int writeExport(Exporter* exporter, const QString& fileName);
    // Prints the tables and writes the exports; the exit status.
    int writeResults();
    void message(const QString& text);
    // --compare: the selections side by side, saying which match nothing.
    void compare();

    ReportOptions options;
    QIODevice* out;
    QIODevice* err;
    std::function<bool()> interrupted;
    bool showProgress = false;
    AnalysisSession session;
    QStringList messages; // "path: message" lines, for --verbose
    // What is printed and exported: the finished result under --where.
    std::shared_ptr<const ResultView> view;
    std::shared_ptr<const Comparison> comparison; // with --compare
};

#endif
