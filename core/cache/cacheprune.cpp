// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping the entries of files and folders that are gone, after a complete run.
#include "core/cache/readingcache.h"

#include "core/base/fsname.h"

#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>

namespace {

struct PruneStatements
{
    explicit PruneStatements(sqlite3* db)
        : count(db, "SELECT count(*) FROM files WHERE folder = ?1"),
          names(db, "SELECT name FROM files WHERE folder = ?1"),
          drop(db, "DELETE FROM files WHERE folder = ?1 AND name = ?2"),
          folders(db, "SELECT id, path FROM folders WHERE path > ?1 AND path < ?2"),
          dropFolder(db, "DELETE FROM folders WHERE id = ?1"),
          dropFiles(db, "DELETE FROM files WHERE folder = ?1")
    {
    }
    bool ok() const
    {
        return count.ok() && names.ok() && drop.ok() && folders.ok() && dropFolder.ok() &&
               dropFiles.ok();
    }

    sqlite::Statement count;
    sqlite::Statement names;
    sqlite::Statement drop;
    sqlite::Statement folders;
    sqlite::Statement dropFolder;
    sqlite::Statement dropFiles;
};

// Runs a statement that returns no rows with one id bound; SQLITE_OK or the failure.
int runWithId(sqlite::Statement& statement, qint64 id)
{
    sqlite::Use use(statement);
    use->bind(1, id);
    const int code = use->step();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Drops the entries of the folder for which gone says so, unless all kept entries are of
// files the run met (kept <= present). SQLITE_OK or the failure.
int pruneFolder(PruneStatements& s, qint64 id, int present,
                const std::function<bool(const QString&)>& gone)
{
    {
        sqlite::Use count(s.count);
        count->bind(1, id);
        const int code = count->step();
        if (code != SQLITE_ROW)
            return code;
        if (s.count.int64(0) <= present)
            return SQLITE_OK; // every entry is a listed file's
    }
    QStringList dropped;
    {
        sqlite::Use names(s.names);
        names->bind(1, id);
        int code;
        while ((code = names->step()) == SQLITE_ROW) {
            const QString name = s.names.name(0);
            if (gone(name))
                dropped.append(name);
        }
        if (code != SQLITE_DONE)
            return code;
    }
    for (const QString& name : dropped) {
        sqlite::Use drop(s.drop);
        drop->bind(1, id);
        drop->bindName(2, name);
        const int code = drop->step();
        if (code != SQLITE_DONE)
            return code;
    }
    return SQLITE_OK;
}

// Drops the folders below root that the walk did not meet and that are gone. (Hidden
// folders are not walked but are still there: their entries stay.)
int pruneGoneFolders(PruneStatements& s, const QString& root, const QSet<QString>& walked)
{
    const QString below = root == QLatin1String("/") ? root : root + QLatin1Char('/');
    // Every path that starts with below sorts between below and below with its final
    // '/' raised to '0'.
    const QString beyond = below.chopped(1) + QLatin1Char('0');
    QVector<qint64> gone;
    {
        sqlite::Use folders(s.folders);
        folders->bindName(1, below);
        folders->bindName(2, beyond);
        int code;
        while ((code = folders->step()) == SQLITE_ROW) {
            const QString folder = s.folders.name(1);
            if (!walked.contains(folder) && !isFolder(folder))
                gone.append(s.folders.int64(0));
        }
        if (code != SQLITE_DONE)
            return code;
    }
    for (qint64 id : gone) {
        int code = runWithId(s.dropFolder, id);
        if (code == SQLITE_OK)
            code = runWithId(s.dropFiles, id);
        if (code != SQLITE_OK)
            return code;
    }
    return SQLITE_OK;
}

} // namespace

void ReadingCache::prune(const PathList& files, const QStringList& walkedFolders,
                         const QStringList& extensions)
{
    QSet<QString> types;
    for (const QString& extension : extensions)
        types.insert(extension.toCaseFolded());
    const auto listedType = [&types](const QString& name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot >= 0 && types.contains(name.mid(dot + 1).toCaseFolded());
    };
    // The listed names of each folder, gathered only for folders that need them.
    QHash<QString, QSet<QString>> listedNames;
    bool gathered = false;
    const auto namesIn = [&](const QString& canonical) -> const QSet<QString>& {
        if (!gathered) {
            for (const QString& file : files)
                listedNames[canonicalFolder(folderOf(file))].insert(nameOf(file));
            gathered = true;
        }
        return listedNames[canonical];
    };

    PruneStatements statements(db);
    if (!statements.ok()) {
        failed(sqlite::lastError(db), true);
        return;
    }
    sqlite::Transaction transaction(db);
    if (!transaction.ok()) {
        failed(transaction.code(), true);
        return;
    }
    int code = SQLITE_OK;
    QSet<QString> walked;
    for (const QString& folder : walkedFolders) {
        const QString canonical = canonicalFolder(folder);
        if (canonical.isEmpty() || walked.contains(canonical))
            continue;
        walked.insert(canonical);
        const qint64 id = folderId(canonical, false);
        if (id < 0)
            continue;
        code = pruneFolder(statements, id, present.value(canonical), [&](const QString& name) {
            return listedType(name) && !namesIn(canonical).contains(name);
        });
        if (code != SQLITE_OK)
            break;
    }
    const QString root = canonicalFolder(walkedFolders.first());
    if (code == SQLITE_OK && !root.isEmpty()) {
        code = pruneGoneFolders(statements, root, walked);
        idOf.clear();
    }
    if (code == SQLITE_OK)
        code = transaction.commit();
    if (code != SQLITE_OK)
        failed(code, true);
}

void ReadingCache::pruneGoneRoots()
{
    // A folder analysed before is gone when the folder above it is there on the same device:
    // one whose disk or share is not mounted now is not (the folder above is missing, or
    // is the mount point, on another device).
    QStringList gone;
    {
        sqlite::Statement list(db, "SELECT path, device FROM roots");
        int code = list.ok() ? SQLITE_OK : list.code();
        while (list.ok() && (code = list.step()) == SQLITE_ROW) {
            const QString root = list.name(0);
            struct stat info;
            if (roots.contains(root) || root == QLatin1String("/") ||
                ::stat(fsname::encode(root).constData(), &info) == 0 || errno != ENOENT)
                continue;
            if (::stat(fsname::encode(folderOf(root)).constData(), &info) == 0 &&
                S_ISDIR(info.st_mode) && qint64(info.st_dev) == list.int64(1))
                gone.append(root);
        }
        if (code != SQLITE_DONE) {
            failed(code, false);
            return;
        }
    }
    if (gone.isEmpty())
        return;
    PruneStatements statements(db);
    sqlite::Statement dropRoot(db, "DELETE FROM roots WHERE path = ?1");
    sqlite::Transaction transaction(db);
    int code = !statements.ok() || !dropRoot.ok() ? sqlite::lastError(db) : transaction.code();
    for (const QString& root : gone) {
        if (code != SQLITE_OK)
            break;
        code = pruneGoneFolders(statements, root, {});
        const qint64 id = code == SQLITE_OK ? folderId(root, false) : -1;
        if (id >= 0 && (code = runWithId(statements.dropFolder, id)) == SQLITE_OK)
            code = runWithId(statements.dropFiles, id);
        if (code == SQLITE_OK) {
            sqlite::Use use(dropRoot);
            use->bindName(1, root);
            code = use->step();
            if (code == SQLITE_DONE)
                code = SQLITE_OK;
        }
    }
    idOf.clear();
    earlierRead = false;
    if (code == SQLITE_OK)
        code = transaction.commit();
    if (code != SQLITE_OK)
        failed(code, true);
}
