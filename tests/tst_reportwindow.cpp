// SPDX-License-Identifier: GPL-3.0-or-later
// The window and lenstally-report on the same folder and settings: the file that the
// window's Export button writes and the report's --tsv, --html, --page, --csv and --json
// are the same bytes (the report page's time of analysis aside), rows chosen in the window
// and --where included; how chosen rows narrow the window's other tables; and selections
// pinned with Compare against --compare.

#include "ui/insightstab.h"
#include "ui/mainwindow.h"
#include "ui/tablechart.h"

#include "core/count/selection.h"
#include "core/count/tablekind.h"

#include "modalwidgets.h"
#include "testpictures.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <initializer_list>

using namespace testpictures;

namespace {

// The export without the report page's time of analysis.
QByteArray withoutTime(const QByteArray& bytes)
{
    // The pattern runs from `<time datetime="` across any characters that are not '<' up to
    // `</time>`, so it removes only a time element whose text holds no tag. The bytes are decoded
    // as UTF-8, every match is removed, and the result is encoded again.
    static const QRegularExpression time(QStringLiteral("<time datetime=\"[^<]*</time>"));
    return QString::fromUtf8(bytes).replace(time, QString()).toUtf8();
}

// Chooses a row in the window as Ctrl+click would: KIND=LABEL as --where takes it.
bool chooseRow(MainWindow& window, const QString& where)
{
    // The kind is the text before the first '='; the label, taken further down, is everything
    // after it, so a label that holds '=' keeps it. An unknown kind returns false.
    const std::optional<StatKind> kind = selectionKindFromName(where.section('=', 0, 0));
    if (!kind)
        return false;
    auto* tree = window.findChild<QTreeView*>(listObjectName(*kind, false));
    // A hit count of -1 collects every exact match, so a label that appears twice is caught by the
    // size check below instead of being chosen.
    const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                      where.section('=', 1), -1, Qt::MatchExactly);
    if (rows.size() != 1)
        return false;
    // Select without Clear adds to the rows chosen already, so rows chosen one after another add
    // up, as Ctrl+click does.
    tree->selectionModel()->select(rows.first(),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

// "label=count" for the rows of a list.
QStringList listRows(MainWindow& window, const char* name)
{
    // The label and the count, columns 0 and 1, are joined into one string per row, so whole lists
    // can be compared as string lists.
    QStringList rows;
    auto* tree = window.findChild<QTreeView*>(name);
    for (int i = 0; i < listRowCount(tree); ++i)
        rows << listCell(tree, i, 0) + '=' + listCell(tree, i, 1);
    return rows;
}

// Pins the selection "KIND=LABEL&..." (empty: every picture) as Compare does it, after
// Escape showed every picture again.
bool pin(MainWindow& window, const QString& selection)
{
    // Escape first clears any rows chosen before. The selection is split at each '&', with empty
    // pieces skipped, so an empty selection chooses nothing and pins every picture. The function
    // returns false at the first term it cannot choose, before Compare is pressed.
    QTest::keyClick(&window, Qt::Key_Escape);
    for (const QString& term : selection.split('&', Qt::SkipEmptyParts)) {
        if (!chooseRow(window, term))
            return false;
    }
    window.findChild<QPushButton*>("btnCompare")->click();
    return true;
}

// The pinned selections' buttons, by their tool tips' names.
QStringList pinNames(MainWindow& window)
{
    // The pin buttons are named pin0, pin1 and so on; the loop stops at the first index with no
    // button. A pin's name is its tool tip up to the first ':'.
    QStringList names;
    for (int i = 0; auto* chip = window.findChild<QToolButton*>(QStringLiteral("pin%1").arg(i));
         ++i)
        names << chip->toolTip().section(':', 0, 0);
    return names;
}

// Runs an analysis of folder in a shown window, with the formats' boxes ticked (besides
// those ticked already).
void analyse(MainWindow& window, const QString& folder,
             std::initializer_list<const char*> formats = {"chkJPEG", "chkTIFF", "chkRAW"})
{
    // Boxes not named in formats are left as they are. Start shows "&Start", with its mnemonic,
    // again once the run ends, and the wait for that allows up to 30 seconds.
    window.findChild<QLineEdit*>("txtFolderName")->setText(folder);
    for (const char* box : formats)
        window.findChild<QCheckBox*>(box)->setChecked(true);
    auto* start = window.findChild<QPushButton*>("btnStart");
    start->click();
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 30000);
}

} // namespace

