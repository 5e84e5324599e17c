// SPDX-License-Identifier: GPL-3.0-or-later
// One analysis under one selection: the narrowed tables in both orders, the rows to choose
// from, the pictures behind a row, and the shared result left as it was.

#include "core/view/resultview.h"

#include <QtTest>

namespace {

// Six pictures: lens, focal length, year; picture p is file 2p of the file list.
struct Shot
{
    const char* lens;
    float focal;
    int year;
};
const Shot shots[] = {
    {"RF24-105", 24, 2023}, {"RF24-105", 105, 2024}, {"RF24-105", 50, 2022},
    {"RF50", 50, 2023},     {"RF50", 50, 2024},      {"Unknown", 0, 0},
};

void countShots(AnalysisResult& result)
{
    for (int k = 0; k < StatKindCount; ++k)
        result.table(StatKind(k)).trackValues();
    int place = 0;
    for (const Shot& s : shots) {
        PictureValues v;
        v.lens = QString::fromLatin1(s.lens);
        v.focalLength = s.focal;
        v.focalLength35mm = s.focal;
        v.aperture = 4;
        if (s.year)
            v.dateText = QStringLiteral("%1:05:01 10:00:00").arg(s.year);
        addToTables(v, result.tableSet());
        result.countedFiles.push_back(2 * place++);
    }
    for (int k = 0; k < StatKindCount; ++k)
        result.table(StatKind(k)).computePercents();
}

// "label=count,..." for every row of a table, in its order.
QString rowsOf(const StatTable& table)
{
    QStringList rows;
    for (unsigned i = 0; i < table.rowCount(); ++i)
        rows << QStringLiteral("%1=%2").arg(table.row(i)->label).arg(table.row(i)->count);
    return rows.join(QLatin1Char(','));
}

int rowId(const StatTable& table, const QString& label)
{
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        if (table.row(i)->label == label)
            return table.row(i)->id;
    }
    return -1;
}

} // namespace

class TestResultView : public QObject
{
    Q_OBJECT

private slots:
    void narrowsAndOrdersWithoutTouchingTheResult_data();
    void narrowsAndOrdersWithoutTouchingTheResult();
};

void TestResultView::narrowsAndOrdersWithoutTouchingTheResult_data()
{
    QTest::addColumn<QStringList>("lenses");
    QTest::addColumn<QStringList>("years");
    QTest::addColumn<QString>("focalByValue");
    QTest::addColumn<QString>("focalByShare");
    QTest::addColumn<QString>("lensChoices");
    QTest::addColumn<QString>("filesOf2023");
    QTest::addColumn<QString>("selectedFiles");
    // Equal counts follow value order, not the order the rows were made in (24, 105, 50).
    QTest::newRow("every picture") << QStringList() << QStringList() << "Unknown=1,24=1,50=3,105=1"
                                   << "50=3,Unknown=1,24=1,105=1"
                                   << "RF24-105=3,RF50=2,Unknown=1"
                                   << "0,6"
                                   << "101010101010";
    QTest::newRow("one lens") << QStringList{"RF50"} << QStringList() << "50=2"
                              << "50=2"
                              << "RF24-105=3,RF50=2,Unknown=1"
                              << "6"
                              << "000000101000";
    // A table's own choice does not narrow its rows to choose from, nor its own row's files.
    QTest::newRow("one year") << QStringList() << QStringList{"2024"} << "50=1,105=1"
                              << "50=1,105=1"
                              << "RF24-105=1,RF50=1"
                              << "0,6"
                              << "001000001000";
    QTest::newRow("lens and year") << QStringList{"RF50"} << QStringList{"2024"} << "50=1"
                                   << "50=1"
                                   << "RF24-105=1,RF50=1,Unknown=0"
                                   << "6"
                                   << "000000001000";
}

void TestResultView::narrowsAndOrdersWithoutTouchingTheResult()
{
    QFETCH(QStringList, lenses);
    QFETCH(QStringList, years);
    QFETCH(QString, focalByValue);
    QFETCH(QString, focalByShare);
    QFETCH(QString, lensChoices);
    QFETCH(QString, filesOf2023);
    QFETCH(QString, selectedFiles);
    AnalysisResult result;
    countShots(result);
    const QString madeOrder = rowsOf(result.table(FocalLength));
    Selection selection;
    selection.setLabels(Lens, lenses);
    selection.setLabels(Year, years);
    const auto all = ResultView::make(result, AnalysisRequest(), QDateTime());
    const auto view = all->withSelection(selection);

    QCOMPARE(rowsOf(view->table(FocalLength, RowOrder::Value)), focalByValue);
    QCOMPARE(rowsOf(view->table(FocalLength, RowOrder::Share)), focalByShare);
    QCOMPARE(rowsOf(*view->tables()[FocalLength]), focalByShare);
    QCOMPARE(rowsOf(view->choiceTable(Lens, RowOrder::Share)), lensChoices);
    QStringList files;
    for (int file : view->filesOfRow(Year, rowId(result.table(Year), QStringLiteral("2023"))))
        files << QString::number(file);
    QCOMPARE(files.join(QLatin1Char(',')), filesOf2023);
    QString chosen;
    for (char c : view->selectedFiles(12))
        chosen += QLatin1Char(c ? '1' : '0');
    QCOMPARE(chosen, selectedFiles);
    int inInsights = 0;
    for (const LensUsage& lens : view->insights().lenses)
        inInsights += lens.count;
    QCOMPARE(inInsights, view->pictures().selected);
    QCOMPARE(view->exportContext().where, selection);
    // The shared tables keep the order they were made in; the first view is unchanged.
    QCOMPARE(rowsOf(result.table(FocalLength)), madeOrder);
    QCOMPARE(all->pictures().selected, 6);
}

QTEST_GUILESS_MAIN(TestResultView)
#include "tst_resultview.moc"
