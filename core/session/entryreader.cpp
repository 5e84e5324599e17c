// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/entryreader.h"

#include "core/cache/readingcache.h"
#include "core/count/countingoptions.h"
#include "core/count/makefilter.h"
#include "core/count/modelfilter.h"
#include "core/count/namelist.h"
#include "core/count/stattable.h"
#include "core/read/fastreader.h"
#include "core/read/logging.h"
#include "core/session/analysisrequest.h"
#include "core/session/analysisresult.h"
#include "core/session/orderedanalysis.h"
#include "core/session/readahead.h"
#include "core/walk/filecollector.h"

#include <QHash>

#include <algorithm>
#include <vector>

EntryReader::EntryReader() : jobs(defaultJobCount()), reads(1) {}

EntryReader::~EntryReader() = default;

void EntryReader::configure(const AnalysisRequest& request, AnalysisResult* target)
{
    setJobs(request.readingJobs());
    setReads(request.readsInFlight());
    if (reads > 1)
        readAhead = std::make_unique<ReadAhead>(reads);
    const QStringList makes = parseNameList(request.makeText);
    const QStringList models = parseNameList(request.modelText);
    if (!makes.isEmpty()) {
        makeFilter = std::make_unique<MakeFilter>(makes);
        makeFilter->except = request.exceptMake;
        addFilter(makeFilter.get());
    }
    if (!models.isEmpty()) {
        modelFilter = std::make_unique<ModelFilter>(models);
        modelFilter->except = request.exceptModel;
        addFilter(modelFilter.get());
    }
    estimate35mm = request.estimate35mm;
    valueRules.makerNotes = request.makerNotes;
    valueRules.countIncomplete = request.countIncomplete;
    pairsOnce = request.pairsOnce;
    dateRange = request.hasDateRange();
    takenFrom = request.takenFrom;
    takenUntil = request.takenUntil;
    excludeRejected = request.excludeRejected;
    cacheFile = request.cacheFile;
    rootFolders = request.folders();
    extensions = request.extensions();
    result = target;
    for (int kind = 0; kind < StatKindCount; ++kind)
        setTable(StatKind(kind), &target->table(StatKind(kind)));
}

void EntryReader::setMessageSink(std::function<void(const QString&, const QStringList&)> sink)
{
    messageSink = std::move(sink);
}

void EntryReader::setFiles(QAtomicInt* counter, const PathList& fileList)
{
    progress = counter;
    files = fileList;
    progress->storeRelaxed(0);
}

void EntryReader::addFilter(IFilter* filter)
{
    filters.append(filter);
}

void EntryReader::setTable(StatKind kind, StatTable* table)
{
    if (int(kind) < 0 || int(kind) >= StatKindCount || tables[kind])
        return;
    tables[kind] = table;
}

void EntryReader::setJobs(int count)
{
    jobs = count;
}

bool EntryReader::throughCache() const
{
    // Without the fast reader, readings differ in their messages from those the cache keeps:
    // neither may answer for the other, so such a run reads past the cache.
    return !cacheFile.isEmpty() && fastread::enabled();
}

void EntryReader::offer(const QStringList& found)
{
    // Through the cache most files will be known: a stamp, not a read, is what they need.
    if (readAhead)
        readAhead->offer(found, throughCache());
}

bool EntryReader::read(const std::function<bool()>& stop)
{
    return throughCache() ? runWithCache(stop) : runFiles(nullptr, stop);
}

bool EntryReader::runWithCache(const std::function<bool()>& stop)
{
    QStringList warnings;
    std::unique_ptr<ReadingCache> cache = ReadingCache::open(cacheFile, &warnings);
    if (cache)
        cache->setRoots(rootFolders);
    const bool complete = runFiles(cache.get(), stop);
    if (cache) {
        if (complete)
            cache->finish(files, walkedFolders, extensions);
        else
            cache->flush();
        cache->close();
        warnings += cache->warnings();
    }
    if (result)
        result->cacheWarnings = warnings;
    return complete;
}

void EntryReader::keepPictures()
{
    keepingPictures = true;
    // A million pictures are counted: room for all at once, not grown by doubling.
    const size_t expected = size_t(files.size());
    for (StatTable* table : tables) {
        if (table)
            table->trackValues(expected);
    }
    if (result) {
        result->countedFiles.reserve(expected);
        result->lensFacts.reserve(expected);
    }
}

void EntryReader::apply(int index, PictureOutcome outcome, const PictureValues& values)
{
    try {
        if (outcome == PictureOutcome::Counted) {
            addToTables(values, tables);
            if (keepingPictures && result) {
                result->countedFiles.push_back(index);
                result->lensFacts.push_back(
                    {values.lensRange, values.maxAperture, values.rating, values.pick});
            }
        }
        if (result) {
            result->outcomes.add(outcome);
            if (!values.messages.isEmpty())
                ++result->outcomes.withMessages;
        }
        // Rating notes are ours, not the library's: said, but not counted with its messages.
        const bool noted = !values.ratingNote.isEmpty() && outcome != PictureOutcome::Unreadable;
        if (messageSink && (!values.messages.isEmpty() || noted)) {
            QStringList lines = messageLines(values);
            if (noted)
                lines.append(values.ratingNote);
            messageSink(files.at(index), lines);
        }
        if (keepingFileRecords && result)
            result->fileRecords.record(index, outcome, values);
    } catch (...) {
        // An allocation failure while adding: the file still counts as processed.
    }
}

// The values a picture counts with: those read, copied only where a counting option
// changes one.
class CountedValues
{
public:
    explicit CountedValues(const PictureValues& read) : current(&read) {}
    CountedValues(const CountedValues&) = delete;
    CountedValues& operator=(const CountedValues&) = delete;

