// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzchecks.h"

#include "core/count/ifilter.h"
#include "core/count/makefilter.h"
#include "core/count/modelfilter.h"
#include "core/count/namelist.h"
#include "core/count/stattable.h"
#include "core/count/tally.h"
#include "core/read/bmffprefix.h"
#include "core/read/exifaccess.h"
#include "core/read/exiv2compat.h"
#include "core/read/fastreader.h"
#include "core/session/analysisresult.h"
#include "export/csvexporter.h"
#include "export/htmlexporter.h"
#include "export/jsonexporter.h"
#include "export/pageexporter.h"
#include "export/resultexport.h"
#include "export/tabexporter.h"
#include "testpictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVector>

#include <cmath>

namespace fuzzchecks {

namespace {

// Finite and below 1e9 in magnitude.
bool isSane(float value)
{
    return std::isfinite(value) && std::fabs(value) < 1e9f;
}

// The tables of one analysis, registered as the reading step registers them.
struct Tables
{
    // The tables live in this struct and set() hands out pointers into it, so a TableSet from
    // set() is only usable while this Tables object lives.
    StatTable table[StatKindCount];
    TableSet set()
    {
        TableSet s{};
        for (int kind = 0; kind < StatKindCount; ++kind)
            s[size_t(kind)] = &table[kind];
        return s;
    }
};

// Checks that the total matches, that every row has a positive count and a label, that the row
// counts add up to the total, and that for a non-empty table the percents add up to 100 within
// 0.01. For example, two rows of 1 with total 2 give 50 + 50.
QString checkTable(const StatTable& t, int expectedTotal)
{
    if (t.total() != expectedTotal)
        return QStringLiteral("table total %1, expected %2").arg(t.total()).arg(expectedTotal);
    long long counted = 0;
    double percents = 0;
    for (unsigned i = 0; i < t.rowCount(); ++i) {
        const StatRow* row = t.row(i);
        if (row->count <= 0 || row->label.isEmpty())
            return QStringLiteral("row %1 has count %2, label '%3'")
                .arg(i)
                .arg(row->count)
                .arg(row->label);
        counted += row->count;
        percents += double(row->percent);
    }
    if (counted != expectedTotal)
        return QStringLiteral("rows hold %1 values, table total %2")
            .arg(counted)
            .arg(expectedTotal);
    if (expectedTotal > 0 && std::fabs(percents - 100.0) > 0.01)
        return QStringLiteral("percents add up to %1").arg(percents);
    return QString();
}

// Counts must never increase from one row to the next; equal neighbours pass.
QString checkSorted(const StatTable& t)
{
    for (unsigned i = 1; i < t.rowCount(); ++i) {
        if (t.row(i - 1)->count < t.row(i)->count)
            return QStringLiteral("sortByCount left count %1 before %2")
                .arg(t.row(i - 1)->count)
                .arg(t.row(i)->count);
    }
    return QString();
}

// Every line of the tab-separated text has three fields: six heading lines, one per row.
QString checkTabLines(const QByteArray& out, const TableSet& tables)
{
    // Splitting at LF leaves an empty element after the last line end, which removeLast drops. The
    // loop starts at 1 so the "Lenstally" line is not checked.
    QList<QByteArray> lines = out.split('\n');
    lines.removeLast(); // after the final line feed
    int expectedRows = 0;
    // Only the classic tables are written by the tab export, so only their rows are expected.
    for (int kind = 0; kind < ClassicKindCount; ++kind)
        expectedRows += int(tables[size_t(kind)]->rowCount());
    int headings = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // With CR LF line ends each line keeps exactly one CR, at its end, once the LF is split
        // off. A heading or label that kept a CR, LF or tab would fail here.
        if (!line.endsWith('\r') || line.count('\r') != 1 || line.count('\t') != 2)
            return QStringLiteral("line %1 is not three fields: %2")
                .arg(i)
                .arg(QString::fromUtf8(line.toPercentEncoding()));
        if (line.endsWith("\tPictures\t%\r"))
            ++headings;
    }
    // Everything after the first line is either a heading or a row. Six headings and 4 rows make
    // 11 lines in all.
    if (headings != ClassicKindCount || lines.size() - 1 - headings != expectedRows)
        return QStringLiteral("%1 heading lines and %2 rows")
            .arg(headings)
            .arg(lines.size() - 1 - headings);
    return QString();
}

// Exports the tables with one exporter into memory; "" when the text has its frame.
QString checkExport(Exporter& exporter, const TableSet& tables, bool html)
{
    // The head and tail differ by format: HTML must begin "<html>\r\n" and end "</html>", while
    // tab text begins "Lenstally\r\n" and ends with CR LF.
    exporter.sections = resultSections(tables);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!exporter.writeTo(&buffer))
        return QStringLiteral("writeTo into memory failed");
    const QByteArray out = buffer.data();
    const QByteArray head =
        html ? QByteArrayLiteral("<html>\r\n") : QByteArrayLiteral("Lenstally\r\n");
    const QByteArray tail = html ? QByteArrayLiteral("</html>") : QByteArrayLiteral("\r\n");
    if (!out.startsWith(head) || !out.endsWith(tail))
        return QStringLiteral("export lacks its first or last line");
    for (int kind = 0; kind < ClassicKindCount; ++kind) {
        const StatTable* t = tables[size_t(kind)];
        for (unsigned i = 0; i < t->rowCount(); ++i) {
            // The page escapes its labels, so a camera name cannot inject markup.
            const QString label = t->row(i)->label;
            // Each label must appear as the exporter writes it: HTML-escaped in the page, or with
            // its tabs and line breaks made spaces in the tab text.
            const QByteArray expected =
                (html ? label.toHtmlEscaped() : TABExporter::field(label)).toUtf8();
            if (!out.contains(expected))
                return QStringLiteral("export lacks the label '%1'").arg(label);
        }
    }
    // Only the tab text has a line structure to check.
    return html ? QString() : checkTabLines(out, tables);
}

