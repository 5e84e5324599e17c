// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/jsonexporter.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"
#include "core/view/comparison.h"
#include "export/jsonwriter.h"

#include <QIODevice>

namespace {

using Layout = JsonWriter::Layout;

// A share as a JSON number with two decimals; shares are finite, but a number it must be.
QString percentNumber(float percent)
{
    // percentText's text is kept only when its last character is a digit. Any other text is
    // replaced by 0.00, so a share never leaves a bare word where JSON needs a number.
    const QString text = percentText(percent);
    return text.at(text.size() - 1).isDigit() ? text : QStringLiteral("0.00");
}

// A length or f-number in tenths as a JSON number: 24, 27.5.
QString tenthsNumber(qint64 tenths)
{
    return tenthsLabel(tenths);
}

// A lens range's number: as recorded, without trailing zeros.
QString rangeNumber(float value)
{
    // Six significant digits in 'g' form drop trailing zeros and the noise of widening a float, so
    // 2.8f gives "2.8" and 24.0f gives "24". Values of a million or more come out with an
    // exponent, such as "1e+06", which JSON still reads as a number.
    return QString::number(double(value), 'g', 6);
}

// Writes format(*value) as a number when the optional holds one, else null. The caller writes the
// key first, since key() returns the writer itself. A held zero is still printed as a number,
// unlike the "used" fields of lensObject.
template <typename T, typename F>
void numberOrNull(JsonWriter& json, const std::optional<T>& value, F format)
{
    if (value)
        json.number(format(*value));
    else
        json.null();
}

// {"text": "...", "except": false}
void nameFilter(JsonWriter& json, const char* key, const QString& text, bool except)
{
    // The key is chained onto beginObject, so the "text" member goes inside the inline object. The
    // final end() closes that object after "except".
    json.key(key).beginObject(Layout::Inline).key("text").string(text);
    json.key("except").boolean(except).end();
}

// A date as "YYYY-MM-DD", or null.
void date(JsonWriter& json, const char* key, const QDate& day)
{
    // The key is written before the branch, so both cases fill it. Qt::ISODate yields YYYY-MM-DD.
    json.key(key);
    if (day.isValid())
        json.string(day.toString(Qt::ISODate));
    else
        json.null();
}

// An empty list still writes its key, as "[]", because an inline container adds nothing between
// its brackets.
void stringArray(JsonWriter& json, const char* key, const QStringList& texts)
{
    json.key(key).beginArray(Layout::Inline);
    for (const QString& text : texts)
        json.string(text);
    json.end();
}

// "maxAperture": {"atShort": 2.8, "atLong": 2.8}, or null without stated apertures.
void maxApertureObject(JsonWriter& json, const LensRange& r)
{
    json.key("maxAperture");
    // Both known() and hasApertures() must hold. Otherwise the key still appears, with null, so
    // every lens object carries the same keys.
    if (r.known() && r.hasApertures()) {
        json.beginObject(Layout::Inline).key("atShort").number(rangeNumber(r.apertureAtShort));
        json.key("atLong").number(rangeNumber(r.apertureAtLong)).end();
    } else {
        json.null();
    }
}

// One lens of "insights": its usage, its own range and largest apertures; null where unknown.
void lensObject(JsonWriter& json, const LensUsage& l, bool keepers)
{
    const LensRange& r = l.range;
    json.beginObject(Layout::Inline).key("label").string(l.label).key("count").number(l.count);
    json.key("percent").number(percentNumber(l.percent)).key("range");
    // An unknown range gives "range": null rather than an object with made-up ends.
    if (r.known()) {
        json.beginObject(Layout::Inline).key("from").number(rangeNumber(r.from));
        json.key("to").number(rangeNumber(r.to));
        json.key("source").string(lensRangeSourceText(r.source)).end();
    } else {
        json.null();
    }
    maxApertureObject(json, r);
    // Key 0 is no value used: null, as every unknown.
    const auto used = [&json](const char* key, qint64 tenths) {
        if (tenths > 0)
            json.key(key).number(tenthsNumber(tenths));
        else
            json.key(key).null();
    };
    used("shortest", l.shortest);
    used("longest", l.longest);
    numberOrNull(json.key("atShortEnd"), l.atShortEnd, percentNumber);
    numberOrNull(json.key("atLongEnd"), l.atLongEnd, percentNumber);
    numberOrNull(json.key("favourite"), l.favourite, tenthsNumber);
    numberOrNull(json.key("favourite35mm"), l.favourite35mm, tenthsNumber);
    used("widest", l.widest);
    numberOrNull(json.key("wideOpen"), l.wideOpen, percentNumber);
    // Only rated insights get the key. In an unrated run "keepers" is absent rather than null.
    if (keepers)
        numberOrNull(json.key("keepers"), l.keepers, percentNumber);
    json.end();
}

// One candidate of "planner", on one line.
void candidateObject(JsonWriter& json, const CandidatePlan& p)
{
    const LensRange& r = p.candidate.range;
    json.beginObject(Layout::Inline).key("lens").string(p.candidate.text);
    json.key("from").number(rangeNumber(r.from)).key("to").number(rangeNumber(r.to));
    maxApertureObject(json, r);
    json.key("pictures").number(p.pictures).key("covered").number(p.covered);
    json.key("tooWide").number(p.tooWide).key("tooLong").number(p.tooLong);
    json.key("croppable").number(p.croppable).key("tooSlow").number(p.tooSlow);
    json.key("lightLimited").number(p.lightLimited).key("helped").number(p.helped);
    json.key("stopsGained");
    // When stopsGained tests false, null is written instead of a number.
    if (p.stopsGained)
        json.number(stopsGainedText(p.stopsGained));
    else
        json.null();
    stringArray(json, "replaces", p.replaces);
    json.end();
}

// "planner": a candidate per line, in the order given.
void plannerObject(JsonWriter& json, const std::vector<CandidatePlan>& plans)
{
    // "planner" and its "candidates" array are Block containers, so each inline candidate takes a
    // line of its own. The two end() calls close the array and then the object.
    json.key("planner").beginObject().key("candidates").beginArray();
    for (const CandidatePlan& plan : plans)
        candidateObject(json, plan);
    json.end().end();
}

// The object of "insights": the coverage ranges, the pictures they leave out and the lens
// usage, one line each.
void insightsObject(JsonWriter& json, const Insights& insights)
{
    // Opens an object without writing a key. The caller must already have written one, as writeTo
    // does with "insights", or be inside an array, as comparisonObject is.
    json.beginObject().key("coverage").beginArray();
    for (const CoverageRange& r : insights.coverage) {
        json.beginObject(Layout::Inline).key("share").number(r.share);
        json.key("from").number(tenthsNumber(r.from)).key("to").number(tenthsNumber(r.to)).end();
    }
    // The first end() closes the coverage array, and the chain then goes on in the insights
    // object.
    json.end().key("without35mm").number(insights.without35mm);
    json.key("implausible35mm").number(insights.implausible35mm);
    json.key("lenses").beginArray();
    for (const LensUsage& lens : insights.lenses)
        lensObject(json, lens, insights.rated);
    json.end().end();
}

// "comparison": the selections, every table with a count and a share per selection, and
// each selection's insights with the fields of "insights".
void comparisonObject(JsonWriter& json, const Comparison& comparison)
{
    json.key("comparison").beginObject();
    stringArray(json, "selections", comparison.names);
    json.key("tables").beginArray();
    for (const ComparisonTable& table : comparison.tables) {
        json.beginObject(Layout::Inline).key("kind").string(kindName(table.kind));
        json.key("rows").beginArray();
        for (const ComparisonRow& row : table.rows) {
            // Each row holds a "pictures" array and a "percent" array, filled in the same order
            // from the row's vectors.
            json.beginObject(Layout::Inline).key("label").string(row.label);
            json.key("pictures").beginArray(Layout::Inline);
            for (const int n : row.pictures)
                json.number(n);
            json.end().key("percent").beginArray(Layout::Inline);
            for (const float percent : row.percent)
                json.number(percentNumber(percent));
            json.end().end();
        }
        json.end().end();
    }
    // One insights object is written for each view, in the order of comparison.views.
    json.end().key("insights").beginArray();
    for (const auto& view : comparison.views)
        insightsObject(json, view->insights());
    json.end().end();
}

// "where": the selection by kind, only with one, so that an export of every picture stays
// as it always was.
void whereArray(JsonWriter& json, const Selection& where)
{
    // With an empty selection nothing is written, not even the key.
    if (where.isEmpty())
        return;
    json.key("where").beginArray(Layout::Inline);
    // Kinds are visited in StatKind order, whatever order they were selected in. Kinds with no
    // labels are skipped.
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const QStringList& labels = where.labels(StatKind(kind));
        if (labels.isEmpty())
            continue;
        json.beginObject(Layout::Inline).key("kind").string(kindName(StatKind(kind)));
        stringArray(json, "labels", labels);
        json.end();
    }
    json.end();
}

