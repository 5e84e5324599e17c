// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/readahead.h"

#include "core/base/fsname.h"
#include "core/base/workerthreads.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/resource.h>

namespace {

// How often a waiting thread asks whether to give up.
constexpr std::chrono::milliseconds kPoll(20);
// How long the pool waits at its end for requests under way before leaving them behind.
constexpr std::chrono::milliseconds kGrace(100);
// Stamps held ahead of the cache's lookups: some 200 bytes each.
constexpr int kStampsAhead = 8192;

// Opened files held ahead of the parsers: each holds a descriptor and up to 64 KiB, so
// a quarter of the descriptors allowed, and never more than 512 (32 MiB).
int openedAhead(int reads)
{
    struct rlimit limit;
    const long long allowed = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    return int(std::min<long long>({allowed / 4, 8LL * reads, 512}));
}

} // namespace

struct ReadAhead::Job
{
    QByteArray path;
    bool stamp = false;
    std::unique_ptr<picturefile::Picture> picture;
    FileStamp stamped;
    bool stampedOk = false;
    bool started = false; // taken by a thread; under the lock
    bool finished = false;
};

struct ReadAhead::Shared
{
    explicit Shared(Io io, int reads) : io(std::move(io)), openedLimit(openedAhead(reads)) {}

    void work();
    // The next job not yet started: one asked for before one offered. Under the lock.
    std::shared_ptr<Job> next();

    const Io io;
    const int openedLimit;
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable done;
    std::condition_variable gone;                              // a thread returned
    std::deque<std::shared_ptr<Job>> queue;                    // asked for: someone waits for them
    std::deque<std::shared_ptr<Job>> ahead;                    // offered, in the walk's order
    std::deque<std::unique_ptr<picturefile::Picture>> closing; // released, to be closed
    QHash<QByteArray, std::shared_ptr<Job>> offered;           // by path, until asked for
    int offeredOpened = 0;
    int offeredStamps = 0;
    int running = 0;
    bool stopping = false;
};

ReadAhead::Io ReadAhead::systemIo()
{
    Io io;
    io.open = [](const QByteArray& path) {
        return std::make_unique<picturefile::Picture>(path, picturefile::kHead);
    };
    io.stamp = stampFile;
    io.close = [](std::unique_ptr<picturefile::Picture> picture) { picture.reset(); };
    return io;
}

ReadAhead::ReadAhead(int reads, Io io)
    : shared(std::make_shared<Shared>(std::move(io), std::clamp(reads, 1, 256)))
{
    const std::shared_ptr<Shared> state = shared;
    threads =
        std::make_unique<WorkerThreads>(std::clamp(reads, 1, 256), [state] { state->work(); });
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->running = threads->size();
}

ReadAhead::~ReadAhead()
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->stopping = true;
    shared->queue.clear();
    shared->ahead.clear();
    shared->offered.clear();
    // Closed by the threads still there, else by whoever ends last: never here, where a
    // share that hangs would hold up a stop.
    if (!shared->closing.empty()) {
        try {
            std::thread([state = shared, left = std::move(shared->closing)]() mutable {
                for (std::unique_ptr<picturefile::Picture>& picture : left)
                    state->io.close(std::move(picture));
            }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the files were closed here as they were dropped.
        }
        shared->closing.clear();
    }
    shared->queued.notify_all();
    // A share that hangs must not hold up a stop: its threads end when their request does.
    if (shared->gone.wait_for(lock, kGrace, [this] { return shared->running == 0; })) {
        lock.unlock();
        threads.reset(); // joined
    } else {
        lock.unlock();
        threads->detach();
    }
}

void ReadAhead::offer(const QStringList& paths, bool stamp)
{
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        int& held = stamp ? shared->offeredStamps : shared->offeredOpened;
        const int limit = stamp ? kStampsAhead : shared->openedLimit;
        for (const QString& path : paths) {
            if (held >= limit || shared->stopping)
                break;
            auto job = std::make_shared<Job>();
            job->path = fsname::encode(path);
            job->stamp = stamp;
            if (shared->offered.contains(job->path))
                continue;
            shared->offered.insert(job->path, job);
            shared->ahead.push_back(job);
            ++held;
        }
    }
    shared->queued.notify_all();
}

