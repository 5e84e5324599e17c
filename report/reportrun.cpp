// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportrun.h"

#include "core/catalog/catalog.h"

#include "exitstatus.h"
#include "progressformat.h"
#include "textformat.h"

#include "export/filelistexporter.h"
#include "export/resultexport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QIODevice>

#include <memory>
#include <utility>

namespace {

// An output name of exactly "-" means standard output; exec skips it in the target checks,
// writeResults suppresses the plain tables for it and writeExport writes to out for it.
const QLatin1String standardOutput("-");
// How the export errors name standard output.
const QString standardOutputName = QStringLiteral("standard output");

} // namespace

// Only raw pointers to out and err are kept, so both devices must outlive the run; the options and
// the interrupted callback are held by the run itself.
ReportRun::ReportRun(const ReportOptions& options, QIODevice* out, QIODevice* err,
                     std::function<bool()> interrupted)
    : options(options), out(out), err(err), interrupted(std::move(interrupted))
{
}

void ReportRun::message(const QString& text)
{
    // Every message becomes one UTF-8 line on err; callers pass text without the newline.
    err->write((text + QLatin1Char('\n')).toUtf8());
}

// The steps run in a fixed order: target and catalog checks, analysis, refusal handling, the view,
// --compare, then the output and the summary. Each later step reads what an earlier one built.
int ReportRun::exec()
{
    // A target that cannot be written is refused before a long walk and reading, not after.
    for (const QString& fileName : {options.tsvFile, options.htmlFile, options.pageFile,
                                    options.csvFile, options.jsonFile, options.filesFile}) {
        // An empty name is an option not given, and "-" has no file to check.
        if (fileName.isEmpty() || fileName == standardOutput)
            continue;
        const ExportError error = exportTargetError(fileName);
        if (error != ExportError::None) {
            message(exportErrorMessage(error, fileName));
            return ExitOpenFailed;
        }
    }
    // A catalog that is none we read is refused before the walk, as a wrong argument is.
    for (const QString& catalog : options.analysis.catalogs) {
        // kind is filled in but only the answer and why are used here.
        CatalogKind kind;
        QString why;
        if (!checkCatalog(catalog, &kind, &why)) {
            message(catalogRefusalLine(catalog, why));
            return ExitUsage;
        }
    }
    // analyse returns false only on an interrupt, so nothing is printed, exported or summarised
    // then.
    if (!analyse())
        return ExitInterrupted;
    const Refusal refusal = session.refusal();
    // A bad catalog gets the session's own text but the same status as a wrong argument; every
    // other refusal maps through refusalStatus.
    if (refusal == Refusal::BadCatalog) {
        message(session.catalogFailure());
        return ExitUsage;
    }
    if (refusal != Refusal::None) {
        message(refusalLine(refusal, refusedFolder(options.analysis, refusal)));
        return refusalStatus(refusal);
    }
    // Everything printed or exported below reads this view, so it must exist before compare() and
    // writeResults().
    view =
        ResultView::make(session.result(), options.analysis, session.finishedAt(), options.where);
    // A --where row that matches no counted picture is only reported; the run goes on.
    for (const QString& row : view->pictures().unmatched)
        message(QStringLiteral("No counted picture has ") + row);
    if (!options.compare.isEmpty())
        compare();
    const int status = writeResults();
    // The summary is left out only after an interrupt; a failed export still gets it, after its
    // own message.
    if (status != ExitInterrupted)
        printSummary();
    return status;
}