// The catalogs and their kinds; nothing without one, so that such exports stay as they were.
void catalogsArray(JsonWriter& json, const ExportContext& context)
{
    const QStringList& catalogs = context.request.catalogs;
    if (catalogs.isEmpty())
        return;
    json.key("catalogs").beginArray(Layout::Inline);
    for (int i = 0; i < catalogs.size(); ++i) {
        json.beginObject(Layout::Inline).key("file").string(catalogs[i]);
        // The kind comes from catalogKinds at the same index. When that list is shorter,
        // QStringList::value falls back to "unknown".
        json.key("kind").string(context.catalogKinds.value(i, QStringLiteral("unknown"))).end();
    }
    json.end();
}

void settingsObject(JsonWriter& json, const ExportContext& context)
{
    const AnalysisRequest& request = context.request;
    // The keys from formats to pairsOnce are always written, in this order. The options below
    // appear only when they differ from their defaults.
    json.key("settings").beginObject();
    stringArray(json, "formats", formatNames(request));
    nameFilter(json, "make", request.makeText, request.exceptMake);
    nameFilter(json, "model", request.modelText, request.exceptModel);
    json.key("jobs").number(request.readingJobs());
    json.key("estimate35mm").boolean(request.estimate35mm);
    json.key("pairsOnce").boolean(request.pairsOnce);
    // Only when on, so that a run without them exports what it always did.
    if (request.makerNotes)
        json.key("makerNotes").boolean(true);
    if (request.countIncomplete)
        json.key("countIncomplete").boolean(true);
    if (request.excludeRejected)
        json.key("excludeRejected").boolean(true);
    // A keeper rating of 1 writes no key. Any other rating writes its number.
    if (request.keeperRating != 1)
        json.key("keeperRating").number(request.keeperRating);
    // Both date keys are always present, with null for an open end.
    date(json, "takenFrom", request.takenFrom);
    date(json, "takenUntil", request.takenUntil);
    if (!request.exclude.isEmpty())
        stringArray(json, "exclude", request.exclude);
    catalogsArray(json, context);
    whereArray(json, context.where);
    json.end();
}