std::shared_ptr<ReadAhead::Job> ReadAhead::queued(const QString& path, bool stamp)
{
    QByteArray native = fsname::encode(path);
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        const auto it = shared->offered.find(native);
        if (it != shared->offered.end() && it.value()->stamp == stamp) {
            std::shared_ptr<Job> job = it.value();
            shared->offered.erase(it);
            --(stamp ? shared->offeredStamps : shared->offeredOpened);
            // Now someone waits for it: ahead of the files offered after it.
            if (!job->started)
                shared->queue.push_back(job);
            return job;
        }
    }
    auto job = std::make_shared<Job>();
    job->path = std::move(native);
    job->stamp = stamp;
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->queue.push_back(job);
    }
    shared->queued.notify_one();
    return job;
}

std::shared_ptr<ReadAhead::Job> ReadAhead::ask(const QString& path)
{
    return queued(path, false);
}

bool ReadAhead::finish(const std::shared_ptr<Job>& job, const std::function<bool()>& abandon)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!job->finished) {
        shared->done.wait_for(lock, kPoll);
        if (job->finished)
            break;
        lock.unlock();
        if (abandon())
            return false;
        lock.lock();
    }
    return true;
}

std::unique_ptr<picturefile::Picture> ReadAhead::take(const std::shared_ptr<Job>& job,
                                                      const std::function<bool()>& abandon)
{
    if (!finish(job, abandon))
        return nullptr;
    if (job->picture)
        return std::move(job->picture);
    return std::make_unique<picturefile::Picture>(job->path, picturefile::kHead);
}

void ReadAhead::release(std::unique_ptr<picturefile::Picture> picture)
{
    if (!picture)
        return;
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->stopping)
            shared->closing.push_back(std::move(picture));
    }
    if (picture) // the pool is ending: closed here after all
        shared->io.close(std::move(picture));
    else
        shared->queued.notify_one();
}

bool ReadAhead::stamp(const PathList& files, int first, int last, FileStamp* stamps, char* stamped,
                      const std::function<bool()>& abandon)
{
    std::vector<std::shared_ptr<Job>> asked;
    for (int i = first; i < last; ++i)
        asked.push_back(queued(files[i], true));
    for (size_t k = 0; k < asked.size(); ++k) {
        if (!finish(asked[k], abandon))
            return false;
        stamps[k] = asked[k]->stamped;
        stamped[k] = asked[k]->stampedOk;
    }
    return true;
}

std::shared_ptr<ReadAhead::Job> ReadAhead::Shared::next()
{
    for (std::deque<std::shared_ptr<Job>>* from : {&queue, &ahead}) {
        while (!from->empty()) {
            std::shared_ptr<Job> job = std::move(from->front());
            from->pop_front();
            if (!job->started) { // else asked for after it was offered, and taken since
                job->started = true;
                return job;
            }
        }
    }
    return nullptr;
}

void ReadAhead::Shared::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            queued.wait(lock, [this] {
                return stopping || !queue.empty() || !ahead.empty() || !closing.empty();
            });
            if (stopping) {
                --running;
                gone.notify_all();
                return;
            }
            if (queue.empty() && !closing.empty()) {
                std::unique_ptr<picturefile::Picture> picture = std::move(closing.front());
                closing.pop_front();
                lock.unlock();
                io.close(std::move(picture));
                continue;
            }
            job = next();
            if (!job)
                continue;
        }
        std::unique_ptr<picturefile::Picture> picture;
        FileStamp stamp;
        bool stampedOk = false;
        try {
            if (job->stamp)
                stampedOk = io.stamp(job->path, &stamp);
            else
                picture = io.open(job->path);
        } catch (...) {
            // Out of memory: the parsing thread opens the file itself.
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job->picture = std::move(picture);
            job->stamped = stamp;
            job->stampedOk = stampedOk;
            job->finished = true;
        }
        done.notify_all();
    }
}