// The report page, CSV and JSON of all eight tables, with the picture's texts as folder
// and filters: each holds every label as it writes it, and the JSON reads back into the
// same rows. Text goes through UTF-8 as the exports write it.
QString checkRichExports(const TableSet& tables, const PictureValues& values)
{
    // The picture's own make, model and lens texts are used as folder and filters, so the context
    // texts go through the same escaping as the labels.
    const QList<ExportSection> sections = allSections(tables);
    ExportContext context;
    context.folder = values.model;
    context.request.makeText = values.make;
    context.request.modelText = values.lens;
    // A failed write gives an empty array, which then fails the start checks below.
    const auto write = [&](Exporter& exporter) {
        exporter.sections = sections;
        exporter.context = context;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return exporter.writeTo(&buffer) ? buffer.data() : QByteArray();
    };
    PageExporter pageExporter(QStringLiteral("unused.html"));
    const QByteArray page = write(pageExporter);
    // "<script" can only appear if some text went in unescaped.
    if (!page.startsWith("<!DOCTYPE html>\n") || !page.endsWith("</html>\n") ||
        page.contains("<script"))
        return QStringLiteral("page: not a whole page, or markup from a text");
    CSVExporter csvExporter(QStringLiteral("unused.csv"));
    const QByteArray csv = write(csvExporter);
    if (!csv.startsWith("Table,Value,Number,Pictures,Percent\r\n") || !csv.endsWith("\r\n"))
        return QStringLiteral("CSV: lacks its header or last line end");
    JSONExporter jsonExporter(QStringLiteral("unused.json"));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(write(jsonExporter), &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("JSON: ") + error.errorString();
    // Each expected text is compared as it comes back from UTF-8, so a character UTF-8 cannot
    // carry unchanged is compared in its encoded form.
    const auto viaUtf8 = [](const QString& text) { return QString::fromUtf8(text.toUtf8()); };
    if (json[QLatin1String("folder")].toString() != viaUtf8(context.folder))
        return QStringLiteral("JSON: the folder did not read back");
    const QJsonArray tablesRead = json[QLatin1String("tables")].toArray();
    if (tablesRead.size() != StatKindCount)
        return QStringLiteral("JSON: %1 tables").arg(tablesRead.size());
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const StatTable* t = tables[size_t(kind)];
        const QJsonArray rows = tablesRead[kind][QLatin1String("rows")].toArray();
        if (unsigned(rows.size()) != t->rowCount())
            return QStringLiteral("JSON: table %1 has %2 rows").arg(kind).arg(rows.size());
        for (unsigned i = 0; i < t->rowCount(); ++i) {
            // The exports write display labels, not the stored ones, so the expected texts are
            // built the same way.
            const QString label = displayLabel(StatKind(kind), t->row(i)->label);
            const QJsonValue row = rows[qsizetype(i)];
            if (row[QLatin1String("label")].toString() != viaUtf8(label) ||
                row[QLatin1String("count")].toInt() != t->row(i)->count)
                return QStringLiteral("JSON: the row '%1' did not read back").arg(label);
            if (!page.contains(PageExporter::escaped(label).toUtf8()))
                return QStringLiteral("page: lacks the label '%1'").arg(label);
            if (!csv.contains(CSVExporter::field(label).toUtf8()))
                return QStringLiteral("CSV: lacks the label '%1'").arg(label);
        }
    }
    return QString();
}