// The tests share the one folder of pictures that initTestCase writes, and each test builds its
// own window.
class TestReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameExport_data();
    void sameExport();
    void chosenRowsNarrowOtherTables();
    void doubleClickListsTheRowsPictures();
    void clickOnABarChoosesItsRow();
    void pinnedColumnsAreTheReportsComparison_data();
    void pinnedColumnsAreTheReportsComparison();
    void pinsAreLimitedRemovedAndKept();

private:
    // The temporary directory lives as long as the test object, and the pictures and every export
    // are written inside it.
    QTemporaryDir dir;
    QString pictures;
};

void TestReportWindow::initTestCase()
{
    // Five files are written: two JPEGs, one with an upper-case suffix; a TIFF with no 35 mm focal
    // length; a TIFF-format file named .nef with an f-number of 18/10, that is 1.8; and a .nef
    // that is no picture. The chosenRowsNarrowOtherTables test expects four counted pictures,
    // three at 2.8 and one at 1.8.
    pictures = dir.filePath("pictures");
    QVERIFY(QDir().mkpath(pictures + "/raw"));
    QVERIFY(writePicture(pictures + "/a.jpg", Format::Jpeg, typicalTags()));
    QVERIFY(writePicture(pictures + "/b.JPG", Format::Jpeg, typicalTags("NIKON", "D90")));
    QVERIFY(
        writePicture(pictures + "/c.tif", Format::Tiff,
                     withoutTag(typicalTags("Epson", "V600"), "Exif.Photo.FocalLengthIn35mmFilm")));
    QVERIFY(writePicture(pictures + "/raw/d.nef", Format::Tiff,
                         withTag(typicalTags("NIKON", "D750"), "Exif.Photo.FNumber",
                                 Tag::textTag("Exif.Photo.FNumber", "18/10"))));
    QVERIFY(writeBytes(pictures + "/raw/e.nef", "not a picture"));
}

