// SPDX-License-Identifier: GPL-3.0-or-later
// The reading cache after a library moved, was copied or mounted again with other inode
// numbers; and a cache of the layout before still opens with its entries.
#include "core/cache/readingcache.h"
#include "testpictures.h"

#include <QtTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace testpictures;

namespace {

const QStringList kPictures{"f1.jpg", "sub/f2.jpg", "sub/f3.jpg"};

// Sets a file's modification time to the given nanoseconds since the epoch.
bool setTime(const QString& path, qint64 ns)
{
    const timespec times[2] = {{time_t(ns / 1000000000), long(ns % 1000000000)},
                               {time_t(ns / 1000000000), long(ns % 1000000000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

qint64 timeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0
               ? qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec
               : -1;
}

// The pictures and a TIFF that the second run does not list, a minute old to the
// nanosecond.
bool writeTree(const QString& root)
{
    const qint64 then = (qint64(time(nullptr)) - 60) * 1000000000 + 123456789;
    if (!QDir().mkpath(root + "/sub"))
        return false;
    for (const QString& name : kPictures + QStringList{"x.tif"}) {
        if (!writeBytes(root + '/' + name, name.toUtf8().repeated(50)) ||
            !setTime(root + '/' + name, then))
            return false;
    }
    return true;
}

// Writes each file anew under its name, as a mount that numbers inodes anew shows it.
bool renumber(const QString& root)
{
    for (const QString& name : kPictures) {
        const QString path = root + '/' + name;
        const qint64 was = timeOf(path);
        if (!QFile::copy(path, path + ".new") || !setTime(path + ".new", was) ||
            ::rename(QFile::encodeName(path + ".new").constData(),
                     QFile::encodeName(path).constData()) != 0)
            return false;
    }
    return true;
}

// One run over root's files through the cache: which were hits ('1') and which misses
// ('0'); a miss is "read" as an ISO of 100 + its index, a hit must bring that back.
QString cachedRun(const QString& cachePath, const QString& root, const QStringList& names,
                  bool stableInodes)
{
    std::unique_ptr<ReadingCache> cache = ReadingCache::open(cachePath, nullptr);
    if (!cache)
        return "no cache";
    cache->setRoots({root});
    cache->setStableInodes([stableInodes](const QString&) { return stableInodes; });
    QStringList files;
    for (const QString& name : names)
        files << root + '/' + name;
    ReadingCache::Batch batch;
    cache->lookUp(files, 0, int(files.size()), &batch, [] { return false; });
    QString hits;
    for (int i = 0; i < files.size(); ++i) {
        PictureReading& reading = batch.readings[size_t(i)];
        const bool hit = batch.hits[size_t(i)];
        if (hit && reading.values.iso != float(100 + kPictures.indexOf(names[i])))
            return "wrong reading for " + names[i];
        reading.outcome = PictureOutcome::Counted;
        reading.values.iso = float(100 + kPictures.indexOf(names[i]));
        hits += hit ? '1' : '0';
    }
    cache->store(files, 0, batch);
    cache->finish(files, {root, root + "/sub"}, {"jpg"});
    return hits;
}

// The entries kept for files below folder.
qint64 entriesBelow(const QString& cachePath, const QString& folder)
{
    sqlite3* db = nullptr;
    qint64 count = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(cachePath).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            db,
            "SELECT count(*) FROM files JOIN folders ON files.folder = folders.id "
            "WHERE folders.path = ?1 OR substr(folders.path, 1, length(?1) + 1) = ?1 || '/'",
            -1, &s, nullptr) == SQLITE_OK) {
        const QByteArray path = QFile::encodeName(folder);
        sqlite3_bind_text(s, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

// The folder analysed last as the cache keeps it: the newest of its roots.
QString newestRoot(const QString& cachePath)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    QString root;
    if (sqlite3_open_v2(QFile::encodeName(cachePath).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT path FROM roots ORDER BY rowid DESC LIMIT 1", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        root = QFile::decodeName(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return root;
}

// Runs sql on the cache; false when it fails.
bool runSql(const QString& cachePath, const char* sql)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(QFile::encodeName(cachePath).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace

class TestCacheMoves : public QObject
{
    Q_OBJECT

private slots:
    void entriesFollowTheirFiles_data();
    void entriesFollowTheirFiles();
    void cacheOfTheLayoutBeforeKeepsItsEntries();

private:
    QTemporaryDir dir;
    int trees = 0;
};

void TestCacheMoves::entriesFollowTheirFiles_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stableInodes");
    QTest::addColumn<QString>("hits");      // of the run after the change
    QTest::addColumn<qint64>("oldEntries"); // below the first folder, after that run
    QTest::addColumn<qint64>("newEntries"); // below the folder analysed then
    // Of a later run that trusts inode numbers: "000" where the entries kept the old ones.
    QTest::addColumn<QString>("trustedAfter");
    // The TIFF is not listed after the change: its entry goes where its folder goes.
    QTest::newRow("moved: found, moved along, the old folder pruned")
        << "move" << true << "111" << qint64(0) << qint64(4) << QString("111");
    QTest::newRow("copied: found, copied, the old entries kept")
        << "copy" << true << "111" << qint64(4) << qint64(4) << QString("111");
    QTest::newRow("copied, then the copy moved on: found")
        << "copy and move" << true << "111" << qint64(4) << qint64(4) << QString("111");
    QTest::newRow("mounted again with other inodes, network file system")
        << "renumber" << false << "111" << qint64(4) << qint64(4) << QString("111");
    QTest::newRow("other inodes on a local file system: read again")
        << "renumber" << true << "000" << qint64(4) << qint64(4) << QString("111");
    // A new mount of a share gives other inode numbers and keeps the change times: the
    // entries stand as they are, not rewritten at each mount.
    QTest::newRow("inode numbers alone differ, network file system: found, not rewritten")
        << "number entries" << false << "111" << qint64(4) << qint64(4) << QString("000");
    QTest::newRow("inode numbers alone differ on a local file system: read again")
        << "number entries" << true << "000" << qint64(4) << qint64(4) << QString("111");
    // A folder with a file that differs is not trusted, its other files neither (they may
    // be another camera's of the same names); the other folder is.
    QTest::newRow("moved, then a time changed by a nanosecond")
        << "move and touch" << true << "100" << qint64(0) << qint64(4) << QString("111");
    QTest::newRow("another tree of the same names and sizes, one time the same")
        << "other tree" << true << "000" << qint64(4) << qint64(3) << QString("111");
    // The first folder gone from a file system that is there, or with its disk not mounted.
    QTest::newRow("a folder analysed before is gone: pruned")
        << "other tree, first gone" << true << "000" << qint64(0) << qint64(3) << QString("111");
    QTest::newRow("a folder analysed before is on a disk not mounted: kept")
        << "other tree, first unmounted" << true << "000" << qint64(4) << qint64(3)
        << QString("111");
}

void TestCacheMoves::entriesFollowTheirFiles()
{
    QFETCH(QString, change);
    QFETCH(bool, stableInodes);
    QFETCH(QString, hits);
    QFETCH(qint64, oldEntries);
    QFETCH(qint64, newEntries);
    QFETCH(QString, trustedAfter);
    QVERIFY(dir.isValid());
    const QString base = dir.filePath(QString::number(++trees));
    const QString first = base + "/first";
    const QString cache = base + "/cache.sqlite";
    QVERIFY(writeTree(first));
    QCOMPARE(cachedRun(cache, first, kPictures + QStringList{"x.tif"}, stableInodes), "0000");
    QString next = first;
    if (change.startsWith("move")) {
        next = base + "/moved";
        QVERIFY(QDir().rename(first, next));
    } else if (change.startsWith("copy")) {
        next = base + "/copy";
        QCOMPARE(QProcess::execute("cp", {"-a", first, next}), 0);
        if (change.endsWith("move")) {
            QCOMPARE(cachedRun(cache, next, kPictures, stableInodes), "111");
            const QString further = base + "/further";
            QVERIFY(QDir().rename(next, further));
            next = further;
        }
    } else if (change == "renumber") {
        QVERIFY(renumber(first));
    } else if (change == "number entries") {
        QVERIFY(runSql(cache, "UPDATE files SET inode = inode + 1000000"));
    } else if (change.startsWith("other tree")) {
        next = base + "/other";
        QVERIFY(writeTree(next));
        QVERIFY(setTime(next + "/f1.jpg", timeOf(next + "/f1.jpg") + 2000000000));
        QVERIFY(setTime(next + "/sub/f2.jpg", timeOf(next + "/sub/f2.jpg") + 2000000000));
        QVERIFY(setTime(next + "/sub/f3.jpg", timeOf(first + "/sub/f3.jpg")));
    }
    if (change.endsWith("unmounted"))
        QVERIFY(runSql(cache, "UPDATE roots SET device = device + 1")); // a disk mounted there
    if (change.endsWith("gone") || change.endsWith("unmounted"))
        QVERIFY(QDir().rename(first, base + "/hidden"));
    if (change.endsWith("touch"))
        QVERIFY(setTime(next + "/sub/f2.jpg", timeOf(next + "/sub/f2.jpg") + 1));
    QCOMPARE(cachedRun(cache, next, kPictures, stableInodes), hits);
    QCOMPARE(entriesBelow(cache, first), oldEntries);
    if (next != first)
        QCOMPARE(entriesBelow(cache, next), newEntries);
    // What was found elsewhere, or rewritten since, was kept with the file's own stamp: the
    // next run finds it even where inode numbers are trusted.
    QCOMPARE(cachedRun(cache, next, kPictures, true), trustedAfter);
    // A run of the folders kept last writes no roots; any other keeps its own as newest.
    QCOMPARE(newestRoot(cache), QFileInfo(next).canonicalFilePath());
}

void TestCacheMoves::cacheOfTheLayoutBeforeKeepsItsEntries()
{
    const QString root = dir.filePath("layout");
    const QString cache = dir.filePath("layout.sqlite");
    QVERIFY(writeTree(root));
    QCOMPARE(cachedRun(cache, root, kPictures, true), "000");
    // As the layout before this one left it.
    QString older = "DROP TABLE roots; PRAGMA user_version = 6;";
    for (const char* column :
         {"rating", "ratingfrom", "ratingnote", "sidecar", "screating", "scfrom", "scnote"})
        older += QString(" ALTER TABLE files DROP COLUMN %1;").arg(column);
    QVERIFY(runSql(cache, older.toUtf8().constData()));
    QCOMPARE(cachedRun(cache, root, kPictures, true), "111");
    // And it records the folders analysed again: a move is followed.
    const QString moved = dir.filePath("layout-moved");
    QVERIFY(QDir().rename(root, moved));
    QCOMPARE(cachedRun(cache, moved, kPictures, true), "111");
}

QTEST_GUILESS_MAIN(TestCacheMoves)
#include "tst_cachemoves.moc"
