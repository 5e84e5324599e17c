// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/orderedanalysis.h"

#include "core/base/filesystem.h"
#include "core/base/fsname.h"
#include "core/base/workerthreads.h"
#include "core/cache/readingcache.h"
#include "core/catalog/catalogvalues.h"
#include "core/read/exifaccess.h"
#include "core/read/picturefile.h"
#include "core/session/readahead.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kMaxJobs = 8;
constexpr int kMaxReads = 256;
// Files a thread claims and hands back at once: one lock and wake-up per batch, not
// per file, which on two busy cores costs more than the second core gains.
constexpr int kBatch = 16;
// With the reading cache most files cost a stat and a share of a query: bigger batches
// spare locks, wake-ups and queries.
constexpr int kCachedBatch = 64;
// Batches a thread may have finished ahead of the consumer.
constexpr int kAheadPerJob = 2;

struct Result
{
    PictureOutcome outcome = PictureOutcome::Unreadable;
    PictureValues values;
};

// Brings the reading's sidecar part up to date with the sidecars beside its file now,
// reading them only when their stamp changed; true when it changed.
bool refreshSidecars(const QString& path, const SidecarMap* sidecars, PictureReading* reading)
{
    PictureSidecars beside;
    if (sidecars && !sidecars->isEmpty())
        beside = sidecars->value(path);
    if (beside.named.isEmpty() && beside.adobe.isEmpty()) {
        if (reading->sidecar.stamp.isEmpty())
            return false;
        reading->sidecar = SidecarReading();
        return true;
    }
    const QString stamp = sidecarStamp(beside.named, beside.adobe);
    if (stamp == reading->sidecar.stamp)
        return false;
    reading->sidecar = readSidecars(beside.named, beside.adobe, stamp);
    return true;
}

// The folder of the file read last, held open while the next files are in it too: they
// open by name, and the folder's path is looked up once, not once per file.
class HeldFolder
{
public:
    PictureReading read(const PathList& files, int index)
    {
        const quint32 number = files.folderNumber(index);
        if (!folder || number != held) {
            folder.reset();
            folder = std::make_unique<picturefile::Folder>(fsname::encode(files.folderPart(index)));
            held = number;
        }
        // A folder that will not open reports the file's own error, as before.
        return folder->isOpen() ? readFileIn(*folder, files.name(index)) : readFile(files[index]);
    }

private:
    std::unique_ptr<picturefile::Folder> folder;
    quint32 held = 0;
};

// Reads the files whose indexes are given and hands each reading to use with its position:
// their heads read through ahead, all asked for at once, when given, else each opened in
// folder. Asks abandon before each and returns false when it said so.
bool readFiles(const PathList& files, const std::vector<int>& indexes, ReadAhead* ahead,
               HeldFolder* folder, const std::function<bool()>& abandon,
               const std::function<void(size_t, PictureReading&&)>& use)
{
    std::vector<std::shared_ptr<ReadAhead::Job>> asked;
    if (ahead) {
        for (int index : indexes)
            asked.push_back(ahead->ask(files[index]));
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (abandon())
            return false;
        if (!ahead) {
            use(i, folder->read(files, indexes[i]));
            continue;
        }
        std::unique_ptr<picturefile::Picture> picture = ahead->take(asked[i], abandon);
        if (!picture)
            return false;
        PictureReading reading = readPicture(*picture);
        ahead->release(std::move(picture));
        use(i, std::move(reading));
    }
    return true;
}

// True when file i is read from its file (alone, or for what its catalog lacks).
bool needsFile(const GivenReadings* given, int i)
{
    if (!given || given->empty())
        return true;
    const GivenReading& g = (*given)[size_t(i)];
    return !g.reading || g.readFile;
}

// The reading a file counts with: its own, its catalog's, or the two combined.
PictureReading combined(const GivenReadings* given, int i, PictureReading&& file)
{
    if (!given || given->empty() || !(*given)[size_t(i)].reading)
        return std::move(file);
    const GivenReading& g = (*given)[size_t(i)];
    if (g.fileFirst) {
        // The catalog's judgement stands over the file's and its sidecars'.
        file.values.rating = g.reading->values.rating;
        file.values.pick = g.reading->values.pick;
        file.values.ratingFrom = g.reading->values.ratingFrom;
        file.sidecar = SidecarReading();
        return std::move(file);
    }
    PictureReading reading = *g.reading;
    if (g.readFile)
        fillFromFile(&reading, file);
    return reading;
}