// These four counts are always present. The three below appear only with the option that produces
// them, matching the HTML outcomes table.
void totalsObject(JsonWriter& json, const ExportContext& context)
{
    const OutcomeCounts& outcomes = context.outcomes;
    json.key("totals").beginObject(Layout::Inline).key("files").number(outcomes.files());
    json.key("counted").number(outcomes.counted).key("filteredOut").number(outcomes.filteredOut);
    json.key("unusable").number(outcomes.unusable).key("unreadable").number(outcomes.unreadable);
    if (context.request.pairsOnce)
        json.key("pairDuplicates").number(outcomes.pairDuplicates);
    if (context.request.hasDateRange())
        json.key("outsideDates").number(outcomes.outsideDates);
    if (context.request.excludeRejected)
        json.key("rejected").number(outcomes.rejected);
    json.end();
}

void sectionObject(JsonWriter& json, const ExportSection& section)
{
    // A section without a kind gets "kind": null, and its row labels are then written as they were
    // recorded.
    json.beginObject().key("kind");
    if (section.kind)
        json.string(kindName(*section.kind));
    else
        json.null();
    json.key("title").string(section.title).key("heading").string(section.valueHeading);
    // A section without a table still yields an object, with total 0 and an empty "rows" array.
    json.key("total").number(section.table ? section.table->total() : 0);
    json.key("rows").beginArray();
    const unsigned rows = section.table ? section.table->rowCount() : 0;
    for (unsigned i = 0; i < rows; ++i) {
        const StatRow* row = section.table->row(i);
        json.beginObject(Layout::Inline).key("label");
        json.string(section.kind ? displayLabel(*section.kind, row->label) : row->label);
        // "key" is the row's raw key beside its display label, so readers can sort or match
        // without parsing labels.
        json.key("key").number(row->key).key("count").number(row->count);
        json.key("percent").number(percentNumber(row->percent)).end();
    }
    json.end().end();
}

} // namespace

JSONExporter::JSONExporter(const QString& fileName) : fileName(fileName) {}

bool JSONExporter::write()
{
    // Uses the file name given to the constructor.
    return saveAs(fileName);
}

bool JSONExporter::writeTo(QIODevice* device)
{
    // The whole JSON text is built in memory and handed to the device in one write.
    JsonWriter json;
    json.beginObject().key("program").string(QStringLiteral("Lenstally"));
    json.key("version").string(programVersion()).key("folder").string(context.folder);
    // "folders" appears only when namesEveryFolder holds. "folder" is always present.
    if (namesEveryFolder(context))
        stringArray(json, "folders", context.folders);
    settingsObject(json, context);
    totalsObject(json, context);
    json.key("tables").beginArray();
    for (const ExportSection& section : sections)
        sectionObject(json, section);
    // The end() closes the "tables" array. The "insights" key is always written, before the
    // optional parts.
    json.end().key("insights");
    insightsObject(json, context.insights);
    // Only with candidates, so that the export stays as it was without.
    if (!context.planner.empty())
        plannerObject(json, context.planner);
    // comparison may be null. An empty comparison writes no key either.
    if (comparison && !comparison->isEmpty())
        comparisonObject(json, *comparison);
    json.end();
    const QByteArray bytes = json.text().toUtf8();
    // Success needs every byte written. A short or failed write returns false.
    return device->write(bytes) == bytes.size();
}
