// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportoptiontable.h"

#include "core/count/planner.h"
#include "core/count/selection.h"

#include <QDate>

namespace {

// Instantiated once per bool field of AnalysisRequest, so each switch gets a function of the
// common handler type. It writes input.set every time, so an absent switch writes false over
// whatever the field held.
template <bool AnalysisRequest::*field>
QString analysisSwitch(const OptionInput& input, ReportOptions* options)
{
    options->analysis.*field = input.set;
    return QString();
}

// The same as analysisSwitch, for the bool fields that belong to ReportOptions itself.
template <bool ReportOptions::*field>
QString reportSwitch(const OptionInput& input, ReportOptions* options)
{
    options->*field = input.set;
    return QString();
}

template <QString AnalysisRequest::*field>
QString analysisText(const OptionInput& input, ReportOptions* options)
{
    // Stores input.last() whether or not the option was given, so the field is overwritten in
    // either case.
    options->analysis.*field = input.last();
    return QString();
}

template <QString ReportOptions::*field>
QString exportFile(const OptionInput& input, ReportOptions* options)
{
    // The value is stored before it is checked. The returned message carries no "Try --help" line,
    // and input.name comes without dashes, which the format supplies.
    options->*field = input.last();
    if (input.set && input.last().isEmpty())
        return QStringLiteral("--%1 needs a file name.").arg(input.name);
    return QString();
}

// The upper bound is a template argument: number<&AnalysisRequest::jobs, 8> accepts 1 to 8.
// "--reads 300" yields "--reads needs a number from 1 to 256."
template <int AnalysisRequest::*field, int most>
QString number(const OptionInput& input, ReportOptions* options)
{
    // An absent option leaves the field at its AnalysisRequest default.
    if (!input.set)
        return QString();
    bool ok = false;
    const int n = input.last().toInt(&ok);
    // The parsed number is stored even when it fails the range; the error returned beside it is
    // what tells the caller.
    options->analysis.*field = n;
    if (!ok || n < 1 || n > most)
        return QStringLiteral("--%1 needs a number from 1 to %2.").arg(input.name).arg(most);
    return QString();
}

// A day as YYYY-MM-DD; the range it ends must not be empty.
template <QDate AnalysisRequest::*field>
QString takenDate(const OptionInput& input, ReportOptions* options)
{
    // Without the option the field keeps its earlier value.
    if (!input.set)
        return QString();
    const QString given = input.last();
    QDate& date = options->analysis.*field;
    date = QDate::fromString(given, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || given.size() != 10)
        return QStringLiteral("--%1 needs a date as YYYY-MM-DD, not \"%2\".")
            .arg(input.name, given);
    // Both date handlers run this check against both fields. Whichever of the two runs second sees
    // both dates and reports an inverted range.
    const AnalysisRequest& a = options->analysis;
    if (a.takenFrom.isValid() && a.takenUntil.isValid() && a.takenFrom > a.takenUntil)
        return QStringLiteral("--taken-from must not be after --taken-until.");
    return QString();
}

QString noRaw(const OptionInput& input, ReportOptions* options)
{
    // RAW is on unless --no-raw was given. The --raw entry has no handler of its own, so this is
    // the only place raw is set.
    options->analysis.raw = !input.set;
    return QString();
}

QString where(const OptionInput& input, ReportOptions* options)
{
    // Each value is added to one Selection, and the first malformed value stops the loop with its
    // message.
    for (const QString& value : input.values) {
        if (!addSelectionTerm(value, &options->where))
            return QStringLiteral("--where needs KIND=LABEL, KIND one of %1; not \"%2\".")
                .arg(selectionKindList(), value);
    }
    return QString();
}

// --candidate: at most maxCandidates texts, none empty; whether each is a lens is known
// only once the library is read.
QString candidates(const OptionInput& input, ReportOptions* options)
{
    // The count is tested before the values themselves, so too many values are refused even if
    // some are also empty. candidates is written only after both tests have passed.
    if (input.values.size() > maxCandidates)
        return QStringLiteral("--candidate can be given at most %1 times.").arg(maxCandidates);
    for (const QString& value : input.values) {
        if (value.trimmed().isEmpty())
            return QStringLiteral("--candidate needs a lens, as \"70-200mm f/2.8\".");
    }
    options->candidates = input.values;
    return QString();
}

QString compare(const OptionInput& input, ReportOptions* options)
{
    // The raw strings are stored first, and the parsed selections are pushed in the same order.
    // The pushes add to whatever compareSelections already holds.
    options->compare = input.values;
    for (const QString& value : input.values) {
        const std::optional<Selection> selection = parseSelection(value);
        if (!selection)
            return QStringLiteral("--compare needs KIND=LABEL, several joined by \"&\", KIND one "
                                  "of %1; not \"%2\".")
                .arg(selectionKindList(), value);
        options->compareSelections.push_back(*selection);
    }
    const int count = int(input.values.size());
    // Zero selections means no comparison. Any other count outside 2 to 4 is refused, but only
    // after every value has parsed.
    if (count != 0 && (count < 2 || count > 4))
        return QStringLiteral("--compare needs two to four selections, not %1.").arg(count);
    return QString();
}

QString noCache(const OptionInput& input, ReportOptions* options)
{
    // cacheFile is cleared only when the option is given, so without --no-cache any earlier value,
    // such as a default path, stays.
    if (input.set)
        options->analysis.cacheFile.clear();
    return QString();
}

QString cache(const OptionInput& input, ReportOptions* options)
{
    // Without --cache, cacheFile keeps whatever was there before.
    if (!input.set)
        return QString();
    if (input.last().isEmpty())
        return QStringLiteral("--cache needs a file name.");
    options->analysis.cacheFile = input.last();
    return QString();
}

QString exclude(const OptionInput& input, ReportOptions* options)
{
    // The patterns are stored before they are checked. A pattern that is blank or only "/" once
    // trimmed is refused.
    options->analysis.exclude = input.values;
    for (const QString& pattern : input.values) {
        if (pattern.trimmed().isEmpty() || pattern.trimmed() == QLatin1String("/"))
            return QStringLiteral("--exclude needs a pattern.");
    }
    return QString();
}

QString catalog(const OptionInput& input, ReportOptions* options)
{
    options->analysis.catalogs = input.values;
    // An empty entry among the values, as in --catalog "", is refused.
    if (input.values.contains(QString()))
        return QStringLiteral("--catalog needs a file name.");
    return QString();
}

// A switch, given any number of times.
ReportOptionEntry toggle(const char* name, const QString& help, OptionApply apply)
{
    // Switches accept repeats (Repeat::Many) and have no value name. The two empty strings leave
    // excludes and needs unset, which excluding() and needing() fill in.
    return {QLatin1String(name), QString(), help, Repeat::Many, QString(), QString(), apply};
}

// An option with a value.
ReportOptionEntry valued(const char* name, const QString& valueName, const QString& help,
                         OptionApply apply, Repeat repeat = Repeat::Many)
{
    // The repeat rule defaults to Many, which the repeatable options (--where, --compare,
    // --exclude, --candidate, --catalog) rely on. Once-only options pass Once or OnceNames.
    return {QLatin1String(name), valueName, help, repeat, QString(), QString(), apply};
}

ReportOptionEntry excluding(ReportOptionEntry entry, const char* other)
{
    // Takes the entry by value and returns the changed copy, so it can wrap an entry inside the
    // braced lists below.
    entry.excludes = QLatin1String(other);
    return entry;
}

ReportOptionEntry needing(ReportOptionEntry entry, const char* other)
{
    // Works like excluding(), but records the option this entry depends on, for example
    // except-make on make.
    entry.needs = QLatin1String(other);
    return entry;
}

// What is read: the formats and the cameras.
std::vector<ReportOptionEntry> pictureOptions()
{
    // The shared tail of the --make and --model help. The QString on the right of + turns each
    // const char* help into a QString.
    const QString names = QStringLiteral("names, separated by \",\" or \";\".");
    return {
        toggle("jpeg", "Analyse JPEG files.", analysisSwitch<&AnalysisRequest::jpeg>),
        toggle("tiff", "Analyse TIFF files.", analysisSwitch<&AnalysisRequest::tiff>),
        excluding(toggle("raw", "Analyse camera RAW files (the default).", nullptr), "no-raw"),
        toggle("no-raw", "Do not analyse camera RAW files.", noRaw),
        toggle("heif", "Analyse HEIF, HEIC and AVIF files.",
               analysisSwitch<&AnalysisRequest::heif>),
        valued("make", "LIST", "Only cameras whose make contains one of the " + names,
               analysisText<&AnalysisRequest::makeText>, Repeat::OnceNames),
        needing(toggle("except-make", "Leave out the makes of --make instead.",
                       analysisSwitch<&AnalysisRequest::exceptMake>),
                "make"),
        valued("model", "LIST", "Only cameras whose model contains one of the " + names,
               analysisText<&AnalysisRequest::modelText>, Repeat::OnceNames),
        needing(toggle("except-model", "Leave out the models of --model instead.",
                       analysisSwitch<&AnalysisRequest::exceptModel>),
                "model"),
    };
}

// What is written, and how much is said.
std::vector<ReportOptionEntry> outputOptions()
{
    const QString file = QStringLiteral("FILE");
    // Shared by the six export entries; each appends '.' or its own further text.
    const QString toOutput = QStringLiteral("(\"-\": standard output, instead of the tables)");
    return {
        valued("tsv", file, "Also write the tab-separated export to FILE " + toOutput + '.',
               exportFile<&ReportOptions::tsvFile>, Repeat::Once),
        valued("html", file, "Also write the HTML export to FILE " + toOutput + '.',
               exportFile<&ReportOptions::htmlFile>, Repeat::Once),
        valued("page", file,
               "Also write the report page (HTML with charts, settings and outcomes) to FILE " +
                   toOutput + '.',
               exportFile<&ReportOptions::pageFile>, Repeat::Once),
        valued("csv", file, "Also write every table as CSV to FILE " + toOutput + '.',
               exportFile<&ReportOptions::csvFile>, Repeat::Once),
        valued("json", file,
               "Also write settings, outcomes and every table as JSON to FILE " + toOutput + '.',
               exportFile<&ReportOptions::jsonFile>, Repeat::Once),
        valued("files", file,
               "Also write one CSV row per file (its outcome and values) to FILE " + toOutput +
                   "; each path as the file system's bytes, so that a name not in UTF-8 finds its "
                   "file.",
               exportFile<&ReportOptions::filesFile>, Repeat::Once),
        toggle("by-value", "Print the tables sorted by value, not share.",
               reportSwitch<&ReportOptions::byValue>),
        toggle("quiet", "Show no progress line and no summary.",
               reportSwitch<&ReportOptions::quiet>),
        toggle("verbose",
               "Print the picture library's messages, each with its file's path, and the folders "
               "that could not be read.",
               reportSwitch<&ReportOptions::verbose>),
    };
}

// How the pictures are read and which of them count.
std::vector<ReportOptionEntry> countingOptions()
{
    const QString n = QStringLiteral("N");
    return {
        valued("jobs", n, "Read N pictures at once (default: one per core).",
               number<&AnalysisRequest::jobs, 8>, Repeat::Once),
        valued(
            "reads", n,
            "Keep N file reads in flight apart from the reading threads, 1 to 256 (default: 64 on "
            "network and FUSE file systems, else 1; --jobs 1 --reads 1 reads one file at a time).",
            number<&AnalysisRequest::reads, 256>, Repeat::Once),
        toggle("estimate-35mm",
               "Estimate the 35 mm focal length of any camera from its focal-plane tags where the "
               "picture does not give it.",
               analysisSwitch<&AnalysisRequest::estimate35mm>),
        toggle("pairs-once",
               "Count files of one shot (same folder and name, other extension, e.g. RAW and JPEG) "
               "once.",
               analysisSwitch<&AnalysisRequest::pairsOnce>),
        toggle(
            "maker-notes",
            "Take the focal length, f-number, ISO or exposure time from the maker notes where the "
            "Exif tags do not give it.",
            analysisSwitch<&AnalysisRequest::makerNotes>),
        toggle("count-incomplete",
               "Count pictures with at least one of focal length, f-number, ISO and exposure time; "
               "each value they lack counts as Unknown.",
               analysisSwitch<&AnalysisRequest::countIncomplete>),
        toggle("exclude-rejected",
               "Leave pictures rated as rejected (-1) out of every table and answer.",
               analysisSwitch<&AnalysisRequest::excludeRejected>),
        valued("keeper-rating", n,
               "Count a picture rated at least N stars (1 to 5, default 1) as a keeper.",
               number<&AnalysisRequest::keeperRating, 5>, Repeat::Once),
        valued("taken-from", "DATE", "Count only pictures taken on or after DATE (YYYY-MM-DD).",
               takenDate<&AnalysisRequest::takenFrom>, Repeat::Once),
        valued("taken-until", "DATE", "Count only pictures taken on or before DATE (YYYY-MM-DD).",
               takenDate<&AnalysisRequest::takenUntil>, Repeat::Once),
        valued(
            "where", "KIND=LABEL",
            QStringLiteral("Tabulate and export only the pictures counted in the row LABEL of the "
                           "table KIND (%1), LABEL as the tables print it; repeatable: rows of one "
                           "KIND are OR-ed, KINDs AND-ed.")
                .arg(selectionKindList()),
            where),
        valued(
            "compare", "SELECTION",
            "Also compare the counted pictures of SELECTION with those of the other --compare "
            "selections (two to four), every table with a column per selection; a SELECTION is "
            "KIND=LABEL as for --where, several joined by \"&\" and AND-ed (\"camera=Canon - EOS "
            "R6&year=2024\"); the printed tables, the report page and the JSON show them side by "
            "side.",
            compare),
    };
}

// The reading cache, what is left out, and the catalogs read beside the files.
std::vector<ReportOptionEntry> sourceOptions()
{
    // Used as the value name of --cache and --catalog.
    const QString file = QStringLiteral("FILE");
    return {
        excluding(
            toggle("no-cache", "Read every file, and leave the reading cache alone.", noCache),
            "cache"),
        valued("cache", file,
               "Keep what is read from each file in the database FILE rather than in the reading "
               "cache of the user's cache folder.",
               cache, Repeat::Once),
        toggle(
            "exiv2-only",
            "Read every picture with Exiv2 alone, not with the fast reader of common layouts, and "
            "past the reading cache (for diagnosis and comparison; the tables are the same, the "
            "library's messages may differ: the fast reader draws none).",
            reportSwitch<&ReportOptions::exiv2Only>),
        valued(
            "exclude", "PATTERN",
            "Leave out the folders and files whose name matches PATTERN (\"*\", \"?\", \"[...]\", "
            "case-sensitive); a PATTERN with \"/\" matches the path below FOLDER (\"*\" within "
            "one name), a leading \"*/\" any folders (\"*/import\": every folder import below the "
            "top); a leading \"./\" means right below FOLDER. May be given several times.",
            exclude),
        valued("candidate", "TEXT",
               "Judge the counted pictures by a lens one might buy, written as \"70-200mm f/2.8\" "
               "or as a lens of the tables: what it covers, what is too wide, too long or too "
               "slow for it, and which lenses it replaces; in the JSON, the report page and "
               "--insights. Up to 8.",
               candidates),
        toggle("insights", "Also print the focal coverage and the lens usage after the tables.",
               reportSwitch<&ReportOptions::insights>),
        valued(
            "catalog", file,
            "Also count the pictures of the Lightroom Classic, darktable or digiKam catalog FILE "
            "(only read); FOLDER may then be left out. May be given several times.",
            catalog),
        toggle("read-missing",
               "Read a catalog picture's file, where it is reachable, for the values the catalog "
               "lacks.",
               analysisSwitch<&AnalysisRequest::readMissing>),
        toggle("follow-links",
               "Enter the folders reached through a symbolic link, as any other (without it their "
               "own files are read, not their subfolders); a link back to a folder above it is "
               "not entered twice.",
               analysisSwitch<&AnalysisRequest::followLinks>),
    };
}

} // namespace

const std::vector<ReportOptionEntry>& reportOptionTable()
{
    // Built once on the first call, since a function-local static is initialised only once, even
    // across threads; later calls return the same vector. Entries follow the group order picture,
    // output, counting, source, and keep their order within each group.
    static const std::vector<ReportOptionEntry> table = [] {
        std::vector<ReportOptionEntry> all;
        // Each part is a plain function returning its group; the braced list fixes the order in
        // which groups are appended.
        for (auto* part : {pictureOptions, outputOptions, countingOptions, sourceOptions}) {
            const std::vector<ReportOptionEntry> options = part();
            all.insert(all.end(), options.begin(), options.end());
        }
        return all;
    }();
    return table;
}

QString selectionKindList()
{
    // Uses the StatKind values from 0 to StatKindCount - 1, joined by ", ", for the --where help
    // and the --where and --compare errors.
    QStringList names;
    for (int k = 0; k < StatKindCount; ++k)
        names.append(selectionKindName(StatKind(k)));
    return names.join(QStringLiteral(", "));
}
