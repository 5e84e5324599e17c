// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cache/readingcache.h"
#include "core/count/ifilter.h"
#include "core/count/stattable.h"
#include "core/read/fastreader.h"
#include "core/session/entryreader.h"
#include "core/session/orderedanalysis.h"
#include "core/session/readahead.h"
#include "export/htmlexporter.h"
#include "export/resultexport.h"
#include "export/tabexporter.h"
#include "slowfilter.h"
#include "testpictures.h"
#include "testsupport.h"

#include <QScopeGuard>

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>

using namespace testpictures;

namespace {

// Both exports of the tables, after the sorts the results display makes.
QByteArray exports(StatTable (&tables)[StatKindCount])
{
    TableSet set;
    for (int kind = 0; kind < StatKindCount; ++kind) {
        tables[kind].sortByValue();
        tables[kind].sortByCount();
        set[size_t(kind)] = &tables[kind];
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TABExporter tab(QString{});
    tab.sections = resultSections(set);
    tab.writeTo(&buffer);
    HTMLExporter html(QString{});
    html.sections = resultSections(set);
    html.writeTo(&buffer);
    return buffer.data();
}

// Every row of every table, in order, with all its fields.
QString dump(StatTable (&tables)[StatKindCount])
{
    QString out;
    for (int kind = 0; kind < StatKindCount; ++kind) {
        out += QStringLiteral("table %1\n").arg(kind);
        for (unsigned i = 0; i < tables[kind].rowCount(); ++i) {
            const StatRow* r = tables[kind].row(i);
            out += QStringLiteral("%1|%2|%3|%4\n")
                       .arg(r->label)
                       .arg(r->key)
                       .arg(r->count)
                       .arg(double(r->percent), 0, 'g', 9);
        }
    }
    return out;
}

// Lets every picture pass after a pause, counting the pictures it is asked about
// once `late` is set.
class LateCountingFilter : public IFilter
{
public:
    bool accepts(const PictureReading&) override
    {
        if (late.loadRelaxed())
            lateCalls.fetchAndAddRelaxed(1);
        QThread::msleep(10);
        return true;
    }
    QAtomicInt late;
    QAtomicInt lateCalls;
};

QString exposureText(float seconds)
{
    // Exact: a float is a dyadic fraction, written as numerator / 2^30.
    return QStringLiteral("%1/1073741824").arg(qint64(std::ldexp(double(seconds), 30)));
}

// Requests that wait until the test lets them go (at the latest after ten seconds), as on a
// share that stopped answering; `waiting` counts those held.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int waiting = 0;

    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        opened.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
        --waiting;
    }
    int held()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return waiting;
    }
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// The system's requests, counted per path.
struct CountedIo
{
    std::mutex mutex;
    QHash<QByteArray, int> opened;
    QHash<QByteArray, int> stamped;

    ReadAhead::Io io()
    {
        ReadAhead::Io counted = ReadAhead::systemIo();
        const auto open = counted.open;
        const auto stamp = counted.stamp;
        counted.open = [this, open](const QByteArray& path) {
            note(&opened, path);
            return open(path);
        };
        counted.stamp = [this, stamp](const QByteArray& path, FileStamp* to) {
            note(&stamped, path);
            return stamp(path, to);
        };
        return counted;
    }
    void note(QHash<QByteArray, int>* counts, const QByteArray& path)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++(*counts)[path];
    }
};

// Rows of a thread count, each without and with the reading cache.
void threadRows(std::initializer_list<int> jobCounts)
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("cached");
    for (int jobs : jobCounts) {
        QTest::addRow("%d threads", jobs) << jobs << false;
        QTest::addRow("%d threads, cached", jobs) << jobs << true;
    }
}

} // namespace

class TestOrderedAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outcomesArriveInListOrder_data();
    void outcomesArriveInListOrder();
    void stopEndsWithinTheList_data();
    void stopEndsWithinTheList();
    void tablesIdenticalForAnyThreadCount_data();
    void tablesIdenticalForAnyThreadCount();
    void interruptionWithSeveralThreads();
    void interruptionWaitsForNoWholeBatch();
    void messagesOfOtherFilesUnderThreads();
    void stopEndsSoonWithEveryReadWaiting_data();
    void stopEndsSoonWithEveryReadWaiting();
    void droppedShareEndsFilesUnreadableWithReason_data();
    void droppedShareEndsFilesUnreadableWithReason();
    void filesOfferedAheadAreRequestedOnce_data();
    void filesOfferedAheadAreRequestedOnce();
    void slowClosesKeepOffTheParsingThreads_data();
    void slowClosesKeepOffTheParsingThreads();
    void filesOfAlternatingFoldersReadFromTheirOwn_data();
    void filesOfAlternatingFoldersReadFromTheirOwn();