QString checkValues(PictureOutcome outcome, const PictureValues& v)
{
    // Unreadable and filtered pictures have no values to check.
    if (outcome == PictureOutcome::Unreadable || outcome == PictureOutcome::Filtered)
        return QString();
    // The 35 mm value is a tag or a product of the focal length and a crop factor.
    if (!isSane(v.focalLength) || !isSane(v.focalLength35mm / 10) || !isSane(v.aperture) ||
        !isSane(v.iso) || !isSane(v.exposureTime))
        return QStringLiteral("a value is not finite or out of range: %1 %2 %3 %4 %5")
            .arg(double(v.focalLength))
            .arg(double(v.focalLength35mm))
            .arg(double(v.aperture))
            .arg(double(v.iso))
            .arg(double(v.exposureTime));
    // A picture counts exactly when isUsable accepts its values.
    if ((outcome == PictureOutcome::Counted) != isUsable(v))
        return QStringLiteral("outcome disagrees with the usable-data test");
    if (v.make != v.make.trimmed() || v.model != v.model.trimmed())
        return QStringLiteral("make or model not trimmed");
    return QString();
}

// Exact float equality, since both readings must produce the same numbers for the same bytes.
bool sameValues(const PictureValues& a, const PictureValues& b)
{
    return a.make == b.make && a.model == b.model && a.focalLength == b.focalLength &&
           a.focalLength35mm == b.focalLength35mm && a.aperture == b.aperture && a.iso == b.iso &&
           a.exposureTime == b.exposureTime;
}

// Exiv2 reads the same from the box walker's prefix as from the whole file, wherever the
// walker makes one and the prefix is used.
QString checkPrefix(const std::uint8_t* data, std::size_t size)
{
    // Skipped when the prefix feature is off or the data is not BMFF.
    const char* bytes = reinterpret_cast<const char*>(data);
    if (!exiv2compat::kBmffPrefix || !bmff::isBmff(bytes, size))
        return QString();
    // fromRawData wraps the caller's bytes without copying them; they only need to live until this
    // function returns.
    const QByteArray whole = QByteArray::fromRawData(bytes, qsizetype(size));
    QByteArray prefix;
    // Serves reads from memory. mid clips a request that runs past the end, and the reader always
    // reports success.
    const auto readAt = [&whole](qint64 offset, qint64 length, QByteArray* out) {
        *out = whole.mid(qsizetype(offset), qsizetype(length));
        return true;
    };
    // When the walker makes no prefix there is nothing to compare.
    if (!bmff::metadataPrefix(qint64(size), readAt, &prefix))
        return QString();
    // Two opens that both fail give the same "unreadable" text and so agree.
    const auto reading = [](const QByteArray& b) {
        exif::ImagePtr image = exif::openWholeBuffer(
            reinterpret_cast<const unsigned char*>(b.constData()), std::size_t(b.size()));
        return image ? exif::metadataText(*image) : QStringLiteral("unreadable");
    };
    const QString fromPrefix = reading(prefix);
    const QString fromWhole = reading(whole);
    if (fromPrefix != fromWhole)
        return QStringLiteral("the prefix reads otherwise than the whole file: %1 / %2")
            .arg(fromPrefix.left(200), fromWhole.left(200));
    return QString();
}

} // namespace

