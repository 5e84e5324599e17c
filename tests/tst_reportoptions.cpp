// SPDX-License-Identifier: GPL-3.0-or-later
// The report's command line: every option lands in its field, and wrong command lines
// are refused with a one-line reason.

#include "reportoptions.h"

#include "core/cache/readingcache.h"

#include <QtTest>

// Qt Test runs each private slot in turn; a slot with a matching _data slot runs once per row that
// slot adds, reading the row's columns through QFETCH.
class TestReportOptions : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void refused_data();
    void refused();
    void helpListsExitStatuses_data();
    void helpListsExitStatuses();
};

// Each row gives a command line, the name of one parsed value as field() knows it, and the value
// it must hold after the parse succeeds; the row checks only that one value.
void TestReportOptions::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // The first element stands where the program name goes and is never read as a folder: rows
    // that start with "r" parse the same way. The second is the folder, and each row appends its
    // options to this base.
    const QStringList f{"lenstally-report", "pics"};
    // Spaces around the folder are kept exactly as typed, so the parse does no trimming.
    QTest::newRow("folder as typed")
        << QStringList{"r", "  pics "} << "folder" << QVariant("  pics ");
    // These defaults count RAW only: JPEG, TIFF and HEIF are each counted only when their option
    // is given.
    QTest::newRow("RAW by default") << f << "raw" << QVariant(true);
    QTest::newRow("no JPEG by default") << f << "jpeg" << QVariant(false);
    QTest::newRow("no TIFF by default") << f << "tiff" << QVariant(false);
    QTest::newRow("--jpeg") << f + QStringList{"--jpeg"} << "jpeg" << QVariant(true);
    // --jpeg adds a format without turning RAW off; only --no-raw does that.
    QTest::newRow("--jpeg keeps RAW") << f + QStringList{"--jpeg"} << "raw" << QVariant(true);
    QTest::newRow("--tiff") << f + QStringList{"--tiff"} << "tiff" << QVariant(true);
    QTest::newRow("no HEIF by default") << f << "heif" << QVariant(false);
    QTest::newRow("--heif") << f + QStringList{"--heif"} << "heif" << QVariant(true);
    QTest::newRow("--no-raw") << f + QStringList{"--no-raw"} << "raw" << QVariant(false);
    QTest::newRow("--raw") << f + QStringList{"--raw"} << "raw" << QVariant(true);
    // The make list is kept as one text, with its separator and spaces as typed.
    QTest::newRow("--make") << f + QStringList{"--make", "Canon; Nikon"} << "make"
                            << QVariant("Canon; Nikon");
    // The --name=value spelling gives the same result as the value in the next argument.
    QTest::newRow("--make=") << f + QStringList{"--make=Sony"} << "make" << QVariant("Sony");
    QTest::newRow("--except-make")
        << f + QStringList{"--make", "Sony", "--except-make"} << "exceptMake" << QVariant(true);
    QTest::newRow("--model") << f + QStringList{"--model", "EOS 5D"} << "model"
                             << QVariant("EOS 5D");
    QTest::newRow("--except-model")
        << f + QStringList{"--model", "D90", "--except-model"} << "exceptModel" << QVariant(true);
    // --except-make sets only its own flag; the model's flag stays false.
    QTest::newRow("except-make leaves model")
        << f + QStringList{"--make", "Sony", "--except-make"} << "exceptModel" << QVariant(false);
    QTest::newRow("--tsv") << f + QStringList{"--tsv", "out.txt"} << "tsv" << QVariant("out.txt");
    // "-" is accepted as a file name; the refused rows show it stands for standard output, which
    // only one export may use.
    QTest::newRow("--html -") << f + QStringList{"--html", "-"} << "html" << QVariant("-");
    QTest::newRow("--page") << f + QStringList{"--page", "r.html"} << "page" << QVariant("r.html");
    QTest::newRow("--csv=") << f + QStringList{"--csv=t.csv"} << "csv" << QVariant("t.csv");
    QTest::newRow("--json -") << f + QStringList{"--json", "-"} << "json" << QVariant("-");
    QTest::newRow("--files") << f + QStringList{"--files", "l.csv"} << "files" << QVariant("l.csv");
    QTest::newRow("no page by default") << f << "page" << QVariant(QString());
    // Two exports may be asked together when at most one of them writes to "-".
    QTest::newRow("--json beside --tsv")
        << f + QStringList{"--tsv", "-", "--json", "a.json"} << "json" << QVariant("a.json");
    QTest::newRow("--by-value") << f + QStringList{"--by-value"} << "byValue" << QVariant(true);
    QTest::newRow("by share by default") << f << "byValue" << QVariant(false);
    QTest::newRow("--quiet") << f + QStringList{"--quiet"} << "quiet" << QVariant(true);
    // jobs stays 0 when --jobs is absent; the refused rows show that a given --jobs must lie from
    // 1 to 8.
    QTest::newRow("reader's jobs by default") << f << "jobs" << QVariant(0);
    QTest::newRow("--jobs 1") << f + QStringList{"--jobs", "1"} << "jobs" << QVariant(1);
    QTest::newRow("--jobs=8") << f + QStringList{"--jobs=8"} << "jobs" << QVariant(8);
    // "options" packs four values into one string (see field()): the two flags as 0 or 1 and the
    // two dates in ISO form, or "null" when unset.
    QTest::newRow("counting options off") << f << "options" << QVariant("0 0 null null");
    // 2024-02-29 is accepted because 2024 is a leap year, and the range from 2024-02-29 to
    // 2024-03-01 runs forward, so it passes the from-after-until check.
    QTest::newRow("counting options")
        << f + QStringList{"--estimate-35mm", "--pairs-once", "--taken-from", "2024-02-29",
                           "--taken-until=2024-03-01"}
        << "options" << QVariant("1 1 2024-02-29 2024-03-01");
    // Giving only --taken-until leaves the start open, so takenFrom stays null.
    QTest::newRow("open start") << f + QStringList{"--taken-until", "2020-01-01"} << "options"
                                << QVariant("0 0 null 2020-01-01");
    // Options may come before the folder; the first argument that is not an option or an option's
    // value is the folder.
    QTest::newRow("options before folder")
        << QStringList{"r", "--quiet", "--tiff", "pics"} << "folder" << QVariant("pics");
    // A missing folder still parses as Run with an empty folder; the help's exit status 3, "No
    // folder was specified", is decided after parsing.
    QTest::newRow("no folder is not a usage error")
        << QStringList{"r"} << "folder" << QVariant(QString());
    // Unless told otherwise, the cache file is ReadingCache::defaultPath(); --no-cache leaves it
    // empty and --cache names another file.
    QTest::newRow("the shared cache by default")
        << f << "cache" << QVariant(ReadingCache::defaultPath());
    QTest::newRow("--no-cache") << f + QStringList{"--no-cache"} << "cache" << QVariant(QString());
    QTest::newRow("--cache") << f + QStringList{"--cache", "c.db"} << "cache" << QVariant("c.db");
    // Every argument that is not an option joins folders(), even when options come between them;
    // field() joins them with '|', so "a", "b", "c" gives "a|b|c".
    QTest::newRow("several folders, the first is folder")
        << QStringList{"r", "a", "--tiff", "b", "c"} << "folders" << QVariant("a|b|c");
    QTest::newRow("one folder") << f << "folders" << QVariant("pics");
    // --exclude may be repeated, in either spelling, and its patterns keep the order they were
    // typed in.
    QTest::newRow("--exclude repeated, in order")
        << f + QStringList{"--exclude", "_trash", "--exclude=2019/*/edits"} << "exclude"
        << QVariant("_trash|2019/*/edits");
    QTest::newRow("nothing excluded by default") << f << "exclude" << QVariant(QString());
    // Each --compare makes one selection, with its terms joined by '&'. describe() writes "Kind is
    // label", joins labels of the same kind with "or" and different kinds with "; ". For example,
    // camera=C - R6&year=2023&year=2022 gives "Camera is C - R6; Year is 2023 or 2022".
    QTest::newRow("--compare, in order, terms AND-ed")
        << f + QStringList{"--compare", "year=2024", "--compare=camera=C - R6&year=2023&year=2022"}
        << "compare" << QVariant("Year is 2024|Camera is C - R6; Year is 2023 or 2022");
    // A piece after '&' that is not KIND=LABEL stays part of the label. "lens=A&B&iso=100" gives
    // the lens label "A&B" and a term for ISO 100, and "lens=A&year" gives the one label "A&year".
    // ISO is described before Lens here, although it was typed after it.
    QTest::newRow("--compare label holding &")
        << f + QStringList{"--compare", "lens=A&B&iso=100", "--compare", "lens=A&year"} << "compare"
        << QVariant("ISO is 100; Lens is A&B|Lens is A&year");
}

