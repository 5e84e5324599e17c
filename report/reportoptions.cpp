// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportoptions.h"

#include "core/cache/readingcache.h"

#include "exitstatus.h"
#include "reportoptiontable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iterator>
#include <utility>

QString usageError(const QString& message)
{
    // One line for the reason and one for where the help is: the whole help would bury it.
    return message + QStringLiteral("\nTry 'lenstally-report --help' for more information.\n");
}

namespace {

// The file as the system finds it: links and "." resolved where it exists.
QString fileIdentity(const QString& name)
{
    const QFileInfo info(name);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The refusal of two exports naming one file, of which the second would silently replace
// the first; "" when every export has a file of its own. Standard output is checked apart.
QString sharedExportTarget(const ReportOptions& options)
{
    const std::pair<const char*, QString> targets[] = {
        {"tsv", options.tsvFile}, {"html", options.htmlFile}, {"page", options.pageFile},
        {"csv", options.csvFile}, {"json", options.jsonFile}, {"files", options.filesFile},
    };
    for (size_t i = 0; i < std::size(targets); ++i) {
        const QString& first = targets[i].second;
        if (first.isEmpty() || first == QLatin1String("-"))
            continue;
        for (size_t j = i + 1; j < std::size(targets); ++j) {
            const QString& second = targets[j].second;
            if (second.isEmpty() || second == QLatin1String("-") ||
                fileIdentity(first) != fileIdentity(second))
                continue;
            return QStringLiteral("--%1 and --%2 name the same file: %3")
                .arg(QLatin1String(targets[i].first), QLatin1String(targets[j].first), first);
        }
    }
    return QString();
}

// The refusal of an option given in a way its entry forbids, whatever its values.
using FormCheck = QString (*)(const ReportOptionEntry& entry, const QCommandLineParser& parser);

QString excludedTogether(const ReportOptionEntry& entry, const QCommandLineParser& parser)
{
    if (entry.excludes.isEmpty() || !parser.isSet(entry.name) || !parser.isSet(entry.excludes))
        return QString();
    return QStringLiteral("--%1 and --%2 exclude each other.").arg(entry.name, entry.excludes);
}

QString givenTwice(const ReportOptionEntry& entry, const QCommandLineParser& parser)
{
    if (entry.repeat == Repeat::Many || parser.values(entry.name).size() <= 1)
        return QString();
    return QStringLiteral("--%1 can be given only once").arg(entry.name) +
           (entry.repeat == Repeat::OnceNames
                ? QStringLiteral("; separate the names with \",\" or \";\".")
                : QStringLiteral("."));
}

QString neededMissing(const ReportOptionEntry& entry, const QCommandLineParser& parser)
{
    if (entry.needs.isEmpty() || !parser.isSet(entry.name) || parser.isSet(entry.needs))
        return QString();
    return QStringLiteral("--%1 needs --%2.").arg(entry.name, entry.needs);
}

// The refusal of the first option given in a forbidden way, then of the first value;
// result holds the values.
QString applyOptions(const QCommandLineParser& parser, ReportOptions* result)
{
    const std::vector<ReportOptionEntry>& table = reportOptionTable();
    for (const FormCheck check : {excludedTogether, givenTwice, neededMissing}) {
        for (const ReportOptionEntry& entry : table) {
            const QString refusal = check(entry, parser);
            if (!refusal.isEmpty())
                return refusal;
        }
    }
    for (const ReportOptionEntry& entry : table) {
        if (!entry.apply)
            continue;
        const OptionInput input{entry.name, parser.isSet(entry.name), parser.values(entry.name)};
        const QString refusal = entry.apply(input, result);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

// The refusal of exports that would overwrite one another, "" when there is none.
QString clashingExports(const ReportOptions& options)
{
    // Two documents interleaved on one stream would be neither.
    int toStandardOutput = 0;
    for (const QString* file : {&options.tsvFile, &options.htmlFile, &options.pageFile,
                                &options.csvFile, &options.jsonFile, &options.filesFile})
        toStandardOutput += *file == QLatin1String("-") ? 1 : 0;
    if (toStandardOutput > 1)
        return QStringLiteral("Only one of --tsv, --html, --page, --csv, --json and --files can "
                              "write to \"-\".");
    const QString shared = sharedExportTarget(options);
    return shared.isEmpty() ? shared : shared + QLatin1Char('.');
}

void describe(QCommandLineParser* parser)
{
    parser->setApplicationDescription(QStringLiteral(
        "Counts the pictures below FOLDER by focal length, 35 mm focal length, aperture, ISO, "
        "exposure time, camera, lens, year, hour, weekday and month, as the Lenstally window "
        "does, and prints the tables. Times are the camera's local time as the picture states "
        "it; OffsetTimeOriginal is not applied."));
    parser->addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("The folder to analyse, with its subfolders; several may be given, and a "
                       "file reached from two of them counts once."),
        QStringLiteral("FOLDER..."));
    for (const ReportOptionEntry& entry : reportOptionTable())
        parser->addOption(QCommandLineOption(entry.name, entry.help, entry.valueName));
}

} // namespace

ParseResult parseReportOptions(const QStringList& arguments, ReportOptions* options, QString* text)
{
    QCommandLineParser parser;
    describe(&parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments)) {
        *text = usageError(parser.errorText());
        return ParseResult::Error;
    }
    // Qt lists --help-all beside --help; both print the help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        *text = parser.helpText() + exitStatusHelp();
        return ParseResult::Help;
    }
    if (parser.isSet(version)) {
        *text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return ParseResult::Version;
    }
    ReportOptions result;
    const QStringList positional = parser.positionalArguments();
    result.analysis.folder = positional.value(0);
    result.analysis.moreFolders = positional.mid(1);
    result.analysis.cacheFile = ReadingCache::defaultPath();
    QString refusal = applyOptions(parser, &result);
    if (refusal.isEmpty())
        refusal = clashingExports(result);
    if (!refusal.isEmpty()) {
        *text = usageError(refusal);
        return ParseResult::Error;
    }
    *options = result;
    return ParseResult::Run;
}
