// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/walk/filecollector.h"
#include "testpictures.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the file with a one-byte body and returns whether the write worked, so each call can sit
// inside QVERIFY.
bool touch(const QString& path)
{
    return testpictures::writeBytes(path, QByteArray("x"));
}

// The collected paths relative to root, in collection order.
QStringList relative(const QString& root, const QStringList& files)
{
    // Turns each absolute path into one relative to root and keeps the order, so expected lists
    // can be written as short names that do not depend on the temporary folder.
    QStringList out;
    const QDir dir(root);
    for (const QString& f : files)
        out << dir.relativeFilePath(f);
    return out;
}

// The walk described for the window, made with Qt's listing and iterator: the chosen
// folder's files, then each folder the iterator yields, matched by QFileInfo::suffix().
QStringList qtWalk(const QString& folder, const QStringList& extensions)
{
    // The reference walk that collectFiles is compared against. The lambda lists whatever folder
    // dir points at; it runs once for the chosen folder, then once for each folder the iterator
    // yields. The iterator is built without QDir::Hidden, so hidden folders are not yielded, while
    // the file listing does pass QDir::Hidden, so hidden files are kept.
    QStringList files;
    QDir dir(folder);
    QDirIterator folders(folder, QStringList(), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    auto list = [&] {
        // NoSort keeps the file system's own order, so the comparison in sameListAsQtWalk checks
        // order as well as content.
        const QFileInfoList entries =
            dir.entryInfoList(QStringList(), QDir::Files | QDir::Hidden, QDir::NoSort);
        for (const QFileInfo& entry : entries) {
            for (const QString& ext : extensions) {
                // suffix() is the text after the last dot: "x.jpg.bak" gives "bak" and is not
                // taken, while "one.JPG" matches "jpg" because the comparison ignores case.
                if (entry.suffix().compare(ext, Qt::CaseInsensitive) == 0) {
                    files << entry.absoluteFilePath();
                    // Stops at the first matching extension, so a file is added once even if
                    // several entries would match it.
                    break;
                }
            }
        }
    };
    // The chosen folder's own files go before any subfolder's files. walkOrderAndHiddenEntries
    // checks this same order.
    list();
    while (folders.hasNext()) {
        // The same QDir is pointed at each yielded folder in turn, and the lambda reads dir by
        // reference.
        dir.setPath(folders.next());
        list();
    }
    return files;
}

} // namespace

// Each slot builds its own tree in a QTemporaryDir, which is removed when the slot returns.
class TestFileCollector : public QObject
{
    Q_OBJECT

private slots:
    void extensions_data();
    void extensions();
    void suffixMatching_data();
    void suffixMatching();
    void walkOrderAndHiddenEntries();
    void pathsAreAbsolute();
    void linkedFolderIsListedNotDescended();
    void sameListAsQtWalk_data();
    void sameListAsQtWalk();
    void fileReachedThroughLinksListedOnce_data();
    void fileReachedThroughLinksListedOnce();
    void stoppedWalkKeepsWhatItFound_data();
    void stoppedWalkKeepsWhatItFound();
    void unreadableFoldersReported();
    void severalFoldersAndPatterns_data();
    void severalFoldersAndPatterns();
};

// The four bools choose which families pictureExtensions returns. In the "all" row, 44 = 2 + 2 +
// 36 + 4, its first entry is JPEG's and its last is HEIF's, so the families are joined in that
// order.
void TestFileCollector::extensions_data()
{
    QTest::addColumn<bool>("jpeg");
    QTest::addColumn<bool>("tiff");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<bool>("heif");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("none") << false << false << false << false << 0 << QString() << QString();
    QTest::newRow("jpeg") << true << false << false << false << 2 << "jpg"
                          << "jpeg";
    QTest::newRow("tiff") << false << true << false << false << 2 << "tif"
                          << "tiff";
    // CR3 comes after the older RAW formats, whose order stays.
    QTest::newRow("raw") << false << false << true << false << 36 << "3rf"
                         << "cr3";
    QTest::newRow("heif") << false << false << false << true << 4 << "heic"
                          << "avif";
    QTest::newRow("all") << true << true << true << true << 44 << "jpg"
                         << "avif";
}