// Builds the whole table of parsed values on each call and returns the one named. Lists are joined
// with '|' so that a row can give them as one string. An unknown name gets QHash::value's
// default-constructed QVariant.
static QVariant field(const ReportOptions& o, const QString& name)
{
    const QHash<QString, QVariant> fields{
        {"folder", o.analysis.folder},
        {"jpeg", o.analysis.jpeg},
        {"tiff", o.analysis.tiff},
        {"raw", o.analysis.raw},
        {"heif", o.analysis.heif},
        {"make", o.analysis.makeText},
        {"exceptMake", o.analysis.exceptMake},
        {"model", o.analysis.modelText},
        {"exceptModel", o.analysis.exceptModel},
        {"tsv", o.tsvFile},
        {"html", o.htmlFile},
        {"page", o.pageFile},
        {"csv", o.csvFile},
        {"json", o.jsonFile},
        {"files", o.filesFile},
        {"byValue", o.byValue},
        {"quiet", o.quiet},
        {"jobs", o.analysis.jobs},
        {"cache", o.analysis.cacheFile},
        {"folders", o.analysis.folders().join('|')},
        {"exclude", o.analysis.exclude.join('|')},
        {"compare",
         [&o] {
             QStringList described;
             for (const Selection& s : o.compareSelections)
                 described << s.describe();
             return described.join('|');
         }()},
        {"options",
         QStringLiteral("%1 %2 %3 %4")
             .arg(int(o.analysis.estimate35mm))
             .arg(int(o.analysis.pairsOnce))
             .arg(o.analysis.takenFrom.isNull() ? "null"
                                                : o.analysis.takenFrom.toString(Qt::ISODate),
                  o.analysis.takenUntil.isNull() ? "null"
                                                 : o.analysis.takenUntil.toString(Qt::ISODate))},
    };
    return fields.value(name);
}

