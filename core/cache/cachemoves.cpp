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
}

bool ReadingCache::inodesStable(const QString& canonical)
{
    auto it = stableOf.find(canonical);
    if (it == stableOf.end())
        it = stableOf.insert(canonical, stableInodes ? stableInodes(canonical)
                                                     : !filesystem::isRemote(canonical));
    return it.value();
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
        const qint64 id = folderId(folder, false);
        if (id >= 0)
            return Source{id, isFolder(folder)};
    }
    return Source();
}

int ReadingCache::lookUpMoved(const FolderRun& run, const QString& canonical, qint64 folder,
                              Batch* batch)
{
    // Decided when the run first meets the folder: one with entries of its own has not moved.
    auto it = sources.find(canonical);
    if (it == sources.end())
        it = sources.insert(canonical, folder < 0 ? sourceOf(canonical) : Source());
    const Source source = it.value();
    if (source.id < 0)
        return 0;
    std::vector<std::pair<size_t, PictureReading>> taken;
    bool agree = true;
    if (!eachRow(source.id, run, batch, [&](size_t b, const sqlite::Statement& row) {
            if (!cacherows::sameContent(row, batch->stamps[b]))
                agree = false;
            else if (agree)
                taken.emplace_back(b, cacherows::reading(row, &sharedTexts));
        }))
        return 0;
    if (!agree) {
        // A file of the same name that differs: the earlier folder may be another one that
        // happens to sit at the same place (a second camera's card), so none of it is taken.
        sources[canonical] = Source();
        return 0;
    }
    for (auto& [b, reading] : taken) {
        batch->readings[b] = std::move(reading);
        batch->hits[b] = 1;
        rekeys.push_back({source.id, canonical, run.names[b - size_t(run.begin)], batch->stamps[b],
                          source.copy});
    }
    return int(taken.size());
}

int ReadingCache::writeRekeys()
{
    if (rekeys.empty())
        return SQLITE_OK;
    // Each with the file's own inode and change time, so that the next run finds it at once.
    sqlite::Statement move(db, "UPDATE OR REPLACE files SET folder = ?1, inode = ?4, ctime = ?5 "
                               "WHERE folder = ?2 AND name = ?3");
    sqlite::Statement copy(db, cacherows::copySql().constData());
    sqlite::Statement stamp(
        db, "UPDATE files SET inode = ?4, ctime = ?5 WHERE folder = ?2 AND name = ?3");
    sqlite::Statement dropEmpty(db, "DELETE FROM folders WHERE id = ?1 AND NOT EXISTS "
                                    "(SELECT 1 FROM files WHERE folder = ?1)");
    if (!move.ok() || !copy.ok() || !stamp.ok() || !dropEmpty.ok())
        return sqlite::lastError(db);
    QSet<qint64> left;
    for (const Rekey& rekey : rekeys) {
        const qint64 to = folderId(rekey.folder, true);
        if (to < 0)
            return sqlite::lastError(db);
        sqlite::Use use(to == rekey.from ? stamp : rekey.copy ? copy : move);
        use->bind(1, to);
        use->bind(2, rekey.from);
        use->bindText(3, rekey.name, false);
        use->bind(4, rekey.stamp.inode);
        use->bind(5, rekey.stamp.changed);
        const int code = use->step();
        if (code != SQLITE_DONE)
            return code;
        if (to != rekey.from && !rekey.copy)
            left.insert(rekey.from);
    }
    for (qint64 id : left) {
        sqlite::Use use(dropEmpty);
        use->bind(1, id);
        const int code = use->step();
        if (code != SQLITE_DONE)
            return code;
    }
    if (!left.isEmpty())
        idOf.clear(); // a folder emptied by the moves may be gone
    return SQLITE_OK;
}

void ReadingCache::keepRoots()
{
    if (!db || !writing || damaged || roots.isEmpty())
        return;
    sqlite::Statement keep(db, "INSERT OR REPLACE INTO roots (path, device) VALUES (?1, ?2)");
    sqlite::Transaction transaction(db);
    int code = keep.ok() ? transaction.code() : keep.code();
    for (const QString& root : roots) {
        struct stat info;
        if (code != SQLITE_OK || ::stat(fsname::encode(root).constData(), &info) != 0)
            continue;
        sqlite::Use use(keep);
        use->bindName(1, root);
        use->bind(2, qint64(info.st_dev));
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