// removeDuplicates returns how many entries it dropped, so 0 means no duplicates. Every entry is
// lower case, so upper-case names such as "IMG_0001.JPG" are only taken if the walk compares
// without case, which suffixMatching checks.
void TestFileCollector::extensions()
{
    QFETCH(bool, jpeg);
    QFETCH(bool, tiff);
    QFETCH(bool, raw);
    QFETCH(bool, heif);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QStringList list = pictureExtensions(jpeg, tiff, raw, heif);
    QCOMPARE(list.size(), count);
    // value(0) gives an empty QString on an empty list, which matches the "none" row without
    // indexing out of range. The next line guards last() the same way.
    QCOMPARE(list.value(0), first);
    QCOMPARE(list.isEmpty() ? QString() : list.last(), last);
    QCOMPARE(list.removeDuplicates(), 0);
    for (const QString& ext : list)
        QCOMPARE(ext, ext.toLower());
}

// Each name is made alone in an empty folder. "taken" says whether it is listed when JPEG and RAW
// are chosen and TIFF is not.
void TestFileCollector::suffixMatching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("IMG_0001.JPG") << "IMG_0001.JPG" << true;
    QTest::newRow("img.Jpeg") << "img.Jpeg" << true;
    // Not taken because the TIFF family is off in the call below.
    QTest::newRow("a.tif") << "a.tif" << false;
    QTest::newRow("photo.jpg.bak") << "photo.jpg.bak" << false;
    QTest::newRow("README") << "README" << false;
    QTest::newRow("x.NEF") << "x.NEF" << true;
    QTest::newRow("x.dng") << "x.dng" << true;
    // Hidden file names are listed; only hidden folders are skipped, as walkOrderAndHiddenEntries
    // shows.
    QTest::newRow("hidden .a.jpg") << ".a.jpg" << true;
    QTest::newRow("hidden .jpg") << ".jpg" << true; // QFileInfo gives it the suffix jpg
}

void TestFileCollector::suffixMatching()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(touch(dir.filePath(name)));
    const QStringList files = collectFiles(dir.path(), pictureExtensions(true, false, true));
    QCOMPARE(files.size(), taken ? 1 : 0);
}

// The tree holds a hidden folder at the top, a hidden folder nested in a visible one, a hidden
// file in a visible folder, and a folder named like a picture. Only the four visible files are
// expected.
void TestFileCollector::walkOrderAndHiddenEntries()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir(root).mkpath("sub/deeper"));
    QVERIFY(QDir(root).mkpath(".hidden/inner"));
    QVERIFY(QDir(root).mkpath("sub/.secret"));
    QVERIFY(touch(root + "/top.jpg"));
    QVERIFY(touch(root + "/sub/a.jpg"));
    QVERIFY(touch(root + "/sub/deeper/b.JPG"));
    QVERIFY(touch(root + "/sub/.shown.jpg"));
    QVERIFY(touch(root + "/.hidden/never.jpg"));
    QVERIFY(touch(root + "/.hidden/inner/never.jpg"));
    QVERIFY(touch(root + "/sub/.secret/never.jpg"));
    // The folder's suffix is "jpg", but only files are collected.
    QVERIFY(QDir(root).mkpath("folder.jpg")); // a folder is never a picture

    const QStringList files =
        relative(root, collectFiles(root, pictureExtensions(true, false, false)));
    // The chosen folder's files come first; no hidden folder is entered.
    QCOMPARE(files.value(0), QStringLiteral("top.jpg"));
    // Compared as a set because the order among subfolders is not fixed, apart from the checks on
    // either side.
    QCOMPARE(QSet<QString>(files.begin(), files.end()),
             (QSet<QString>{"top.jpg", "sub/a.jpg", "sub/deeper/b.JPG", "sub/.shown.jpg"}));
    // The size check catches a file listed twice, which the set comparison would hide.
    QCOMPARE(files.size(), 4);
    // A folder's files come before those of its subfolders.
    QVERIFY(files.indexOf("sub/a.jpg") < files.indexOf("sub/deeper/b.JPG"));
}