// A row passes when the parse returns Run and the named value equals the row's value. Messages go
// into text, which this test does not read.
void TestReportOptions::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    ReportOptions options;
    QString text;
    QCOMPARE(parseReportOptions(arguments, &options, &text), ParseResult::Run);
    // The global qualifier is needed because the fetched QString named field hides the function of
    // that name.
    QCOMPARE(::field(options, field), value);
}

// Each row gives a command line that must be refused, and a piece of text that the message's first
// line must contain. Giving a piece rather than the whole line leaves the wording around it free.
void TestReportOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The message must name the unknown option.
    QTest::newRow("unknown option") << QStringList{"r", "pics", "--colour"} << "colour";
    QTest::newRow("missing value") << QStringList{"r", "pics", "--make"} << "make";
    QTest::newRow("empty --exclude") << QStringList{"r", "pics", "--exclude="} << "--exclude needs";
    // --raw and --no-raw are each accepted alone, but given together they are refused.
    QTest::newRow("raw and no-raw") << QStringList{"r", "a", "--raw", "--no-raw"} << "--no-raw";
    QTest::newRow("jobs not a number") << QStringList{"r", "a", "--jobs", "two"} << "--jobs";
    // 0 is refused, as are 9 and a non-number, so --jobs must be a number from 1 to 8.
    QTest::newRow("no jobs") << QStringList{"r", "a", "--jobs", "0"} << "--jobs";
    QTest::newRow("too many jobs") << QStringList{"r", "a", "--jobs", "9"} << "--jobs";
    // An empty file name is refused for an export, both as a separate argument and, in the rows
    // further down, after '='.
    QTest::newRow("empty export name") << QStringList{"r", "a", "--tsv", ""} << "--tsv";
    QTest::newRow("--make twice") << QStringList{"r", "a", "--make", "Sony", "--make", "Canon"}
                                  << "--make can be given only once";
    QTest::newRow("--model twice")
        << QStringList{"r", "a", "--model=A", "--model=B"} << "--model can be given only once";
    QTest::newRow("--tsv twice") << QStringList{"r", "a", "--tsv", "x", "--tsv", "y"}
                                 << "--tsv can be given only once";
    QTest::newRow("--except-make alone")
        << QStringList{"r", "a", "--except-make"} << "--except-make needs --make";
    QTest::newRow("--except-model alone")
        << QStringList{"r", "a", "--except-model"} << "--except-model needs --model";
    // 2023 is not a leap year, so this well-formed date does not exist and is refused; the message
    // quotes the value as given.
    QTest::newRow("no such day") << QStringList{"r", "a", "--taken-from", "2023-02-29"}
                                 << "--taken-from needs a date as YYYY-MM-DD, not \"2023-02-29\"";
    // Only the YYYY-MM-DD form is accepted, not the colon-separated form that Exif dates use.
    QTest::newRow("Exif date form")
        << QStringList{"r", "a", "--taken-until", "2023:02:01"} << "--taken-until needs a date";
    // The start falls one day after the end; the refusal concerns only a start after the end.
    QTest::newRow("from after until")
        << QStringList{"r", "a", "--taken-from", "2024-01-02", "--taken-until", "2024-01-01"}
        << "--taken-from must not be after --taken-until";
    QTest::newRow("--taken-from twice")
        << QStringList{"r", "a", "--taken-from", "2024-01-02", "--taken-from", "2024-01-03"}
        << "--taken-from can be given only once";
    // Only one export may write to standard output, whichever two of them are asked for.
    QTest::newRow("both exports to standard output")
        << QStringList{"r", "a", "--tsv", "-", "--html", "-"} << "\"-\"";
    QTest::newRow("CSV and JSON to standard output")
        << QStringList{"r", "a", "--csv", "-", "--json", "-"} << "can write to \"-\"";
    QTest::newRow("file list and CSV to standard output")
        << QStringList{"r", "a", "--files", "-", "--csv", "-"} << "can write to \"-\"";
    QTest::newRow("--files twice") << QStringList{"r", "a", "--files", "x", "--files", "y"}
                                   << "--files can be given only once";
    QTest::newRow("page and text to standard output")
        << QStringList{"r", "a", "--page=-", "--tsv", "-"} << "can write to \"-\"";
    QTest::newRow("--page twice") << QStringList{"r", "a", "--page", "x", "--page", "y"}
                                  << "--page can be given only once";
    // Repeating an option is refused even when the value is the same both times.
    QTest::newRow("--csv twice") << QStringList{"r", "a", "--csv", "x", "--csv", "x"}
                                 << "--csv can be given only once";
    QTest::newRow("--json twice") << QStringList{"r", "a", "--json=-", "--json=-"}
                                  << "--json can be given only once";
    QTest::newRow("empty page name") << QStringList{"r", "a", "--page="} << "--page needs a file";
    QTest::newRow("empty JSON name")
        << QStringList{"r", "a", "--json", ""} << "--json needs a file";
    QTest::newRow("--cache twice")
        << QStringList{"r", "a", "--cache=x", "--cache=y"} << "--cache can be given only once";
    QTest::newRow("--no-cache and --cache")
        << QStringList{"r", "a", "--no-cache", "--cache", "x"} << "exclude each other";
    // Kind names are matched in lower case, so "Lens" is no kind. The second selection is refused
    // and quoted whole, while the first one, which is valid, passes.
    QTest::newRow("--compare of an unknown kind")
        << QStringList{"r", "a", "--compare", "year=1", "--compare", "year=2&Lens=RF"}
        << "not \"year=2&Lens=RF\".";
    // A selection with no '=' has no kind, so it is refused.
    QTest::newRow("--compare without =")
        << QStringList{"r", "a", "--compare", "2023"} << "--compare needs KIND=LABEL";
    // The number of --compare options must be from two to four; a single valid one is refused, and
    // so are five.
    QTest::newRow("--compare once")
        << QStringList{"r", "a", "--compare", "year=1"} << "two to four selections, not 1";
    QTest::newRow("--compare five times") << QStringList{"r",
                                                         "a",
                                                         "--compare=iso=1",
                                                         "--compare=iso=2",
                                                         "--compare=iso=3",
                                                         "--compare=iso=4",
                                                         "--compare=iso=5"}
                                          << "two to four selections, not 5";
    QTest::newRow("empty cache name")
        << QStringList{"r", "a", "--cache="} << "--cache needs a file";
    // Two exports naming one file are refused; the message names both options and the file.
    QTest::newRow("JSON and CSV into one file")
        << QStringList{"r", "a", "--json", "x", "--csv", "x"}
        << "--csv and --json name the same file: x";
    // File names are compared as paths, so "out/./r.html" counts as "out/r.html".
    QTest::newRow("one file spelt two ways")
        << QStringList{"r", "a", "--page", "out/r.html", "--files", "out/./r.html"}
        << "--page and --files name the same file";
}

