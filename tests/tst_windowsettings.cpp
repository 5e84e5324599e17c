// SPDX-License-Identifier: GPL-3.0-or-later
// The window remembers its form, size, tab, export place and recent folders across
// restarts, in a settings file of the test's own folder.
#include "testpictures.h"
#include "ui/mainwindow.h"
#include "ui/plannerview.h"
#include "ui/windowsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace testpictures;

namespace {

// Finds a descendant of window by object name and ends the whole test run through qFatal when none
// exists, so callers may use the pointer unchecked and a renamed widget fails here with its name
// rather than crashing later.
template <typename T> T* child(QWidget* window, const char* name)
{
    T* object = window->findChild<T*>(QLatin1String(name));
    if (!object)
        qFatal("no %s", name);
    return object;
}

// Reads the texts of the extra-folder list in list order, so comparing the result also checks the
// order of the folders.
QStringList listed(QWidget* window)
{
    QStringList folders;
    auto* list = child<QListWidget>(window, "lstMoreFolders");
    for (int i = 0; i < list->count(); ++i)
        folders << list->item(i)->text();
    return folders;
}

// A window that remembers its settings, as the program starts one.
std::unique_ptr<MainWindow> startWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->rememberSettings();
    window->show();
    return window;
}

} // namespace

// Each test starts without a settings file, because init removes it; the settings are redirected
// once, in initTestCase, into the temporary folder that also holds the test pictures.
class TestWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void restoresItsStateAfterARestart();
    void unusableSettingsGiveTheDefaults_data();
    void unusableSettingsGiveTheDefaults();
    void recentSets_data();
    void recentSets();

private:
    // Temporary folder that holds the redirected settings and the test pictures; it is removed
    // when the test object is destroyed.
    QTemporaryDir dir;
    // Full path of the window's settings file inside dir; set in initTestCase and read by every
    // test.
    QString settingsFile;
};

void TestWindowSettings::initTestCase()
{
    // Test mode gives QStandardPaths separate test locations, so the user's own folders are left
    // alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // Redirects native user-scope settings into dir/config; the comparison two lines down proves
    // the window's settings land in that folder before any test runs.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    settingsFile = dir.filePath("config/Lenstally/Lenstally.conf");
    QCOMPARE(openWindowSettings()->fileName(), settingsFile);
}

void TestWindowSettings::init()
{
    // QFile::remove only removes a file and returns false when none exists, so a directory left in
    // the file's place is removed by the test that made it.
    QFile::remove(settingsFile);
}

