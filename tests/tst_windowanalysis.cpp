// SPDX-License-Identifier: GPL-3.0-or-later
// Analyses run from the real window over folders of generated pictures: the refusals,
// the folder walk, the filters, the sixteen result trees, Browse, and closing the
// window or pressing Close while the session reads.

#include "core/cache/readingcache.h"
#include "ui/mainwindow.h"
#include "ui/plannerview.h"
#include "ui/tablechart.h"

#include "modalwidgets.h"
#include "testpictures.h"
#include "testsupport.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

#include <unistd.h>

using namespace testpictures;

namespace {

// Name of the environment variable that turns this program into the child of
// closeButtonDuringAnalysis. When it is set, main runs runCloseChild with its value as the folder
// instead of running the tests.
const char closeChildVariable[] = "LENSTALLY_CLOSE_CHILD";
// Enough pictures that the session is still reading when the test closes the window: some
// seconds' work even for two fast threads, far more than one 100 ms tick.
const int manyPictures = 100000;

// Any missing name ends the whole process through qFatal, so callers can use the result without a
// null check. An object with that name but of another type is also "missing", because findChild
// matches on both.
template <typename T> T* child(QWidget* window, const char* name)
{
    T* object = window->findChild<T*>(QLatin1String(name));
    if (!object)
        qFatal("no %s", name);
    return object;
}

// Each picture starts from typicalTags for the given make and model, with its focal length
// replaced by the given rational text such as "50/1". Missing folders along the path are made
// first, and the && stops before writing if that fails.
bool writeTyped(const QString& path, const QString& make, const QString& model,
                const QString& focal, bool with35mm = true)
{
    QList<Tag> tags = typicalTags(make, model);
    tags = withTag(tags, QStringLiteral("Exif.Photo.FocalLength"),
                   Tag::textTag(QStringLiteral("Exif.Photo.FocalLength"), focal));
    // Without the 35 mm tag the window has to estimate the equivalent itself or show it as
    // unknown; writeMixedTree and unknown35mm rely on this.
    if (!with35mm)
        tags = withoutTag(tags, QStringLiteral("Exif.Photo.FocalLengthIn35mmFilm"));
    // The suffix test is case-sensitive: only ".tif" and ".nef" give TIFF content. Any other path
    // gets JPEG bytes, upper-case suffixes such as "d.NEF" included, whatever its name says.
    const bool tiff = path.endsWith(QLatin1String(".tif")) || path.endsWith(QLatin1String(".nef"));
    return QDir().mkpath(QFileInfo(path).absolutePath()) &&
           writePicture(path, tiff ? Format::Tiff : Format::Jpeg, tags);
}

// A folder of count copies of one small picture, for long analyses.
// A few pictures under many names each (hard links: quick to make, each read as its own
// file; a new picture every 10,000 names keeps below any file system's link limit).
bool writeManyPictures(const QString& folder, int count)
{
    // dir lives as long as the test object, so the "many" folder outlives each test function. Only
    // p0.jpg is checked, and a folder holding it is taken as complete.
    if (QFileInfo::exists(QStringLiteral("%1/p0.jpg").arg(folder)))
        return true; // made by an earlier test
    QByteArray target;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/p%2.jpg").arg(folder).arg(i);
        // With 100000 names this writes ten real pictures, at 0, 10000, 20000 and so on. Every
        // name in between is a link to the latest one.
        if (i % 10000 == 0) {
            if (!writePicture(path, Format::Jpeg, typicalTags()))
                return false;
            // The path is kept as local 8-bit bytes because ::link is a POSIX call. target
            // survives the loop iterations, so each link points at the last picture written.
            target = QFile::encodeName(path);
        } else if (::link(target.constData(), QFile::encodeName(path).constData()) != 0) {
            return false;
        }
    }
    return true;
}

// Joins the first three cells of each top-level row with '|', e.g. "50|3|50.00" for name, count
// and share. The tests compare these strings whole, so formatting changes in any of the three
// columns show up here.
QStringList treeRows(QTreeView* tree)
{
    QStringList rows;
    for (int i = 0; i < listRowCount(tree); ++i) {
        rows << listCell(tree, i, 0) + QLatin1Char('|') + listCell(tree, i, 1) + QLatin1Char('|') +
                    listCell(tree, i, 2);
    }
    return rows;
}

// Counts are parsed with the default locale because the trees show them formatted by it. A cell
// that does not parse adds 0, since QLocale::toInt returns 0 on failure.
int treeTotal(QTreeView* tree)
{
    int total = 0;
    for (int i = 0; i < listRowCount(tree); ++i)
        total += QLocale().toInt(listCell(tree, i, 1));
    return total;
}

// The window with a chosen number of reading threads.
class JobsWindow : public MainWindow
{
public:
    // The window asks readingJobs for its thread count, and this subclass answers with the number
    // fixed at construction.
    explicit JobsWindow(int jobs) : jobs(jobs) {}

protected:
    // treesIdenticalForAnyThreadCount passes 1 here for its reference pass and the row's count for
    // the compared pass.
    int readingJobs() const override { return jobs; }

private:
    int jobs;
};

// Every row of every result tree, tree by tree in name order.
QStringList allTreeRows(QWidget* window)
{
    // findChildren returns the trees in creation order. Sorting by object name makes the lists of
    // two windows line up regardless of that order.
    QList<QTreeView*> trees = window->findChildren<QTreeView*>();
    std::sort(trees.begin(), trees.end(), [](const QTreeView* a, const QTreeView* b) {
        return a->objectName() < b->objectName();
    });
    QStringList rows;
    // Each tree's name goes in ahead of its rows. A row that moves from one tree to another
    // therefore changes the list, even when the row strings stay the same.
    for (QTreeView* tree : trees)
        rows << tree->objectName() << treeRows(tree);
    return rows;
}

// The child process of closeButtonDuringAnalysis: starts a long analysis, presses Close.
int runCloseChild(const QString& folder)
{
    // Runs in its own process, because a Close that works ends the process and would take the test
    // runner with it. The window is shown, JPEG is ticked and Start is pressed before the event
    // loop runs.
    MainWindow window;
    window.show();
    child<QLineEdit>(&window, "txtFolderName")->setText(folder);
    child<QCheckBox>(&window, "chkJPEG")->setChecked(true);
    child<QPushButton>(&window, "btnStart")->click();
    auto* label = child<QLabel>(&window, "lblPicturesFound");
    QTimer poll;
    // Polls every 10 ms until the found count leaves "0", so Close is pressed while the session is
    // reading. The connection's context is the window, so the poll stops with it.
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (label->text() != QLatin1String("0"))
            child<QPushButton>(&window, "btnClose")->click(); // does not return
    });
    poll.start(10);
    // exec returns only if the application quits some other way. The 3 that follows makes the
    // parent's exit-code check fail.
    QApplication::exec();
    return 3; // Close did not end the process
}

} // namespace

