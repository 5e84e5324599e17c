// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Export command through the real file dialog: format by name, the
// messages, cancelling, and files that cannot be opened or written.

#include "ui/mainwindow.h"

#include "export/exporter.h"
#include "modalwidgets.h"
#include "testpictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace testpictures;

namespace {

// Opens fine, then fails to write, as a full disk would.
class FailingExporter : public Exporter
{
public:
    // Sets lastError to WriteFailed and returns false, so the export gets past opening and stops
    // at the write step; writeFailure expects the window to answer with "Could not write " and the
    // path.
    bool write() override
    {
        lastError = ExportError::WriteFailed;
        return false;
    }
    // Returns false without touching the device it is given.
    bool writeTo(QIODevice*) override { return false; }
};

// Window that behaves like MainWindow except that every export is handed a FailingExporter, so
// analysis and the file dialog run as usual and only the write fails.
class WindowWithFailingExport : public MainWindow
{
protected:
    // The chosen name is ignored, so every suffix and filter gets the same failing exporter.
    std::unique_ptr<Exporter> createExporter(const QString&) override
    {
        return std::make_unique<FailingExporter>();
    }
};

} // namespace

// Each slot builds its own window and runs analyse before exportAs, because Export with no results
// only warns (see nothingToExport). The slots share dir and pictures, which initTestCase fills
// once.
class TestWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingToExport();
    void formatFollowsName_data();
    void formatFollowsName();
    void nameWithoutSuffixTakesTheChosenType_data();
    void nameWithoutSuffixTakesTheChosenType();
    void cancelWritesNothing();
    void shareListsInTheExportsOrder();
    void failures_data();
    void failures();
    void folderWithoutWritePermission();
    void writeFailure();

private:
    // Runs an analysis of the test folder in window.
    void analyse(MainWindow* window);
    // Presses Export, types name into the file dialog (or cancels when name is empty) and
    // returns the text of the message box that follows, else what the outcome line added,
    // or "" when neither.
    // Saves under name with the dialog's file type filter chosen (the first when empty).
    QString exportAs(MainWindow* window, const QString& name, const QString& filter = QString());

    // Holds the pictures folder and every exported file, so slots that write must remove their
    // output to keep later slots' folder listings unchanged.
    QTemporaryDir dir;
    QString pictures;
};

void TestWindowExport::initTestCase()
{
    // Two JPEGs with different camera tags give two counted pictures and one picture per camera,
    // which makes the 50.00 share and the tie checked later.
    pictures = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    QVERIFY(writePicture(pictures + "/a.jpg", Format::Jpeg, typicalTags()));
    QVERIFY(writePicture(pictures + "/b.jpg", Format::Jpeg,
                         typicalTags(QStringLiteral("NIKON"), QStringLiteral("D90"))));
}

void TestWindowExport::analyse(MainWindow* window)
{
    // Widgets are looked up by object name; a renamed widget makes findChild return null and the
    // test crashes instead of failing.
    window->findChild<QLineEdit*>(QStringLiteral("txtFolderName"))->setText(pictures);
    window->findChild<QCheckBox*>(QStringLiteral("chkJPEG"))->setChecked(true);
    auto* start = window->findChild<QPushButton*>(QStringLiteral("btnStart"));
    // QTRY_COMPARE keeps the event loop running while it polls, so the analysis can finish; it
    // gives up after 30 seconds.
    start->click();
    // Start reads "Stop" while the analysis runs; it reads "Start" again when it ends.
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("&Start"), 30000);
}