void TestWindowSettings::restoresItsStateAfterARestart()
{
    // cards gets a _trash subfolder; cards and archive each hold one picture of their own, and
    // archive's comes from another camera model, D750.
    const QString cards = dir.filePath("cards"), archive = dir.filePath("archive");
    for (const QString& folder : {cards + "/_trash", archive})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(writePicture(cards + "/a.jpg", Format::Jpeg, typicalTags()));
    QVERIFY(writePicture(cards + "/_trash/b.jpg", Format::Jpeg, typicalTags()));
    QVERIFY(writePicture(archive + "/c.jpg", Format::Jpeg, typicalTags("NIKON", "D750")));
    {
        auto window = startWindow();
        // With no settings the extra-folder list starts hidden; btnMore shows it, and after the
        // restart it must be visible again.
        QVERIFY(!child<QListWidget>(window.get(), "lstMoreFolders")->isVisible());
        child<QLineEdit>(window.get(), "txtFolderName")->setText(cards);
        child<QToolButton>(window.get(), "btnMore")->click();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(cards), QUrl::fromLocalFile(archive)});
        // Dropping cards and archive while cards is already in the folder field lists only
        // archive, so the main folder is not listed twice.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The cast reaches event() through QObject's public interface, delivering the drop without
        // a real drag.
        static_cast<QObject*>(window.get())->event(&drop);
        QCOMPARE(listed(window.get()), QStringList{archive});
        // Entered with "; " between patterns; the settings hold them as the list {"_trash",
        // "*.xmp"}.
        child<QLineEdit>(window.get(), "txtExclude")->setText("_trash; *.xmp");
        child<QCheckBox>(window.get(), "chkJPEG")->setChecked(true);
        child<QCheckBox>(window.get(), "chkRAW")->setChecked(false);
        child<QLineEdit>(window.get(), "txtModel")->setText("D750");
        child<QCheckBox>(window.get(), "chkExceptModel")->setChecked(true);
        child<QCheckBox>(window.get(), "chkPairsOnce")->setChecked(true);
        child<QCheckBox>(window.get(), "chkTakenFrom")->setChecked(true);
        child<QDateEdit>(window.get(), "dateTakenFrom")->setDate(QDate(1999, 2, 28));
        auto* planner = child<PlannerView>(window.get(), "plannerView");
        // Each lens text is typed into the planner's field and added with its button, giving two
        // candidates in that order.
        for (const char* lens : {"70-200/2.8", "35mm f/1.4"}) {
            planner->candidateField()->setEditText(QString::fromUtf8(lens));
            child<QPushButton>(window.get(), "plannerAdd")->click();
        }
        child<QAction>(window.get(), "actExcludeRejected")->setChecked(true);
        child<QAction>(window.get(), "actKeeperRating4")->setChecked(true);
        child<QPushButton>(window.get(), "btnStart")->click();
        // Written when the analysis starts, before the window closes.
        QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("exclude").toStringList(),
                 (QStringList{"_trash", "*.xmp"}));
        // Waits up to 30000 ms for the Start button to read "&Start" again, which the test takes
        // as the end of the analysis.
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(window.get(), "btnStart")->text(),
                                  QStringLiteral("&Start"), 30000);
        // Each file once, _trash left out, both folders named (the pictures carry no date:
        // the date range leaves the one the model filter kept).
        const QString outcome = child<QLabel>(window.get(), "lblOutcome")->text();
        // Trace: a.jpg and c.jpg are found and b.jpg in _trash is not; "except model D750" filters
        // out c.jpg, and the date range drops a.jpg, which has no date, so none is counted.
        QVERIFY2(outcome.startsWith("2 files: 0 counted, 1 filtered out"), qPrintable(outcome));
        QVERIFY2(outcome.contains("from 2 folders: " + cards + ", " + archive),
                 qPrintable(outcome));
        // The _trash folder is the one folder left out; "*.xmp" matches none of the JPEG files.
        QVERIFY2(outcome.contains("left out: 1 folder(s), 0 file(s)"), qPrintable(outcome));
        // Tab and size are changed after the analysis and just before closing, so only the
        // settings written at close can carry them to the restart.
        child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(6);
        window->resize(900, 700);
        window->close();
    }
    // A second window reads the file the first one wrote, which stands for a restart of the
    // program.
    auto window = startWindow();
    QCOMPARE(child<QLineEdit>(window.get(), "txtFolderName")->text(), cards);
    QCOMPARE(listed(window.get()), QStringList{archive});
    QVERIFY(child<QListWidget>(window.get(), "lstMoreFolders")->isVisible());
    QCOMPARE(child<QLineEdit>(window.get(), "txtExclude")->text(), QStringLiteral("_trash; *.xmp"));
    QVERIFY(child<QCheckBox>(window.get(), "chkJPEG")->isChecked());
    QVERIFY(!child<QCheckBox>(window.get(), "chkRAW")->isChecked());
    QCOMPARE(child<QLineEdit>(window.get(), "txtModel")->text(), QStringLiteral("D750"));
    QVERIFY(child<QCheckBox>(window.get(), "chkExceptModel")->isChecked());
    // Boxes that were never ticked must stay unticked, so a restore that ticks every box would
    // fail here.
    QVERIFY(!child<QCheckBox>(window.get(), "chkExceptMake")->isChecked());
    QVERIFY(child<QCheckBox>(window.get(), "chkPairsOnce")->isChecked());
    QVERIFY(!child<QCheckBox>(window.get(), "chkTakenUntil")->isChecked());
    QVERIFY(child<QCheckBox>(window.get(), "chkTakenFrom")->isChecked());
    QCOMPARE(child<QDateEdit>(window.get(), "dateTakenFrom")->date(), QDate(1999, 2, 28));
    QVERIFY(child<QAction>(window.get(), "actExcludeRejected")->isChecked());
    QVERIFY(child<QAction>(window.get(), "actKeeperRating4")->isChecked());
    QCOMPARE(child<QTabWidget>(window.get(), "tabWidget")->currentIndex(), 6);
    QCOMPARE(child<PlannerView>(window.get(), "plannerView")->candidateTexts(),
             (QStringList{"70-200/2.8", "35mm f/1.4"}));
    QCOMPARE(window->size(), QSize(900, 700));
    // The set analysed is in Recent, and choosing it fills the folders again.
    auto* recent = child<QToolButton>(window.get(), "btnRecent");
    // Exactly one analysis was run, so Recent holds one set.
    QVERIFY(recent->isEnabled());
    QCOMPARE(recent->menu()->actions().size(), 1);
    // Both folder fields are emptied first, so the values checked next can only come from the
    // Recent action.
    child<QLineEdit>(window.get(), "txtFolderName")->clear();
    child<QListWidget>(window.get(), "lstMoreFolders")->clear();
    recent->menu()->actions().first()->trigger();
    QCOMPARE(child<QLineEdit>(window.get(), "txtFolderName")->text(), cards);
    QCOMPARE(listed(window.get()), QStringList{archive});
}

