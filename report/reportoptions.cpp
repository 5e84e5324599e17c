// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportoptions.h"

#include "core/cache/readingcache.h"

#include "exitstatus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <iterator>
#include <utility>

namespace {

// One line for the reason and one for where the help is: the whole help would bury the
// reason.
QString usageError(const QString& message)
{
    // The message comes without a trailing newline and gains two lines, the second ending in a
    // newline, so the caller can print the text as it stands: "--jobs needs a number from 1 to 8."
    // becomes the reason, then the pointer to --help.
    return message + QStringLiteral("\nTry 'lenstally-report --help' for more information.\n");
}

// The file as the system finds it: links and "." resolved where it exists.
QString fileIdentity(const QString& name)
{
    // canonicalFilePath() is empty for a file that does not exist yet, which is the usual case for
    // an export about to be written. Such a file falls back to its cleaned absolute path, so
    // "out/../a.csv" and "a.csv" both become the working folder's "a.csv".
    const QFileInfo info(name);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The refusal of two exports naming one file, of which the second would silently replace
// the first; "" when every export has a file of its own. Standard output is checked apart.
QString sharedExportTarget(const ReportOptions& options)
{
    // Pairs the option name, without its dashes, with its value. The table order decides which
    // pair is named when several clash.
    const std::pair<const char*, QString> targets[] = {
        {"tsv", options.tsvFile}, {"html", options.htmlFile}, {"page", options.pageFile},
        {"csv", options.csvFile}, {"json", options.jsonFile}, {"files", options.filesFile},
    };
    // Compares each pair once (j after i), so six targets mean at most fifteen comparisons. An
    // empty value means the export was not asked for, and "-" is standard output; both are skipped
    // on either side. With --tsv a.txt --csv ./a.txt, the result is "--tsv and --csv name the same
    // file: a.txt", showing the first value as it was given.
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
    // The empty string is the caller's sign that no two exports clash; it tests isEmpty().
    return QString();
}

} // namespace

// Every call builds its own parser, so nothing carries over between calls. Checks run in a fixed
// order and the first failure returns at once, so only one reason is reported. options is written
// only after every check has passed; on Help, Version or Error it keeps what the caller had in it.
// text is set for every result but Run.
ParseResult parseReportOptions(const QStringList& arguments, ReportOptions* options, QString* text)
{
    // parse() is used rather than process(), because process() would print and exit by itself on
    // errors, --help and --version; here the text goes back to the caller instead.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Counts the pictures below FOLDER by focal length, 35 mm focal length, aperture, ISO, "
        "exposure time, camera, lens, year, hour, weekday and month, as the Lenstally window "
        "does, and prints the tables. Times are the camera's local time as the picture states "
        "it; OffsetTimeOriginal is not applied."));
    // No count of folders is checked here. With none given, the folder is the empty string and
    // moreFolders is empty, as --catalog allows.
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("The folder to analyse, with its subfolders; several may be given, and a "
                       "file reached from two of them counts once."),
        QStringLiteral("FOLDER..."));
    // Each QCommandLineOption is kept as a named local, so the checks below can ask the parser
    // about it by object rather than by spelling its name again.
    const QCommandLineOption jpeg(QStringLiteral("jpeg"), QStringLiteral("Analyse JPEG files."));
    const QCommandLineOption tiff(QStringLiteral("tiff"), QStringLiteral("Analyse TIFF files."));
    // --raw is read only to refuse it beside --no-raw; RAW analysis is on unless --no-raw is
    // given, so --raw alone changes nothing.
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral("Analyse camera RAW files (the default)."));
    const QCommandLineOption heif(QStringLiteral("heif"),
                                  QStringLiteral("Analyse HEIF, HEIC and AVIF files."));
    const QCommandLineOption noRaw(QStringLiteral("no-raw"),
                                   QStringLiteral("Do not analyse camera RAW files."));
    // LIST is kept as one string; splitting it at "," or ";" is left to whatever consumes
    // makeText.
    const QCommandLineOption make(QStringLiteral("make"),
                                  QStringLiteral("Only cameras whose make contains one of the "
                                                 "names, separated by \",\" or \";\"."),
                                  QStringLiteral("LIST"));
    const QCommandLineOption exceptMake(QStringLiteral("except-make"),
                                        QStringLiteral("Leave out the makes of --make instead."));
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("Only cameras whose model contains one of the "
                                                  "names, separated by \",\" or \";\"."),
                                   QStringLiteral("LIST"));
    const QCommandLineOption exceptModel(
        QStringLiteral("except-model"), QStringLiteral("Leave out the models of --model instead."));
    // The six export options share one rule: empty means not written, and "-" means standard
    // output in place of the printed tables. Two of them on "-", or two naming one file, are
    // refused further down.
    const QCommandLineOption tsv(QStringLiteral("tsv"),
                                 QStringLiteral("Also write the tab-separated export to FILE "
                                                "(\"-\": standard output, instead of the tables)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption html(
        QStringLiteral("html"),
        QStringLiteral("Also write the HTML export to FILE "
                       "(\"-\": standard output, instead of the tables)."),
        QStringLiteral("FILE"));
    const QCommandLineOption page(
        QStringLiteral("page"),
        QStringLiteral("Also write the report page (HTML with charts, settings and outcomes) to "
                       "FILE (\"-\": standard output, instead of the tables)."),
        QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Also write every table as CSV to FILE "
                                                "(\"-\": standard output, instead of the tables)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Also write settings, outcomes and every table as JSON to FILE "
                       "(\"-\": standard output, instead of the tables)."),
        QStringLiteral("FILE"));
    const QCommandLineOption files(
        QStringLiteral("files"),
        QStringLiteral("Also write one CSV row per file (its outcome and values) to FILE "
                       "(\"-\": standard output, instead of the tables); each path as the "
                       "file system's bytes, so that a name not in UTF-8 finds its file."),
        QStringLiteral("FILE"));
    const QCommandLineOption byValue(
        QStringLiteral("by-value"), QStringLiteral("Print the tables sorted by value, not share."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Show no progress line and no summary."));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Print the picture library's messages, each with its file's path, and "
                       "the folders that could not be read."));
    const QCommandLineOption estimate35mm(
        QStringLiteral("estimate-35mm"),
        QStringLiteral("Estimate the 35 mm focal length of any camera from its focal-plane "
                       "tags where the picture does not give it."));
    const QCommandLineOption pairsOnce(
        QStringLiteral("pairs-once"),
        QStringLiteral("Count files of one shot (same folder and name, other extension, e.g. "
                       "RAW and JPEG) once."));
    const QCommandLineOption makerNotes(
        QStringLiteral("maker-notes"),
        QStringLiteral("Take the focal length, f-number, ISO or exposure time from the maker "
                       "notes where the Exif tags do not give it."));
    const QCommandLineOption countIncomplete(
        QStringLiteral("count-incomplete"),
        QStringLiteral("Count pictures with at least one of focal length, f-number, ISO and "
                       "exposure time; each value they lack counts as Unknown."));
    const QCommandLineOption excludeRejected(
        QStringLiteral("exclude-rejected"),
        QStringLiteral("Leave pictures rated as rejected (-1) out of every table and answer."));
    const QCommandLineOption keeperRating(
        QStringLiteral("keeper-rating"),
        QStringLiteral("Count a picture rated at least N stars (1 to 5, default 1) as a keeper."),
        QStringLiteral("N"));
    const QCommandLineOption takenFrom(
        QStringLiteral("taken-from"),
        QStringLiteral("Count only pictures taken on or after DATE (YYYY-MM-DD)."),
        QStringLiteral("DATE"));
    const QCommandLineOption takenUntil(
        QStringLiteral("taken-until"),
        QStringLiteral("Count only pictures taken on or before DATE (YYYY-MM-DD)."),
        QStringLiteral("DATE"));
    // Built from the StatKind values 0 to StatKindCount - 1, so the --where help and the --where
    // and --compare errors list the same kinds in the same order.
    QStringList kindNames;
    for (int k = 0; k < StatKindCount; ++k)
        kindNames.append(selectionKindName(StatKind(k)));
    const QCommandLineOption where(
        QStringLiteral("where"),
        QStringLiteral("Tabulate and export only the pictures counted in the row LABEL of the "
                       "table KIND (%1), LABEL as the tables print it; repeatable: rows of one "
                       "KIND are OR-ed, KINDs AND-ed.")
            .arg(kindNames.join(QStringLiteral(", "))),
        QStringLiteral("KIND=LABEL"));
    const QCommandLineOption compare(
        QStringLiteral("compare"),
        QStringLiteral("Also compare the counted pictures of SELECTION with those of the other "
                       "--compare selections (two to four), every table with a column per "
                       "selection; a SELECTION is KIND=LABEL as for --where, several joined "
                       "by \"&\" and AND-ed (\"camera=Canon - EOS R6&year=2024\"); the "
                       "printed tables, the report page and the JSON show them side by side."),
        QStringLiteral("SELECTION"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"), QStringLiteral("Read N pictures at once (default: one per core)."),
        QStringLiteral("N"));
    const QCommandLineOption reads(
        QStringLiteral("reads"),
        QStringLiteral("Keep N file reads in flight apart from the reading threads, 1 to 256 "
                       "(default: 64 on network and FUSE file systems, else 1; --jobs 1 "
                       "--reads 1 reads one file at a time)."),
        QStringLiteral("N"));
    const QCommandLineOption noCache(
        QStringLiteral("no-cache"),
        QStringLiteral("Read every file, and leave the reading cache alone."));
    const QCommandLineOption cache(
        QStringLiteral("cache"),
        QStringLiteral("Keep what is read from each file in the database FILE rather than in "
                       "the reading cache of the user's cache folder."),
        QStringLiteral("FILE"));
    const QCommandLineOption exclude(
        QStringLiteral("exclude"),
        QStringLiteral("Leave out the folders and files whose name matches PATTERN (\"*\", "
                       "\"?\", \"[...]\", case-sensitive); a PATTERN with \"/\" matches the "
                       "path below FOLDER (\"./2019\": 2019 right below it). May be given several "
                       "times."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption exiv2Only(
        QStringLiteral("exiv2-only"),
        QStringLiteral("Read every picture with Exiv2 alone, not with the fast reader of common "
                       "layouts, and past the reading cache (for diagnosis and comparison; the "
                       "tables are the same, the library's messages may differ: the fast "
                       "reader draws none)."));
    parser.addOptions({jpeg,        tiff,       raw,
                       noRaw,       heif,       make,
                       exceptMake,  model,      exceptModel,
                       tsv,         html,       page,
                       csv,         json,       files,
                       byValue,     quiet,      verbose,
                       jobs,        reads,      estimate35mm,
                       pairsOnce,   makerNotes, countIncomplete,
                       takenFrom,   takenUntil, where,
                       compare,     noCache,    cache,
                       exiv2Only,   exclude,    excludeRejected,
                       keeperRating});
    const QCommandLineOption insights(
        QStringLiteral("insights"),
        QStringLiteral("Also print the focal coverage and the lens usage after the tables."));
    parser.addOption(insights);
    const QCommandLineOption catalog(
        QStringLiteral("catalog"),
        QStringLiteral("Also count the pictures of the Lightroom Classic, darktable or digiKam "
                       "catalog FILE (only read); FOLDER may then be left out. May be given "
                       "several times."),
        QStringLiteral("FILE"));
    const QCommandLineOption readMissing(
        QStringLiteral("read-missing"),
        QStringLiteral("Read a catalog picture's file, where it is reachable, for the values "
                       "the catalog lacks."));
    parser.addOptions({catalog, readMissing});
    // addHelpOption also registers --help-all, which the help check below has to test by name
    // because it has no option object here.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    // Fails on an unknown option or on a value option given without its value; errorText() is Qt's
    // own reason for it.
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
    const QStringList positional = parser.positionalArguments();
    // Checked before the once-only rule below, so "--raw --no-raw" is reported as a conflict and
    // not as anything else.
    if (parser.isSet(raw) && parser.isSet(noRaw)) {
        *text = usageError(QStringLiteral("--raw and --no-raw exclude each other."));
        return ParseResult::Error;
    }
    // A second --make would silently replace the first: refuse it rather than guess.
    for (const QCommandLineOption* option :
         {&make, &model, &tsv, &html, &page, &csv, &json, &files, &jobs, &reads, &takenFrom,
          &takenUntil, &cache, &keeperRating}) {
        if (parser.values(*option).size() > 1) {
            // names().constFirst() is the long name as registered, so the message reads, for
            // example, "--taken-from can be given only once."
            const QString name = QStringLiteral("--") + option->names().constFirst();
            *text = usageError(name + QStringLiteral(" can be given only once") +
                               (option == &make || option == &model
                                    ? QStringLiteral("; separate the names with \",\" "
                                                     "or \";\".")
                                    : QStringLiteral(".")));
            return ParseResult::Error;
        }
    }
    if (parser.isSet(exceptMake) && !parser.isSet(make)) {
        *text = usageError(QStringLiteral("--except-make needs --make."));
        return ParseResult::Error;
    }
    if (parser.isSet(exceptModel) && !parser.isSet(model)) {
        *text = usageError(QStringLiteral("--except-model needs --model."));
        return ParseResult::Error;
    }
    // Yields the last value given, or an empty QString when the option is absent. For the options
    // in the once-only list above there is at most one value by now.
    const auto last = [&parser](const QCommandLineOption& option) {
        const QStringList values = parser.values(option);
        return values.isEmpty() ? QString() : values.last();
    };
    ReportOptions result;
    // The first positional argument is the main folder and the rest go to moreFolders in the order
    // given.
    result.analysis.folder = positional.value(0);
    result.analysis.moreFolders = positional.mid(1);
    result.analysis.exclude = parser.values(exclude);
    // Trimming first means " ", "/" and " / " are all refused as patterns. A pattern such as "./x"
    // passes and is kept as it was typed, untrimmed.
    for (const QString& pattern : result.analysis.exclude) {
        if (pattern.trimmed().isEmpty() || pattern.trimmed() == QLatin1String("/")) {
            *text = usageError(QStringLiteral("--exclude needs a pattern."));
            return ParseResult::Error;
        }
    }
    result.analysis.jpeg = parser.isSet(jpeg);
    result.analysis.tiff = parser.isSet(tiff);
    // RAW stays on unless --no-raw is given; --raw by itself sets nothing.
    result.analysis.raw = !parser.isSet(noRaw);
    result.analysis.heif = parser.isSet(heif);
    result.analysis.makeText = last(make);
    result.analysis.exceptMake = parser.isSet(exceptMake);
    result.analysis.modelText = last(model);
    result.analysis.exceptModel = parser.isSet(exceptModel);
    result.analysis.estimate35mm = parser.isSet(estimate35mm);
    result.analysis.pairsOnce = parser.isSet(pairsOnce);
    result.analysis.makerNotes = parser.isSet(makerNotes);
    result.analysis.countIncomplete = parser.isSet(countIncomplete);
    result.analysis.excludeRejected = parser.isSet(excludeRejected);
    // keeperRating is assigned only when the option is given; otherwise the AnalysisRequest
    // default is left as it is. toInt() fails on "3.5" or "three", which leaves number false,
    // while "0" parses but fails the 1 to 5 range.
    if (parser.isSet(keeperRating)) {
        bool number = false;
        result.analysis.keeperRating = last(keeperRating).toInt(&number);
        if (!number || result.analysis.keeperRating < 1 || result.analysis.keeperRating > 5) {
            *text = usageError(QStringLiteral("--keeper-rating needs a number from 1 to 5, not "
                                              "\"%1\".")
                                   .arg(last(keeperRating)));
            return ParseResult::Error;
        }
    }
    // Pairs each option with the date field it fills, so both dates go through one check. An
    // absent option leaves its field as the AnalysisRequest default.
    for (const auto& [option, date] : {std::pair{&takenFrom, &result.analysis.takenFrom},
                                       std::pair{&takenUntil, &result.analysis.takenUntil}}) {
        if (!parser.isSet(*option))
            continue;
        const QString given = last(*option);
        *date = QDate::fromString(given, QStringLiteral("yyyy-MM-dd"));
        // The length test accepts only the ten-character form such as 2024-03-07, whatever
        // fromString() might otherwise take; an impossible day such as 2024-02-30 gives an invalid
        // date and is refused.
        if (!date->isValid() || given.size() != 10) {
            *text = usageError(QStringLiteral("--%1 needs a date as YYYY-MM-DD, not \"%2\".")
                                   .arg(option->names().constFirst(), given));
            return ParseResult::Error;
        }
    }
    // A single bound leaves the range open on the other side. Equal dates pass, and select one
    // day.
    if (result.analysis.takenFrom.isValid() && result.analysis.takenUntil.isValid() &&
        result.analysis.takenFrom > result.analysis.takenUntil) {
        *text = usageError(QStringLiteral("--taken-from must not be after --taken-until."));
        return ParseResult::Error;
    }
    result.byValue = parser.isSet(byValue);
    result.insights = parser.isSet(insights);
    result.quiet = parser.isSet(quiet);
    result.verbose = parser.isSet(verbose);
    // Counts the exports sent to "-". It is tested only after the other checks, so a faulty value
    // elsewhere is reported first.
    int toStandardOutput = 0;
    for (const auto& [option, file] :
         {std::pair{&tsv, &result.tsvFile}, std::pair{&html, &result.htmlFile},
          std::pair{&page, &result.pageFile}, std::pair{&csv, &result.csvFile},
          std::pair{&json, &result.jsonFile}, std::pair{&files, &result.filesFile}}) {
        *file = last(*option);
        // Catches an option given with an empty value, as in --tsv= or --tsv "".
        if (parser.isSet(*option) && file->isEmpty()) {
            *text = usageError(
                QStringLiteral("--%1 needs a file name.").arg(option->names().constFirst()));
            return ParseResult::Error;
        }
        if (*file == QLatin1String("-"))
            ++toStandardOutput;
    }
    if (parser.isSet(noCache) && parser.isSet(cache)) {
        *text = usageError(QStringLiteral("--no-cache and --cache exclude each other."));
        return ParseResult::Error;
    }
    // An empty --cache value would become an empty cacheFile, which the code below uses to mean no
    // cache at all, so it is refused.
    if (parser.isSet(cache) && last(cache).isEmpty()) {
        *text = usageError(QStringLiteral("--cache needs a file name."));
        return ParseResult::Error;
    }
    result.exiv2Only = parser.isSet(exiv2Only);
    result.analysis.catalogs = parser.values(catalog);
    result.analysis.readMissing = parser.isSet(readMissing);
    // Any empty entry, as in --catalog "", is refused. Duplicates are kept as given.
    if (result.analysis.catalogs.contains(QString())) {
        *text = usageError(QStringLiteral("--catalog needs a file name."));
        return ParseResult::Error;
    }
    // Every --where term goes into the one Selection, and the first malformed term ends the parse.
    // How terms of one KIND and of several KINDs combine is left to addSelectionTerm and its
    // consumers.
    for (const QString& value : parser.values(where)) {
        if (!addSelectionTerm(value, &result.where)) {
            *text =
                usageError(QStringLiteral("--where needs KIND=LABEL, KIND one of %1; not \"%2\".")
                               .arg(kindNames.join(QStringLiteral(", ")), value));
            return ParseResult::Error;
        }
    }
    // The raw strings are kept for display, and the parsed selections are appended in the same
    // order, so index i of both names one selection.
    result.compare = parser.values(compare);
    for (const QString& value : result.compare) {
        const std::optional<Selection> selection = parseSelection(value);
        if (!selection) {
            *text = usageError(QStringLiteral("--compare needs KIND=LABEL, several joined by "
                                              "\"&\", KIND one of %1; not \"%2\".")
                                   .arg(kindNames.join(QStringLiteral(", ")), value));
            return ParseResult::Error;
        }
        result.compareSelections.push_back(*selection);
    }
    // The count is checked after every value has parsed. A single well-formed "--compare
    // year=2024" therefore fails here with "not 1", while a malformed one is reported as malformed
    // first.
    if (!result.compare.isEmpty() && (result.compare.size() < 2 || result.compare.size() > 4)) {
        *text = usageError(QStringLiteral("--compare needs two to four selections, not %1.")
                               .arg(result.compare.size()));
        return ParseResult::Error;
    }
    // An empty cacheFile means no reading cache. Without --no-cache or --cache, the default path
    // under the user's cache folder is used.
    result.analysis.cacheFile = parser.isSet(noCache) ? QString()
                                : parser.isSet(cache) ? last(cache)
                                                      : ReadingCache::defaultPath();
    if (parser.isSet(jobs)) {
        bool ok = false;
        result.analysis.jobs = last(jobs).toInt(&ok);
        // Without --jobs the AnalysisRequest default stays. Given values outside 1 to 8, such as
        // "0" or "16", are refused.
        if (!ok || result.analysis.jobs < 1 || result.analysis.jobs > 8) {
            *text = usageError(QStringLiteral("--jobs needs a number from 1 to 8."));
            return ParseResult::Error;
        }
    }
    if (parser.isSet(reads)) {
        bool ok = false;
        // Without --reads the AnalysisRequest default stays. A given value must be a whole number
        // from 1 to 256.
        result.analysis.reads = last(reads).toInt(&ok);
        if (!ok || result.analysis.reads < 1 || result.analysis.reads > 256) {
            *text = usageError(QStringLiteral("--reads needs a number from 1 to 256."));
            return ParseResult::Error;
        }
    }
    // Two documents interleaved on one stream would be neither.
    if (toStandardOutput > 1) {
        *text = usageError(QStringLiteral("Only one of --tsv, --html, --page, --csv, --json and "
                                          "--files can write to \"-\"."));
        return ParseResult::Error;
    }
    // This runs after the count of "-" exports, because it skips "-" itself; two exports on "-"
    // are therefore reported by the count and not here.
    const QString shared = sharedExportTarget(result);
    if (!shared.isEmpty()) {
        *text = usageError(shared + QLatin1Char('.'));
        return ParseResult::Error;
    }
    *options = result;
    return ParseResult::Run;
}