// When the fast reader declines the data, nothing is compared.
QString checkFastReader(const std::uint8_t* data, std::size_t size)
{
    PictureReading fast;
    if (!fastread::readBuffer(data, size, &fast))
        return QString();
    const PictureReading slow = readBuffer(data, size);
    const PictureValues& a = fast.values;
    const PictureValues& b = slow.values;
    if (fast.outcome != slow.outcome || fast.makeRead != slow.makeRead ||
        fast.modelRead != slow.modelRead || fast.makeTag != slow.makeTag ||
        fast.modelTag != slow.modelTag || !sameValues(a, b) ||
        a.focalPlane35mm != b.focalPlane35mm || a.lens != b.lens || a.dateText != b.dateText ||
        a.focal35From != b.focal35From || a.lensRange != b.lensRange ||
        a.maxAperture != b.maxAperture || a.makerNotes.lensRange != b.makerNotes.lensRange ||
        a.rating != b.rating || a.ratingFrom != b.ratingFrom || a.ratingNote != b.ratingNote)
        return QStringLiteral("the fast reader reads otherwise than Exiv2: rating %17/%18, outcome %1/%2, "
                              "make '%3'/'%4', focal %5/%6, lens '%7'/'%8', date '%9'/'%10', "
                              "lens range %11-%12/%13-%14, largest aperture %15/%16")
            .arg(int(fast.outcome))
            .arg(int(slow.outcome))
            .arg(fast.makeTag, slow.makeTag)
            .arg(double(a.focalLength))
            .arg(double(b.focalLength))
            .arg(a.lens, b.lens, a.dateText, b.dateText)
            .arg(double(a.lensRange.from))
            .arg(double(a.lensRange.to))
            .arg(double(b.lensRange.from))
            .arg(double(b.lensRange.to))
            .arg(double(a.maxAperture))
            .arg(double(b.maxAperture))
            .arg(int(a.rating))
            .arg(int(b.rating));
    return QString();
}

QString checkPicture(const std::uint8_t* data, std::size_t size)
{
    // Prefix and fast-reader checks run first, each on the raw bytes and independently of the
    // analysis below.
    if (const QString problem = checkPrefix(data, size); !problem.isEmpty())
        return problem;
    if (const QString problem = checkFastReader(data, size); !problem.isEmpty())
        return problem;

    PictureValues values;
    const PictureOutcome outcome = analyseBuffer(data, size, {}, &values);
    QString problem = checkValues(outcome, values);
    if (!problem.isEmpty())
        return problem;

    // Filters that can only refuse a picture whose make or model holds a control
    // character: otherwise they must leave outcome and values as they were.
    MakeFilter makeFilter(QStringList{QStringLiteral("\x01")});
    // In except mode, a filter naming only a control character refuses only a picture whose make
    // or model holds that character.
    makeFilter.except = true;
    ModelFilter modelFilter(QStringList{QStringLiteral("\x02")});
    modelFilter.except = true;
    PictureValues filtered;
    const PictureOutcome filteredOutcome =
        analyseBuffer(data, size, {&makeFilter, &modelFilter}, &filtered);
    // A refusal comes before the numeric tags are read, so it may hide a later failure.
    if (filteredOutcome != PictureOutcome::Filtered) {
        if (filteredOutcome != outcome)
            return QStringLiteral("a filter changed the outcome");
        if (outcome == PictureOutcome::Counted && !sameValues(values, filtered))
            return QStringLiteral("a filter changed the values");
    }

    // The picture twice, so that its rows are found again rather than created.
    Tables tables;
    const TableSet set = tables.set();
    // Each counted picture is added twice, so every table must total 2; otherwise the tables stay
    // empty and must total 0.
    const int counted = outcome == PictureOutcome::Counted ? 2 : 0;
    if (counted) {
        addToTables(values, set);
        addToTables(values, set);
    }
    // Percents are computed before checkTable, which checks their sum.
    for (StatTable* t : set)
        t->computePercents();
    for (StatTable* t : set) {
        problem = checkTable(*t, counted);
        if (!problem.isEmpty())
            return problem;
        // Sorting by value first and then by count must still leave the counts in non-increasing
        // order.
        t->sortByValue();
        t->sortByCount();
        problem = checkSorted(*t);
        if (!problem.isEmpty())
            return problem;
    }

    // The file names are never opened, because the checks use writeTo into memory.
    TABExporter tab(QStringLiteral("unused.txt"));
    problem = checkExport(tab, set, false);
    if (!problem.isEmpty())
        return QStringLiteral("tab-separated: ") + problem;
    HTMLExporter html(QStringLiteral("unused.htm"));
    problem = checkExport(html, set, true);
    if (!problem.isEmpty())
        return QStringLiteral("HTML: ") + problem;
    return checkRichExports(set, values);
}