// Hands use each file of [first, last) with its reading: one that needs no reading at once
// with none, the others in runs through the cache where there is one, else each as soon as
// it is read; false when abandon says so.
bool readNeeded(const PathList& files, int first, int last, ReadingCache* cache,
                const GivenReadings* given, const SidecarMap* sidecars, ReadAhead* ahead,
                HeldFolder* folder, const std::function<bool()>& abandon,
                const std::function<void(int, PictureReading&&)>& use)
{
    for (int i = first; i < last;) {
        if (!needsFile(given, i)) {
            use(i, PictureReading());
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < last && needsFile(given, end))
            ++end;
        std::vector<int> run;
        for (int k = i; k < end; ++k)
            run.push_back(k);
        if (!cache) {
            if (!readFiles(files, run, ahead, folder, abandon,
                           [&](size_t k, PictureReading&& reading) {
                               refreshSidecars(files[run[k]], sidecars, &reading);
                               use(run[k], std::move(reading));
                           }))
                return false;
            i = end;
            continue;
        }
        // The cache answers for the files it knows; the others are read here and kept.
        // With reads in flight, so are the stamps: on a share each waits for the network.
        Stamper stamper;
        if (ahead)
            stamper = [&](const PathList& list, int from, int to, FileStamp* stamps,
                          char* stamped) {
                return ahead->stamp(list, from, to, stamps, stamped, abandon);
            };
        ReadingCache::Batch batch;
        if (!cache->lookUp(files, i, end, &batch, abandon, stamper))
            return false;
        std::vector<int> misses;
        for (int k = i; k < end; ++k) {
            if (!batch.hits[size_t(k - i)])
                misses.push_back(k);
        }
        if (!readFiles(files, misses, ahead, folder, abandon,
                       [&](size_t k, PictureReading&& reading) {
                           batch.readings[size_t(misses[k] - i)] = std::move(reading);
                       }))
            return false;
        // A kept reading whose sidecars changed is kept anew, its picture not read again.
        for (int k = i; k < end; ++k) {
            if (refreshSidecars(files[k], sidecars, &batch.readings[size_t(k - i)]))
                batch.hits[size_t(k - i)] = 0;
        }
        cache->store(files, i, batch);
        for (int k = i; k < end; ++k)
            use(k, std::move(batch.readings[size_t(k - i)]));
        i = end;
    }
    return true;
}

// Reads files[first, last) into results, from the cache or a catalog where it can; asks
// abandon before each file it reads and returns false when it said so.
bool readRange(const PathList& files, int first, int last, const QVector<IFilter*>& filters,
               ReadingCache* cache, const GivenReadings* given, const SidecarMap* sidecars,
               ReadAhead* ahead, HeldFolder* folder, const std::function<bool()>& abandon,
               std::vector<Result>* results)
{
    results->resize(size_t(last - first));
    return readNeeded(files, first, last, cache, given, sidecars, ahead, folder, abandon,
                      [&](int i, PictureReading&& file) {
                          Result& result = (*results)[size_t(i - first)];
                          result.outcome = judgeReading(combined(given, i, std::move(file)),
                                                        filters, &result.values);
                      });
}

struct Batch
{
    bool ready = false;
    std::vector<Result> results;
};

// The consumer waits at most this long for a batch before it asks stop() again.
constexpr std::chrono::milliseconds kStopPoll(20);

// Batches of files are claimed in list order and their results parked in a ring, which
// the consumer empties in the same order. The consumer's thread is one of the reading
// threads: while the batch it needs next is still being read elsewhere, it reads the
// next unclaimed batch itself. So `jobs` threads read in all, and on a machine with
// `jobs` cores no core is shared by a reader and a mostly idle consumer that wakes
// once per batch.
class OrderedPool
{
public:
    OrderedPool(const PathList& files, const QVector<IFilter*>& filters, int jobs,
                const std::function<bool()>& stop, ReadingCache* cache, ReadAhead* ahead,
                const GivenReadings* given, const SidecarMap* sidecars, int batchSize)
        : files(files), filters(filters), stop(stop), cache(cache), ahead(ahead), given(given),
          sidecars(sidecars), ring(size_t(jobs * kAheadPerJob)), batchSize(batchSize),
          batchCount((int(files.size()) + batchSize - 1) / batchSize),
          // Fewer when the system has no more to give: the consumer reads what is left.
          workers(jobs - 1, [this] { work(); })
    {
    }

    ~OrderedPool()
    {
        stopRequested.store(true, std::memory_order_relaxed); // drop half-read batches
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        spaceFree.notify_all();
        // The workers are joined as the last members go, before the ring and the lock.
    }

