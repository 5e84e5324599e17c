// SPDX-License-Identifier: GPL-3.0-or-later
// Drilling down: which pictures a selection takes and what the tables then count.

#include "core/count/selection.h"
#include "core/count/tally.h"

#include <QtTest>

namespace {

// Six pictures: lens, focal length, year.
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

// Six pictures counted into every table kind. The same tables are reachable through a writable
// pointer set, used only while filling, and a const set that the tests hand to selection. A copy
// of Tables would still point at the original's tables, so each test builds its own and never
// copies it.
struct Tables
{
    std::array<StatTable, StatKindCount> tables;
    ConstTableSet set{};

    Tables()
    {
        TableSet fill{};
        // Each table is switched to trackValues before any picture is added, since all six
        // addToTables calls come after this loop.
        for (int k = 0; k < StatKindCount; ++k) {
            tables[size_t(k)].trackValues();
            fill[size_t(k)] = &tables[size_t(k)];
            set[size_t(k)] = &tables[size_t(k)];
        }
        // Make, model, aperture, ISO and exposure are the same for every picture, so only lens,
        // focal length and year tell them apart. For example, focal 50 comes from one RF24-105
        // shot and two RF50 shots, which gives the unselected row "50=3".
        for (const Shot& s : shots) {
            PictureValues v;
            v.make = QStringLiteral("Canon");
            v.model = QStringLiteral("R5");
            v.lens = QString::fromLatin1(s.lens);
            v.focalLength = s.focal;
            v.aperture = 4;
            v.iso = 100;
            v.exposureTime = 0.01f;
            // A year of 0 leaves dateText empty, so the last picture falls in the Unknown year
            // row; the "Unknown is a label" case selects exactly that one.
            if (s.year)
                v.dateText = QStringLiteral("%1:05:01 10:00:00").arg(s.year);
            addToTables(v, fill);
        }
        // Shown sorted by count, as the window and the exports leave them.
        for (StatTable& t : tables)
            t.sortByCount();
    }
};

// "label=count" for every row of a table, in its order.
QStringList rowsOf(const StatTable& table)
{
    QStringList rows;
    for (unsigned i = 0; i < table.rowCount(); ++i)
        rows << QStringLiteral("%1=%2").arg(table.row(i)->label).arg(table.row(i)->count);
    return rows;
}

} // namespace

class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void narrowsEveryTable_data();
    void narrowsEveryTable();
    void keepsOwnRowsToChooseFrom();
    void typedLabelsNameTheirRows_data();
    void typedLabelsNameTheirRows();
    void kindNamesRoundTrip();
};

// Labels within one kind are OR-ed, and kinds are AND-ed. Traced: RF24-105 with 2023 or 2024 keeps
// the 24 mm shot of 2023 and the 105 mm shot of 2024, so 2 pictures with focal rows 24=1 and
// 105=1.
void TestSelection::narrowsEveryTable_data()
{
    QTest::addColumn<QStringList>("lenses");
    QTest::addColumn<QStringList>("years");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("focalRows");
    QTest::addColumn<QStringList>("unmatched");
    QTest::addColumn<int>("planClass"); // of a 35-70mm f/2.8's plan; -1 none

    QTest::newRow("nothing chosen")
        << QStringList() << QStringList() << 6 << QStringList{"50=3", "24=1", "105=1", "Unknown=1"}
        << QStringList() << -1;
    QTest::newRow("one lens") << QStringList{"RF24-105"} << QStringList() << 3
                              << QStringList{"50=1", "24=1", "105=1"} << QStringList() << -1;
    QTest::newRow("two lenses are OR-ed")
        << QStringList{"RF24-105", "RF50"} << QStringList() << 5
        << QStringList{"50=3", "24=1", "105=1"} << QStringList() << -1;
    QTest::newRow("lens AND year") << QStringList{"RF24-105"} << QStringList{"2023", "2024"} << 2
                                   << QStringList{"24=1", "105=1"} << QStringList() << -1;
    QTest::newRow("Unknown is a label") << QStringList() << QStringList{"Unknown"} << 1
                                        << QStringList{"Unknown=1"} << QStringList() << -1;
    // "RF 24-105" with a space names no row, so nothing is selected. The unmatched text names the
    // kind and the closest existing label.
    QTest::newRow("a label without pictures")
        << QStringList{"RF 24-105"} << QStringList() << 0 << QStringList()
        << QStringList{"Lens RF 24-105; closest: RF24-105"} << -1;
    QTest::newRow("one of two labels matches")
        << QStringList{"RF50", "EF50"} << QStringList() << 2 << QStringList{"50=2"}
        << QStringList{"Lens EF50"} << -1;
    // The pictures a candidate puts in one class: the lens part AND-ed with it.
    QTest::newRow("a plan's part") << QStringList() << QStringList() << 1 << QStringList{"24=1"}
                                   << QStringList() << int(PlanClass::TooWide);
    // The RF24-105 lens keeps its 24, 105 and 50 mm shots. Of these only 50 mm is Covered by a
    // 35-70 range, so one picture remains.
    QTest::newRow("a plan's part AND a lens")
        << QStringList{"RF24-105"} << QStringList() << 1 << QStringList{"50=1"} << QStringList()
        << int(PlanClass::Covered);
}