QString TestWindowExport::exportAs(MainWindow* window, const QString& name, const QString& filter)
{
    // Receives the message box text, or "unexpected dialog" when the file dialog's title or
    // filters differ.
    QString message;
    bool sawDialog = false;
    // The watchers go with this call: a message box that never came is not waited for later.
    QObject scope;
    // Modals other than a file dialog are ignored by this watcher; message boxes are left to the
    // inner one.
    onModal(&scope, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        sawDialog = true;
        // Title and filters must match exactly and in this order; any change to them makes every
        // export here return "unexpected dialog".
        if (dialog->windowTitle() != QLatin1String("Save Stats") ||
            dialog->nameFilters() !=
                QStringList({"Report Page (*.html)", "CSV File (*.csv)", "JSON File (*.json)",
                             "TAB Separated (*.txt)", "HTML File (*.htm)"})) {
            message = QStringLiteral("unexpected dialog");
            dialog->reject();
            return;
        }
        // An empty name cancels: nothing is written and no box follows, so exportAs returns ""
        // unless the outcome line changed.
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // Messages after the dialog are caught by the next watcher.
        onModal(&scope, [&](QWidget* next) {
            if (auto* box = qobject_cast<QMessageBox*>(next)) {
                // The text is taken before the checks, so it is kept even when a check below
                // fails.
                message = box->text();
                QCOMPARE(box->windowTitle(), QStringLiteral("Lenstally v1.2"));
                QCOMPARE(box->icon(), QMessageBox::Information);
                box->button(QMessageBox::Ok)->click();
            }
        });
        // The filter must be one of the five strings above exactly; without one the dialog's
        // preselected filter stays.
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // Typing into the name field, as a user would, lets the dialog itself decide whether to
        // add the filter's suffix.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    });
    // Read before the click so that a success can be recognised as a change of the outcome line.
    const QString before = window->findChild<QLabel*>(QStringLiteral("lblOutcome"))->text();
    // The checks below assume the click returns only after the dialog and any message box have
    // been handled.
    window->findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
    if (!sawDialog)
        return QStringLiteral("no dialog");
    // A success shows in the outcome line, before the analysis' own text.
    const QString after = window->findChild<QLabel*>(QStringLiteral("lblOutcome"))->text();
    // Example: before "2 counted", after "The export has been completed: /t/a.htm; 2 counted";
    // dropping the size of before plus 2 for "; " leaves "The export has been completed:
    // /t/a.htm".
    if (message.isEmpty() && after != before)
        return after.endsWith(QStringLiteral("; ") + before)
                   ? after.left(after.size() - before.size() - 2)
                   : QStringLiteral("outcome line lost");
    // A message box's text, "unexpected dialog", or "" when the outcome line did not change.
    return message;
}

void TestWindowExport::nothingToExport()
{
    // No analysis has run, so the window has nothing to export.
    MainWindow window;
    window.show();
    QString message;
    onModal(this, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Fails if the first modal is not a message box, for example if the file dialog opened
        // instead of the warning.
        QVERIFY(box);
        message = box->text();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
    QCOMPARE(message, QStringLiteral("Nothing to export"));
}

void TestWindowExport::formatFollowsName_data()
{
    // How the file begins, and a line it holds (the folder for the formats that name it).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("holds");
    // The pictures path as UTF-8, for rows whose holds column names the folder.
    const QByteArray folder = pictures.toUtf8();
    QTest::newRow(".htm") << "stats.htm" << QByteArray("<html>\r\n")
                          << QByteArray("<th>Make &amp; Model</th>");
    // Upper and mixed case suffixes must pick the same format as the lower case one.
    QTest::newRow(".HTM") << "STATS.HTM" << QByteArray("<html>\r\n")
                          << QByteArray("<th>Make &amp; Model</th>");
    QTest::newRow(".Htm") << "mixed.Htm" << QByteArray("<html>\r\n")
                          << QByteArray("<th>Make &amp; Model</th>");
    // ".html" and ".htm" are different formats: the report page starts with a doctype and LF, the
    // plain HTML file with "<html>" and CRLF.
    QTest::newRow(".html") << "stats.html" << QByteArray("<!DOCTYPE html>\n")
                           << "<dt>Folder</dt><dd>" + folder + "</dd>";
    QTest::newRow(".HTML") << "STATS.HTML" << QByteArray("<!DOCTYPE html>\n")
                           << QByteArray("<tr><td>Counted</td><td class=\"num\">2</td></tr>");
    // The leading newline makes the row match only at the start of a line.
    QTest::newRow(".csv") << "stats.csv" << QByteArray("Table,Value,Number,Pictures,Percent\r\n")
                          << QByteArray("\nYear,Unknown,,2,100.00\r\n");
    QTest::newRow(".json") << "stats.json" << QByteArray("{\n  \"program\": \"Lenstally\"")
                           << "\"folder\": \"" + folder + "\"";
    QTest::newRow(".JSON") << "stats.JSON" << QByteArray("{\n")
                           << QByteArray("\"totals\": {\"files\": 2, \"counted\": 2,");
    QTest::newRow(".txt") << "stats.txt" << QByteArray("Lenstally\r\n")
                          << QByteArray("Make & Model\tPictures\t%\r\n");
}

void TestWindowExport::nameWithoutSuffixTakesTheChosenType_data()
{
    // Must equal one of the dialog's five filter strings.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("HTML chosen") << "HTML File (*.htm)"
                                 << "stats.htm" << QByteArray("<html>");
    QTest::newRow("text chosen") << "TAB Separated (*.txt)"
                                 << "stats.txt" << QByteArray("Lenstally");
    QTest::newRow("report page chosen") << "Report Page (*.html)"
                                        << "stats.html" << QByteArray("<!DOCTYPE html>");
    QTest::newRow("CSV chosen") << "CSV File (*.csv)"
                                << "stats.csv" << QByteArray("Table,");
    QTest::newRow("JSON chosen") << "JSON File (*.json)"
                                 << "stats.json" << QByteArray("{");
}

void TestWindowExport::nameWithoutSuffixTakesTheChosenType()
{
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    MainWindow window;
    window.show();
    analyse(&window);
    // The name has no suffix; the expected path carries the suffix of the chosen filter.
    QCOMPARE(exportAs(&window, dir.filePath("stats"), filter),
             "The export has been completed: " + dir.filePath(written));
    // The bare name must not be written in addition to the suffixed one.
    QVERIFY(!QFileInfo::exists(dir.filePath("stats")));
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(start));
    // Removed so that the shared folder looks the same to the following rows and slots.
    file.remove();
}

void TestWindowExport::formatFollowsName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, holds);
    MainWindow window;
    window.show();
    analyse(&window);
    const QString path = dir.filePath(name);
    QCOMPARE(exportAs(&window, path), "The export has been completed: " + path);

    QFile file(path); // the name as typed: no extension added
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // On failure, the first 40 bytes are shown.
    QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
    QVERIFY2(bytes.contains(holds), holds.constData());
    QVERIFY(bytes.contains("Canon - Canon EOS 7D"));
    // One picture out of two for each camera.
    QVERIFY(bytes.contains("50.00"));
    file.remove();
}

