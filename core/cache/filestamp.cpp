// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cache/filestamp.h"

#include "core/base/fsname.h"

#include <QFile>
#include <QStringView>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows symlinks, since the flags are 0, and accepts only regular files. Times become
// nanoseconds: 2 s and 5 ns give 2000000005. Masking with 07777 keeps the permission, setuid,
// setgid and sticky bits and drops the file type.
bool stampAt(int folder, const char* name, FileStamp* stamp)
{
    struct stat info;
    if (::fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp->size = qint64(info.st_size);
    stamp->modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp->inode = qint64(info.st_ino);
    stamp->mode = int(info.st_mode & 07777);
    stamp->changed = qint64(info.st_ctim.tv_sec) * 1000000000 + qint64(info.st_ctim.tv_nsec);
    stamp->device = quint64(info.st_dev);
    return true;
}

} // namespace

// "/a/b.jpg" gives "/a". "/b.jpg" (slash at 0) and a path with no slash (-1) both give "/".
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// With no slash, lastIndexOf gives -1, so mid(0) returns the whole path.
QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isFolder(const QString& path)
{
    struct stat info;
    return ::stat(fsname::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Splits files[first, last) into runs of adjacent files whose folder is the same string object,
// compared by address. begin and end are relative to first, so a folder whose files are not
// adjacent forms several runs.
std::vector<FolderRun> folderRuns(const PathList& files, int first, int last)
{
    std::vector<FolderRun> runs;
    const int count = last - first;
    for (int i = 0; i < count;) {
        // The list keeps each folder once: one folder, one string.
        const QString* folder = &files.folderPart(first + i);
        FolderRun run{i, i, folderOf(files[first + i]), {}};
        for (; run.end < count && &files.folderPart(first + run.end) == folder; ++run.end) {
            // A name's bytes are the same for the file system and the database.
            run.names.push_back(fsname::encode(files.name(first + run.end).toString()));
        }
        i = run.end;
        runs.push_back(std::move(run));
    }
    return runs;
}

// Below PATH_MAX the path is stated directly. Longer ones open the folder part with O_PATH and
// state the name after the last slash relative to it.
bool stampFile(const QByteArray& nativePath, FileStamp* stamp)
{
    // A path beyond PATH_MAX is stated through a handle on its folder.
    if (nativePath.size() < PATH_MAX)
        return stampAt(AT_FDCWD, nativePath.constData(), stamp);
    const qsizetype slash = nativePath.lastIndexOf('/');
    const int folder = fsname::openPath(nativePath.left(slash), O_PATH | O_DIRECTORY);
    const bool stamped = folder >= 0 && stampAt(folder, nativePath.constData() + slash + 1, stamp);
    if (folder >= 0)
        ::close(folder);
    return stamped;
}

// stamps and stamped are indexed by position relative to first, as the runs are. If the folder
// cannot be opened, each file falls back to its full path.
void stampRun(const PathList& files, int first, const FolderRun& run, FileStamp* stamps,
              char* stamped)
{
    // One handle on the folder spares the kernel the walk along the path for each file.
    const int folder = fsname::openPath(fsname::encode(run.folder), O_PATH | O_DIRECTORY);
    for (int k = run.begin; k < run.end; ++k) {
        const QByteArray& name = run.names[size_t(k - run.begin)];
        stamped[k] = folder >= 0 ? stampAt(folder, name.constData(), &stamps[k])
                                 : stampAt(AT_FDCWD, fsname::encode(files[first + k]).constData(),
                                           &stamps[k]);
    }
    if (folder >= 0)
        ::close(folder);
}
