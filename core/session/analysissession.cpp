// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/analysissession.h"

#include "core/session/entryreader.h"
#include "core/walk/filecollector.h"

#include <QLocale>

#include <chrono>

AnalysisSession::AnalysisSession(QObject* parent) : QObject(parent) {}

AnalysisSession::~AnalysisSession()
{
    stop();
    wait();
}

void AnalysisSession::setMessageSink(std::function<void(const QString&, const QStringList&)> sink)
{
    messageSink = std::move(sink);
}

bool AnalysisSession::start(const AnalysisRequest& request)
{
    if (thread)
        return false;
    lastRequest = request;
    refused = Refusal::None;
    unticked = FormatCounts();
    stopped = false;
    fileList = PathList();
    sources = CatalogSources();
    analysis.clear();
    endTime = QDateTime();
    stopFlag.store(false);
    ended.store(false);
    found.storeRelaxed(0);
    done.storeRelaxed(0);
    total.storeRelease(-1);
    thread = std::make_unique<WorkerThreads>(1, [this] { run(); });
    if (thread->size() == 0) {
        // No thread to be had: run here, so that the caller still gets its end.
        thread.reset();
        run();
    }
    return true;
}

void AnalysisSession::stop()
{
    stopFlag.store(true, std::memory_order_relaxed);
}

bool AnalysisSession::wait(int ms)
{
    if (!thread)
        return true;
    // finished() is the thread's last act: a thread that said so is about to return. The
    // end wakes the wait at once, so that a short run is not held for a polling interval.
    if (ms >= 0) {
        std::unique_lock<std::mutex> lock(endLock);
        if (!endSignal.wait_for(lock, std::chrono::milliseconds(ms),
                                [this] { return ended.load(std::memory_order_acquire); }))
            return false;
    }
    thread.reset();
    return true;
}

QString AnalysisSession::summary(const QLocale& numbers) const
{
    return analysis.outcomes.summary(lastRequest.pairsOnce, lastRequest.hasDateRange(), numbers,
                                     lastRequest.excludeRejected);
}

QString AnalysisSession::catalogLine(const QLocale& numbers) const
{
    return catalogSummary(sources.catalogs, numbers);
}

QString AnalysisSession::stoppedLine(const QLocale& numbers) const
{
    return QStringLiteral("Stopped after %1 of %2 files; ")
        .arg(numbers.toString(filesDone()), numbers.toString(fileTotal()));
}

void AnalysisSession::run()
{
    const std::function<bool()> stopRequested = [this] {
        return stopFlag.load(std::memory_order_relaxed);
    };
    // Configured before the walk, so that its reads in flight start on what the walk finds.
    EntryReader reader;
    reader.configure(lastRequest, &analysis);
    WalkWatch watch;
    watch.found = &found;
    watch.stop = stopRequested;
    watch.listed = [&reader](const QStringList& files) { reader.offer(files); };
    FileListing listing;
    refused = listRequestFiles(lastRequest, &listing, &watch);
    unticked = listing.unticked;
    if (refused == Refusal::NoFiles && !lastRequest.catalogs.isEmpty())
        refused = Refusal::None; // the catalogs may hold pictures
    if (refused == Refusal::None && !stopRequested()) {
        if (!addCatalogs(lastRequest, &listing.files, &sources, stopRequested))
            refused = Refusal::BadCatalog;
        else if (listing.files.isEmpty())
            refused = Refusal::NoFiles;
    }
    if (refused == Refusal::None && !stopRequested()) {
        // Held compactly from here on: the reading keeps nothing else a file for the whole run.
        fileList = PathList(std::move(listing.files));
        analysis.unlistedFolders = listing.unlistedFolders;
        analysis.leftOutFolders = listing.leftOutFolders;
        analysis.leftOutFiles = listing.leftOutFiles;
        analysis.linkedNotEntered = listing.linkedNotEntered;
        total.storeRelease(int(fileList.size()));
        reader.setFiles(&done, fileList);
        reader.setWalkedFolders(listing.walkedFolders);
        reader.setGivenReadings(&sources.given);
        reader.setSidecars(listing.sidecars);
        if (keepPictures)
            reader.keepPictures();
        if (keepFileRecords)
            reader.keepFileRecords();
        if (messageSink)
            reader.setMessageSink(messageSink);
        stopped = !reader.read(stopRequested);
    } else {
        stopped = stopRequested();
    }
    endTime = QDateTime::currentDateTime();
    {
        const std::lock_guard<std::mutex> lock(endLock);
        ended.store(true, std::memory_order_release);
    }
    endSignal.notify_all();
    emit finished();
}