// The parse must return Error. The text, split at '\n', must give exactly three pieces: the
// reason, a pointer to --help, and an empty last piece.
void TestReportOptions::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    ReportOptions options;
    QString text;
    QCOMPARE(parseReportOptions(arguments, &options, &text), ParseResult::Error);
    // The reason on one line, then where the help is; never the whole help.
    const QStringList lines = text.split('\n');
    // Three pieces mean the text ends in exactly one newline after the help pointer and holds no
    // other line, so the whole help is never printed.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains(message), qPrintable(text));
    QCOMPARE(lines[1], "Try 'lenstally-report --help' for more information.");
    QCOMPARE(lines[2], "");
}

// All three spellings of help must give the same result.
void TestReportOptions::helpListsExitStatuses_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--help-all") << "--help-all"; // listed in the help, once refused as no folder
    QTest::newRow("-h") << "-h";
}

// Each help spelling must return Help, and its text must list the exit statuses. Each wanted line
// is passed as the failure message, so a failure names the line that is missing. For 130 only the
// number is checked.
void TestReportOptions::helpListsExitStatuses()
{
    QFETCH(QString, option);
    ReportOptions options;
    QString text;
    QCOMPARE(parseReportOptions({"r", option}, &options, &text), ParseResult::Help);
    for (const char* line :
         {"3    No folder was specified", "4    Invalid Folder", "5    No files were found",
          "6    Could not open", "8    Could not read the folder", "130"})
        QVERIFY2(text.contains(line), line);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since parsing needs no widgets.
QTEST_GUILESS_MAIN(TestReportOptions)
#include "tst_reportoptions.moc"
