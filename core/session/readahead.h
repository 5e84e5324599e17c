// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_READAHEAD_H
#define LENSTALLY_READAHEAD_H

// Opens files and reads their heads, or stamps them for the reading cache, on threads of
// its own, apart from the threads that parse them: on a network share a request waits for
// the network, not for a processor, so many are kept in flight while a few threads parse
// what has arrived.

#include "core/cache/filestamp.h"
#include "core/read/picturefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class WorkerThreads;

class ReadAhead
{
public:
    struct Job;

    // The requests a job makes; tests replace them with slow or failing ones.
    struct Io
    {
        std::function<std::unique_ptr<picturefile::Picture>(const QByteArray&)> open;
        std::function<bool(const QByteArray&, FileStamp*)> stamp;
        std::function<void(std::unique_ptr<picturefile::Picture>)> close;
    };
    // Opening with its head read, stampFile, and closing.
    static Io systemIo();

    // Starts reads threads (1 to 256).
    explicit ReadAhead(int reads, Io io = systemIo());
    // Drops the requests not yet started and waits a moment for those under way; threads
    // still waiting then (a share that hangs) are left to end on their own.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts the opening, or with stamp the stamping, of files the walk has just found,
    // before anyone asks for them: as many as the limit on files held ahead leaves room for.
    // Thread-safe.
    void offer(const QStringList& paths, bool stamp);

    // Queues the opening of the file at path, or takes one offered; its read starts when a
    // thread is free.
    std::shared_ptr<Job> ask(const QString& path);
    // The opened file of a job, waiting for it and asking abandon every 20 ms meanwhile;
    // null when abandon said so.
    std::unique_ptr<picturefile::Picture> take(const std::shared_ptr<Job>& job,
                                               const std::function<bool()>& abandon);

    // Closes a file taken, on the pool's threads: on a share a close waits for the network,
    // which a parsing thread should not. Thread-safe.
    void release(std::unique_ptr<picturefile::Picture> picture);

    // Stamps files[first, last) into stamps, all asked at once (stamped[k] 0 where a file is
    // gone or no regular file); false when abandon said so while it waited.
    bool stamp(const PathList& files, int first, int last, FileStamp* stamps, char* stamped,
               const std::function<bool()>& abandon);

private:
    struct Shared;
    std::shared_ptr<Job> queued(const QString& path, bool stamp);
    // Waits for a job's end, asking abandon every 20 ms; false when abandon said so.
    bool finish(const std::shared_ptr<Job>& job, const std::function<bool()>& abandon);

    std::shared_ptr<Shared> shared; // the threads' too: they may outlive the pool
    std::unique_ptr<WorkerThreads> threads;
};

#endif