int ReportRun::writeResults()
{
    // Under --compare the side-by-side tables take the place of the sorted tables.
    QString text = comparison ? comparisonText(*comparison) : sortedTablesText();
    // Each selection's insights follow under its name; names.value gives an empty string for an
    // index with no name.
    if (options.insights && comparison) {
        for (size_t s = 0; s < comparison->views.size(); ++s)
            text += QLatin1Char('\n') + printableText(comparison->names.value(qsizetype(s))) +
                    QStringLiteral(":\n") + insightsText(comparison->views[s]->insights());
    } else if (options.insights) {
        text += QLatin1Char('\n') + insightsText(view->insights());
    }
    // In the order of the options' help; the first failure ends the run.
    const std::pair<ExportFormat, QString> exports[] = {
        {ExportFormat::Tab, options.tsvFile},   {ExportFormat::Html, options.htmlFile},
        {ExportFormat::Page, options.pageFile}, {ExportFormat::Csv, options.csvFile},
        {ExportFormat::Json, options.jsonFile},
    };
    // When any export, the file list included, goes to "-", the plain tables are not written, so
    // standard output carries that export alone.
    bool exportToOut = false;
    for (const auto& [format, fileName] : exports)
        exportToOut = exportToOut || fileName == standardOutput;
    exportToOut = exportToOut || options.filesFile == standardOutput;
    if (!exportToOut) {
        const QByteArray bytes = text.toUtf8();
        // A short write counts as a failure and ends the run before any export is written.
        if (out->write(bytes) != bytes.size()) {
            message(exportErrorMessage(ExportError::WriteFailed, standardOutputName));
            return ExitWriteFailed;
        }
    }
    for (const auto& [format, fileName] : exports) {
        if (fileName.isEmpty())
            continue;
        // Exports run in the array's order and the first status other than ExitOk is returned, so
        // later exports are not written.
        const int status = exportTo(format, fileName);
        if (status != ExitOk)
            return status;
    }
    if (!options.filesFile.isEmpty()) {
        if (interrupted())
            return ExitInterrupted;
        FileListExporter list(options.filesFile, session.files(), session.result().fileRecords);
        // One char per file in the session's file list; the selection is handed to the list only
        // under --where, so otherwise no selection is set on it.
        const std::vector<char> selectedFiles = view->selectedFiles(int(session.files().size()));
        if (!options.where.isEmpty())
            list.setSelectedFiles(&selectedFiles);
        return writeExport(&list, options.filesFile);
    }
    return ExitOk;
}

bool ReportRun::analyse()
{
    // session.result().fileRecords is read only for the file list, so records are kept only when
    // --files is given.
    if (!options.filesFile.isEmpty())
        session.setKeepFileRecords(true);
    // The insights are worked out from the row each picture went to.
    if (!options.where.isEmpty() || !options.compare.isEmpty() || options.insights ||
        !options.pageFile.isEmpty() || !options.jsonFile.isEmpty())
        session.setKeepPictures(true);
    if (options.verbose) {
        // Library messages are collected rather than written at once, so that printSummary can
        // show them after the tables.
        session.setMessageSink([this](const QString& path, const QStringList& said) {
            for (const QString& line : said)
                messages.append(path + QStringLiteral(": ") + line);
        });
    }
    session.start(options.analysis);
    QElapsedTimer clock;
    bool lineShown = false;
    // The line draws only when progress is on and the file total is known (negative while the walk
    // runs). The clock starts at the first drawn line, so the time counts from the reading and not
    // the walk. "\r" returns to the line's start and "\033[K" clears what the shorter new line
    // would leave.
    const auto showLine = [&] {
        const int total = session.fileTotal();
        if (!showProgress || total < 0)
            return;
        if (!lineShown)
            clock.start();
        lineShown = true;
        const qint64 elapsed = clock.elapsed();
        err->write(("\r" + progressLine(session.filesDone(), total, elapsed) + "\033[K").toUtf8());
    };
    // Short waits while the walk runs, so that the line shows as the reading starts.
    while (!session.wait(session.fileTotal() < 0 ? 10 : 100)) {
        if (interrupted()) {
            // The wait without a timeout makes sure the session's work has ended before the run
            // returns.
            session.stop();
            session.wait();
            // The progress line is cleared so that later messages start on an empty line.
            if (lineShown)
                err->write("\r\033[K");
            return false;
        }
        showLine();
    }
    // Even a run shorter than one wait says what it read.
    if (!lineShown && session.refusal() == Refusal::None)
        showLine();
    if (lineShown)
        err->write("\r\033[K");
    // A signal during the last files still stops the run: nothing is printed or exported.
    return !interrupted();
}