// Each row gives the window's settings, an export name and the rows to choose. The name's suffix
// picks the report's option in sameExport: .htm gives --html and .html gives --page.
void TestReportWindow::sameExport_data()
{
    QTest::addColumn<bool>("jpeg");
    QTest::addColumn<bool>("tiff");
    QTest::addColumn<QString>("make");
    QTest::addColumn<bool>("exceptMake");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("exceptModel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("where");
    QTest::newRow("all formats, tsv")
        << true << true << "" << false << "" << false << "stats.txt" << QStringList();
    QTest::newRow("all formats, html")
        << true << true << "" << false << "" << false << "stats.htm" << QStringList();
    QTest::newRow("RAW only, html")
        << false << false << "" << false << "" << false << "raw.htm" << QStringList();
    // The spaces and the trailing ';' check that both programs read the same make list in the same
    // way.
    QTest::newRow("except nikon, tsv")
        << true << true << " nikon ;" << true << "" << false << "nonikon.txt" << QStringList();
    QTest::newRow("all formats, page")
        << true << true << "" << false << "" << false << "stats.html" << QStringList();
    QTest::newRow("except nikon, csv")
        << true << true << "nikon" << true << "" << false << "nonikon.csv" << QStringList();
    QTest::newRow("RAW only, json")
        << false << false << "" << false << "" << false << "raw.json" << QStringList();
    QTest::newRow("except nikon, json")
        << true << true << "nikon" << true << "" << false << "nonikon.json" << QStringList();
    QTest::newRow("make and model, page")
        << true << true << "nikon" << false << "D90" << false << "d90.html" << QStringList();
    QTest::newRow("make, except model, tsv")
        << true << true << "nikon" << false << "D90" << true << "notd90.txt" << QStringList();
    // A make list made only of separators must also give identical output from both programs.
    QTest::newRow("empty make list, csv")
        << true << true << ",;, " << true << "" << false << "emptylist.csv" << QStringList();
    // Rows chosen in the window against --where: OR within a table, AND across.
    const QStringList nikons{"camera=NIKON - D90", "camera=NIKON - D750"};
    // Choosing two cameras ORs them within the camera table; adding an aperture ANDs it with them.
    QTest::newRow("two cameras, json")
        << true << true << "" << false << "" << false << "cameras.json" << nikons;
    QTest::newRow("two cameras and an aperture, page")
        << true << true << "" << false << "" << false << "nikon18.html"
        << nikons + QStringList{"aperture=1.8"};
    QTest::newRow("35 mm Unknown, tsv")
        << true << true << "" << false << "" << false << "unknown35.txt"
        << QStringList{"focal-length-35mm=Unknown"};
    QTest::newRow("one camera, csv")
        << true << true << "" << false << "" << false << "d90.csv" << QStringList{nikons[0]};
}

// Runs the window with the row's settings and exports through its dialog. Then it runs the report
// program with the matching options and compares the two files with the time removed.
void TestReportWindow::sameExport()
{
    QFETCH(bool, jpeg);
    QFETCH(bool, tiff);
    QFETCH(QString, make);
    QFETCH(bool, exceptMake);
    QFETCH(QString, model);
    QFETCH(bool, exceptModel);
    QFETCH(QString, name);
    QFETCH(QStringList, where);

    MainWindow window;
    window.show();
    window.findChild<QLineEdit*>("txtFolderName")->setText(pictures);
    window.findChild<QCheckBox*>("chkJPEG")->setChecked(jpeg);
    window.findChild<QCheckBox*>("chkTIFF")->setChecked(tiff);
    // RAW is always ticked, because the report counts RAW unless --no-raw is given, and --no-raw
    // is never passed here.
    window.findChild<QCheckBox*>("chkRAW")->setChecked(true);
    window.findChild<QLineEdit*>("txtMake")->setText(make);
    window.findChild<QCheckBox*>("chkExceptMake")->setChecked(exceptMake);
    window.findChild<QLineEdit*>("txtModel")->setText(model);
    window.findChild<QCheckBox*>("chkExceptModel")->setChecked(exceptModel);
    auto* start = window.findChild<QPushButton*>("btnStart");
    start->click();
    // Start reads "Stop" while the analysis runs; it reads "Start" again when it ends.
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 30000);
    for (const QString& row : where)
        QVERIFY2(chooseRow(window, row), qPrintable(row));

    const QString windowFile = dir.filePath("window-" + name);
    // The handler fills in the file dialog's name and accepts it; any other modal is left alone.
    onModal(this, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(windowFile);
        static_cast<QDialog*>(dialog)->accept();
    });
    window.findChild<QPushButton*>("btnExport")->click();
    // The outcome line names the written file once the export is done; QTRY_VERIFY polls until it
    // does.
    QTRY_VERIFY(window.findChild<QLabel*>("lblOutcome")
                    ->text()
                    .startsWith("The export has been completed: " + windowFile + "; "));

    const QString reportFile = dir.filePath("report-" + name);
    const QHash<QString, QString> options = {{"txt", "--tsv"},
                                             {"htm", "--html"},
                                             {"html", "--page"},
                                             {"csv", "--csv"},
                                             {"json", "--json"}};
    // QProcess takes the arguments without a program name, so the folder comes first, followed by
    // the export option chosen by the suffix and its file.
    QStringList arguments{pictures, options.value(QFileInfo(name).suffix()), reportFile};
    if (jpeg)
        arguments << "--jpeg";
    if (tiff)
        arguments << "--tiff";
    if (!make.isEmpty())
        arguments << "--make" << make;
    if (exceptMake)
        arguments << "--except-make";
    if (!model.isEmpty())
        arguments << "--model" << model;
    if (exceptModel)
        arguments << "--except-model";
    for (const QString& row : where)
        arguments << "--where" << row;
    QProcess report;
    report.start(LENSTALLY_REPORT_PATH, arguments);
    QVERIFY(report.waitForFinished(60000));
    // Exit status 0 is required before any comparison, so a refused command line fails here.
    QCOMPARE(report.exitCode(), 0);
    QVERIFY(QFileInfo::exists(windowFile));
    const QByteArray written = fileBytes(reportFile);
    QCOMPARE(withoutTime(written), withoutTime(fileBytes(windowFile)));
    // Only the page export (.html) carries a time element; the .htm export carries none.
    QCOMPARE(written.contains("<time datetime="), name.endsWith(".html"));
    // The rich exports state a selection, and only a selection.
    QCOMPARE(written.contains("\"where\": [{\"kind\": \"camera\""),
             name.endsWith(".json") && !where.isEmpty());
    QCOMPARE(written.contains("<dt>Pictures shown</dt>"),
             name.endsWith(".html") && !where.isEmpty());
    QCOMPARE(written.contains("\r\nSelection\t"), name.endsWith(".txt") && !where.isEmpty());
    QCOMPARE(written.contains("\r\nSelection,"), name.endsWith(".csv") && !where.isEmpty());
}