// init gives each test function, and each data row, a new window, and cleanup destroys it. dir is
// shared by all of them, so folders written earlier stay on disk.
class TestWindowAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void collectsAndShowsResults();
    void unknown35mm();
    void insightsAndChartsFill();
    void plannerBarNarrowsTheTables();
    void heifBoxTakesPhonePictures();
    void countingOptionsReachTheAnalysis();
    void changedSettingsSayStartToUpdate_data();
    void changedSettingsSayStartToUpdate();
    void enterInAFieldStarts_data();
    void enterInAFieldStarts();
    void rowListsItsPictures();
    void secondRunReplacesTheFirst();
    void fileListFiltersByOutcome();
    void stopShowsWhatWasCounted();
    void stopDuringTheWalk();
    void longNameLeavesCountsInSight();
    void damagedCacheWarnsWithoutWideningTheWindow();
    void dropNamesTheFolder_data();
    void dropNamesTheFolder();
    void filters_data();
    void filters();
    void utf8MakeReadAsWritten();
    void addOpensInTheLastFolder();
    void recentRestoresItsPatterns();
    void focusSelectsAFieldsText();
    void browse_data();
    void browse();
    void closeWindowDuringAnalysis();
    void closeButtonDuringAnalysis();
    void treesIdenticalForAnyThreadCount_data();
    void treesIdenticalForAnyThreadCount();

private:
    // Shorthand for child on the current window; a missing name ends the run.
    template <typename T> T* widget(const char* name) { return child<T>(window, name); }
    void start(const QString& folder);
    void writeMixedTree();

    // A single temporary folder for the whole run. writeManyPictures and
    // treesIdenticalForAnyThreadCount reuse what earlier tests left there.
    QTemporaryDir dir;
    // Set by init and deleted by cleanup. Tests that delete the window themselves reset it to
    // nullptr, so cleanup's delete then does nothing.
    MainWindow* window = nullptr;
};

void TestWindowAnalysis::init()
{
    window = new MainWindow;
    window->show();
    // The geometry checks later on, such as column widths and the screen grab, need a window the
    // platform has actually exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestWindowAnalysis::cleanup()
{
    delete window;
    window = nullptr;
}

// Runs one analysis to its end. The button turns to Stop and Export goes grey during the click
// itself, and the wait of up to 30 s ends when the label is back to Start. Tests expecting a
// refusal box register an onModal handler before calling this.
void TestWindowAnalysis::start(const QString& folder)
{
    widget<QLineEdit>("txtFolderName")->setText(folder);
    widget<QPushButton>("btnStart")->click();
    QCOMPARE(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Stop"));
    QVERIFY(!widget<QPushButton>("btnExport")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Start"),
                              30000);
}

// Six pictures are taken: two Nikon at 24 mm, three Canon at 50 mm (one hidden, one
// upper-case), one Canon at 200 mm without a 35 mm value, deep below. Four files are not.
void TestWindowAnalysis::writeMixedTree()
{
    const QString root = dir.filePath(QStringLiteral("mixed"));
    const QString canon = QStringLiteral("Canon"), eos = QStringLiteral("Canon EOS 7D");
    const QString nikon = QStringLiteral("NIKON CORPORATION"), d90 = QStringLiteral("NIKON D90");
    QVERIFY(writeTyped(root + "/a.jpg", canon, eos, "50/1"));
    QVERIFY(writeTyped(root + "/B.JPG", canon, eos, "50/1"));
    QVERIFY(writeTyped(root + "/.hidden.jpg", canon, eos, "50/1"));
    QVERIFY(writeTyped(root + "/c.tif", nikon, d90, "24/1"));
    QVERIFY(writeTyped(root + "/raw/d.NEF", nikon, d90, "24/1"));
    // The only picture without a 35 mm tag, placed two levels deep so the walk must reach nested
    // folders.
    QVERIFY(writeTyped(root + "/sub/deeper/f.JPEG", canon, eos, "200/1", false));
    QVERIFY(writeTyped(root + "/.hiddendir/e.jpg", canon, eos, "85/1"));
    QVERIFY(writeTyped(root + "/photo.jpg.bak", canon, eos, "85/1"));
    QVERIFY(writeTyped(root + "/README", canon, eos, "85/1"));
    QVERIFY(writeBytes(root + "/notes.txt", "not a picture"));
}

// Each row names the folder, whether RAW is ticked, and the warning expected. The short names are
// made under dir by refusals; the other folders are used as written.
void TestWindowAnalysis::refusals_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("anyFormat");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << "" << true << "No folder was specified";
    QTest::newRow("only spaces") << "   " << true << "No folder was specified";
    QTest::newRow("missing folder") << "/no/such/folder" << true << "Invalid Folder";
    QTest::newRow("only other files") << "other" << true << "No files were found";
    QTest::newRow("no format ticked") << "mixed" << false << "No files were found";
    // jpegonly holds a.jpg, sub/b.JPEG and c.heic, each just the byte "x". So the counts 2 JPEG
    // and 1 HEIF come from names alone, the subfolder's file included.
    QTest::newRow("pictures of other formats")
        << "jpegonly" << true
        << "No RAW files were found; 2 JPEG and 1 HEIF files are there: tick JPEG or HEIF";
}

void TestWindowAnalysis::refusals()
{
    QFETCH(QString, folder);
    QFETCH(bool, anyFormat);
    QFETCH(QString, message);
    writeMixedTree();
    QVERIFY(QDir().mkpath(dir.filePath("other")));
    QVERIFY(writeBytes(dir.filePath("other/notes.txt"), "text"));
    QVERIFY(QDir().mkpath(dir.filePath("jpegonly/sub")));
    for (const char* name : {"a.jpg", "sub/b.JPEG", "c.heic"})
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("jpegonly/") + name), "x"));
    // Only the three folders the test creates become full paths. "/no/such/folder" and the blank
    // entries reach the field unchanged.
    if (QStringList{"other", "mixed", "jpegonly"}.contains(folder))
        folder = dir.filePath(folder);
    widget<QCheckBox>("chkRAW")->setChecked(anyFormat);
    widget<QLineEdit>("txtFolderName")->setText(folder);

    QString title, text;
    // The handler requires a warning box offering only OK, records its title and text, then
    // presses OK. Without pressing OK the modal box would keep the test waiting.
    onModal(this, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    // The walk runs in the session, so the box appears after click returns; QTRY_COMPARE keeps
    // processing events until the text arrives.
    widget<QPushButton>("btnStart")->click();
    // The folder is walked by the session: its refusal comes when the walk ends.
    QTRY_COMPARE(text, message);
    QCOMPARE(title, QStringLiteral("Lenstally v1.2"));
    // After a refusal the window is idle again: Start is back, Export is enabled and the typed
    // folder is kept.
    QCOMPARE(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Start"));
    QVERIFY(widget<QPushButton>("btnExport")->isEnabled());
    QCOMPARE(widget<QLineEdit>("txtFolderName")->text(), folder);
}

void TestWindowAnalysis::collectsAndShowsResults()
{
    writeMixedTree();
    // With JPEG and TIFF ticked, six pictures are counted: a.jpg, B.JPG, .hidden.jpg, c.tif,
    // raw/d.NEF and sub/deeper/f.JPEG. The files under .hiddendir, the .bak file, README and
    // notes.txt are not counted.
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QCheckBox>("chkTIFF")->setChecked(true);
    start(dir.filePath(QStringLiteral("mixed")));

    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), QStringLiteral("6"));
    QCOMPARE(widget<QProgressBar>("progressBar")->value(), 10000);
    // The test pictures carry no lens and no date.
    QCOMPARE(treeRows(widget<QTreeView>("treeLensSorted")), QStringList{"Unknown|6|100.00"});
    QCOMPARE(treeRows(widget<QTreeView>("treeYear")), QStringList{"Unknown|6|100.00"});
    QVERIFY(widget<QPushButton>("btnExport")->isEnabled());

    // Shares are of the six counted pictures, e.g. 2/6 = 33.33 for 24 mm and 1/6 = 16.67 for 200
    // mm. The plain tree orders by value and the Sorted tree by count, highest first.
    const QStringList focalByValue = {"24|2|33.33", "50|3|50.00", "200|1|16.67"};
    const QStringList focalByCount = {"50|3|50.00", "24|2|33.33", "200|1|16.67"};
    QCOMPARE(treeRows(widget<QTreeView>("treeFocal")), focalByValue);
    QCOMPARE(treeRows(widget<QTreeView>("treeFocalSorted")), focalByCount);
    QCOMPARE(treeRows(widget<QTreeView>("treeAperture")), QStringList({"2.8|6|100.00"}));
    QCOMPARE(treeRows(widget<QTreeView>("treeISO")), QStringList({"200|6|100.00"}));
    QCOMPARE(treeRows(widget<QTreeView>("treeExposure")), QStringList({"1/125|6|100.00"}));
    // Four pictures have the first make and model (a, B, .hidden, f) and two have the other
    // (c.tif, d.NEF), giving 66.67 and 33.33.
    QCOMPARE(
        treeRows(widget<QTreeView>("treeCameraSorted")),
        QStringList({"Canon - Canon EOS 7D|4|66.67", "NIKON CORPORATION - NIKON D90|2|33.33"}));
    // The 35 mm value that is neither tagged nor estimated reads "Unknown", only there.
    const QStringList focal35 = treeRows(widget<QTreeView>("treeFocal35"));
    QCOMPARE(treeTotal(widget<QTreeView>("treeFocal35")), 6);
    // The five pictures with a 35 mm tag carry the same value from typicalTags. f.JPEG, which has
    // none, makes the sixth in the total.
    QVERIFY2(focal35.contains(QStringLiteral("75|5|83.33")), qPrintable(focal35.join(',')));
    for (const char* name : {"treeFocal35", "treeFocal35Sorted"}) {
        const QStringList rows = treeRows(widget<QTreeView>(name));
        QVERIFY2(rows.filter(QRegularExpression("^0\\|")).isEmpty(), qPrintable(rows.join(',')));
    }

    // Every tree must be filled, flat, with bold names, plain counts, a left-aligned name column
    // and right-aligned number columns.
    for (QTreeView* tree : window->findChildren<QTreeView*>()) {
        QVERIFY2(listRowCount(tree) > 0, qPrintable(tree->objectName()));
        const QAbstractItemModel* rows = tree->model();
        for (int i = 0; i < listRowCount(tree); ++i) {
            QCOMPARE(rows->rowCount(rows->index(i, 0)), 0);
            QVERIFY(rows->index(i, 0).data(Qt::FontRole).value<QFont>().bold());
            QVERIFY(!rows->index(i, 1).data(Qt::FontRole).isValid());
            QCOMPARE(rows->index(i, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
            QCOMPARE(rows->index(i, 1).data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignRight | Qt::AlignVCenter));
            QCOMPARE(rows->index(i, 2).data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignRight | Qt::AlignVCenter));
            // The count arrives as text already formatted, not as a number for the view to format.
            QCOMPARE(rows->index(i, 1).data(Qt::DisplayRole).userType(), QMetaType::QString);
        }
        // Counts and shares stay in sight at the default size; a long name is shortened in
        // the middle, whole in its tool tip.
        if (tree->isVisible()) {
            QVERIFY2(tree->columnWidth(0) + tree->columnWidth(1) + tree->columnWidth(2) <=
                         tree->viewport()->width(),
                     qPrintable(tree->objectName()));
        }
        QCOMPARE(tree->textElideMode(), Qt::ElideMiddle);
        for (int i = 0; i < listRowCount(tree); ++i)
            QCOMPARE(tree->model()->index(i, 0).data(Qt::ToolTipRole).toString(),
                     listCell(tree, i));
    }

    // A second analysis replaces the results.
    widget<QCheckBox>("chkTIFF")->setChecked(false);
    widget<QCheckBox>("chkRAW")->setChecked(false);
    start(dir.filePath(QStringLiteral("mixed")));
    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), QStringLiteral("4"));
    QCOMPARE(treeRows(widget<QTreeView>("treeFocal")), QStringList({"50|3|75.00", "200|1|25.00"}));
}