void ReportRun::printSummary()
{
    const AnalysisResult& result = session.result();
    if (options.verbose) {
        for (const QString& line : messages)
            message(line);
        // Each unread folder gets the UnreadableFolder refusal text followed by its path.
        for (const QString& folder : result.unlistedFolders)
            message(refusalMessage(Refusal::UnreadableFolder) + QLatin1Char(' ') + folder);
        if (!options.analysis.exclude.isEmpty()) {
            message(QStringLiteral("Left out by --exclude: %1 folders, %2 files")
                        .arg(result.leftOutFolders)
                        .arg(result.leftOutFiles));
        }
    }
    // The cache never changes the results; what went wrong with it is said even when quiet.
    for (const QString& warning : result.cacheWarnings)
        message(QStringLiteral("Warning: ") + warning);
    // --quiet silences everything from here on, but not the messages and warnings above.
    if (options.quiet)
        return;
    const OutcomeCounts& counts = result.outcomes;
    message(session.summary());
    if (!session.catalogs().empty())
        message(session.catalogLine());
    if (!options.where.isEmpty()) {
        message(QStringLiteral("Showing %1 of %2 counted pictures: %3")
                    .arg(view->pictures().selected)
                    .arg(view->pictures().counted)
                    .arg(options.where.describe()));
    }
    // Under --verbose the messages were already shown, so only the hint's count is left out.
    if (counts.withMessages > 0 && !options.verbose) {
        message(QStringLiteral("%1 files drew messages from the picture library; --verbose "
                               "shows them")
                    .arg(counts.withMessages));
    }
    if (!result.unlistedFolders.isEmpty()) {
        // The count is always given; the folders are named only under --verbose.
        message(QStringLiteral("%1 folders could not be read%2")
                    .arg(result.unlistedFolders.size())
                    .arg(options.verbose ? QString() : QStringLiteral("; --verbose names them")));
    }
}

QString ReportRun::sortedTablesText()
{
    const RowOrder order = options.byValue ? RowOrder::Value : RowOrder::Share;
    QString text;
    // Every table kind is printed in the enum's order, with an empty line between tables.
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const TableKind& k = tableKind(StatKind(kind));
        if (kind > 0)
            text += QLatin1Char('\n');
        text += tableText(QString::fromLatin1(k.exportTitle), QString::fromLatin1(k.valueHeading),
                          view->table(StatKind(kind), order), StatKind(kind));
    }
    return text;
}

int ReportRun::exportTo(ExportFormat format, const QString& fileName)
{
    // Checked before each export, so a signal between two exports stops the rest.
    if (interrupted())
        return ExitInterrupted;
    // The report picks the format by option, not by the file's name.
    const std::unique_ptr<Exporter> exporter = makeExporter(format, fileName);
    exportView(*exporter, format, view);
    // Set after exportView, on the exporter's context.
    exporter->context.catalogKinds = catalogKindKeys(session.catalogs());
    // Only the page and JSON exports carry the comparison; the others show the single view.
    if (format == ExportFormat::Page || format == ExportFormat::Json)
        exporter->comparison = comparison;
    return writeExport(exporter.get(), fileName);
}

int ReportRun::writeExport(Exporter* exporter, const QString& fileName)
{
    // For "-" no cancel callback is set and the exporter writes to out.
    if (fileName == standardOutput) {
        if (!exporter->writeTo(out)) {
            message(exportErrorMessage(ExportError::WriteFailed, standardOutputName));
            return ExitWriteFailed;
        }
        return ExitOk;
    }
    // A signal ends the wait for a FIFO's reader: the run ends as interrupted.
    exporter->cancelled = interrupted;
    if (exporter->write())
        return ExitOk;
    // A failure after a signal is reported as an interrupt, with no error message.
    if (interrupted())
        return ExitInterrupted;
    message(exportErrorMessage(exporter->error(), fileName));
    // An open failure gives ExitOpenFailed; every other export error gives ExitWriteFailed.
    return exporter->error() == ExportError::OpenFailed ? ExitOpenFailed : ExitWriteFailed;
}

void ReportRun::compare()
{
    // Built from the view, so it must follow ResultView::make; the shared pointer lets the page
    // and JSON exporters hold the same comparison.
    comparison = std::make_shared<const Comparison>(
        compareSelections(*view, options.compare, options.compareSelections));
    for (const QString& line : comparison->unmatchedLines())
        message(line);
}