void TestFileCollector::pathsAreAbsolute()
{
    QTemporaryDir dir;
    QVERIFY(touch(dir.filePath("a.jpg")));
    const QString previous = QDir::currentPath();
    // Makes "." resolve to the temporary folder. The next lines restore the old directory before
    // any QCOMPARE, because a failing compare returns from the slot and would otherwise leave it
    // changed.
    QVERIFY(QDir::setCurrent(dir.path()));
    const QStringList files = collectFiles(".", pictureExtensions(true, false, false));
    QDir::setCurrent(previous);
    QCOMPARE(files.size(), 1);
    QVERIFY(QFileInfo(files[0]).isAbsolute());
    // canonicalFilePath resolves links on both sides, so the check still holds if the temporary
    // path itself passes through a link.
    QCOMPARE(QFileInfo(files[0]).canonicalFilePath(),
             QFileInfo(dir.filePath("a.jpg")).canonicalFilePath());
}

// Only link/shallow.jpg is expected. The linked folder's own files are listed under the link's
// path, but its subfolder "deep" is not entered.
void TestFileCollector::linkedFolderIsListedNotDescended()
{
    QTemporaryDir outside, dir;
    QVERIFY(QDir(outside.path()).mkpath("deep"));
    QVERIFY(touch(outside.filePath("shallow.jpg")));
    QVERIFY(touch(outside.filePath("deep/deep.jpg")));
    QVERIFY(QFile::link(outside.path(), dir.filePath("link")));
    const QStringList files =
        relative(dir.path(), collectFiles(dir.path(), pictureExtensions(true, false, false)));
    QCOMPARE(files, QStringList{"link/shallow.jpg"});
}

// Five spellings of the same folder times 1, 2 and 8 threads gives 15 rows. "%1" is replaced by
// the temporary path; "./rel" is handled separately below.
void TestFileCollector::sameListAsQtWalk_data()
{
    QTest::addColumn<QString>("spelling"); // how the folder is written, %1 = its path
    QTest::addColumn<int>("jobs");         // threads reading folders
    for (int jobs : {1, 2, 8}) {
        QTest::addRow("absolute, %d threads", jobs) << "%1" << jobs;
        QTest::addRow("trailing slash, %d threads", jobs) << "%1/" << jobs;
        QTest::addRow("doubled slash, %d threads", jobs) << "%1//" << jobs;
        // Names the root by going into "tree" and back out again.
        QTest::addRow("dot-dot, %d threads", jobs) << "%1/tree/.." << jobs;
        QTest::addRow("relative, %d threads", jobs) << "./rel" << jobs;
    }
}