void TestWindowAnalysis::insightsAndChartsFill()
{
    const QString folder = dir.filePath(QStringLiteral("lenses"));
    QVERIFY(writeInsightPictures(folder));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(folder);
    auto* tabs = widget<QTabWidget>("tabWidget");
    // The two views are required to be the last two tabs, and the list of views follows the same
    // numbering as the tabs.
    QCOMPARE(tabs->tabText(tabs->count() - 2), QStringLiteral("Insights"));
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Planner"));
    // The first result shows the Insights, chosen in the list of views too.
    QCOMPARE(tabs->currentIndex(), tabs->count() - 2);
    QCOMPARE(widget<QListWidget>("viewList")->currentRow(), tabs->count() - 2);
    // Worked out by hand (see the report's test of --insights).
    QCOMPARE(widget<QLabel>("lblCoverage")->text(),
             QStringLiteral("50 % of pictures: 50-52 mm (35 mm equivalent)\n"
                            "80 % of pictures: 50-105 mm (35 mm equivalent)\n"
                            "95 % of pictures: 24-105 mm (35 mm equivalent)"));
    auto* view = widget<QTableView>("tableLensUsage");
    // Reads each table row from the model as all its cells joined by '|'. This checks the text the
    // model gives, not what the view paints.
    const auto rows = [view] {
        QStringList lines;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                cells << view->model()->index(r, c).data().toString();
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    };
    const QString zoom = "Zoom 24-105|4|66.67 %|24-105mm f/4 (lens tags)|24-105 mm|25.00 %|"
                         "25.00 %|50 mm|f/4|50.00 %|25.00 % / 50.00 % / 25.00 %";
    const QString prime = "Prime 35|2|33.33 %|35mm f/1.8 (lens tags)|35 mm|||35 mm (52 mm "
                          "in 35 mm)|f/1.8|50.00 %|";
    QCOMPARE(rows(), QStringList({zoom, prime}));
    QCOMPARE(view->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "Zoom 24-105");
    // Sorting by Widest puts f/1.8 first; empty cells sort as the smallest.
    view->sortByColumn(8, Qt::AscendingOrder);
    QCOMPARE(rows(), QStringList({prime, zoom}));
    // Sorting by column 5 in descending order puts the zoom first again, so the click below on row
    // 1 lands on the prime.
    view->sortByColumn(5, Qt::DescendingOrder);
    QCOMPARE(rows(), QStringList({zoom, prime}));
    // A click on a lens narrows every other table to its pictures and chooses its row in
    // the Lens lists.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    QTRY_COMPARE(treeRows(widget<QTreeView>("treeFocal")), QStringList({"35|2|100.00"}));
    const QModelIndexList chosen = widget<QTreeView>("treeLens")->selectionModel()->selectedRows();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().data().toString(), QStringLiteral("Prime 35"));
    // Every table's chart has a bar per row.
    const std::pair<const char*, StatKind> trees[] = {
        {"treeFocal", FocalLength},
        {"treeFocal35", FocalLength35mm},
        {"treeAperture", Aperture},
        {"treeISO", Iso},
        {"treeExposure", ExposureTime},
        {"treeCamera", Camera},
        {"treeLens", Lens},
        {"treeYear", Year},
    };
    for (const auto& [name, kind] : trees) {
        auto* chart = widget<TableChart>(qPrintable(QStringLiteral("chart%1").arg(int(kind))));
        QCOMPARE(chart->barCount(), listRowCount(widget<QTreeView>(name)));
        QVERIFY(chart->barCount() > 0);
    }
}