private:
    QTemporaryDir dir;
    QStringList files;    // pictures with ISO 100 + index, and some broken files
    QStringList labelled; // pictures whose exposure label depends on which came first
};

void TestOrderedAnalysis::initTestCase()
{
    for (int i = 0; i < 60; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        if (i % 7 == 3) {
            QVERIFY(writeBytes(path, "broken"));
        } else {
            QList<Tag> tags =
                typicalTags(i % 2 ? "Canon" : "NIKON", QStringLiteral("M%1").arg(i % 5));
            tags = withTag(tags, "Exif.Photo.ISOSpeedRatings",
                           Tag::textTag("Exif.Photo.ISOSpeedRatings", QString::number(100 + i)));
            QVERIFY(writePicture(path, i % 3 ? Format::Jpeg : Format::Tiff, tags));
        }
        files << path;
    }
    // 1.25 s and the float just below it share a microsecond but read 1.3 and 1.2: two
    // rows, each keyed by the time its label states.
    const float justBelow = std::nextafter(1.25f, 0.0f);
    for (int i = 0; i < 40; ++i) {
        const float seconds = i % 2 ? 1.25f : justBelow;
        const QString path = dir.filePath(QStringLiteral("e%1.jpg").arg(i));
        QVERIFY(
            writePicture(path, Format::Jpeg,
                         withTag(typicalTags(), "Exif.Photo.ExposureTime",
                                 Tag::textTag("Exif.Photo.ExposureTime", exposureText(seconds)))));
        labelled << path;
    }
}

void TestOrderedAnalysis::outcomesArriveInListOrder_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("reads"); // in flight apart from the threads
    for (int reads : {1, 64, 256}) {
        for (int jobs : {1, 2, 3, 8})
            QTest::addRow("%d threads, %d reads", jobs, reads) << jobs << reads;
    }
}

void TestOrderedAnalysis::outcomesArriveInListOrder()
{
    QFETCH(int, jobs);
    QFETCH(int, reads);
    QList<int> isos;
    const bool complete = analyseInOrder(
        files, {}, jobs, [] { return false; },
        [&](PictureOutcome outcome, const PictureValues& values) {
            isos << (outcome == PictureOutcome::Counted ? int(values.iso) : -1);
        },
        nullptr, reads);
    QVERIFY(complete);
    QCOMPARE(isos.size(), files.size());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(isos[i], i % 7 == 3 ? -1 : 100 + i);
}

void TestOrderedAnalysis::stopEndsWithinTheList_data()
{
    outcomesArriveInListOrder_data();
}

void TestOrderedAnalysis::stopEndsWithinTheList()
{
    QFETCH(int, jobs);
    QFETCH(int, reads);
    int handed = 0;
    const bool complete = analyseInOrder(
        files, {}, jobs, [&handed] { return handed == 5; },
        [&](PictureOutcome, const PictureValues&) { ++handed; }, nullptr, reads);
    QVERIFY(!complete);
    QCOMPARE(handed, 5);
}

void TestOrderedAnalysis::tablesIdenticalForAnyThreadCount_data()
{
    outcomesArriveInListOrder_data();
}

void TestOrderedAnalysis::tablesIdenticalForAnyThreadCount()
{
    QFETCH(int, jobs);
    QFETCH(int, reads);
    const QStringList all = files + labelled;
    QString dumps[2];
    QByteArray exported[2];
    for (int pass = 0; pass < 2; ++pass) {
        StatTable tables[StatKindCount];
        QAtomicInt counter;
        EntryReader reader;
        reader.setJobs(pass == 0 ? 1 : jobs);
        reader.setReads(pass == 0 ? 1 : reads);
        reader.setFiles(&counter, all);
        for (int kind = 0; kind < StatKindCount; ++kind)
            reader.setTable(StatKind(kind), &tables[kind]);
        QVERIFY(reader.read([] { return false; }));
        QCOMPARE(counter.loadRelaxed(), all.size());
        dumps[pass] = dump(tables);
        exported[pass] = exports(tables);
    }
    QCOMPARE(dumps[1], dumps[0]);
    QCOMPARE(exported[1], exported[0]);
    QVERIFY(exported[0].contains("<tr><td><b>1.2</b></td>"));
    QVERIFY(dumps[0].contains(QStringLiteral("\n1.2|1200000|20|")));
    QVERIFY(dumps[0].contains(QStringLiteral("\n1.3|1300000|20|")));
}