void TestFileCollector::sameListAsQtWalk()
{
    // The one-pass walk must give exactly Qt's list, in Qt's order, on any number of threads.
    QFETCH(QString, spelling);
    QFETCH(int, jobs);
    QTemporaryDir dir, outside;
    const QString root = dir.path();
    QDir top(root);
    QVERIFY(top.mkpath("tree/a/b/c"));
    QVERIFY(top.mkpath("tree/.hidden/d"));
    // A folder with a non-ASCII name that ends in ".jpg"; as a folder, it is never collected.
    QVERIFY(top.mkpath(QString::fromUtf8("tree/Фото 2024/x.jpg")));
    QVERIFY(QDir(outside.path()).mkpath("in/deeper"));
    // Nine names are written into five places. Four of the places are visible, and six names match
    // once TIFF is chosen (a.tif and b.NeF included), which gives 24 expected files. Copies under
    // tree/.hidden are never expected.
    for (const char* name : {"one.JPG", "two.jpeg", ".dot.jpg", "no-suffix", "a.tif", "b.NeF",
                             "c.txt", "x.jpg.bak", "space name.jpg"}) {
        for (const char* sub : {"", "tree/", "tree/a/", "tree/a/b/c/", "tree/.hidden/"})
            QVERIFY(touch(root + '/' + sub + name));
    }
    for (int i = 0; i < 40; ++i)
        QVERIFY(touch(root + QStringLiteral("/tree/a/b/p%1.jpg").arg(i)));
    QVERIFY(touch(root + QString::fromUtf8("/tree/Фото 2024/снимок.JPG")));
    // Enough folders, at several depths, for every thread to read some.
    for (int i = 0; i < 30; ++i) {
        const QString sub = QStringLiteral("/tree/many/f%1/g%2").arg(i).arg(i % 4);
        QVERIFY(top.mkpath(root + sub));
        QVERIFY(touch(root + sub + QStringLiteral("/deep%1.jpg").arg(i)));
        QVERIFY(touch(root + QStringLiteral("/tree/many/f%1/Shallow%1.jpg").arg(i)));
    }
    QVERIFY(touch(outside.filePath("in/linked.jpg")));
    QVERIFY(touch(outside.filePath("in/deeper/never.jpg")));
    // A linked folder, a link to a file that is also reached directly, a dangling link, and a FIFO
    // named like a picture. The expected list takes whatever the Qt walk makes of each one, so
    // collectFiles has to agree with it.
    QVERIFY(QFile::link(outside.filePath("in"), root + "/tree/a/link-to-folder"));
    QVERIFY(QFile::link(root + "/one.JPG", root + "/tree/link-to-file.jpg"));
    QVERIFY(QFile::link(root + "/missing.jpg", root + "/tree/dangling.jpg"));
    QVERIFY(::mkfifo(QFile::encodeName(root + "/tree/y.jpg").constData(), 0600) == 0);

    // The "./rel" spelling is the root's path relative to the current directory, with "./" in
    // front.
    const QString folder =
        spelling == "./rel"
            ? QStringLiteral("./") + QDir(QDir::currentPath()).relativeFilePath(root)
            : spelling.arg(root);
    const QStringList extensions = pictureExtensions(true, true, true);
    QStringList expected = qtWalk(folder, extensions);
    // The one file reached twice, through a link, is listed once, at its first place.
    QVERIFY(expected.removeOne(QDir::cleanPath(QDir(folder).absolutePath()) +
                               "/tree/link-to-file.jpg"));
    // Compared as ordered lists, so the thread count must not change the order.
    QCOMPARE(collectFiles(folder, extensions, jobs), expected);
    // Guards against a tree that, through some setup problem, lists almost nothing.
    QVERIFY(expected.size() > 120);
    QVERIFY(expected.contains(root + "/tree/a/link-to-folder/linked.jpg"));
}

// The macro's main() runs every private slot. It only needs the class declaration, so slots
// defined further down still run.
QTEST_GUILESS_MAIN(TestFileCollector)
void TestFileCollector::fileReachedThroughLinksListedOnce_data()
{
    // Relative to the tree: the links to make (link, target), and the names listed.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("listed");
    // The root's own files come before its folder "real", so the link is met first and
    // real/pic.jpg, the same file, is dropped.
    QTest::newRow("linked file") << QStringList{"b-link.jpg", "real/pic.jpg"}
                                 << QStringList{"b-link.jpg"};
    // The expectation needs a-dir/pic.jpg to be reached before real/pic.jpg.
    QTest::newRow("linked folder") << QStringList{"a-dir", "real"} << QStringList{"a-dir/pic.jpg"};
    QTest::newRow("file and folder links")
        << QStringList{"a-dir", "real", "b-link.jpg", "real/pic.jpg"}
        << QStringList{"b-link.jpg"}; // the folder's own files come before its subfolders
    // Both names stay listed, so a hard link is not treated as the same file as its other name.
    QTest::newRow("hard link stays")
        << QStringList{"hard.jpg", "=real/pic.jpg"} << QStringList{"hard.jpg", "real/pic.jpg"};
}