// Choosing a camera narrows the other tables to that camera's pictures, while the camera's own
// table keeps every row. Escape then restores all of them.
void TestReportWindow::chosenRowsNarrowOtherTables()
{
    MainWindow window;
    window.show();
    analyse(window, pictures);
    const QStringList focal = listRows(window, "treeFocal");
    const QStringList apertures = listRows(window, "treeApertureSorted");
    const QStringList cameras = listRows(window, "treeCamera");
    // Three pictures have f/2.8, and the .nef with 18/10 has f/1.8.
    QCOMPARE(apertures, (QStringList{"2.8=3", "1.8=1"}));
    auto* bar = window.findChild<QWidget*>("selectionBar");
    QVERIFY(!bar->isVisible());

    QVERIFY(chooseRow(window, "camera=NIKON - D750"));
    QCOMPARE(listRows(window, "treeFocal"), QStringList{"50=1"});
    QCOMPARE(listRows(window, "treeApertureSorted"), QStringList{"1.8=1"});
    // The camera list keeps its rows, the chosen one highlighted in both its lists.
    QCOMPARE(listRows(window, "treeCamera"), cameras);
    QCOMPARE(chosenListRows(window.findChild<QTreeView*>("treeCameraSorted")),
             QStringList{"NIKON - D750"});
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->findChild<QLabel*>("lblSelection")->text(),
             QStringLiteral("Showing 1 of 4 counted pictures: Camera is NIKON - D750"));
    // The outcome line keeps the analysis's own numbers.
    QVERIFY2(window.findChild<QLabel*>("lblOutcome")->text().contains("4 counted"),
             qPrintable(window.findChild<QLabel*>("lblOutcome")->text()));

    // A second camera is OR-ed; then Escape shows every picture again.
    QVERIFY(chooseRow(window, "camera=NIKON - D90"));
    // D90 and D750 are one picture each, at 2.8 and 1.8, so the narrowed list has both apertures
    // with a count of 1.
    QCOMPARE(listRows(window, "treeApertureSorted"), (QStringList{"1.8=1", "2.8=1"}));
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(listRows(window, "treeFocal"), focal);
    QCOMPARE(listRows(window, "treeApertureSorted"), apertures);
    QVERIFY(chosenListRows(window.findChild<QTreeView*>("treeCamera")).isEmpty());
    QVERIFY(!bar->isVisible());
}