void TestWindowAnalysis::plannerBarNarrowsTheTables()
{
    const QString folder = dir.filePath(QStringLiteral("planner"));
    QVERIFY(writePlannerPictures(folder));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(folder);
    auto* planner = widget<PlannerView>("plannerView");
    auto* add = widget<QPushButton>("plannerAdd");
    // Nonsense is refused in place, and nothing is counted.
    planner->candidateField()->setEditText(QStringLiteral("200-70mm"));
    add->click();
    QVERIFY(!planner->reasonLabel()->isHidden());
    QVERIFY(
        planner->reasonLabel()->text().startsWith(QStringLiteral("\"200-70mm\" is not a lens")));
    QVERIFY(!planner->bar(0));
    // A library lens from the list: it covers its own three pictures.
    planner->candidateField()->setEditText(QStringLiteral("EF70-200mm f/4L USM"));
    add->click();
    planner->candidateField()->setEditText(QStringLiteral("70-200 f/2.8"));
    add->click();
    QVERIFY(planner->reasonLabel()->isHidden());
    QCOMPARE(planner->candidateTexts(), QStringList({"EF70-200mm f/4L USM", "70-200 f/2.8"}));
    // bar(1) is the second lens added, "70-200 f/2.8". It is given a fixed 400 by 24 size so the
    // scan below has known geometry.
    PlanBar* bar = planner->bar(1);
    QVERIFY(bar);
    bar->resize(400, 24);
    // The f/1.4 and f/2 pictures of the 85 mm are too slow for an f/2.8.
    QPoint tooSlow;
    // Walks the middle line (y = 12) from the left up to the first x inside the TooSlow part. The
    // click then lands 2 px further in, clear of the part's edge.
    for (int x = 0; x < bar->width() && tooSlow.isNull(); ++x) {
        if (bar->partAt(QPoint(x, 12)) == PlanClass::TooSlow)
            tooSlow = QPoint(x + 2, 12);
    }
    QVERIFY(!tooSlow.isNull());
    QTest::mouseClick(bar, Qt::LeftButton, {}, tooSlow);
    // The selection line names the planner lens and the part. The Lens tree is narrowed to the one
    // lens those two pictures used.
    QTRY_VERIFY(
        widget<QLabel>("lblSelection")
            ->text()
            .startsWith(QStringLiteral("Showing 2 of 8 counted pictures: 70-200 f/2.8: Too slow")));
    QCOMPARE(widget<QTreeView>("treeLens")->model()->rowCount(), 1);
}

void TestWindowAnalysis::heifBoxTakesPhonePictures()
{
    const QString folder = dir.filePath(QStringLiteral("phone"));
    QVERIFY(QDir().mkpath(folder));
    // The phone picture has a .HEIC name and HEIF content; the other has a .cr3 name.
    QVERIFY(writePicture(folder + "/IMG_1.HEIC", Format::Heif, typicalTags("Apple", "iPhone 12")));
    QVERIFY(writePicture(folder + "/IMG_2.cr3", Format::Cr3, typicalTags("Canon", "Canon EOS R")));
    // With RAW off and HEIF on, only the .HEIC picture is counted. Ticking RAW for the second run
    // brings the found count to 2.
    widget<QCheckBox>("chkRAW")->setChecked(false);
    widget<QCheckBox>("chkHEIF")->setChecked(true);
    start(folder);
    QCOMPARE(treeRows(widget<QTreeView>("treeCamera")),
             QStringList({"Apple - iPhone 12|1|100.00"}));
    widget<QCheckBox>("chkRAW")->setChecked(true);
    start(folder);
    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), QStringLiteral("2"));
}

void TestWindowAnalysis::countingOptionsReachTheAnalysis()
{
    const QString folder = dir.filePath(QStringLiteral("pairs"));
    QVERIFY(QDir().mkpath(folder));
    // IMG_1.CR2 and IMG_1.JPG share a base name and both carry a date. IMG_2.JPG has no
    // DateTimeOriginal at all.
    QList<Tag> dated = typicalTags("Canon", "Canon EOS R");
    dated << Tag::textTag("Exif.Photo.DateTimeOriginal", "2024:05:01 12:00:00");
    QVERIFY(writePicture(folder + "/IMG_1.CR2", Format::Tiff, dated));
    QVERIFY(writePicture(folder + "/IMG_1.JPG", Format::Jpeg, dated));
    QVERIFY(writePicture(folder + "/IMG_2.JPG", Format::Jpeg, typicalTags()));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    auto* from = widget<QDateEdit>("dateTakenFrom");
    // The date field stays disabled until its box is ticked.
    QVERIFY(!from->isEnabled());
    widget<QCheckBox>("chkTakenFrom")->setChecked(true);
    QVERIFY(from->isEnabled());
    from->setDate(QDate(2024, 5, 1));
    widget<QCheckBox>("chkPairsOnce")->setChecked(true);
    start(folder);
    // Of the three files, one of the IMG_1 pair is counted and the other is a pair duplicate.
    // Undated IMG_2 falls outside the dates.
    QCOMPARE(widget<QLabel>("lblOutcome")->text(),
             QStringLiteral("3 files: 1 counted, 0 filtered out, 0 without usable data, "
                            "0 unreadable, 1 pair duplicates, 1 outside the dates"));
    QCOMPARE(treeRows(widget<QTreeView>("treeCamera")),
             QStringList({"Canon - Canon EOS R|1|100.00"}));
    // An option that is on is said even when it left nothing out, as the report says it.
    widget<QCheckBox>("chkTakenFrom")->setChecked(false);
    // With the date option off and the CR2 removed, both JPEGs count. The pairs option is still
    // on, so its clause stays in the line with 0.
    QVERIFY(QFile::remove(folder + "/IMG_1.CR2"));
    start(folder);
    QCOMPARE(widget<QLabel>("lblOutcome")->text(),
             QStringLiteral("2 files: 2 counted, 0 filtered out, 0 without usable data, "
                            "0 unreadable, 0 pair duplicates"));
}