void TestFileCollector::fileReachedThroughLinksListedOnce()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("real"));
    QVERIFY(touch(dir.filePath("real/pic.jpg")));
    // Steps through the pairs; because of i + 1 < size, an odd last entry is ignored.
    for (int i = 0; i + 1 < links.size(); i += 2) {
        const QString link = dir.filePath(links[i]);
        if (links[i + 1].startsWith('=')) {
            // POSIX link() makes the hard link and returns 0 on success.
            QVERIFY(::link(QFile::encodeName(dir.filePath(links[i + 1].mid(1))).constData(),
                           QFile::encodeName(link).constData()) == 0);
        } else {
            QVERIFY(QFile::link(dir.filePath(links[i + 1]), link));
        }
    }
    QStringList expected;
    for (const QString& name : listed)
        expected << dir.filePath(name);
    QCOMPARE(collectFiles(dir.path(), {"jpg"}, 2), expected);
}

void TestFileCollector::stoppedWalkKeepsWhatItFound_data()
{
    // The number of times stop answers false before it first answers true.
    QTest::addColumn<int>("foldersBeforeStop");
    QTest::addColumn<int>("files");
    // With 0, the first question stops the walk and nothing is listed; with 1, the root is read
    // and its two files are listed; with 1000, the walk never stops and all 8 files are listed.
    QTest::newRow("before the root") << 0 << 0;
    QTest::newRow("after the root") << 1 << 2;
    QTest::newRow("never") << 1000 << 8;
}

void TestFileCollector::stoppedWalkKeepsWhatItFound()
{
    QFETCH(int, foldersBeforeStop);
    QFETCH(int, files);
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "s1/c.jpg", "s1/d.jpg", "s2/e.jpg", "s2/f.jpg",
                             "s2/t/g.jpg", "s2/t/h.jpg"}) {
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath()));
        QVERIFY(testpictures::writeBytes(dir.filePath(name), "x"));
    }
    QAtomicInt found;
    int asked = 0;
    WalkWatch watch;
    watch.found = &found;
    // Counts every call. For foldersBeforeStop 1, the first call sees asked 0 and answers false,
    // and every later call answers true.
    watch.stop = [&] { return asked++ >= foldersBeforeStop; };
    const QStringList list = collectFiles(dir.path(), {"jpg"}, 1, nullptr, &watch);
    QCOMPARE(list.size(), files);
    // The shared counter must match what the returned list holds.
    QCOMPARE(found.loadRelaxed(), files);
}