    // Hands out the result of file index; indexes are taken in order from 0. False when
    // stop() asked to end while this thread waited for or read a batch.
    bool take(int index, PictureOutcome* outcome, PictureValues* values)
    {
        const int batch = index / batchSize;
        if (batch != heldBatch && !fetch(batch))
            return false;
        Result& result = held[size_t(index % batchSize)];
        *outcome = result.outcome;
        *values = std::move(result.values);
        return true;
    }

private:
    // Makes batch the held one, reading other batches meanwhile where there is room.
    bool fetch(int batch)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Batch& slot = ring[size_t(batch) % ring.size()];
            if (slot.ready) {
                held.swap(slot.results);
                slot.ready = false;
                consumed = batch + 1;
                heldBatch = batch;
                lock.unlock();
                spaceFree.notify_all();
                return true;
            }
            if (claimable()) {
                const int mine = next++;
                lock.unlock();
                if (!readBatch(mine, &spare, &consumerFolder, stop))
                    return false;
                lock.lock();
                park(mine, &spare);
                continue;
            }
            // The batch is being read by another thread.
            resultReady.wait_for(lock, kStopPoll);
            if (!ring[size_t(batch) % ring.size()].ready) {
                lock.unlock();
                if (stop())
                    return false;
                lock.lock();
            }
        }
    }

    void work()
    {
        const std::function<bool()> abandoned = [this] {
            return stopRequested.load(std::memory_order_relaxed);
        };
        std::vector<Result> results;
        HeldFolder folder;
        for (;;) {
            int batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                spaceFree.wait(lock,
                               [this] { return stopping || claimable() || next >= batchCount; });
                if (stopping || next >= batchCount)
                    return;
                batch = next++;
            }
            if (!readBatch(batch, &results, &folder, abandoned))
                return; // the consumer is gone; the batch is not needed
            {
                std::lock_guard<std::mutex> lock(mutex);
                park(batch, &results);
            }
            resultReady.notify_one();
        }
    }

    // True when another batch may be read: one is left, and its slot is free. Under the lock.
    bool claimable() const { return next < batchCount && next - consumed < int(ring.size()); }

    // Analyses the files of a batch, asking `abandon` before each; false when it said so.
    bool readBatch(int batch, std::vector<Result>* results, HeldFolder* folder,
                   const std::function<bool()>& abandon)
    {
        const int first = batch * batchSize;
        const int last = std::min(int(files.size()), first + batchSize);
        return readRange(files, first, last, filters, cache, given, sidecars, ahead, folder,
                         abandon, results);
    }

    // Puts a read batch into its slot. Under the lock.
    void park(int batch, std::vector<Result>* results)
    {
        Batch& slot = ring[size_t(batch) % ring.size()];
        slot.results.swap(*results);
        slot.ready = true;
    }

    const PathList& files;
    const QVector<IFilter*>& filters;
    const std::function<bool()>& stop; // the consumer's; asked on its thread only
    ReadingCache* const cache;
    ReadAhead* const ahead;
    const GivenReadings* const given;
    const SidecarMap* const sidecars;
    std::vector<Batch> ring;
    const int batchSize;
    const int batchCount;
    std::mutex mutex;
    std::condition_variable resultReady;
    std::condition_variable spaceFree;
    std::atomic<bool> stopRequested{false}; // read between files, without the lock
    int next = 0;                           // the next batch to be claimed
    int consumed = 0;                       // batches handed to the consumer so far
    bool stopping = false;
    // The consumer's own: the batch it is handing out, and room for one it reads.
    std::vector<Result> held;
    std::vector<Result> spare;
    HeldFolder consumerFolder;
    int heldBatch = -1;
    WorkerThreads workers; // last: started once everything above is set up
};

} // namespace

int defaultReadCount(const QStringList& folders)
{
    // Where every request crosses a network or a process, reads wait rather than work.
    for (const QString& folder : folders) {
        if (filesystem::isRemote(folder))
            return kDefaultReads;
    }
    return 1;
}

int defaultJobCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMaxJobs);
}

bool analyseInOrder(const PathList& files, const QVector<IFilter*>& filters, int jobs,
                    const std::function<bool()>& stop,
                    const std::function<void(PictureOutcome, const PictureValues&)>& consume,
                    ReadingCache* cache, int reads, const GivenReadings* given,
                    ReadAhead* readAhead, const SidecarMap* sidecars)
{
    jobs = std::clamp(jobs, 1, kMaxJobs);
    reads = std::clamp(reads, 1, kMaxReads);
    // With reads in flight apart from the parsers, each batch is asked for at once: big
    // enough that the parsers together keep `reads` requests going.
    const int askedAtOnce = reads > 1 ? std::max(kBatch, (reads + jobs - 1) / jobs) : 1;
    std::unique_ptr<ReadAhead> own;
    if (reads > 1 && !readAhead)
        own = std::make_unique<ReadAhead>(reads);
    ReadAhead* const ahead = readAhead ? readAhead : own.get();
    if (jobs == 1 || files.size() <= kBatch) {
        // A batch at a time, so that the cache looks files up together; the consumer still
        // gets each file as soon as it is read when nothing is read ahead.
        const int step = cache ? kCachedBatch : askedAtOnce;
        std::vector<Result> results;
        HeldFolder folder;
        for (int first = 0; first < files.size(); first += step) {
            const int last = std::min(int(files.size()), first + step);
            if (stop() || !readRange(files, first, last, filters, cache, given, sidecars, ahead,
                                     &folder, stop, &results))
                return false;
            for (size_t i = 0; i < results.size(); ++i) {
                if (i > 0 && stop())
                    return false;
                consume(results[i].outcome, results[i].values);
            }
        }
        return true;
    }

    exif::prepareForThreads();
    OrderedPool pool(files, filters, jobs, stop, cache, ahead, given, sidecars,
                     cache ? kCachedBatch : std::max(kBatch, askedAtOnce));
    for (int i = 0; i < files.size(); ++i) {
        PictureOutcome outcome;
        PictureValues values;
        if (stop() || !pool.take(i, &outcome, &values))
            return false;
        consume(outcome, values);
    }
    return true;
}