// A double-click on a camera row opens a dialog whose title names the camera and its count of
// pictures.
void TestReportWindow::doubleClickListsTheRowsPictures()
{
    MainWindow window;
    window.show();
    analyse(window, pictures, {"chkJPEG"});
    auto* tree = window.findChild<QTreeView*>("treeCamera");
    // The camera tree's tab must be current and the window exposed before synthetic mouse events
    // can reach the viewport.
    window.findChild<QTabWidget*>("tabWidget")->setCurrentWidget(tree->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                      "NIKON - D90", 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    // Where a user's pointer stays: the first click chooses the row (the selection's line
    // appears), the second comes at the same place on the screen.
    const QPoint at = tree->viewport()->mapTo(&window, tree->visualRect(rows.first()).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->viewport()->mapFrom(&window, at));
    QTRY_VERIFY(window.findChild<QWidget*>("selectionBar")->isVisible());
    // Under a loaded machine (sanitizers, parallel tests) the narrowed lists and the layout
    // settle later: let them, as a user's pause between two clicks does.
    QCoreApplication::processEvents();
    QTest::qWait(300);
    QString title;
    // The handler records the modal's title and rejects it, so the test goes on.
    onModal(this, [&](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->viewport()->mapFrom(&window, at));
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Camera NIKON - D90: 1 picture"), 20000);
}

// Clicking a chart bar chooses that bar's row in the list, just as clicking the row does.
void TestReportWindow::clickOnABarChoosesItsRow()
{
    MainWindow window;
    window.show();
    analyse(window, pictures, {"chkJPEG"});
    auto* chart = window.findChild<TableChart*>("chart5");
    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(chart->parentWidget());
    // Grabbing paints the chart, which places the bars that barRect then reports.
    chart->grab(); // paints it, placing its bars
    auto* tree = window.findChild<QTreeView*>("treeCamera");
    const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                      "NIKON - D90", 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    // The row's Qt::UserRole value is the index that barRect takes.
    const QRect bar = chart->barRect(rows.first().data(Qt::UserRole).toInt());
    // The bar must be at least 4 by 4 pixels so that a click at its centre lands on it.
    QVERIFY(bar.height() >= 4 && bar.width() >= 4);
    QTest::mouseClick(chart, Qt::LeftButton, {}, bar.center());
    QCOMPARE(chosenListRows(tree), QStringList{"NIKON - D90"});
    QCOMPARE(window.findChild<QLabel*>("lblSelection")->text(),
             QStringLiteral("Showing 1 of 3 counted pictures: Camera is NIKON - D90"));
}

// QTEST_MAIN creates a QApplication, which the widgets need. Member functions defined below it are
// still part of the class it runs.
QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"

void TestReportWindow::pinnedColumnsAreTheReportsComparison_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::newRow("two cameras") << QStringList{"camera=NIKON - D90", "camera=NIKON - D750"};
    QTest::newRow("an aperture, a camera with one, a year")
        << QStringList{"aperture=2.8", "aperture=1.8&camera=NIKON - D750", "year=Unknown"};
    QTest::newRow("four, OR within a table")
        << QStringList{"camera=NIKON - D90&camera=NIKON - D750", "aperture=1.8", "aperture=2.8",
                       "focal-length-35mm=Unknown"};
}

// The labels of every list are recorded before any pin. After the selections are pinned, the
// report's JSON comparison is checked against the window, table by table and row by row.
void TestReportWindow::pinnedColumnsAreTheReportsComparison()
{
    QFETCH(QStringList, selections);
    MainWindow window;
    window.show();
    analyse(window, pictures);
    std::array<QStringList, StatKindCount> rows; // the labels of each list by value
    for (int k = 0; k < StatKindCount; ++k) {
        const auto* list = window.findChild<QTreeView*>(listObjectName(StatKind(k), false));
        for (int r = 0; r < listRowCount(list); ++r)
            rows[k] << listCell(list, r, 0);
    }
    for (const QString& selection : selections)
        QVERIFY2(pin(window, selection), qPrintable(selection));
    QCOMPARE(pinNames(window), selections);

    const QString json = dir.filePath("compare.json");
    QStringList arguments{pictures, "--jpeg", "--tiff", "--json", json};
    for (const QString& selection : selections)
        arguments << "--compare" << selection;
    // runReport runs the report program with these arguments, and status 0 means it succeeded.
    QCOMPARE(runReport(arguments).status, 0);
    const QJsonObject comparison =
        QJsonDocument::fromJson(fileBytes(json)).object().value("comparison").toObject();
    QCOMPARE(comparison.value("selections").toVariant().toStringList(), selections);
    const QJsonArray tables = comparison.value("tables").toArray();
    QCOMPARE(tables.size(), StatKindCount);
    // Each list has a label column plus a pictures column and a percent column per selection.
    // Three selections, for example, make 7 columns.
    const int n = int(selections.size());
    for (int k = 0; k < StatKindCount; ++k) {
        const QJsonObject table = tables.at(k).toObject();
        QCOMPARE(table.value("kind").toString(), QString(tableKind(StatKind(k)).jsonName));
        auto* list = window.findChild<QTreeView*>(listObjectName(StatKind(k), false));
        QCOMPARE(list->model()->columnCount(), 1 + 2 * n);
        QCOMPARE(window.findChild<TableChart*>(QStringLiteral("chart%1").arg(k))->legend(),
                 selections);
        // Every row of the table stays, to be chosen; those of a selection are the report's.
        QCOMPARE(listRowCount(list), int(rows[k].size()));
        const QJsonArray compared = table.value("rows").toArray();
        // c walks the JSON rows in step with the list's non-zero rows, so both must keep the same
        // order. Once the table is done, every JSON row must have been used.
        qsizetype c = 0;
        for (int r = 0; r < listRowCount(list); ++r) {
            QCOMPARE(listCell(list, r, 0), rows[k][r]);
            bool any = false;
            for (int s = 0; s < n; ++s)
                any = any || listCell(list, r, 1 + 2 * s) != "0";
            if (!any)
                continue;
            QVERIFY2(c < compared.size(), qPrintable(rows[k][r]));
            const QJsonObject row = compared.at(c++).toObject();
            QCOMPARE(listCell(list, r, 0), row.value("label").toString());
            for (int s = 0; s < n; ++s) {
                QCOMPARE(listCell(list, r, 1 + 2 * s).toInt(),
                         row.value("pictures").toArray().at(s).toInt());
                // Percentages are compared after rounding to two decimals, since the list shows
                // them as text.
                QCOMPARE(qRound(listCell(list, r, 2 + 2 * s).toDouble() * 100),
                         qRound(row.value("percent").toArray().at(s).toDouble() * 100));
            }
        }
        QCOMPARE(c, compared.size());
    }
    // A section of insights per selection.
    QCOMPARE(window.findChild<InsightsTab*>("insightsTab")->pinnedSections().size(), size_t(n));
}

// At most four pins are kept, and a duplicate pin is refused. A chosen row leaves the pins in
// place, and a pin can be removed or all pins cleared. A new run of the same folder keeps the
// pins, while a different folder starts without any.
void TestReportWindow::pinsAreLimitedRemovedAndKept()
{
    MainWindow window;
    window.show();
    analyse(window, pictures);
    const QStringList byValue = listRows(window, "treeAperture");
    const QStringList byShare = listRows(window, "treeApertureSorted");
    auto* apertures = window.findChild<QTreeView*>("treeAperture");
    auto* message = window.findChild<QLabel*>("lblPinMessage");
    // An empty selection pins every picture, under the name "All pictures".
    const QStringList four{"All pictures", "camera=NIKON - D90", "aperture=1.8", "year=Unknown"};
    for (const QString& selection : four)
        QVERIFY(pin(window, selection == four[0] ? QString() : selection));
    QCOMPARE(pinNames(window), four);
    QVERIFY(message->text().isEmpty());
    // A fifth, or one pinned already, is refused and said so.
    QVERIFY(pin(window, "camera=NIKON - D750"));
    QCOMPARE(message->text(),
             QStringLiteral("Up to 4 selections side by side: remove a pin first."));
    QVERIFY(pin(window, "aperture=1.8"));
    QCOMPARE(message->text(), QStringLiteral("Already pinned: aperture=1.8"));
    QCOMPARE(pinNames(window), four);

    // A row chosen while pinned narrows what Compare pins next; the pins stay.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(chooseRow(window, "camera=NIKON - D750"));
    QCOMPARE(window.findChild<QLabel*>("lblSelection")->text(),
             QStringLiteral("Showing 1 of 4 counted pictures: Camera is NIKON - D750"));
    QCOMPARE(pinNames(window), four);
    // Four pins give 1 + 2 × 4 = 9 columns.
    QCOMPARE(apertures->model()->columnCount(), 9);

    // Remove pin takes its column away; a new run of the same folder keeps the others.
    window.findChild<QToolButton*>("pin1")->menu()->actions().at(0)->trigger();
    const QStringList three{four[0], four[2], four[3]};
    QCOMPARE(pinNames(window), three);
    // With pin1 gone, column 3, the second remaining pin's pictures column, is headed by
    // "aperture=1.8".
    QCOMPARE(apertures->model()->headerData(3, Qt::Horizontal).toString(), four[2]);
    analyse(window, pictures);
    QCOMPARE(pinNames(window), three);
    // Three pins give 1 + 2 × 3 = 7 columns.
    QCOMPARE(apertures->model()->columnCount(), 7);
    // Clear pins: the lists as they were before any pin.
    window.findChild<QToolButton*>("pin0")->menu()->actions().at(1)->trigger();
    QVERIFY(pinNames(window).isEmpty());
    QCOMPARE(listRows(window, "treeAperture"), byValue);
    QCOMPARE(listRows(window, "treeApertureSorted"), byShare);
    // With no pins, the aperture list goes back to three columns, and the chart's legend is empty.
    QCOMPARE(apertures->model()->columnCount(), 3);
    QVERIFY(!window.findChild<QTreeView*>("treeApertureSorted")->isHidden());
    QVERIFY(window.findChild<TableChart*>("chart2")->legend().isEmpty());

    // Another folder starts without pins.
    QVERIFY(pin(window, "aperture=2.8"));
    QTemporaryDir other;
    QVERIFY(writePicture(other.filePath("a.jpg"), Format::Jpeg, typicalTags()));
    // A run of a different folder drops every pin, even the one made just before it.
    analyse(window, other.path());
    QVERIFY(pinNames(window).isEmpty());
}