    const PictureValues& get() const { return *current; }
    // The values to change, copied from those read on the first change.
    PictureValues& change()
    {
        if (current != &copy) {
            copy = *current;
            current = &copy;
        }
        return copy;
    }

private:
    PictureValues copy;
    const PictureValues* current;
};

namespace {

// The lens range as the maker notes complete it.
void takeMakerNoteLens(CountedValues* values)
{
    const LensRange range = countedLensRange(values->get(), true);
    if (range != values->get().lensRange)
        values->change().lensRange = range;
}

// The 35 mm focal length from the focal-plane tags where the picture gives none.
void estimate35mmFromFocalPlane(CountedValues* values)
{
    if (values->get().focalLength35mm != 0.0f || values->get().focalPlane35mm <= 0.0f)
        return;
    PictureValues& v = values->change();
    v.focalLength35mm = v.focalPlane35mm;
    v.focal35From = Focal35From::FocalPlane;
}

// With pairs counted once, the files of a shot wait until its last file is read; then
// its first counted RAW file (else its first counted file) is counted, and the other
// counted ones become pair duplicates. All in list order, whatever the threads.
class ShotPairs
{
public:
    using Apply = std::function<void(int, PictureOutcome, const PictureValues&)>;

    ShotPairs(const PathList& list, bool pairsOnce, Apply apply)
        : list(list), apply(std::move(apply))
    {
        if (!pairsOnce)
            return;
        shots = shotNumbers(list);
        for (int shot : shots) {
            if (size_t(shot) >= filesLeft.size())
                filesLeft.resize(size_t(shot) + 1, 0);
            ++filesLeft[size_t(shot)];
        }
    }

    // Gives the file its outcome now, or when the last file of its shot is read.
    void add(int index, PictureOutcome outcome, const PictureValues& values)
    {
        const int shot = shots.empty() ? -1 : shots[size_t(index)];
        if (shot < 0 || (filesLeft[size_t(shot)] == 1 && !waiting.contains(shot))) {
            apply(index, outcome, values);
            return;
        }
        try {
            std::vector<Waiting>& members = waiting[shot];
            members.push_back({index, outcome, values});
            if (--filesLeft[size_t(shot)] == 0) {
                settle(members);
                waiting.remove(shot);
            }
        } catch (...) {
        }
    }

    // After a stop, the shots whose other files were never read count what was read.
    void settleRest()
    {
        std::vector<std::vector<Waiting>*> unsettled;
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            unsettled.push_back(&it.value());
        std::sort(unsettled.begin(), unsettled.end(),
                  [](const auto* a, const auto* b) { return a->front().index < b->front().index; });
        for (std::vector<Waiting>* members : unsettled)
            settle(*members);
    }

private:
    struct Waiting
    {
        int index;
        PictureOutcome outcome;
        PictureValues values;
    };

    void settle(std::vector<Waiting>& members)
    {
        const Waiting* chosen = nullptr;
        for (const Waiting& w : members) {
            if (w.outcome != PictureOutcome::Counted)
                continue;
            if (!chosen || (!isRawFile(list[chosen->index]) && isRawFile(list[w.index])))
                chosen = &w;
        }
        for (Waiting& w : members) {
            const PictureOutcome outcome = w.outcome == PictureOutcome::Counted && &w != chosen
                                               ? PictureOutcome::PairDuplicate
                                               : w.outcome;
            apply(w.index, outcome, w.values);
        }
    }

    const PathList& list;
    Apply apply;
    std::vector<int> shots;     // by file; empty when pairs count apart
    std::vector<int> filesLeft; // by shot
    QHash<int, std::vector<Waiting>> waiting;
};

} // namespace

PictureOutcome EntryReader::countingOutcome(PictureOutcome outcome, CountedValues* values) const
{
    // A picture counted by default has all four values: the rules change only the others.
    if (outcome == PictureOutcome::Unusable)
        outcome = applyValueRules(outcome, valueRules, &values->change());
    if (outcome != PictureOutcome::Counted)
        return outcome;
    if (valueRules.makerNotes)
        takeMakerNoteLens(values);
    if (estimate35mm)
        estimate35mmFromFocalPlane(values);
    if (dateRange && !withinDates(takenOn(values->get().dateText), takenFrom, takenUntil))
        return PictureOutcome::OutsideDates;
    if (excludeRejected && values->get().rating < 0)
        return PictureOutcome::Rejected;
    return outcome;
}

bool EntryReader::runFiles(ReadingCache* cache, const std::function<bool()>& stop)
{
    const PathList list = files;
    ShotPairs pairs(list, pairsOnce,
                    [this](int index, PictureOutcome outcome, const PictureValues& values) {
                        apply(index, outcome, values);
                    });
    int index = 0;
    const bool complete = analyseInOrder(
        list, filters, jobs, stop,
        [&](PictureOutcome outcome, const PictureValues& read) {
            const int at = index++;
            qCDebug(lcReader, "\"%s\" ", qUtf8Printable(list[at]));
            CountedValues values(read);
            const PictureOutcome counted = countingOutcome(outcome, &values);
            pairs.add(at, counted, values.get());
            progress->fetchAndAddRelaxed(1);
        },
        cache, reads, given, readAhead.get(), &sidecars);
    pairs.settleRest();
    // After a stop too: what was counted so far, with its shares.
    for (StatTable* table : tables) {
        if (table) {
            table->computePercents();
            table->trimTracking();
        }
    }
    if (keepingPictures && result) {
        result->countedFiles.shrink_to_fit();
        result->lensFacts.shrink_to_fit();
    }
    return complete;
}