void TestSelection::narrowsEveryTable()
{
    QFETCH(QStringList, lenses);
    QFETCH(QStringList, years);
    QFETCH(int, selected);
    QFETCH(QStringList, focalRows);
    QFETCH(QStringList, unmatched);
    QFETCH(int, planClass);

    const Tables t;
    Selection selection;
    selection.setLabels(Lens, lenses);
    selection.setLabels(Year, years);
    if (planClass >= 0)
        selection.setPlanPart(PlanPart{
            {QStringLiteral("35-70 f/2.8"), lensRangeFromName(QStringLiteral("35-70 f/2.8"))},
            PlanClass(planClass)});
    const SelectedPictures pictures = selectPictures(t.set, selection);
    // counted stays 6 in every case; it is the whole set before narrowing, while selected is what
    // passes every chosen kind.
    QCOMPARE(pictures.counted, 6);
    QCOMPARE(pictures.selected, selected);
    QCOMPARE(pictures.unmatched, unmatched);

    std::array<StatTable, StatKindCount> out;
    tabulateSelection(t.set, selection, pictures, out);
    QCOMPARE(rowsOf(out[FocalLength]), focalRows);
    // Each narrowed table must total the selected count. Its percents must add to 100, but only
    // when something is selected, since zero pictures have no shares to sum.
    for (int k = 0; k < StatKindCount; ++k) {
        int sum = 0;
        float percents = 0;
        for (unsigned i = 0; i < out[size_t(k)].rowCount(); ++i) {
            sum += out[size_t(k)].row(i)->count;
            percents += out[size_t(k)].row(i)->percent;
        }
        QCOMPARE(out[size_t(k)].total(), selected);
        QCOMPARE(sum, selected);
        if (selected > 0)
            QVERIFY(qAbs(percents - 100.0f) < 0.01f);
    }
    // The chosen lenses' own table holds only them.
    if (!lenses.isEmpty() && selected > 0) {
        for (unsigned i = 0; i < out[Lens].rowCount(); ++i)
            QVERIFY(lenses.contains(out[Lens].row(i)->label));
    }
}

void TestSelection::keepsOwnRowsToChooseFrom()
{
    const Tables t;
    Selection selection;
    selection.add(Lens, QStringLiteral("RF50"));
    selection.add(Year, QStringLiteral("2024"));
    const SelectedPictures pictures = selectPictures(t.set, selection);
    QCOMPARE(pictures.selected, 1);
    std::array<StatTable, StatKindCount> out;
    // With the last argument true, a chosen kind's own table is narrowed only by the other kinds'
    // choices. The lens table counts 2024's pictures: 105 mm RF24-105 and 50 mm RF50, one each,
    // and Unknown 0 because its year is unknown. Rows keep the count order set in Tables.
    tabulateSelection(t.set, selection, pictures, out, true);
    // The lens table counts the pictures of 2024 and keeps every lens; the year table
    // counts RF50's pictures; the focal table only the one selected picture.
    QCOMPARE(rowsOf(out[Lens]), (QStringList{"RF24-105=1", "RF50=1", "Unknown=0"}));
    QCOMPARE(rowsOf(out[Year]), (QStringList{"2023=1", "2024=1", "2022=0", "Unknown=0"}));
    QCOMPARE(rowsOf(out[FocalLength]), QStringList{"50=1"});
    QCOMPARE(selection.describe(), QStringLiteral("Lens is RF50; Year is 2024"));
}

void TestSelection::typedLabelsNameTheirRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("unmatched");
    // Typed text is matched to a row despite case, spaces, a unit, an "f/" prefix or a trailing
    // ".0". When nothing matches, the unmatched text names the nearest labels, or only the kind
    // and text when there are none, as for "0" and "1/0".
    const struct
    {
        StatKind kind;
        const char* typed;
        int selected;
        const char* unmatched;
    } rows[] = {
        {FocalLength, "24mm", 1, ""},
        {FocalLength, " 24 mm", 1, ""},
        {FocalLength, "50", 3, ""},
        {Aperture, "f/4", 6, ""},
        {Aperture, "F/4.0", 6, ""},
        {ExposureTime, "1/100s", 6, ""},
        {ExposureTime, "1/100 s", 6, ""},
        {Iso, "iso 100", 6, ""},
        {Lens, "rf50", 2, ""},
        {Lens, "unknown", 1, ""},
        {Year, "2023", 2, ""},
        {Aperture, "f/4.5", 0, "Aperture f/4.5; closest: f/4"},
        {FocalLength, "35mm", 0, "Focal length 35 mm; closest: 24 mm, 50 mm"},
        {FocalLength, "0", 0, "Focal length 0"},
        {ExposureTime, "1/0", 0, "Exposure time 1/0"},
    };
    // Each case is named by the kind's selection name and the typed text.
    for (const auto& row : rows)
        QTest::addRow("%s %s", qPrintable(selectionKindName(row.kind)), row.typed)
            << int(row.kind) << row.typed << row.selected << row.unmatched;
}

void TestSelection::typedLabelsNameTheirRows()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, selected);
    QFETCH(QString, unmatched);
    const Tables t;
    Selection selection;
    selection.add(StatKind(kind), typed);
    const SelectedPictures pictures = selectPictures(t.set, selection);
    QCOMPARE(pictures.selected, selected);
    QCOMPARE(pictures.unmatched.join(QString()), unmatched);
}

void TestSelection::kindNamesRoundTrip()
{
    for (int k = 0; k < StatKindCount; ++k)
        QCOMPARE(selectionKindFromName(selectionKindName(StatKind(k))), StatKind(k));
    // The title that describe() prints, "Lens", is not accepted as a kind name.
    QVERIFY(!selectionKindFromName(QStringLiteral("Lens")));
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
