// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/walk/filecollector.h"

#include "core/base/workerthreads.h"

#include "core/base/fsname.h"
#include "core/walk/exclusion.h"
#include "core/walk/sidecars.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

QStringList pictureExtensions(bool jpeg, bool tiff, bool raw, bool heif)
{
    QStringList list;
    if (jpeg)
        list << QStringLiteral("jpg") << QStringLiteral("jpeg");
    if (tiff)
        list << QStringLiteral("tif") << QStringLiteral("tiff");
    if (raw) {
        list << QStringLiteral("3rf") << QStringLiteral("ari") << QStringLiteral("arw")
             << QStringLiteral("srf") << QStringLiteral("sr2") << QStringLiteral("bay")
             << QStringLiteral("crw") << QStringLiteral("cr2") << QStringLiteral("cap")
             << QStringLiteral("iiq") << QStringLiteral("eip") << QStringLiteral("dcs")
             << QStringLiteral("dcr") << QStringLiteral("drf") << QStringLiteral("k25")
             << QStringLiteral("kdc") << QStringLiteral("dng") << QStringLiteral("erf")
             << QStringLiteral("fff") << QStringLiteral("mef") << QStringLiteral("mos")
             << QStringLiteral("mrw") << QStringLiteral("nef") << QStringLiteral("nrw")
             << QStringLiteral("orf") << QStringLiteral("ptx") << QStringLiteral("pef")
             << QStringLiteral("pxn") << QStringLiteral("r3d") << QStringLiteral("raf")
             << QStringLiteral("raw") << QStringLiteral("rw2") << QStringLiteral("rwl")
             << QStringLiteral("rwz") << QStringLiteral("x3f") << QStringLiteral("cr3");
    }
    if (heif) {
        list << QStringLiteral("heic") << QStringLiteral("heif") << QStringLiteral("hif")
             << QStringLiteral("avif");
    }
    return list;
}

bool isRawFile(const QString& path)
{
    static const QSet<QString> raw = [] {
        QSet<QString> set;
        for (const QString& ext : pictureExtensions(false, false, true))
            set.insert(ext);
        return set;
    }();
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    return dot > slash + 1 && raw.contains(path.mid(dot + 1).toLower());
}

