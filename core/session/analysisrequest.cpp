// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/analysisrequest.h"

#include "core/base/fsname.h"
#include "core/session/orderedanalysis.h"
#include "core/walk/filecollector.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <dirent.h>

QStringList AnalysisRequest::extensions() const
{
    // The four format ticks choose the file extensions that the walk collects.
    return pictureExtensions(jpeg, tiff, raw, heif);
}

QStringList AnalysisRequest::folders() const
{
    // The main folder comes first, then the others in their given order. refusedFolder and
    // listRequestFiles both go through this list.
    return QStringList{folder} + moreFolders;
}

// jobs, reads, followLinks and catalogs are not compared here; every other field listed must
// match.
bool AnalysisRequest::countsAs(const AnalysisRequest& o) const
{
    return folder == o.folder && moreFolders == o.moreFolders && exclude == o.exclude &&
           jpeg == o.jpeg && tiff == o.tiff && raw == o.raw && heif == o.heif &&
           makeText == o.makeText && exceptMake == o.exceptMake && modelText == o.modelText &&
           exceptModel == o.exceptModel && estimate35mm == o.estimate35mm &&
           pairsOnce == o.pairsOnce && takenFrom == o.takenFrom && takenUntil == o.takenUntil &&
           makerNotes == o.makerNotes && countIncomplete == o.countIncomplete &&
           excludeRejected == o.excludeRejected && keeperRating == o.keeperRating;
}

int AnalysisRequest::readingJobs() const
{
    // A value of zero or less means no choice was made, so the default is used.
    return jobs > 0 ? jobs : defaultJobCount();
}

int AnalysisRequest::readsInFlight() const
{
    // The default number of reads depends on the folders to be walked.
    return reads > 0 ? reads : defaultReadCount(folders());
}

QString refusalMessage(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        // None has no message, so it falls through to the empty string below.
        break;
    case Refusal::NoFolder:
        return QStringLiteral("No folder was specified");
    case Refusal::InvalidFolder:
        return QStringLiteral("Invalid Folder");
    case Refusal::UnreadableFolder:
        return QStringLiteral("Could not read the folder");
    case Refusal::NoFiles:
        return QStringLiteral("No files were found");
    case Refusal::BadCatalog:
        return QStringLiteral("Could not read the catalog");
    }
    return QString();
}

QString refusalLine(Refusal refusal, const QString& folder)
{
    // Only the two folder refusals name the folder, for example "Invalid Folder: /photos".
    if (refusal == Refusal::InvalidFolder || refusal == Refusal::UnreadableFolder)
        return refusalMessage(refusal) + QStringLiteral(": ") + folder;
    return refusalMessage(refusal);
}

namespace {

// "A", "A or B", "A, B or C" (with "and" likewise).
QString joined(const QStringList& names, const QString& last)
{
    // An empty list gives "" and a single name is returned as it is.
    if (names.size() < 2)
        return names.join(QString());
    // For {"A", "B", "C"} with " or ", this gives "A, B" + " or " + "C", that is "A, B or C".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + last + names.last();
}

} // namespace

QString noFilesLine(const AnalysisRequest& request, const FormatCounts& unticked, bool commandLine)
{
    static const char* const names[] = {"JPEG", "TIFF", "RAW", "HEIF"};
    static const char* const options[] = {"--jpeg", "--tiff", "--raw", "--heif"};
    const bool ticked[] = {request.jpeg, request.tiff, request.raw, request.heif};
    const QLocale numbers(QLocale::English);
    QStringList looked, there, counts;
    int total = 0;
    // Example: only JPEG is ticked and unticked is {0, 0, 3, 1}. This gives "No JPEG files were
    // found; 3 RAW and 1 HEIF files are there: tick RAW or HEIF".
    for (size_t format = 0; format < unticked.size(); ++format) {
        if (ticked[format])
            looked << QLatin1String(names[format]);
        // Only formats that are unticked and have files are offered. The file count of a ticked
        // format is never added.
        if (unticked[format] <= 0 || ticked[format])
            continue;
        total += unticked[format];
        there << QLatin1String(commandLine ? options[format] : names[format]);
        counts << numbers.toString(unticked[format]) + QLatin1Char(' ') + names[format];
    }
    // With nothing to suggest, or no format ticked, the plain message is used.
    if (there.isEmpty() || looked.isEmpty())
        return refusalMessage(Refusal::NoFiles);
    const QString found =
        joined(counts, QStringLiteral(" and ")) +
        (total == 1 ? QStringLiteral(" file is there") : QStringLiteral(" files are there"));
    return QStringLiteral("No %1 files were found; %2: %3 %4")
        .arg(joined(looked, QStringLiteral(" or ")), found,
             commandLine ? QStringLiteral("add") : QStringLiteral("tick"),
             joined(there, QStringLiteral(" or ")));
}

QString refusedFolder(const AnalysisRequest& request, Refusal refusal)
{
    // Returns the first folder that fails the test for this refusal. If none fails, it falls back
    // to the main folder.
    for (const QString& folder : request.folders()) {
        if (refusal == Refusal::InvalidFolder && !QFileInfo(folder).isDir())
            return folder;
        if (refusal == Refusal::UnreadableFolder) {
            // The folder is opened in the same root form the walk lists, so the folder named is
            // one the walk could not open.
            DIR* dir = ::opendir(fsname::encode(collectRoot(folder)).constData());
            if (!dir)
                return folder;
            ::closedir(dir);
        }
    }
    return request.folder;
}

Refusal listRequestFiles(const AnalysisRequest& request, FileListing* listing,
                         const WalkWatch* watch)
{
    *listing = FileListing();
    // An empty folder is a refusal only when no catalog is given. With a catalog, the listing
    // stays empty.
    if (request.folder.trimmed().isEmpty())
        return request.catalogs.isEmpty() ? Refusal::NoFolder : Refusal::None;
    // Every folder is checked before any is walked: a typing error costs no long walk.
    const QStringList folders = request.folders();
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            return Refusal::InvalidFolder;
    }
    // A listing waits for the file system as a read does: as many in flight.
    FolderWalk walk = collectFolders(folders, request.extensions(), WalkExclusion(request.exclude),
                                     std::max(request.readingJobs(), request.readsInFlight()),
                                     watch, request.followLinks);
    // A chosen folder that could not be listed refuses the run; one below it is a warning.
    for (const QString& folder : folders) {
        // walk.unlisted holds roots in collectRoot form, so each folder is converted before the
        // lookup.
        if (walk.unlisted.contains(collectRoot(folder)))
            return Refusal::UnreadableFolder;
    }
    listing->files = std::move(walk.files);
    listing->walkedFolders = std::move(walk.walked);
    listing->unlistedFolders = std::move(walk.unlisted);
    listing->leftOutFolders = walk.leftOutFolders;
    listing->leftOutFiles = walk.leftOutFiles;
    listing->unticked = walk.unticked;
    listing->linkedNotEntered = walk.linkedNotEntered;
    listing->sidecars = std::move(walk.sidecars);
    // The listing is filled even when no files were found, so the caller still gets the unticked
    // counts for noFilesLine.
    return listing->files.isEmpty() ? Refusal::NoFiles : Refusal::None;
}
