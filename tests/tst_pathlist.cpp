// SPDX-License-Identifier: GPL-3.0-or-later
// The compact path list gives back every path exactly, and the cache's folder runs over it
// group only neighbouring files of one folder.

#include "core/base/fsname.h"
#include "core/base/pathlist.h"
#include "core/cache/filestamp.h"

#include <QtTest>

class TestPathList : public QObject
{
    Q_OBJECT

private slots:
    void pathsAndFolderRuns_data();
    void pathsAndFolderRuns();
};

void TestPathList::pathsAndFolderRuns_data()
{
    QTest::addColumn<QStringList>("paths");
    // Each run as "folder:name,name", names as the file system's bytes read as Latin-1.
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("one folder") << QStringList{"/p/a.jpg", "/p/b.jpg"}
                                << QStringList{"/p:a.jpg,b.jpg"};
    QTest::newRow("folder met again later") << QStringList{"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"}
                                            << QStringList{"/p:a.jpg", "/q:b.jpg", "/p:c.jpg"};
    QTest::newRow("same name in two folders")
        << QStringList{"/p/x.jpg", "/q/x.jpg"} << QStringList{"/p:x.jpg", "/q:x.jpg"};
    QTest::newRow("folder named like a file beside it")
        << QStringList{"/p/a.jpg", "/p/a.jpg/b.jpg", "/p/c.jpg"}
        << QStringList{"/p:a.jpg", "/p/a.jpg:b.jpg", "/p:c.jpg"};
    QTest::newRow("root and bare name")
        << QStringList{"/x.jpg", "y.jpg", "z.jpg"} << QStringList{"/:x.jpg", "/:y.jpg,z.jpg"};
    QTest::newRow("bytes that are not UTF-8")
        << QStringList{fsname::decode("/p\xfe/\xff.jpg"), fsname::decode("/p\xfe/\xc3\xa9.jpg")}
        << QStringList{fsname::decode("/p\xfe") + QString::fromLatin1(":\xff.jpg,\xc3\xa9.jpg")};
    QTest::newRow("empty name and empty list entry")
        << QStringList{"/p/", "/p/a.jpg", ""} << QStringList{"/p:,a.jpg", "/:"};
}

void TestPathList::pathsAndFolderRuns()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, runs);
    const PathList list(paths);
    QCOMPARE(list.size(), paths.size());
    QCOMPARE(list.toList(), paths);
    QStringList walked;
    for (const QString& path : list)
        walked << path;
    QCOMPARE(walked, paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const qsizetype cut = paths[i].lastIndexOf(QLatin1Char('/')) + 1;
        QCOMPARE(list.folderPart(i), paths[i].left(cut));
        QCOMPARE(list.name(i).toString(), paths[i].mid(cut));
    }
    // A copy shares the paths and outlives the original.
    PathList copy;
    {
        const PathList original(paths);
        copy = original;
    }
    QCOMPARE(copy.toList(), paths);
    // Built from a list it empties: each path taken before its string is dropped.
    QStringList consumed = paths;
    const PathList taken(std::move(consumed));
    QCOMPARE(taken.toList(), paths);

    QStringList found;
    for (const FolderRun& run : folderRuns(list, 0, int(list.size()))) {
        QStringList names;
        for (const QByteArray& name : run.names)
            names << QString::fromLatin1(name);
        found << run.folder + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    QCOMPARE(found, runs);
}

QTEST_GUILESS_MAIN(TestPathList)
#include "tst_pathlist.moc"
