// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_READAHEAD_H
#define LENSTALLY_READAHEAD_H

// Opens files and reads their heads on threads of its own, apart from the threads that
// parse them: on a network share a read waits for the network, not for a processor, so
// many reads are kept in flight while a few threads parse what has arrived.

#include "core/base/workerthreads.h"
#include "core/read/picturefile.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class ReadAhead
{
public:
    struct Job;

    // Starts reads threads (1 to 256).
    explicit ReadAhead(int reads);
    // Drops the reads not yet started and waits for those under way (one request each).
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Queues the opening of the file at path; its read starts when a thread is free.
    std::shared_ptr<Job> ask(const QString& path);
    // The opened file of a job, waiting for it and asking abandon every 20 ms meanwhile;
    // null when abandon said so.
    std::unique_ptr<picturefile::Picture> take(const std::shared_ptr<Job>& job,
                                               const std::function<bool()>& abandon);

private:
    void work();

    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable done;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
    WorkerThreads threads; // last: started once everything above is set up
};

#endif
