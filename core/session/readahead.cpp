// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/readahead.h"

#include "core/base/fsname.h"

#include <algorithm>
#include <chrono>

struct ReadAhead::Job
{
    QByteArray path;
    std::unique_ptr<picturefile::Picture> picture;
    bool finished = false;
};

ReadAhead::ReadAhead(int reads) : threads(std::clamp(reads, 1, 256), [this] { work(); }) {}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        queue.clear();
    }
    queued.notify_all();
    // The threads are joined as the last member goes.
}

std::shared_ptr<ReadAhead::Job> ReadAhead::ask(const QString& path)
{
    auto job = std::make_shared<Job>();
    job->path = fsname::encode(path);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(job);
    }
    queued.notify_one();
    return job;
}

std::unique_ptr<picturefile::Picture> ReadAhead::take(const std::shared_ptr<Job>& job,
                                                      const std::function<bool()>& abandon)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!job->finished) {
        done.wait_for(lock, std::chrono::milliseconds(20));
        if (job->finished)
            break;
        lock.unlock();
        if (abandon())
            return nullptr;
        lock.lock();
    }
    if (job->picture)
        return std::move(job->picture);
    lock.unlock();
    return std::make_unique<picturefile::Picture>(job->path, picturefile::kHead);
}

void ReadAhead::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            queued.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        std::unique_ptr<picturefile::Picture> picture;
        try {
            picture = std::make_unique<picturefile::Picture>(job->path, picturefile::kHead);
        } catch (...) {
            // Out of memory: the parsing thread opens the file itself.
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job->picture = std::move(picture);
            job->finished = true;
        }
        done.notify_all();
    }
}