void TestWindowAnalysis::changedSettingsSayStartToUpdate_data()
{
    QTest::addColumn<QString>("control");
    // The rows cover the three kinds of control change handles: check boxes, line edits and menu
    // actions.
    for (const char* control : {"chkTIFF", "txtMake", "chkExceptModel", "chkPairsOnce",
                                "txtExclude", "actExcludeRejected", "actKeeperRating4"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

void TestWindowAnalysis::changedSettingsSayStartToUpdate()
{
    QFETCH(QString, control);
    writeMixedTree();
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(dir.filePath(QStringLiteral("mixed")));
    auto* line = widget<QLabel>("lblOutcome");
    const QString outcome = line->text();
    QVERIFY(!outcome.contains("Settings changed"));
    // A check box is toggled, and a second toggle restores it. A line edit gets "x" and then empty
    // text, which assumes it started empty. An action is toggled.
    const auto change = [&](bool back) {
        if (auto* box = window->findChild<QCheckBox*>(control))
            box->toggle();
        else if (auto* field = window->findChild<QLineEdit*>(control))
            field->setText(back ? QString() : QStringLiteral("x"));
        else if (auto* action = window->findChild<QAction*>(control))
            // One of a group is changed back by choosing the group's first.
            (back && action->actionGroup() ? action->actionGroup()->actions().first() : action)
                ->toggle();
    };
    change(false);
    // The notice is put in front of the unchanged outcome text instead of replacing it.
    QCOMPARE(line->text(), "Settings changed: Start to update; " + outcome);
    // Changed back, the results answer the settings again.
    change(true);
    QCOMPARE(line->text(), outcome);
    change(false);
    // A new run with the changed setting clears the notice.
    start(dir.filePath(QStringLiteral("mixed")));
    QVERIFY(!line->text().contains("Settings changed"));
}

void TestWindowAnalysis::enterInAFieldStarts_data()
{
    QTest::addColumn<QString>("field");
    for (const char* field : {"txtFolderName", "txtMake", "txtModel"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void TestWindowAnalysis::enterInAFieldStarts()
{
    QFETCH(QString, field);
    writeMixedTree();
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QLineEdit>("txtFolderName")->setText(dir.filePath(QStringLiteral("mixed")));
    // Return in any of the three fields starts the run just as the button does. The button reads
    // Stop as soon as the key is handled.
    QTest::keyClick(window->findChild<QLineEdit*>(field), Qt::Key_Return);
    QCOMPARE(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Start"),
                              30000);
    QVERIFY(listRowCount(widget<QTreeView>("treeFocal")) > 0);
}

void TestWindowAnalysis::dropNamesTheFolder_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("folder");
    // A dropped folder is taken as it is, a dropped file gives its parent folder, and a path that
    // does not exist is refused. When refused, the field stays empty and the drop is not accepted.
    QTest::newRow("folder") << "drop/sub"
                            << "drop/sub";
    QTest::newRow("file") << "drop/sub/a.jpg"
                          << "drop/sub";
    QTest::newRow("missing file") << "drop/none.jpg"
                                  << "";
}

void TestWindowAnalysis::dropNamesTheFolder()
{
    QFETCH(QString, dropped);
    QFETCH(QString, folder);
    QVERIFY(QDir().mkpath(dir.filePath("drop/sub")));
    QVERIFY(writeBytes(dir.filePath("drop/sub/a.jpg"), "x"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath(dropped))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: outside a real drag, the application drops drop events.
    static_cast<QObject*>(window)->event(&drop);
    QCOMPARE(widget<QLineEdit>("txtFolderName")->text(),
             folder.isEmpty() ? QString() : QDir::toNativeSeparators(dir.filePath(folder)));
    QCOMPARE(drop.isAccepted(), !folder.isEmpty());
}

void TestWindowAnalysis::longNameLeavesCountsInSight()
{
    const QString folder = dir.filePath(QStringLiteral("long"));
    // A model name of "Model " and 150 X's, far wider than the trees' default width.
    const QString model = QStringLiteral("Model ") + QStringLiteral("X").repeated(150);
    QVERIFY(writeTyped(folder + "/a.jpg", "Acme", model, "35/1"));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(folder);
    // Index 5 has to be the tab that holds the two camera trees, since the next check requires
    // them visible.
    widget<QTabWidget>("tabWidget")->setCurrentIndex(5);
    for (const char* name : {"treeCamera", "treeCameraSorted"}) {
        auto* tree = widget<QTreeView>(name);
        QVERIFY(tree->isVisible());
        // The header lays its sections out once events are processed: slow builds (the
        // sanitizers) get there late.
        QTRY_VERIFY2(tree->columnWidth(0) + tree->columnWidth(1) + tree->columnWidth(2) <=
                         tree->viewport()->width(),
                     name);
        QCOMPARE(tree->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Acme - ") + model);
        // The share column leaves its bar room to be seen.
        QVERIFY(tree->columnWidth(2) >= 2 * tree->fontMetrics().horizontalAdvance("100.00"));
    }
}

void TestWindowAnalysis::damagedCacheWarnsWithoutWideningTheWindow()
{
    // The tests' own cache folder (XDG_CACHE_HOME), damaged: its long path once made the
    // outcome line push the window beyond the screen.
    const QString cache = ReadingCache::defaultPath();
    QVERIFY(QDir().mkpath(QFileInfo(cache).absolutePath()));
    QVERIFY(writeBytes(cache, QByteArray(8192, 'x')));
    const QString folder = dir.filePath(QStringLiteral("warned"));
    QVERIFY(writeTyped(folder + "/a.jpg", "Acme", "Z1", "35/1"));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    // The width is taken before the run so any growth caused by the warning text shows up.
    const int width = window->width();
    start(folder);
    auto* outcome = widget<QLabel>("lblOutcome");
    // The outcome line carries the counts and the notice. The tool tip carries the full cache
    // path.
    QVERIFY2(outcome->text().startsWith("1 files: 1 counted, ") &&
                 outcome->text().contains("is damaged; it was set aside as "),
             qPrintable(outcome->text()));
    QVERIFY(outcome->toolTip().contains(cache));
    QApplication::processEvents();
    QCOMPARE(window->width(), width);
}

void TestWindowAnalysis::unknown35mm()
{
    // No 35 mm tag and a camera whose crop factor cannot be estimated: the table keeps
    // "0", the window shows "Unknown" in the two 35 mm trees only.
    const QString folder = dir.filePath(QStringLiteral("unknown"));
    // a.jpg has focal length 0/1 and b.jpg 35/1, and neither has a 35 mm tag. Both are found, but
    // only b.jpg appears in the three trees checked below, at 100 %.
    QVERIFY(writeTyped(folder + "/a.jpg", "Acme", "Mystery X1", "0/1", false));
    QVERIFY(writeTyped(folder + "/b.jpg", "Acme", "Mystery X1", "35/1", false));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(folder);
    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), QStringLiteral("2"));
    QCOMPARE(treeRows(widget<QTreeView>("treeFocal35")), QStringList({"Unknown|1|100.00"}));
    QCOMPARE(treeRows(widget<QTreeView>("treeFocal35Sorted")), QStringList({"Unknown|1|100.00"}));
    QCOMPARE(treeRows(widget<QTreeView>("treeFocal")), QStringList({"35|1|100.00"}));
}

// Each row gives the make text, whether it excludes, the model text, whether it excludes, and the
// camera rows expected.
void TestWindowAnalysis::filters_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<bool>("exceptMake");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("exceptModel");
    QTest::addColumn<QStringList>("cameras");

    const QString canon = QStringLiteral("Canon - Canon EOS 7D|4|66.67");
    const QString nikon = QStringLiteral("NIKON CORPORATION - NIKON D90|2|33.33");
    const QString canonOnly = QStringLiteral("Canon - Canon EOS 7D|4|100.00");
    const QString nikonOnly = QStringLiteral("NIKON CORPORATION - NIKON D90|2|100.00");
    QTest::newRow("no filter") << "" << false << "" << false << QStringList{canon, nikon};
    // Matching ignores case and takes part of a name: "nikon" matches "NIKON CORPORATION", and
    // "EOS 7D" matches "Canon EOS 7D".
    QTest::newRow("make") << "nikon" << false << "" << false << QStringList{nikonOnly};
    QTest::newRow("make except") << "Canon" << true << "" << false << QStringList{nikonOnly};
    QTest::newRow("model") << "" << false << "EOS 7D" << false << QStringList{canonOnly};
    QTest::newRow("model except") << "" << false << "d90" << true << QStringList{canonOnly};
    // ';', ',' and spaces all separate patterns, and empty pieces are dropped. Two makes then
    // admit both cameras.
    QTest::newRow("both makes") << " Canon ;Nikon,, " << false << "" << false
                                << QStringList{canon, nikon};
    // The make and model filters must both pass, so no picture matches a make of one camera and a
    // model of the other.
    QTest::newRow("make and model") << "canon" << false << "D90" << false << QStringList{};
    // Text made only of separators leaves no pattern, so even in exclude mode nothing is filtered
    // out.
    QTest::newRow("separators only, except")
        << ",; ," << true << "" << true << QStringList{canon, nikon};
}

void TestWindowAnalysis::filters()
{
    QFETCH(QString, make);
    QFETCH(bool, exceptMake);
    QFETCH(QString, model);
    QFETCH(bool, exceptModel);
    QFETCH(QStringList, cameras);
    writeMixedTree();
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QCheckBox>("chkTIFF")->setChecked(true);
    widget<QLineEdit>("txtMake")->setText(make);
    widget<QCheckBox>("chkExceptMake")->setChecked(exceptMake);
    widget<QLineEdit>("txtModel")->setText(model);
    widget<QCheckBox>("chkExceptModel")->setChecked(exceptModel);
    start(dir.filePath(QStringLiteral("mixed")));

    // Found stays at 6 whatever the filters. The filters only decide which found pictures are
    // counted.
    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), QStringLiteral("6"));
    QCOMPARE(treeRows(widget<QTreeView>("treeCameraSorted")), cameras);
    // The counted number is the sum of the expected camera rows, e.g. 4 for canonOnly. The line
    // then reads "4 counted, 2 filtered out".
    int counted = 0;
    for (const QString& row : cameras)
        counted += QLocale().toInt(row.section('|', 1, 1));
    QCOMPARE(widget<QLabel>("lblOutcome")->text(),
             QStringLiteral("6 files: %1 counted, %2 filtered out, 0 without usable data, "
                            "0 unreadable")
                 .arg(counted)
                 .arg(6 - counted));
}

void TestWindowAnalysis::utf8MakeReadAsWritten()
{
    // Exif stores bytes; a make written as UTF-8 must not come out as "Ã...".
    const QString make = QString::fromUtf8("Ricoh \xc3\x89lite");
    QVERIFY(writeTyped(dir.filePath("utf8/a.jpg"), make, "GR", "18/1"));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(dir.filePath(QStringLiteral("utf8")));
    QCOMPARE(treeRows(widget<QTreeView>("treeCamera")), QStringList{make + " - GR|1|100.00"});
}

void TestWindowAnalysis::addOpensInTheLastFolder()
{
    const QString first = dir.filePath(QStringLiteral("first")),
                  second = dir.filePath(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    widget<QLineEdit>("txtFolderName")->setText(first);
    // btnMore is checked before btnAddFolder is clicked.
    widget<QToolButton>("btnMore")->setChecked(true);
    QStringList openedIn;
    // Each call answers the next file dialog by recording its starting folder, typing the chosen
    // path and accepting.
    const auto add = [&](const QString& chosen) {
        onModal(this, [&openedIn, chosen](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            openedIn << dialog->directory().absolutePath();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        widget<QPushButton>("btnAddFolder")->click();
    };
    add(second);
    add(first);
    // First where the window's folder is, then where the last one was added.
    QCOMPARE(openedIn, QStringList({first, second}));
}

void TestWindowAnalysis::recentRestoresItsPatterns()
{
    const QString a = dir.filePath(QStringLiteral("recentA")),
                  b = dir.filePath(QStringLiteral("recentB"));
    QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
    auto* exclude = widget<QLineEdit>("txtExclude");
    // Two runs, each with patterns of its own (both refused: the folders are empty).
    for (const auto& [folder, patterns] : {std::pair{a, "_trash"}, std::pair{b, "edits"}}) {
        exclude->setText(QString::fromLatin1(patterns));
        onModal(this, [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        start(folder);
    }
    const QList<QAction*> sets = widget<QToolButton>("btnRecent")->menu()->actions();
    // The newest set comes first, so sets[1] is the run over recentA.
    QCOMPARE(sets.size(), 2);
    sets[1]->trigger();
    QCOMPARE(widget<QLineEdit>("txtFolderName")->text(), a);
    QCOMPARE(exclude->text(), QStringLiteral("_trash"));
    sets[0]->trigger();
    QCOMPARE(exclude->text(), QStringLiteral("edits"));
}

void TestWindowAnalysis::focusSelectsAFieldsText()
{
    auto* field = widget<QLineEdit>("txtFolderName");
    field->setText(QStringLiteral("/remembered"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Focus is moved to the button first, so that focusing the field afterwards is a real change
    // of focus.
    widget<QPushButton>("btnStart")->setFocus();
    field->setFocus(Qt::ActiveWindowFocusReason);
    QTRY_VERIFY(field->hasSelectedText());
    // The selected text is replaced by typing, not added to.
    QTest::keyClicks(field, QStringLiteral("/typed"));
    QCOMPARE(field->text(), QStringLiteral("/typed"));
}

void TestWindowAnalysis::browse_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestWindowAnalysis::browse()
{
    QFETCH(bool, accept);
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosen));
    auto* field = widget<QLineEdit>("txtFolderName");
    field->setText(QStringLiteral("typed by hand"));

    QString caption;
    // The handler records the caption and then either cancels or types the chosen path and
    // accepts.
    onModal(this, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        if (!accept) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(chosen);
        static_cast<QDialog*>(dialog)->accept(); // the widget dialog takes the typed name
    });
    widget<QPushButton>("btnBrowse")->click();
    QCOMPARE(caption, QStringLiteral("Select Folder"));
    // A cancelled dialog leaves the hand-typed text alone.
    QCOMPARE(field->text(), accept ? chosen : QStringLiteral("typed by hand"));
}

void TestWindowAnalysis::closeWindowDuringAnalysis()
{
    const QString folder = dir.filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeManyPictures(folder, manyPictures));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QLineEdit>("txtFolderName")->setText(folder);
    widget<QPushButton>("btnStart")->click();

    // The window keeps ticking while the session reads.
    auto* label = widget<QLabel>("lblPicturesFound");
    // Waiting for a nonzero count, while the button still reads Stop and the bar is below 10000,
    // places the close in the middle of the reading.
    QTRY_VERIFY(QLocale().toInt(label->text()) > 0);
    QCOMPARE(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Stop"));
    QVERIFY(widget<QProgressBar>("progressBar")->value() < 10000);

    // Closing by the frame: the destructor stops the session before the tables go.
    window->close();
    QElapsedTimer clock;
    clock.start();
    // Only the time taken by delete is measured, against 5 s. Reading 100000 files takes longer
    // than that.
    delete window;
    window = nullptr;
    QVERIFY2(clock.elapsed() < 5000, "the destructor waited for the whole analysis");
}

void TestWindowAnalysis::rowListsItsPictures()
{
    writeMixedTree();
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QCheckBox>("chkTIFF")->setChecked(true);
    start(dir.filePath(QStringLiteral("mixed")));
    auto* tree = widget<QTreeView>("treeFocalSorted");
    // Looks for an exact "50" in column 0 among the top-level rows. value(0) gives an invalid
    // index when there is no match, which the QVERIFY catches.
    const QModelIndex row = tree->model()
                                ->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                        QStringLiteral("50"), 1, Qt::MatchExactly)
                                .value(0);
    QVERIFY(row.isValid());
    QStringList listed, copied;
    QString title;
    // The handler reads the listed paths, copies them all and closes the dialog. The clipboard
    // text is split on newlines, one path per line.
    onModal(this, [&](QWidget* modal) {
        title = modal->windowTitle();
        auto* pictures = modal->findChild<QTreeWidget*>(QStringLiteral("treePictures"));
        QVERIFY(pictures);
        for (int i = 0; i < pictures->topLevelItemCount(); ++i)
            listed << pictures->topLevelItem(i)->text(0);
        pictures->selectAll();
        modal->findChild<QPushButton*>(QStringLiteral("btnCopy"))->click();
        copied = QApplication::clipboard()->text().split('\n');
        qobject_cast<QDialog*>(modal)->reject();
    });
    tree->setCurrentIndex(row);
    // Return on the current row opens its list of pictures.
    QTest::keyClick(tree, Qt::Key_Return);
    const QString root = dir.filePath(QStringLiteral("mixed"));
    // Paths sort by character code: "/.hidden.jpg" comes before "/B.JPG", which comes before
    // "/a.jpg", because '.' < 'B' < 'a'.
    const QStringList expected{root + "/.hidden.jpg", root + "/B.JPG", root + "/a.jpg"};
    QCOMPARE(listed, expected); // sorted by path
    QCOMPARE(copied, expected);
    QCOMPARE(title, QStringLiteral("Focal Length 50 mm: 3 pictures"));
}

// A new run: nothing of the last one stays in sight while it reads, and afterwards each list,
// a clicked one included, shows the new run on screen as well as in its items.
void TestWindowAnalysis::secondRunReplacesTheFirst()
{
    writeMixedTree();
    QVERIFY(writeTyped(dir.filePath("second/g.jpg"), "Canon", "Canon EOS 7D", "35/1"));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QCheckBox>("chkTIFF")->setChecked(true);
    start(dir.filePath(QStringLiteral("mixed")));
    auto* tree = widget<QTreeView>("treeFocal");
    QCOMPARE(listRowCount(tree), 3);
    // The first run shows the Insights; the user turns to the focal lengths.
    widget<QTabWidget>("tabWidget")->setCurrentWidget(tree->parentWidget());
    const QRect clicked = tree->visualRect(tree->model()->index(1, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, clicked.center());
    QVERIFY(tree->currentIndex().isValid());

    widget<QLineEdit>("txtFolderName")->setText(dir.filePath(QStringLiteral("second")));
    widget<QPushButton>("btnStart")->click();
    // These checks run just after the click, before the events of the new run: clearing has to
    // happen when Start is pressed.
    for (QTreeView* list : window->findChildren<QTreeView*>())
        QVERIFY2(listRowCount(list) == 0, qPrintable(list->objectName()));
    QCOMPARE(widget<QLabel>("lblOutcome")->text(), QStringLiteral("Listing folders..."));
    // Files stays disabled while a run is going on.
    QVERIFY(!widget<QPushButton>("btnFiles")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(widget<QPushButton>("btnStart")->text(), QStringLiteral("&Start"),
                              30000);
    QCOMPARE(treeRows(tree), QStringList{"35|1|100.00"});
    // What the screen shows of the list is what the list paints now.
    QTest::qWait(50);
    // Cuts the viewport's rectangle out of a screen grab of the window. Both images are converted
    // to RGB32 so that format and alpha cannot make them differ.
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .copy(QRect(tree->viewport()->mapTo(window, QPoint(0, 0)), tree->viewport()->size()))
            .convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestWindowAnalysis::fileListFiltersByOutcome()
{
    const QString root = dir.filePath(QStringLiteral("listed"));
    QVERIFY(writeTyped(root + "/a.jpg", "Canon", "Canon EOS 7D", "50/1"));
    // dark.jpg lacks an exposure time and is expected to be without usable data. notes.jpg has a
    // picture name but text content.
    QVERIFY(writePicture(root + "/dark.jpg", Format::Jpeg,
                         withoutTag(typicalTags(), "Exif.Photo.ExposureTime")));
    QVERIFY(writeBytes(root + "/notes.jpg", "not a picture"));
    // Files stays disabled until a run has given it a list.
    QVERIFY(!widget<QPushButton>("btnFiles")->isEnabled());
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    start(root);
    int all = -1, unusable = -1;
    QStringList copied, rows;
    QString filterText;
    const QString csv = dir.filePath(QStringLiteral("window.csv"));
    // The handler records the total row count, filters by the outcome's data value, copies the
    // paths and then whole rows, and saves the list as CSV.
    onModal(this, [&](QWidget* modal) {
        auto* table = modal->findChild<QTableView*>(QStringLiteral("tableFiles"));
        auto* filter = modal->findChild<QComboBox*>(QStringLiteral("cmbOutcome"));
        QVERIFY(table && filter);
        all = table->model()->rowCount();
        filter->setCurrentIndex(filter->findData(QStringLiteral("without usable data")));
        filterText = filter->currentText();
        unusable = table->model()->rowCount();
        table->selectAll();
        modal->findChild<QPushButton*>(QStringLiteral("btnCopy"))->click();
        copied = QApplication::clipboard()->text().split('\n');
        modal->findChild<QPushButton*>(QStringLiteral("btnCopyRows"))->click();
        rows = QApplication::clipboard()->text().split('\n');
        // Save as CSV writes what --files writes.
        onModal(this, [&](QWidget* saveDialog) {
            saveDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(csv);
            static_cast<QDialog*>(saveDialog)->accept();
        });
        modal->findChild<QPushButton*>(QStringLiteral("btnSaveCsv"))->click();
        qobject_cast<QDialog*>(modal)->reject();
    });
    widget<QPushButton>("btnFiles")->click();
    QCOMPARE(all, 3);
    QCOMPARE(unusable, 1);
    // The filter's label adds the number of files with that outcome.
    QCOMPARE(filterText, QStringLiteral("without usable data (1)"));
    QCOMPARE(copied, QStringList{root + "/dark.jpg"});
    // Copy rows gives a tab-separated header and one line per row shown, so one filtered row makes
    // two lines.
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].startsWith("Path\tOutcome\tMake\t") &&
                 rows[1].startsWith(root + "/dark.jpg\twithout usable data\tCanon\t"),
             qPrintable(rows.join('\n')));
    // The rating and its source last, as in the saved list.
    QVERIFY2(rows[0].endsWith("\tRating\tRating from") && rows[1].endsWith("\tNot rated\t"),
             qPrintable(rows.join('\n')));
    // The report run with the same folder and JPEG option writes its --files list. Its bytes must
    // match the window's CSV exactly.
    const ProcessRun report =
        runReport({root, "--jpeg", "--no-cache", "--quiet", "--files", dir.filePath("report.csv")});
    QCOMPARE(report.status, 0);
    QCOMPARE(fileBytes(csv), fileBytes(dir.filePath("report.csv")));
}

void TestWindowAnalysis::stopShowsWhatWasCounted()
{
    const QString folder = dir.filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeManyPictures(folder, manyPictures));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QLineEdit>("txtFolderName")->setText(folder);
    auto* start = widget<QPushButton>("btnStart");
    start->click();
    QCOMPARE(start->whatsThis(), QStringLiteral("Stops the analysis"));
    QTRY_VERIFY(QLocale().toInt(widget<QLabel>("lblPicturesFound")->text()) > 0);
    QElapsedTimer clock;
    clock.start();
    // While reading, the button shows the stop icon. Icons are compared as 16 px images.
    QCOMPARE(start->icon().pixmap(16).toImage(), QIcon(":/images/stop").pixmap(16).toImage());
    start->click();
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 2000);
    QCOMPARE(start->icon().pixmap(16).toImage(), QIcon(":/images/play").pixmap(16).toImage());
    // Stopping has to take effect within a second, well before the 100000 files are read.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(start->whatsThis().startsWith(QStringLiteral("Starts analyzing the pictures. ")));
    QVERIFY(widget<QPushButton>("btnExport")->isEnabled());
    const QString outcome = widget<QLabel>("lblOutcome")->text();
    // Every number in one format, the locale's.
    const QLocale numbers;
    // The third word of "Stopped after N of M files; N files: ..." is N. The same N must also head
    // the counts part of the line and appear in the found label.
    const QString done = outcome.section(' ', 2, 2);
    QVERIFY2(outcome.startsWith("Stopped after " + done + " of " + numbers.toString(manyPictures) +
                                " files; " + done + " files: "),
             qPrintable(outcome));
    QCOMPARE(widget<QLabel>("lblPicturesFound")->text(), done);
    // The rows hold the pictures read so far, with their shares.
    const QStringList rows = treeRows(widget<QTreeView>("treeFocal"));
    // Every file is a link to a picture made from typicalTags, so one focal row holds all that was
    // read, at 100 %.
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].startsWith("50|") && rows[0].endsWith("|100.00"), qPrintable(rows[0]));
    QVERIFY(QLocale().toInt(rows[0].section('|', 1, 1)) < manyPictures);
}

void TestWindowAnalysis::stopDuringTheWalk()
{
    // Stop at once: the walk ends before the first folder, or the reading before the first
    // file, whichever the session had reached.
    const QString folder = dir.filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeManyPictures(folder, manyPictures));
    widget<QCheckBox>("chkJPEG")->setChecked(true);
    widget<QLineEdit>("txtFolderName")->setText(folder);
    auto* start = widget<QPushButton>("btnStart");
    start->click();
    // "Listing folders..." is shown as soon as Start is clicked, and Stop is clicked straight
    // after.
    QCOMPARE(widget<QLabel>("lblOutcome")->text(), QStringLiteral("Listing folders..."));
    start->click();
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 2000);
    const QString outcome = widget<QLabel>("lblOutcome")->text();
    // Whether the stop arrives during the walk or before the first read, no picture is counted and
    // the tree stays empty.
    QVERIFY2(
        outcome == QLatin1String("Stopped while listing folders") ||
            outcome.startsWith("Stopped after 0 of " + QLocale().toString(manyPictures) + " files"),
        qPrintable(outcome));
    QVERIFY(treeRows(widget<QTreeView>("treeFocal")).isEmpty());
}