namespace {

// The picture the name-list filters are asked about, made once.
const QByteArray& knownPicture()
{
    // Built once on first use; a static local's initialisation is thread-safe by the language
    // rules.
    static const QByteArray bytes = testpictures::pictureBytes(
        testpictures::Format::Jpeg,
        testpictures::typicalTags(QStringLiteral("Canon"), QStringLiteral("Canon EOS 7D")));
    return bytes;
}

QString checkNameList(const QString& field, const QStringList& names)
{
    // Each parsed name must be non-empty, hold no comma, semicolon or double space, and have no
    // space at either end.
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(';')) ||
            name.contains(QStringLiteral("  ")) || name.startsWith(QLatin1Char(' ')) ||
            name.endsWith(QLatin1Char(' ')))
            return QStringLiteral("field '%1' gave the name '%2'").arg(field, name);
        // A name always occurs in a text that holds it.
        if (!TagFilter::matchesAny(QStringLiteral("<") + name + QStringLiteral(">"), names))
            return QStringLiteral("the name '%1' does not match a text holding it").arg(name);
    }
    return QString();
}

// Asks a filter and its except twin about the known picture: exactly one keeps it, and
// the keeping one lets it be counted.
template <typename Filter> QString checkFilterPair(const QStringList& names, const QString& tagText)
{
    const QByteArray& picture = knownPicture();
    const auto* bytes = reinterpret_cast<const unsigned char*>(picture.constData());
    const auto size = std::size_t(picture.size());
    // The same names in keep and except modes. The values are overwritten by the second analysis
    // and not checked.
    Filter keep(names);
    Filter leaveOut(names);
    leaveOut.except = true;
    PictureValues values;
    const PictureOutcome a = analyseBuffer(bytes, size, {&keep}, &values);
    const PictureOutcome b = analyseBuffer(bytes, size, {&leaveOut}, &values);
    // For the known Canon picture, exactly one of the pair may refuse it.
    if ((a == PictureOutcome::Filtered) == (b == PictureOutcome::Filtered))
        return QStringLiteral("a filter and its except twin agree");
    if (a != PictureOutcome::Filtered && a != PictureOutcome::Counted)
        return QStringLiteral("a kept picture was not counted");
    // For example, names ["Canon"] match the text "Canon", so the keep filter must count the
    // picture and the except filter must refuse it.
    if ((a != PictureOutcome::Filtered) != TagFilter::matchesAny(tagText, names))
        return QStringLiteral("the filter disagrees with matching its tag text");
    return QString();
}

} // namespace

QString checkNames(const std::uint8_t* data, std::size_t size)
{
    // make field NUL model field NUL tag text
    const QByteArray all(reinterpret_cast<const char*>(data), int(size));
    const QList<QByteArray> parts = all.split('\0');
    const QString makeField = QString::fromUtf8(parts.value(0));
    const QString modelField = QString::fromUtf8(parts.value(1));
    const QString tagText = QString::fromLatin1(parts.value(2));

    const QStringList makes = parseNameList(makeField);
    const QStringList models = parseNameList(modelField);
    QString problem = checkNameList(makeField, makes);
    if (problem.isEmpty())
        problem = checkNameList(modelField, models);
    if (!problem.isEmpty())
        return problem;

    // Extending a text never loses a match.
    if (TagFilter::matchesAny(tagText, makes) &&
        !TagFilter::matchesAny(QStringLiteral("x") + tagText + QStringLiteral("y"), makes))
        return QStringLiteral("a longer text lost the match");

    // The filter-pair checks need the known picture, so a failure to build it is reported as a
    // problem of its own.
    if (knownPicture().isEmpty())
        return QStringLiteral("the known picture could not be made");
    problem = checkFilterPair<MakeFilter>(makes, QStringLiteral("Canon"));
    if (problem.isEmpty())
        problem = checkFilterPair<ModelFilter>(models, QStringLiteral("Canon EOS 7D"));
    return problem;
}

} // namespace fuzzchecks