// Each row spoils the settings file in another way; every row must still give the same default
// window.
void TestWindowSettings::unusableSettingsGiveTheDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderInItsPlace"); // unreadable as a file, even for root
    // The length is given explicitly so that the embedded zero byte and the bytes after it stay in
    // the content.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff[\x01\n=\x80\x81", 9) << false;
    // Well-formed INI whose values have the wrong type or range: 2019-02-30 is no date, and tab -3
    // and keeperRating 9 lie outside their ranges (ratings run 1 to 5).
    QTest::newRow("values of other types")
        << QByteArray(
               "[General]\nfolders=@Variant(\\0\\0\\0\\x7f)\nexclude=@Rect(1 2 3 4)\n"
               "[formats]\nraw=maybe\njpeg=17\n[counting]\ntakenFrom=2019-02-30\nkeeperRating=9\n"
               "[window]\ntab=-3\ngeometry=@Size(1 1)\n[recent]\nsize=99\n")
        << false;
    // Empty content; this row puts a directory where the file would be.
    QTest::newRow("a folder in its place") << QByteArray() << true;
}

void TestWindowSettings::unusableSettingsGiveTheDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folderInItsPlace);
    if (folderInItsPlace)
        QVERIFY(QDir().mkpath(settingsFile + "/sub"));
    else
        QVERIFY(writeBytes(settingsFile, content));
    auto window = startWindow();
    // Waits until the window is really shown, so opening it with unusable settings must not fail
    // or hang.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(child<QLineEdit>(window.get(), "txtFolderName")->text(), QString());
    QCOMPARE(listed(window.get()), QStringList());
    QCOMPARE(child<QLineEdit>(window.get(), "txtExclude")->text(), QString());
    // Defaults: RAW ticked, JPEG not, no date, keeper rating 1, first tab, and Recent disabled
    // because it is empty.
    QVERIFY(child<QCheckBox>(window.get(), "chkRAW")->isChecked());
    QVERIFY(!child<QCheckBox>(window.get(), "chkJPEG")->isChecked());
    QVERIFY(!child<QCheckBox>(window.get(), "chkTakenFrom")->isChecked());
    QVERIFY(child<QAction>(window.get(), "actKeeperRating1")->isChecked());
    QCOMPARE(child<QTabWidget>(window.get(), "tabWidget")->currentIndex(), 0);
    QVERIFY(!child<QToolButton>(window.get(), "btnRecent")->isEnabled());
    window->close();
    // The directory must go here, since init's QFile::remove does not remove directories.
    if (folderInItsPlace)
        QVERIFY(QDir(settingsFile).removeRecursively());
}

// Traces withRecent: before sets named "0" to "before-1", newest first, receive added; the
// result's size, its first folders and that each set appears once are checked.
void TestWindowSettings::recentSets_data()
{
    QTest::addColumn<int>("before"); // sets "0" .. "before-1", newest first
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("firstThree"); // the first folder of the first three sets
    QTest::addColumn<int>("after");
    QTest::newRow("first set") << 0 << QStringList{"a", "b"} << QStringList{"a"} << 1;
    // Three sets plus {"x"}: x comes first and "0" and "1" follow, giving four.
    QTest::newRow("new set first") << 3 << QStringList{"x"} << QStringList{"x", "0", "1"} << 4;
    // {"3"} is already among the five, so it moves to the front and the size stays 5.
    QTest::newRow("a set again moves up")
        << 5 << QStringList{"3"} << QStringList{"3", "0", "1"} << 5;
    // {"1","y"} is a different set from {"1"} despite the same first folder, so both are kept:
    // "1", "0", "1", three in all.
    QTest::newRow("same first folder, other set")
        << 2 << QStringList{"1", "y"} << QStringList{"1", "0", "1"} << 3;
    // Ten sets plus one give ten again, with the new set first.
    QTest::newRow("the eleventh drops the oldest")
        << 10 << QStringList{"x"} << QStringList{"x", "0", "1"} << 10;
}

void TestWindowSettings::recentSets()
{
    QFETCH(int, before);
    QFETCH(QStringList, added);
    QFETCH(QStringList, firstThree);
    QFETCH(int, after);
    QList<QStringList> recent;
    for (int i = 0; i < before; ++i)
        recent << QStringList{QString::number(i)};
    const QList<QStringList> result = withRecent(recent, added);
    QCOMPARE(result.size(), after);
    // The added set always ends up in front, whether it is new or already present.
    QCOMPARE(result.first(), added);
    for (int i = 0; i < firstThree.size(); ++i)
        QCOMPARE(result.at(i).first(), firstThree.at(i));
    // Each set once.
    for (int i = 0; i < result.size(); ++i)
        QCOMPARE(result.count(result.at(i)), 1);
}

// QTEST_MAIN creates the QApplication the widgets need before running the slots.
QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