namespace {

// The format of a folded extension (the index into FormatCounts), or -1 for none.
int formatOf(const QString& folded)
{
    static const QHash<QString, int> formats = [] {
        QHash<QString, int> all;
        for (int format = 0; format < 4; ++format) {
            const QStringList extensions =
                pictureExtensions(format == 0, format == 1, format == 2, format == 3);
            for (const QString& ext : extensions)
                all.insert(ext.toCaseFolded(), format);
        }
        return all;
    }();
    return formats.value(folded, -1);
}

// Case folding is what a case-insensitive QString::compare applies.
QSet<QString> foldedSet(const QStringList& extensions)
{
    QSet<QString> folded;
    for (const QString& ext : extensions)
        folded.insert(ext.toCaseFolded());
    return folded;
}

// The text after the last dot of a file name, as QFileInfo::suffix() gives it.
QString suffixOf(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// One folder of the walk, once read: its matching files, and its subfolders to walk.
struct Folder
{
    QByteArray nativePath;
    QString path;
    bool descend = true;      // false for a linked folder: only its own files are listed
    bool throughLink = false; // reached through a symbolic link, here or above
    bool unlisted = false;    // the folder could not be opened
    bool listed = false;      // the folder was read to its end
    bool loop = false;        // a link to this folder's own parent or one above it
    bool leftBelow = false;   // a linked folder, no loop, not entered and with subfolders
    const Folder* parent = nullptr;
    dev_t device = 0; // to know a loop by
    ino_t inode = 0;
    QByteArray relative; // below the root ("a/b"); kept only when patterns leave things out
    int leftOutFolders = 0;
    int leftOutFiles = 0;
    FormatCounts unticked{}; // picture files of the formats not looked for
    QStringList files;
    std::vector<char> viaLink;                       // per file: reached through a symbolic link
    SidecarMap sidecars;                             // of the files that have any
    std::vector<std::unique_ptr<Folder>> subfolders; // in the order the listing gave them
};

// What every folder of one walk is read by.
struct WalkRules
{
    QSet<QString> folded;
    const WalkExclusion* exclusion = nullptr;
    bool followLinks = false;
};

// True when the folder at device and inode is the folder itself or one above it: entering
// it would walk in a circle.
bool isLoop(const Folder* folder, const struct stat& target)
{
    for (; folder; folder = folder->parent) {
        if (folder->device == target.st_dev && folder->inode == target.st_ino)
            return true;
    }
    return false;
}

// A matching file's name with its sort key, lowered once rather than in every comparison.
struct Match
{
    QString key;
    QString name;
    bool viaLink;
};

// Adds the folder name below folder, entered unless it is a link not to be followed.
void addSubfolder(Folder* folder, const char* name, bool linked, bool loop, const WalkRules& rules)
{
    auto sub = std::make_unique<Folder>();
    if (rules.exclusion)
        sub->relative =
            folder->relative.isEmpty() ? QByteArray(name) : folder->relative + '/' + name;
    sub->path = folder->path + QLatin1Char('/') + fsname::decode(name);
    sub->nativePath = folder->nativePath + '/' + name;
    sub->parent = folder;
    sub->throughLink = linked || folder->throughLink;
    sub->loop = loop;
    sub->descend = !linked || (rules.followLinks && !loop);
    folder->subfolders.push_back(std::move(sub));
}

// Keeps the matching files in the folder's list, sorted by name ignoring case.
void keepFiles(Folder* folder, std::vector<Match>* matching)
{
    std::sort(matching->begin(), matching->end(), [](const Match& a, const Match& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    const QString prefix = folder->path + QLatin1Char('/');
    folder->files.reserve(qsizetype(matching->size()));
    for (const Match& match : *matching) {
        folder->files.append(prefix + match.name);
        folder->viaLink.push_back(match.viaLink);
    }
}

// One pass over a folder: its matching files, sorted by name ignoring case (as QDir
// lists them by default), and, when it is descended into, its non-hidden subfolders,
// not yet read. The entry types come from the listing itself wherever the file system
// gives them: a stat() only for links and unknown types.
// With an exclusion, the entries it names are left out and counted. With links followed,
// a linked folder is entered unless it is this folder or one above it.
void readFolder(Folder* folder, const WalkRules& rules)
{
    const WalkExclusion* exclusion = rules.exclusion;
    // Through a handle, at any depth: a path beyond PATH_MAX cannot be opened whole.
    const int handle = fsname::openPath(folder->nativePath, O_RDONLY | O_DIRECTORY);
    DIR* dir = handle >= 0 ? ::fdopendir(handle) : nullptr;
    if (!dir) {
        if (handle >= 0)
            ::close(handle);
        folder->unlisted = true;
        return;
    }
    struct stat own;
    if (::fstat(handle, &own) == 0) {
        folder->device = own.st_dev;
        folder->inode = own.st_ino;
    }
    std::vector<Match> matching;
    QStringList xmpNames, pictures; // for the sidecars: pictures of every format
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isFile = entry->d_type == DT_REG;
        bool isFolder = entry->d_type == DT_DIR;
        bool linked = entry->d_type == DT_LNK;
        struct stat info; // what a link leads to: set wherever linked is true
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            if (::fstatat(handle, name, &info, 0) != 0)
                continue; // a dangling link: neither file nor folder
            isFile = S_ISREG(info.st_mode);
            isFolder = S_ISDIR(info.st_mode);
            struct stat itself;
            if (entry->d_type == DT_UNKNOWN)
                linked = ::fstatat(handle, name, &itself, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(itself.st_mode);
        }
        const auto leftOut = [&] {
            if (!exclusion)
                return false;
            const QByteArray relative =
                folder->relative.isEmpty() ? QByteArray(name) : folder->relative + '/' + name;
            return exclusion->excludes(relative, name);
        };
        if (isFile) {
            const QString fileName = fsname::decode(name);
            const QString suffix = suffixOf(fileName).toCaseFolded();
            if (suffix == QLatin1String("xmp"))
                xmpNames.append(fileName);
            else if (formatOf(suffix) >= 0)
                pictures.append(fileName);
            if (rules.folded.contains(suffix)) {
                if (leftOut())
                    ++folder->leftOutFiles;
                else
                    matching.push_back(
                        {fileName.toLower(), fileName, linked || folder->throughLink});
            } else if (const int format = formatOf(suffix); format >= 0 && !leftOut()) {
                ++folder->unticked[size_t(format)]; // said when nothing else is found
            }
        } else if (isFolder && !folder->descend && name[0] != '.') {
            folder->leftBelow = folder->leftBelow || (!folder->loop && !leftOut());
        } else if (isFolder && name[0] != '.') {
            if (leftOut()) {
                ++folder->leftOutFolders;
                continue;
            }
            addSubfolder(folder, name, linked, linked && isLoop(folder, info), rules);
        }
    }
    ::closedir(dir);
    folder->listed = true;
    keepFiles(folder, &matching);
    if (!xmpNames.isEmpty())
        pairSidecars(folder->path, folder->files, xmpNames, pictures, &folder->sidecars);
}

// Reads the root and every folder below it on `jobs` threads, the calling one included;
// each thread takes the next folder found and not yet read.
void readTree(Folder* root, const WalkRules& rules, int jobs, const WalkWatch* watch)
{
    std::mutex mutex;
    std::condition_variable found;
    std::vector<Folder*> pending{root};
    int reading = 0;
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            found.wait(lock, [&] { return !pending.empty() || reading == 0; });
            if (!pending.empty() && watch && watch->stop && watch->stop()) {
                pending.clear(); // stopped: the folders not yet read stay empty
                found.notify_all();
            }
            if (pending.empty())
                return; // nothing left to read, and no thread reading will find more
            Folder* folder = pending.back();
            pending.pop_back();
            ++reading;
            lock.unlock();
            readFolder(folder, rules);
            if (watch && watch->found)
                watch->found->fetchAndAddRelaxed(int(folder->files.size()));
            if (watch && watch->listed && !folder->files.isEmpty())
                watch->listed(folder->files);
            lock.lock();
            --reading;
            for (auto it = folder->subfolders.rbegin(); it != folder->subfolders.rend(); ++it)
                pending.push_back(it->get());
            if (!folder->subfolders.empty() || reading == 0)
                found.notify_all();
        }
    };
    runOnThreads(jobs, work);
}

// Appends the files of a read folder, then those of each subfolder in turn.
void gather(Folder& folder, QStringList* files, std::vector<char>* viaLink, QStringList* unlisted,
            QStringList* walked, SidecarMap* sidecars, FolderWalk* counts = nullptr)
{
    if (sidecars && !folder.sidecars.isEmpty())
        sidecars->insert(folder.sidecars);
    if (counts) {
        counts->leftOutFolders += folder.leftOutFolders;
        counts->leftOutFiles += folder.leftOutFiles;
        counts->linkedNotEntered += folder.leftBelow ? 1 : 0;
        for (size_t format = 0; format < counts->unticked.size(); ++format)
            counts->unticked[format] += folder.unticked[format];
    }
    if (folder.unlisted && unlisted)
        unlisted->append(folder.path.isEmpty() ? QStringLiteral("/") : folder.path);
    if (folder.listed && walked)
        walked->append(folder.path.isEmpty() ? QStringLiteral("/") : folder.path);
    files->append(std::move(folder.files));
    viaLink->insert(viaLink->end(), folder.viaLink.begin(), folder.viaLink.end());
    for (const std::unique_ptr<Folder>& sub : folder.subfolders)
        gather(*sub, files, viaLink, unlisted, walked, sidecars, counts);
}

// Appends to kept the files of one root's walk whose canonical path seen does not hold
// yet, noting theirs. Only files reached through a link need resolving: the others lie
// below the root along folders that are no links, so the root's canonical path and their
// own relative path name them.
void keepFirstOfEach(const QString& root, const QStringList& files,
                     const std::vector<char>& viaLink, QSet<QString>* seen, QStringList* kept)
{
    const QString canonicalRoot = canonicalPath(root.isEmpty() ? QStringLiteral("/") : root);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        QString key = viaLink[size_t(i)] || canonicalRoot.isEmpty()
                          ? canonicalPath(path)
                          : canonicalRoot + path.mid(root.size());
        if (key.isEmpty())
            key = path;
        if (seen->contains(key))
            continue;
        seen->insert(key);
        kept->append(path);
    }
}