void TestOrderedAnalysis::interruptionWithSeveralThreads()
{
    const QStringList many(5000, files[0]);
    StatTable iso;
    QAtomicInt counter;
    EntryReader reader;
    SlowFilter slow;
    reader.setJobs(8);
    reader.addFilter(&slow);
    reader.setFiles(&counter, many);
    reader.setTable(Iso, &iso);
    BackgroundRead running(reader);
    QTRY_VERIFY(counter.loadRelaxed() > 10);
    running.stop();
    QVERIFY(running.wait(10000));
    const int done = counter.loadRelaxed();
    QVERIFY(done < many.size());
    QCOMPARE(iso.total(), done);
}

void TestOrderedAnalysis::interruptionWaitsForNoWholeBatch()
{
    // Threads read batches of files; a stop must not wait until every thread has read
    // its batch to the end, only for the file each is reading.
    const int jobs = 4;
    const QStringList many(2000, files[0]);
    StatTable iso;
    QAtomicInt counter;
    EntryReader reader;
    LateCountingFilter filter;
    reader.setJobs(jobs);
    reader.addFilter(&filter);
    reader.setFiles(&counter, many);
    reader.setTable(Iso, &iso);
    BackgroundRead running(reader);
    QTRY_VERIFY(counter.loadRelaxed() > 40);
    filter.late.storeRelaxed(1);
    running.stop();
    QVERIFY(running.wait(10000));
    // At most the file in hand and one more per thread, before each sees the stop.
    QVERIFY2(filter.lateCalls.loadRelaxed() <= 2 * jobs,
             qPrintable(QString::number(filter.lateCalls.loadRelaxed())));
    QCOMPARE(iso.total(), counter.loadRelaxed());
}

void TestOrderedAnalysis::messagesOfOtherFilesUnderThreads()
{
    // The library's messages are the subject: the fast reader would take these files.
    fastread::setEnabled(false);
    const auto restore = qScopeGuard([] { fastread::setEnabled(true); });
    // Damaged XMP packets among clean ones that each bring a namespace of their own: the
    // library's XMP parser shares its state between threads.
    QTemporaryDir xmpDir;
    QStringList xmpFiles;
    QVERIFY(writeXmpNamespacePictures(xmpDir.path(), &xmpFiles));
    const auto messagesOf = [&xmpFiles](int jobs) {
        QStringList said;
        analyseInOrder(
            xmpFiles, {}, jobs, [] { return false; },
            [&said](PictureOutcome, const PictureValues& values) {
                said << values.messages.join(QLatin1Char('|'));
            });
        return said;
    };
    const QStringList alone = messagesOf(1);
    QCOMPARE(alone.size(), xmpFiles.size());
    for (int i = 0; i < xmpFiles.size(); ++i) // the damaged packets alone draw messages
        QVERIFY2(alone[i].isEmpty() == (i % 5 != 2 && i % 5 != 3),
                 qPrintable(QString::number(i) + alone[i]));
    // Before each picture was read alone, a few dozen files a run drew another's namespace.
    for (int jobs : {4, 4, 4, 1}) {
        const QStringList again = messagesOf(jobs);
        for (int i = 0; i < xmpFiles.size(); ++i)
            QVERIFY2(again[i] == alone[i], qPrintable(QStringLiteral("%1 with %2 jobs: \"%3\"")
                                                          .arg(xmpFiles[i])
                                                          .arg(jobs)
                                                          .arg(again[i])));
    }
}

void TestOrderedAnalysis::stopEndsSoonWithEveryReadWaiting_data()
{
    threadRows({1, 4});
}

