// SPDX-License-Identifier: GPL-3.0-or-later
// What each table kind is called and how its values are written, walked kind by kind.

#include "core/count/chartscale.h"
#include "core/count/stattable.h"
#include "core/count/tablekind.h"

#include <QtTest>

class TestTableKind : public QObject
{
    Q_OBJECT

private slots:
    void everyKindNamedAndWritten_data();
    void everyKindNamedAndWritten();
    void chartsShowValuesInOrderUnknownLast_data();
    void chartsShowValuesInOrderUnknownLast();
};

// One row per kind checks its names, title, key text, CSV number and chart form. Keys are scaled:
// focal key 275 is written 27.5 and ISO key 32000 is written 3200.
void TestTableKind::everyKindNamedAndWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("jsonName");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("rowTitle");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("csvNumber");
    QTest::addColumn<QString>("csvOfZero");
    QTest::addColumn<QString>("zeroShown");
    QTest::addColumn<int>("chart");
    QTest::addColumn<bool>("classic");
    // The name column is also the kind's tableKindFromName name and the test row's name.
    const auto row = [](StatKind kind, const char* name, const char* json, const char* label,
                        const char* title, qint64 key, const char* text, const char* csv,
                        const char* csvZero, const char* zero, ChartForm chart, bool classic) {
        QTest::newRow(name) << int(kind) << name << json << label << title << key << text << csv
                            << csvZero << zero << int(chart) << classic;
    };
    row(FocalLength, "focal-length", "focalLength", "24", "Focal Length 24 mm", 275, "27.5", "27.5",
        "0", "0", ChartForm::LogAxis, true);
    // For the 35 mm focal table a zero label is shown as "Unknown", and a zero key gives an empty
    // CSV number; the plain focal table shows and writes 0.
    row(FocalLength35mm, "focal-length-35mm", "focalLength35mm", "Unknown",
        "Focal Length (35mm) Unknown", 240, "24", "24", "", "Unknown", ChartForm::LogAxis, true);
    row(Aperture, "aperture", "aperture", "2.8", "Aperture f/2.8", 28, "2.8", "2.8", "0", "0",
        ChartForm::LogAxis, true);
    row(Iso, "iso", "iso", "200", "ISO 200", 32000, "3200", "3200", "0", "0", ChartForm::LogAxis,
        true);
    // Exposure key text is a fraction, while the CSV number is the same time in seconds, 1/250
    // written as 0.004.
    row(ExposureTime, "exposure-time", "exposureTime", "1/250", "Exposure Time 1/250 s", 4000,
        "1/250", "0.004", "0", "0", ChartForm::LogAxis, true);
    // Camera and lens have no key, so both key text and CSV number are empty.
    row(Camera, "camera", "camera", "Canon - R5", "Camera Canon - R5", 0, "", "", "", "0",
        ChartForm::Ranked, true);
    row(Lens, "lens", "lens", "RF50", "Lens RF50", 0, "", "", "", "0", ChartForm::Ranked, false);
    row(Year, "year", "year", "2024", "Year 2024", 2024, "2024", "2024", "", "0",
        ChartForm::InOrder, false);
    // An hour's key is one past it, so that "00" is not the unknown row's key 0.
    row(Hour, "hour", "hour", "00", "Hour 00", 1, "0", "0", "", "0", ChartForm::InOrder, false);
    row(Weekday, "weekday", "weekday", "Sunday", "Weekday Sunday", 7, "7", "7", "", "0",
        ChartForm::InOrder, false);
    row(Month, "month", "month", "December", "Month December", 12, "12", "12", "", "0",
        ChartForm::InOrder, false);
    // Keyed by the rating itself: 0 is "Not rated", a value like the others.
    row(Rating, "rating", "rating", "Rejected", "Rating Rejected", -1, "-1", "-1", "0", "0",
        ChartForm::InOrder, false);
}

void TestTableKind::chartsShowValuesInOrderUnknownLast_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("rows"); // key:label, in the table's order
    QTest::addColumn<QString>("charted");
    // Charts put rows in value order with the unknown row last. The 35 mm row keyed 0 goes after
    // 24 and 50, but rating 0, "Not rated", keeps its place between -1 and 2.
    QTest::newRow("year") << int(Year) << "2024:2024 0:Unknown 2020:2020"
                          << "2020|2024|Unknown";
    QTest::newRow("35 mm") << int(FocalLength35mm) << "0:0 500:50 240:24"
                           << "24|50|0";
    QTest::newRow("rating") << int(Rating) << "5:5 0:Not rated -1:Rejected 2:2"
                            << "Rejected|Not rated|2|5";
}

void TestTableKind::chartsShowValuesInOrderUnknownLast()
{
    QFETCH(int, kind);
    QFETCH(QString, rows);
    StatTable table;
    // The split happens only at a space followed by an optional minus, digits and a colon, so a
    // label such as "Not rated" stays whole.
    for (const QString& row : rows.split(QRegularExpression(QStringLiteral(" (?=-?\\d+:)"))))
        table.addKeyed(row.section(':', 0, 0).toLongLong(), row.section(':', 1));
    QStringList got;
    // chartOrder yields row indices into the table, which are read back as labels.
    for (const unsigned i : chartOrder(table, StatKind(kind)))
        got << table.row(i)->label;
    QTEST(got.join(QLatin1Char('|')), "charted");
}

void TestTableKind::everyKindNamedAndWritten()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, jsonName);
    QFETCH(QString, label);
    QFETCH(QString, rowTitle);
    QFETCH(qint64, key);
    QFETCH(QString, keyText);
    QFETCH(QString, csvNumber);
    QFETCH(QString, csvOfZero);
    QFETCH(QString, zeroShown);
    QFETCH(int, chart);
    QFETCH(bool, classic);
    const StatKind k = StatKind(kind);
    QCOMPARE(tableKind(k).kind, k);
    QCOMPARE(tableKindFromName(name), std::optional<StatKind>(k));
    // An upper-cased name is rejected, so kind names match only in the exact form given.
    QVERIFY(!tableKindFromName(name.toUpper()));
    QCOMPARE(QString::fromLatin1(tableKind(k).jsonName), jsonName);
    QCOMPARE(rowTitleText(k, label), rowTitle);
    QCOMPARE(::keyText(k, key), keyText);
    StatRow row;
    row.key = key;
    QCOMPARE(::csvNumber(k, row), csvNumber);
    // With the key reset to zero, csvNumber gives the csvOfZero column: "0" for some kinds and
    // empty for others.
    row.key = 0;
    QCOMPARE(::csvNumber(k, row), csvOfZero);
    QCOMPARE(displayLabel(k, QStringLiteral("0")), zeroShown);
    QCOMPARE(int(chartForm(k)), chart);
    QCOMPARE(tableKind(k).classic, classic);
    // Only the numeric charts have ticks to read them by.
    QCOMPARE(tableKind(k).familiarKeys.empty(), chartForm(k) != ChartForm::LogAxis);
}

QTEST_GUILESS_MAIN(TestTableKind)
#include "tst_tablekind.moc"