// Drops every file whose canonical path an earlier one of the list has.
void dropLinkedTwins(const QString& root, QStringList* files, const std::vector<char>& viaLink)
{
    if (std::find(viaLink.begin(), viaLink.end(), char(1)) == viaLink.end())
        return;
    QSet<QString> seen;
    QStringList kept;
    kept.reserve(files->size());
    keepFirstOfEach(root, *files, viaLink, &seen, &kept);
    *files = std::move(kept);
}

} // namespace

namespace {

// The walk's name for the root: absolute and clean, "" for the file system root, so that
// "/" + "/name" does not double the slash.
QString rootPath(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString canonicalPath(const QString& path)
{
    char* resolved = ::realpath(fsname::encode(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString result = fsname::decode(resolved);
    ::free(resolved);
    return result;
}

QString collectRoot(const QString& folder)
{
    const QString path = rootPath(folder);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QStringList collectFiles(const QString& folder, const QStringList& extensions, int jobs,
                         QStringList* unlisted, const WalkWatch* watch, QStringList* walked,
                         SidecarMap* sidecars)
{
    FolderWalk walk = collectFolders({folder}, extensions, WalkExclusion(), jobs, watch);
    if (unlisted)
        unlisted->append(walk.unlisted);
    if (walked)
        walked->append(walk.walked);
    if (sidecars)
        sidecars->insert(walk.sidecars);
    return walk.files;
}

namespace {

// One chosen folder's walk, before files met twice are dropped.
struct RootWalk
{
    QString root; // as the walk names it ("" for the file system root)
    QStringList files;
    std::vector<char> viaLink;
};

// The files of every walk, each file once at its first place: a file's canonical path is its
// root's canonical path and its path below the root, or its own when it was reached
// through a link.
QStringList dropTwinsAcross(const std::vector<RootWalk>& walks)
{
    QSet<QString> seen;
    QStringList kept;
    for (const RootWalk& walk : walks)
        keepFirstOfEach(walk.root, walk.files, walk.viaLink, &seen, &kept);
    return kept;
}

} // namespace

FolderWalk collectFolders(const QStringList& folders, const QStringList& extensions,
                          const WalkExclusion& exclusion, int jobs, const WalkWatch* watch,
                          bool followLinks)
{
    FolderWalk result;
    WalkRules rules;
    rules.folded = foldedSet(extensions);
    rules.exclusion = exclusion.isEmpty() ? nullptr : &exclusion;
    rules.followLinks = followLinks;
    std::vector<RootWalk> walks;
    QSet<QString> rootsSeen;
    QSet<QString> unlistedSeen;
    for (const QString& folder : folders) {
        // The same folder named twice (or through a link) is walked once.
        const QString canonical = canonicalPath(collectRoot(folder));
        if (!canonical.isEmpty() && rootsSeen.contains(canonical))
            continue;
        rootsSeen.insert(canonical);
        Folder root;
        root.path = rootPath(folder);
        root.nativePath = fsname::encode(collectRoot(folder));
        readTree(&root, rules, std::max(jobs, 1), watch);
        RootWalk walk;
        walk.root = root.path;
        QStringList unlisted;
        gather(root, &walk.files, &walk.viaLink, &unlisted, &result.walked, &result.sidecars,
               &result);
        for (const QString& path : unlisted) {
            if (!unlistedSeen.contains(path))
                result.unlisted.append(path);
            unlistedSeen.insert(path);
        }
        walks.push_back(std::move(walk));
    }
    result.files = walks.size() == 1 ? QStringList() : dropTwinsAcross(walks);
    if (walks.size() == 1) {
        dropLinkedTwins(walks.front().root, &walks.front().files, walks.front().viaLink);
        result.files = std::move(walks.front().files);
    }
    return result;
}