void TestOrderedAnalysis::stopEndsSoonWithEveryReadWaiting()
{
    QFETCH(int, jobs);
    QFETCH(bool, cached);
    const auto gate = std::make_shared<Gate>();
    const auto release = qScopeGuard([gate] { gate->release(); });
    ReadAhead::Io io = ReadAhead::systemIo();
    const auto open = io.open;
    io.open = [gate, open](const QByteArray& path) {
        gate->pass();
        return open(path);
    };
    io.stamp = [gate](const QByteArray&, FileStamp*) {
        gate->pass();
        return false;
    };
    QTemporaryDir cacheDir;
    std::unique_ptr<ReadingCache> cache;
    if (cached)
        QVERIFY(cache = ReadingCache::open(cacheDir.filePath("cache.sqlite"), nullptr));
    QStringList many;
    for (int i = 0; i < 600; ++i)
        many << dir.filePath(QStringLiteral("waiting%1.jpg").arg(i));
    auto ahead = std::make_unique<ReadAhead>(256, io);
    ahead->offer(many, cached); // as the walk does: every thread is soon held
    QElapsedTimer sinceStop;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const bool complete = analyseInOrder(
        many, {}, jobs,
        [&] {
            if (!sinceStop.isValid() && (gate->held() == 256 || sinceStart.elapsed() > 5000))
                sinceStop.start();
            return sinceStop.isValid();
        },
        [](PictureOutcome, const PictureValues&) {}, cache.get(), 256, nullptr, ahead.get());
    ahead.reset();
    const qint64 took = sinceStop.elapsed();
    QVERIFY(!complete);
    QCOMPARE(gate->held(), 256);
    QVERIFY2(took < 500, qPrintable(QString::number(took)));
}

void TestOrderedAnalysis::droppedShareEndsFilesUnreadableWithReason_data()
{
    QTest::addColumn<int>("state"); // what became of every third file
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    const auto failed = [](int error) {
        return "Could not read the file: " + qt_error_string(error);
    };
    QTest::newRow("read: EIO") << int(picturefile::Picture::Unread) << EIO << failed(EIO);
    QTest::newRow("read: timeout")
        << int(picturefile::Picture::Unread) << ETIMEDOUT << failed(ETIMEDOUT);
    QTest::newRow("open: ENOTCONN")
        << int(picturefile::Picture::Unopened) << ENOTCONN << failed(ENOTCONN);
    QTest::newRow("open: EIO") << int(picturefile::Picture::Unopened) << EIO << failed(EIO);
    // A file gone since the walk is no failure worth a line.
    QTest::newRow("open: gone") << int(picturefile::Picture::Unopened) << ENOENT << QString();
}

void TestOrderedAnalysis::droppedShareEndsFilesUnreadableWithReason()
{
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(QString, message);
    QStringList failing;
    for (int i = 0; i < files.size(); i += 3)
        failing << files[i];
    ReadAhead::Io io = ReadAhead::systemIo();
    const auto open = io.open;
    io.open = [&](const QByteArray& path) {
        std::unique_ptr<picturefile::Picture> picture = open(path);
        if (failing.contains(QString::fromUtf8(path))) {
            picture->state = picturefile::Picture::State(state);
            picture->error = error;
        }
        return picture;
    };
    ReadAhead ahead(64, io);
    int index = 0;
    QVERIFY(analyseInOrder(
        files, {}, 2, [] { return false; },
        [&](PictureOutcome outcome, const PictureValues& values) {
            const int i = index++;
            if (i % 3 == 0) {
                QCOMPARE(outcome, PictureOutcome::Unreadable);
                QCOMPARE(values.messages.join('|'), message);
            } else {
                QCOMPARE(outcome,
                         i % 7 == 3 ? PictureOutcome::Unreadable : PictureOutcome::Counted);
            }
        },
        nullptr, 64, nullptr, &ahead));
    QCOMPARE(index, files.size());
}

void TestOrderedAnalysis::filesOfferedAheadAreRequestedOnce_data()
{
    threadRows({1, 3});
}

void TestOrderedAnalysis::filesOfferedAheadAreRequestedOnce()
{
    QFETCH(int, jobs);
    QFETCH(bool, cached);
    QTemporaryDir cacheDir;
    std::unique_ptr<ReadingCache> cache;
    if (cached)
        QVERIFY(cache = ReadingCache::open(cacheDir.filePath("cache.sqlite"), nullptr));
    CountedIo counted;
    QList<int> isos;
    {
        ReadAhead ahead(16, counted.io());
        // As the walk hands them over, a folder at a time.
        ahead.offer(files.mid(0, 25), cached);
        ahead.offer(files.mid(25), cached);
        QVERIFY(analyseInOrder(
            files, {}, jobs, [] { return false; },
            [&](PictureOutcome outcome, const PictureValues& values) {
                isos << (outcome == PictureOutcome::Counted ? int(values.iso) : -1);
            },
            cache.get(), 16, nullptr, &ahead));
    }
    QCOMPARE(isos.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(isos[i], i % 7 == 3 ? -1 : 100 + i);
        const QByteArray path = files[i].toUtf8();
        QCOMPARE(counted.opened.value(path), 1);
        QCOMPARE(counted.stamped.value(path), cached ? 1 : 0);
    }
}

