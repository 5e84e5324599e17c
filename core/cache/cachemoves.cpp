// SPDX-License-Identifier: GPL-3.0-or-later
// Finding entries again after a library moved, was copied or was mounted anew.
#include "core/cache/readingcache.h"

#include "core/base/filesystem.h"
#include "core/base/fsname.h"
#include "core/walk/filecollector.h"

#include <QSet>

#include <sqlite3.h>

#include <sys/stat.h>

#include <utility>

namespace {

// Folders analysed before that a folder without entries is looked for under: the last ones.
constexpr int kEarlierRoots = 32;

// The path of folder below root ("" for root itself), or a null string when it is not below.
QString below(const QString& folder, const QString& root)
{
    const QString base = root == QLatin1String("/") ? QString() : root;
    if (folder == root)
        return QStringLiteral("");
    if (!folder.startsWith(base + QLatin1Char('/')))
        return QString();
    return folder.mid(base.size());
}

} // namespace

void ReadingCache::setRoots(const QStringList& folders)
{
    std::lock_guard<std::mutex> lock(mutex);
    roots.clear();
    for (const QString& folder : folders) {
        const QString canonical = folder.isEmpty() ? QString() : canonicalPath(folder);
        if (!canonical.isEmpty() && !roots.contains(canonical))
            roots.append(canonical);
    }
}

void ReadingCache::setStableInodes(std::function<bool(const QString&)> stable)
{
    std::lock_guard<std::mutex> lock(mutex);
    stableInodes = std::move(stable);
    stableOf.clear();
    stableOfDevice.clear();
}

bool ReadingCache::inodesStable(const QString& canonical, quint64 device)
{
    auto it = stableOf.find(canonical);
    if (it != stableOf.end())
        return it.value();
    if (stableInodes)
        return stableOf.insert(canonical, stableInodes(canonical)).value();
    // One answer per file system, by the device its files were stamped on: on a share
    // every statfs waits for the network.
    auto known = stableOfDevice.find(device);
    if (known == stableOfDevice.end())
        known = stableOfDevice.insert(device, !filesystem::isRemote(canonical));
    return stableOf.insert(canonical, known.value()).value();
}

ReadingCache::Source ReadingCache::sourceOf(const QString& canonical)
{
    // The place of the folder below the analysed folder that holds it (the innermost one).
    QString place;
    for (const QString& root : roots) {
        const QString at = below(canonical, root);
        if (!at.isNull() && (place.isNull() || at.size() < place.size()))
            place = at;
    }
    if (place.isNull())
        return Source();
    if (!earlierRead) {
        earlierRead = true;
        earlierRoots.clear();
        sqlite::Statement list(db, "SELECT path FROM roots ORDER BY rowid DESC LIMIT ?1");
        int code = list.ok() ? SQLITE_OK : list.code();
        if (list.ok()) {
            list.bind(1, qint64(kEarlierRoots));
            while ((code = list.step()) == SQLITE_ROW)
                earlierRoots.append(list.name(0));
        }
        if (code != SQLITE_DONE)
            failed(code, false);
    }
    for (const QString& earlier : earlierRoots) {
        if (roots.contains(earlier))
            continue;
        QString folder = (earlier == QLatin1String("/") ? QString() : earlier) + place;
        if (folder.isEmpty())
            folder = QStringLiteral("/");
        if (folder == canonical)
            continue;
        // Asked without keeping the answer: most folders are not there.
        sqlite::Use find(folderStatement);
        find->bindName(1, folder);
        const int code = find->step();
        if (code == SQLITE_ROW)
            return Source{folderStatement.int64(0), isFolder(folder)};
        if (code != SQLITE_DONE)
            failed(code, false);
    }
    return Source();
}

ReadingCache::Source& ReadingCache::sourceFor(const QString& canonical, qint64 own)
{
    // A folder with entries of its own has not moved.
    auto it = sources.find(canonical);
    if (it == sources.end())
        it = sources.insert(canonical, own < 0 ? sourceOf(canonical) : Source());
    return it.value();
}

int ReadingCache::moveFolders()
{
    if (moves.empty())
        return SQLITE_OK;
    // A folder that is gone takes its path along with its entries; one of the same path
    // made meanwhile keeps its own.
    sqlite::Statement move(db, "UPDATE OR IGNORE folders SET path = ?2 WHERE id = ?1");
    sqlite::Statement copy(db, cacherows::copySql().constData());
    if (!move.ok() || !copy.ok())
        return sqlite::lastError(db);
    for (const auto& [from, folder] : moves) {
        const Source& source = sources[folder];
        const qint64 to = source.copy ? folderId(folder, true) : from;
        if (to < 0)
            return sqlite::lastError(db);
        sqlite::Use use(source.copy ? copy : move);
        use->bind(1, source.copy ? to : from);
        if (source.copy)
            use->bind(2, from);
        else
            use->bindName(2, folder);
        const int code = use->step();
        if (code != SQLITE_DONE)
            return code;
    }
    idOf.clear();
    return SQLITE_OK;
}

int ReadingCache::restamp()
{
    if (restamps.empty())
        return SQLITE_OK;
    sqlite::Statement stamp(db, "UPDATE files SET inode = ?3, ctime = ?4 WHERE folder = ?1 AND "
                                "name = ?2");
    if (!stamp.ok())
        return sqlite::lastError(db);
    for (const Restamp& entry : restamps) {
        const qint64 folder = folderId(entry.folder, false);
        if (folder < 0)
            continue; // not taken along: nothing to stamp
        sqlite::Use use(stamp);
        use->bind(1, folder);
        use->bindText(2, entry.name, false);
        use->bind(3, entry.stamp.inode);
        use->bind(4, entry.stamp.changed);
        const int code = use->step();
        if (code != SQLITE_DONE)
            return code;
    }
    return SQLITE_OK;
}

void ReadingCache::keepRoots()
{
    if (!db || !writing || damaged || roots.isEmpty())
        return;
    std::vector<std::pair<QString, qint64>> kept; // each root that exists, with its device
    for (const QString& root : roots) {
        struct stat info;
        if (::stat(fsname::encode(root).constData(), &info) == 0)
            kept.emplace_back(root, qint64(info.st_dev));
    }
    if (keptLast(kept))
        return; // a cached run of the same folders writes nothing
    sqlite::Statement keep(db, "INSERT OR REPLACE INTO roots (path, device) VALUES (?1, ?2)");
    sqlite::Transaction transaction(db);
    int code = keep.ok() ? transaction.code() : keep.code();
    for (const auto& [root, device] : kept) {
        if (code != SQLITE_OK)
            break;
        sqlite::Use use(keep);
        use->bindName(1, root);
        use->bind(2, device);
        code = use->step();
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    if (code == SQLITE_OK)
        code = transaction.commit();
    if (code != SQLITE_OK)
        failed(code, true);
    earlierRead = false; // the order changed
}

bool ReadingCache::keptLast(const std::vector<std::pair<QString, qint64>>& kept)
{
    // The newest rows first: the same roots, kept in the same order, on the same devices.
    sqlite::Statement list(db, "SELECT path, device FROM roots ORDER BY rowid DESC LIMIT ?1");
    if (!list.ok())
        return false;
    list.bind(1, qint64(kept.size()));
    for (auto root = kept.rbegin(); root != kept.rend(); ++root) {
        if (list.step() != SQLITE_ROW || list.name(0) != root->first ||
            list.int64(1) != root->second)
            return false;
    }
    return list.step() == SQLITE_DONE;
}
