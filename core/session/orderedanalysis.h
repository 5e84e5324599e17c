// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_ORDEREDANALYSIS_H
#define LENSTALLY_ORDEREDANALYSIS_H

#include "core/base/pathlist.h"
#include "core/count/tally.h"
#include "core/walk/sidecars.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class IFilter;
class ReadAhead;
class ReadingCache;
struct PictureReading;

// How a file of the list is read when a catalog lists it.
struct GivenReading
{
    const PictureReading* reading = nullptr; // the catalog's; null: the file alone
    bool readFile = false;                   // read the file too, for what the catalog lacks
    bool fileFirst = false; // the file's reading counts, with the catalog's rating and pick
};
// By file-list index; empty when no catalog is used.
using GivenReadings = std::vector<GivenReading>;

// The number of reading threads used when none is chosen: the cores, at most 8.
int defaultJobCount();
// The reads in flight when none is chosen, where a file system makes each read wait.
constexpr int kDefaultReads = 64;
// The reads in flight when none is chosen for these folders: kDefaultReads when one lies
// on a network or FUSE file system, else 1 (a local disk answers faster than a hand-over
// between threads costs).
int defaultReadCount(const QStringList& folders);

// Analyses the files on `jobs` threads, the calling one included, and hands every
// outcome to `consume` on the calling thread, in list order, one file after the other.
// Asks `stop` (on the calling thread) before handing over each file, before each file
// it reads and while it waits; returns false when it stopped early.
// At most a few batches of files per thread are in flight at any time. With a cache, the
// files it holds unchanged are taken from it rather than read. With reads above 1 (at
// most 256), that many threads of their own open the files and read their heads ahead of
// the parsing threads (readAhead's when given, which then also stamps the files for the
// cache); with jobs and reads 1, one file is read at a time. A file with a given reading
// is read only where that asks for it The sidecars found beside the files
// give their ratings; the cache keeps them with their stamp and reads them again, not the
// picture, when that changed.
bool analyseInOrder(const PathList& files, const QVector<IFilter*>& filters, int jobs,
                    const std::function<bool()>& stop,
                    const std::function<void(PictureOutcome, const PictureValues&)>& consume,
                    ReadingCache* cache = nullptr, int reads = 1,
                    const GivenReadings* given = nullptr, ReadAhead* readAhead = nullptr,
                    const SidecarMap* sidecars = nullptr);

#endif