// The lists by share show the rows in the exports' order, ties included (the two cameras
// have one picture each).
void TestWindowExport::shareListsInTheExportsOrder()
{
    MainWindow window;
    window.show();
    analyse(&window);
    const QString path = dir.filePath(QStringLiteral("order.txt"));
    QCOMPARE(exportAs(&window, path), "The export has been completed: " + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The rows of each table; the headings and the first line are the export's own.
    const QStringList exported = QString::fromUtf8(file.readAll())
                                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                     .filter(QRegularExpression("\\t\\d+\\t"));
    file.remove();
    QStringList shown;
    // Read in this order and joined with tabs so the result lines up with the text export line by
    // line; the comparison covers whole lists, so table order matters too.
    for (const char* name : {"treeFocalSorted", "treeFocal35Sorted", "treeApertureSorted",
                             "treeISOSorted", "treeExposureSorted", "treeCameraSorted"}) {
        const auto* list = window.findChild<QTreeView*>(QLatin1String(name));
        for (int row = 0; row < listRowCount(list); ++row)
            shown << QStringList{listCell(list, row, 0), listCell(list, row, 1),
                                 listCell(list, row, 2)}
                         .join('\t');
    }
    // Makes sure the tie the comparison relies on really exists.
    QCOMPARE(listRowCount(window.findChild<QTreeView*>("treeCameraSorted")), 2);
    QCOMPARE(shown, exported);
}

void TestWindowExport::cancelWritesNothing()
{
    MainWindow window;
    window.show();
    analyse(&window);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    // An empty name cancels, and no message or outcome change is expected.
    QCOMPARE(exportAs(&window, QString()), QString());
    // Only files are listed, so folders made by other slots do not affect the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

void TestWindowExport::failures_data()
{
    QTest::addColumn<QString>("name");
    // Root may write anywhere, but not into a regular file as if it were a folder.
    QTest::newRow("inside a regular file") << "plain/stats.htm";
    QTest::newRow("inside a regular file, text") << "plain/stats.txt";
}

void TestWindowExport::failures()
{
    QFETCH(QString, name);
    // "plain" is made a regular file, so opening "plain/stats.htm" fails because its parent is not
    // a folder.
    QVERIFY(writeBytes(dir.filePath("plain"), "a file, not a folder"));
    MainWindow window;
    window.show();
    analyse(&window);
    const QString path = dir.filePath(name);
    QCOMPARE(exportAs(&window, path), QStringLiteral("Could not open ") + path);
}

void TestWindowExport::folderWithoutWritePermission()
{
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    // Owner may read and enter the folder but not create files in it.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(locked + "/probe");
    // If the probe can be written anyway, permissions do not hold here; write access is restored
    // so the temporary folder can still be removed, then the slot is skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running as root: permissions do not stop writes (see failures())");
    }
    MainWindow window;
    window.show();
    analyse(&window);
    const QString path = locked + "/stats.htm";
    QCOMPARE(exportAs(&window, path), QStringLiteral("Could not open ") + path);
    // Restores write access so the temporary folder and its contents can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestWindowExport::writeFailure()
{
    // The failing exporter gets past opening, so the expected message is "Could not write" rather
    // than "Could not open".
    WindowWithFailingExport window;
    window.show();
    analyse(&window);
    const QString path = dir.filePath(QStringLiteral("full.htm"));
    QCOMPARE(exportAs(&window, path), QStringLiteral("Could not write ") + path);
}

// QTEST_MAIN supplies main(); with QtWidgets included it creates the QApplication the windows and
// dialogs need.
QTEST_MAIN(TestWindowExport)
#include "tst_windowexport.moc"