void TestFileCollector::unreadableFoldersReported()
{
    // The permission change below does not keep root out of a folder.
    if (::geteuid() == 0)
        QSKIP("root lists every folder");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("closed/inner"));
    QVERIFY(touch(dir.filePath("open.jpg")));
    QVERIFY(touch(dir.filePath("closed/hidden.jpg")));
    // Owner write only, with no read or execute, so "closed" cannot be listed, and "inner" and
    // hidden.jpg cannot be reached.
    QVERIFY(QFile::setPermissions(dir.filePath("closed"), QFileDevice::WriteOwner));
    QStringList unlisted;
    const QStringList files = collectFiles(dir.path(), {"jpg"}, 1, &unlisted);
    // Restores access so QTemporaryDir can delete the tree. This is done before the comparisons,
    // which return early on failure.
    QFile::setPermissions(dir.filePath("closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(files, QStringList{dir.filePath("open.jpg")});
    // Only "closed" is reported; "closed/inner" is never seen by the walk.
    QCOMPARE(unlisted, QStringList{dir.filePath("closed")});
}

void TestFileCollector::severalFoldersAndPatterns_data()
{
    // Every case walks this tree, relative to a temporary folder:
    //   lib/a.jpg  lib/2019/x/edits/e.jpg  lib/2019/x/k.jpg  lib/edits/f.jpg
    //   lib/_trash/t.jpg  lib/Trash/u.jpg  lib/.hidden/h.jpg  lib/b.xmp.jpg
    //   phone/p.jpg  phone/lib-link -> lib (a linked folder: its own files, not descended)
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("patterns");
    // Subfolders come in the listing's order: only the first file's place is fixed (the
    // first chosen folder's first file by name).
    QTest::addColumn<QStringList>("listed");
    // The number of folders and of files that the patterns kept out of the walk.
    QTest::addColumn<int>("leftOutFolders");
    QTest::addColumn<int>("leftOutFiles");
    // lib's visible picture files; lib/.hidden/h.jpg is never listed.
    const QStringList all{
        "lib/a.jpg",       "lib/b.xmp.jpg",    "lib/2019/x/k.jpg", "lib/2019/x/edits/e.jpg",
        "lib/Trash/u.jpg", "lib/_trash/t.jpg", "lib/edits/f.jpg"};
    QTest::newRow("one folder, nothing left out")
        << QStringList{"lib"} << QStringList{} << all << 0 << 0;
    QTest::newRow("the same folder twice")
        << QStringList{"lib", "lib/"} << QStringList{} << all << 0 << 0;
    // lib/2019's files come first and are not listed again when lib is walked.
    QTest::newRow("a folder inside another, inner first")
        << QStringList{"lib/2019", "lib"} << QStringList{}
        << QStringList{"lib/2019/x/k.jpg", "lib/2019/x/edits/e.jpg", "lib/a.jpg",
                       "lib/b.xmp.jpg",    "lib/Trash/u.jpg",        "lib/_trash/t.jpg",
                       "lib/edits/f.jpg"}
        << 0 << 0;
    // lib-link's own files are lib/a.jpg and lib/b.xmp.jpg, which are already listed through lib,
    // so only phone/p.jpg is added.
    QTest::newRow("a linked folder's files counted once")
        << QStringList{"lib", "phone"} << QStringList{} << all + QStringList{"phone/p.jpg"} << 0
        << 0;
    // "edits" matches lib/edits and lib/2019/x/edits, so two folders are left out.
    QTest::newRow("name pattern: every folder so named")
        << QStringList{"lib"} << QStringList{"edits"}
        << QStringList{"lib/a.jpg", "lib/b.xmp.jpg", "lib/2019/x/k.jpg", "lib/Trash/u.jpg",
                       "lib/_trash/t.jpg"}
        << 2 << 0;
    // The bracket pattern matches "_trash" and "Trash", two folders; "?.xmp.*" matches b.xmp.jpg,
    // one file.
    QTest::newRow("case-sensitive, wildcards, brackets")
        << QStringList{"lib"} << QStringList{"[_T]*rash", "?.xmp.*"}
        << QStringList{"lib/a.jpg", "lib/2019/x/k.jpg", "lib/2019/x/edits/e.jpg", "lib/edits/f.jpg"}
        << 2 << 1;
    // Matching is case-sensitive, and "_trash" is not the name "trash", so nothing is left out.
    QTest::newRow("lower-case pattern leaves Trash in")
        << QStringList{"lib"} << QStringList{"trash"} << all << 0 << 0;
    QTest::newRow("path pattern: only at that place")
        << QStringList{"lib"} << QStringList{"2019/*/edits"}
        << QStringList{"lib/a.jpg",       "lib/b.xmp.jpg",    "lib/2019/x/k.jpg",
                       "lib/Trash/u.jpg", "lib/_trash/t.jpg", "lib/edits/f.jpg"}
        << 1 << 0;
    // Relative to lib, 2019/x/edits has three parts and edits has one; a star covers a single
    // part, so neither folder matches.
    QTest::newRow("path pattern: a star stays in one folder")
        << QStringList{"lib"} << QStringList{"*/edits"}
        << QStringList{"lib/a.jpg",        "lib/b.xmp.jpg",
                       "lib/2019/x/k.jpg", "lib/2019/x/edits/e.jpg",
                       "lib/Trash/u.jpg",  "lib/_trash/t.jpg",
                       "lib/edits/f.jpg"}
        << 0 << 0;
    // Drops all[2] and all[3], the two files under 2019. leftOutFolders is 1: only 2019 itself is
    // counted, not the subfolders beneath it.
    QTest::newRow("path pattern with slashes around it")
        << QStringList{"lib"} << QStringList{"/2019/"} << all.mid(0, 2) + all.mid(4) << 1 << 0;
    QTest::newRow("path pattern as the shell completes it")
        << QStringList{"lib"} << QStringList{"./2019"} << all.mid(0, 2) + all.mid(4) << 1 << 0;
    // When lib/2019 is walked, x/edits matches and is left out. When lib is walked, the same
    // folder is 2019/x/edits, which does not match, so e.jpg is still listed through lib.
    QTest::newRow("path pattern, relative to each folder")
        << QStringList{"lib/2019", "lib"} << QStringList{"x/edits"}
        << QStringList{"lib/2019/x/k.jpg",       "lib/a.jpg",       "lib/b.xmp.jpg",
                       "lib/2019/x/edits/e.jpg", "lib/Trash/u.jpg", "lib/_trash/t.jpg",
                       "lib/edits/f.jpg"}
        << 1 << 0;
    // The chosen folder itself is never tested against the patterns.
    QTest::newRow("a pattern matching a chosen folder's name does not drop it")
        << QStringList{"lib/edits"} << QStringList{"edits"} << QStringList{"lib/edits/f.jpg"} << 0
        << 0;
    // a.jpg, seen through the link, is left out as one file; b.xmp.jpg is listed under the link's
    // path.
    QTest::newRow("file pattern through a linked folder")
        << QStringList{"phone"} << QStringList{"a.jpg"}
        << QStringList{"phone/p.jpg", "phone/lib-link/b.xmp.jpg"} << 0 << 1;
}

void TestFileCollector::severalFoldersAndPatterns()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, listed);
    QFETCH(int, leftOutFolders);
    QFETCH(int, leftOutFiles);
    QTemporaryDir dir;
    for (const char* file : {"lib/a.jpg", "lib/2019/x/edits/e.jpg", "lib/2019/x/k.jpg",
                             "lib/edits/f.jpg", "lib/_trash/t.jpg", "lib/Trash/u.jpg",
                             "lib/.hidden/h.jpg", "lib/b.xmp.jpg", "phone/p.jpg"}) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
        QVERIFY(touch(dir.filePath(file)));
    }
    QVERIFY(QFile::link(dir.filePath("lib"), dir.filePath("phone/lib-link")));
    QStringList roots;
    for (const QString& folder : folders)
        roots << dir.filePath(folder);
    // Each case runs on one thread and on three; only the first file's place is checked, and the
    // rest are compared sorted.
    for (int jobs : {1, 3}) {
        const FolderWalk walk = collectFolders(roots, {"jpg"}, WalkExclusion(patterns), jobs);
        QStringList files = relative(dir.path(), walk.files);
        QCOMPARE(files.value(0), listed.first());
        files.sort();
        QStringList expected = listed;
        expected.sort();
        QCOMPARE(files, expected);
        QCOMPARE(walk.leftOutFolders, leftOutFolders);
        QCOMPARE(walk.leftOutFiles, leftOutFiles);
        // No folder in this tree is unreadable, so nothing is reported as unlisted.
        QVERIFY(walk.unlisted.isEmpty());
    }
}

#include "tst_filecollector.moc"