void TestOrderedAnalysis::slowClosesKeepOffTheParsingThreads_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("cached");
    QTest::newRow("1 thread") << 1 << false;
    QTest::newRow("1 thread, cached") << 1 << true;
    QTest::newRow("3 threads") << 3 << false;
}

void TestOrderedAnalysis::slowClosesKeepOffTheParsingThreads()
{
    QFETCH(int, jobs);
    QFETCH(bool, cached);
    QTemporaryDir cacheDir;
    std::unique_ptr<ReadingCache> cache;
    if (cached)
        QVERIFY(cache = ReadingCache::open(cacheDir.filePath("cache.sqlite"), nullptr));
    // A close that waits for the network, as on a share.
    static constexpr int kCloseMs = 50;
    const auto closed = std::make_shared<std::atomic<int>>(0);
    ReadAhead::Io io = ReadAhead::systemIo();
    io.close = [closed](std::unique_ptr<picturefile::Picture> picture) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kCloseMs));
        picture.reset();
        ++*closed;
    };
    QElapsedTimer took;
    took.start();
    {
        ReadAhead ahead(64, io);
        QVERIFY(analyseInOrder(
            files, {}, jobs, [] { return false; }, [](PictureOutcome, const PictureValues&) {},
            cache.get(), 64, nullptr, &ahead));
    }
    const qint64 elapsed = took.elapsed();
    QVERIFY2(elapsed < files.size() * kCloseMs / jobs / 2, qPrintable(QString::number(elapsed)));
    // Every file opened is closed once, those left at the end too.
    QTRY_COMPARE(closed->load(), files.size());
}

void TestOrderedAnalysis::filesOfAlternatingFoldersReadFromTheirOwn_data()
{
    outcomesArriveInListOrder_data();
}

// Files open by name in their folder, held open while the next files are in it: a list
// that alternates between folders holding the same names, relative paths and a bare name
// (the working folder) must each be read from its own folder, and a file of a missing
// folder is not read from the folder held before.
void TestOrderedAnalysis::filesOfAlternatingFoldersReadFromTheirOwn()
{
    QFETCH(int, jobs);
    QFETCH(int, reads);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("b")));
    const QString was = QDir::currentPath();
    const auto back = qScopeGuard([&was] { QDir::setCurrent(was); });
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("a"))));
    QStringList list;
    QList<int> expected; // the ISO, -1 for a file that could not be read
    for (int i = 0; i < 20; ++i) {
        for (const int folder : {0, 1}) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            const int iso = 100 * (folder + 1) + i;
            QVERIFY(writePicture(
                root.filePath(folder ? "b/" + name : "a/" + name), Format::Jpeg,
                withTag(typicalTags(), "Exif.Photo.ISOSpeedRatings",
                        Tag::textTag("Exif.Photo.ISOSpeedRatings", QString::number(iso)))));
            // Absolute, relative to the working folder ("../b/"), and bare, in turn.
            const QString relative = folder ? "../b/" + name : name;
            list << (i % 3 == 0   ? root.filePath(folder ? "b/" + name : "a/" + name)
                     : i % 3 == 1 ? relative
                                  : (folder ? "../b/./" + name : "./" + name));
            expected << iso;
        }
        if (i % 5 == 2) {
            list << root.filePath(QStringLiteral("gone/p0.jpg")); // a name the others hold
            expected << -1;
        }
    }
    QList<int> isos;
    QVERIFY(analyseInOrder(
        list, {}, jobs, [] { return false; },
        [&](PictureOutcome outcome, const PictureValues& values) {
            isos << (outcome == PictureOutcome::Counted ? int(values.iso) : -1);
        },
        nullptr, reads));
    QCOMPARE(isos, expected);
}

QTEST_GUILESS_MAIN(TestOrderedAnalysis)
#include "tst_orderedanalysis.moc"