void TestWindowAnalysis::closeButtonDuringAnalysis()
{
    const QString folder = dir.filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeManyPictures(folder, manyPictures));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(closeChildVariable), folder);
    process.setProcessEnvironment(env);
    // The child is this same program; main sees the variable and runs runCloseChild instead of the
    // tests.
    process.start(QCoreApplication::applicationFilePath(), {});
    // Up to 60 s are allowed for the child's setup and its analysis, while Close must end it.
    QVERIFY(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, errors.constData());
    // A sanitizer that finds a problem writes its report to stderr, so stderr must not mention
    // one.
    QVERIFY2(!errors.contains("Sanitizer"), errors.constData());
}

void TestWindowAnalysis::treesIdenticalForAnyThreadCount_data()
{
    QTest::addColumn<int>("jobs");
    // Rows with 2, 3 and 8 threads, each compared against a run with a single thread.
    for (int jobs : {2, 3, 8})
        QTest::addRow("%d threads", jobs) << jobs;
}

void TestWindowAnalysis::treesIdenticalForAnyThreadCount()
{
    // Enough pictures in several folders for every thread to read batches of them. The
    // exposures alternate between the float just below 1.25 s and 1.25 s, which read "1.2"
    // and "1.3": two rows of 75.
    QFETCH(int, jobs);
    const QString root = dir.filePath(QStringLiteral("threads"));
    // 1.25 is exact as a float, and the next float toward zero is 1.25 - 2^-23.
    const float justBelow = std::nextafter(1.25f, 0.0f);
    // Only the first row writes the pictures; later rows find the folder and reuse it.
    const bool written = QFileInfo::exists(root); // by an earlier row
    for (int i = 0; i < 150 && !written; ++i) {
        const float seconds = i % 2 ? 1.25f : justBelow;
        // Scaling by 2^30 makes both numerators exact integers: 1.25 gives 1342177280 and
        // justBelow gives 1342177152, each over 1073741824.
        const QString exposure =
            QStringLiteral("%1/1073741824").arg(qint64(std::ldexp(double(seconds), 30)));
        // Makes alternate by i % 3 and models are M0 to M3, so several camera rows are filled.
        // Focal lengths run from 10 to 18 mm.
        QList<Tag> tags = typicalTags(i % 3 ? "Canon" : "NIKON", QStringLiteral("M%1").arg(i % 4));
        tags = withTag(tags, "Exif.Photo.ExposureTime",
                       Tag::textTag("Exif.Photo.ExposureTime", exposure));
        tags =
            withTag(tags, "Exif.Photo.FocalLength",
                    Tag::textTag("Exif.Photo.FocalLength", QStringLiteral("%1/1").arg(10 + i % 9)));
        // The root's own files come first: the first picture lies there.
        const QString path = i == 0 ? root + QStringLiteral("/p0.jpg")
                                    : QStringLiteral("%1/f%2/p%3.jpg").arg(root).arg(i % 5).arg(i);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Every fourth picture has TIFF content under a .jpg name. The count of 150 below shows
        // these are counted with JPEG ticked.
        QVERIFY(writePicture(path, i % 4 ? Format::Jpeg : Format::Tiff, tags));
    }
    QStringList rows[2];
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 reads with one thread as the reference, and pass 1 with the row's count.
        JobsWindow threads(pass == 0 ? 1 : jobs);
        threads.show();
        child<QLineEdit>(&threads, "txtFolderName")->setText(root);
        child<QCheckBox>(&threads, "chkJPEG")->setChecked(true);
        auto* start = child<QPushButton>(&threads, "btnStart");
        start->click();
        QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 30000);
        QCOMPARE(child<QLabel>(&threads, "lblPicturesFound")->text(), QStringLiteral("150"));
        rows[pass] = allTreeRows(&threads);
    }
    // Every tree must come out the same regardless of thread count, order and shares included.
    QCOMPARE(rows[1], rows[0]);
    QVERIFY2(rows[0].contains(QStringLiteral("1.2|75|50.00")) &&
                 rows[0].contains(QStringLiteral("1.3|75|50.00")),
             qPrintable(rows[0].join(',')));
}

int main(int argc, char* argv[])
{
    // The application is built before the branch, because the child's window needs it as well.
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(closeChildVariable))
        return runCloseChild(qEnvironmentVariable(closeChildVariable));
    TestWindowAnalysis test;
    // Records this file's folder so that QFINDTESTDATA can find test data relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowanalysis.moc"
