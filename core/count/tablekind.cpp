// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/tablekind.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

// The values a photographer reads an axis by, as keys.
const std::vector<qint64> focalTicks{80,   100,  120,  140,  160,   180,   200,  240,
                                     280,  350,  500,  700,  850,   1000,  1350, 2000,
                                     3000, 4000, 6000, 8000, 12000, 20000, 40000};
// Keys are in tenths, as for every Tenths table, so 7 is f/0.7, 28 is f/2.8 and 640 is f/64.
const std::vector<qint64> apertureTicks{7,  10,  14,  20,  28,  40,  56,
                                        80, 110, 160, 220, 320, 450, 640};
// Also in tenths: 250 is ISO 25 and 4096000 is ISO 409600.
const std::vector<qint64> isoTicks{250,   500,    1000,   2000,   4000,    8000,    16000,  32000,
                                   64000, 128000, 256000, 512000, 1024000, 2048000, 4096000};
// 1/8000 s to 30 min, in microseconds.
const std::vector<qint64> exposureTicks{
    125,     250,      500,      1000,     2000,      4000,      8000,      16667,
    33333,   66667,    125000,   250000,   500000,    1000000,   2000000,   4000000,
    8000000, 15000000, 30000000, 60000000, 120000000, 300000000, 600000000, 1800000000};

// The ticks of a chart without an axis.
const std::vector<qint64> noTicks;

// Indexed by StatKind.
const std::array<TableKind, StatKindCount>& kinds()
{
    // tableKind indexes this array by the kind's value without searching, so each entry must sit
    // at its kind's position. Members an entry leaves out take their defaults.
    static const std::array<TableKind, StatKindCount> table{{
        {FocalLength, "focal-length", "focalLength", "Focal length", "Focal Length", "Focal Length",
         "mm", "", " mm", false, false, KeyUnit::Tenths, false, ChartForm::LogAxis, focalTicks,
         true, "Focal", "Displays the focal length statistics sorted by mm",
         "Displays the focal length statistics sorted by %"},
        {FocalLength35mm, "focal-length-35mm", "focalLength35mm", "Focal length (35 mm)",
         "Focal Length (35mm equivalent)", "Focal Length (35mm)", "mm", "", " mm", false, true,
         KeyUnit::Tenths, true, ChartForm::LogAxis, focalTicks, true, "Focal35",
         "Displays the 35 mm equivalent focal length statistics sorted by mm",
         "Displays the 35mm equivalent focal length statistics sorted by %"},
        {Aperture, "aperture", "aperture", "Aperture", "Aperture", "Aperture", "f/", "f/", "",
         false, false, KeyUnit::Tenths, false, ChartForm::LogAxis, apertureTicks, true, "Aperture",
         "Displays the aperture statistics sorted by aperture",
         "Displays the aperture statistics sorted by %"},
        {Iso, "iso", "iso", "ISO", "ISO", "ISO", "ISO", "ISO ", "", true, false, KeyUnit::Tenths,
         false, ChartForm::LogAxis, isoTicks, true, "ISO",
         "Displays the ISO statistics sorted by ISO", "Displays the ISO statistics sorted by %"},
        {ExposureTime, "exposure-time", "exposureTime", "Exposure time", "Exposure Time",
         "Exposure Time", "Seconds", "", " s", false, false, KeyUnit::Microseconds, false,
         ChartForm::LogAxis, exposureTicks, true, "Exposure",
         "Displays the exposure time statistics sorted by exposure time",
         "Displays the exposure time statistics sorted by %"},
        {Camera, "camera", "camera", "Camera", "Camera", "Camera", "Make & Model", "", "", false,
         false, KeyUnit::None, false, ChartForm::Ranked, noTicks, true, "Camera",
         "Displays the camera statistics sorted by make & model",
         "Displays the camera statistics sorted by %"},
        {Lens, "lens", "lens", "Lens", "Lens", "Lens", "Lens", "", "", false, false, KeyUnit::None,
         false, ChartForm::Ranked, noTicks, false, "Lens",
         "Displays the lens statistics sorted by lens", "Displays the lens statistics sorted by %"},
        {Year, "year", "year", "Year", "Year", "Year", "Year", "", "", false, false, KeyUnit::Whole,
         true, ChartForm::InOrder, noTicks, false, "Year",
         "Displays the year statistics sorted by year", "Displays the year statistics sorted by %"},
        // Key 0 is "Unknown"; the clock's and the calendar's order after it.
        {Hour,    "hour", "hour",  "Hour",  "Hour",         "Hour", "Hour",
         "",      "",     false,   false,   KeyUnit::Whole, true,   ChartForm::InOrder,
         noTicks, false,  nullptr, nullptr, nullptr,        1,      true},
        {Weekday, "weekday", "weekday", "Weekday", "Weekday", "Weekday", "Day", "", "", false,
         false, KeyUnit::Whole, true, ChartForm::InOrder, noTicks, false},
        {Month, "month", "month", "Month", "Month", "Month", "Month", "", "", false, false,
         KeyUnit::Whole, true, ChartForm::InOrder, noTicks, false},
        // Keyed by the rating itself: rejected, not rated, then the stars.
        {Rating, "rating", "rating", "Rating", "Rating", "Rating", "Stars", "", "", false, false,
         KeyUnit::Whole, false, ChartForm::InOrder, noTicks, false},
    }};
    // The function-local static is built on the first call and shared after that.
    return table;
}

// Whole microseconds as an exact decimal number of seconds, not the nearest double.
QString exactSeconds(qint64 microseconds)
{
    // Integer division gives the whole seconds, and the remainder becomes six zero-padded digits.
    // For example, 4000 gives "0" and ".004000", which is trimmed to "0.004". 1500000 gives "1.5".
    // A whole 10000000 stays "10", because the trimming happens only when there is a fraction.
    QString seconds = QString::number(microseconds / 1000000);
    const qint64 fraction = microseconds % 1000000;
    if (fraction != 0) {
        seconds += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0'));
        // The fraction is non-zero, so a non-zero digit stops the chopping before it reaches the
        // dot.
        while (seconds.endsWith(QLatin1Char('0')))
            seconds.chop(1);
    }
    return seconds;
}

// The key a typed number stands for, its unit and spaces ignored ("f/4" 40, "1/250s" 4000
// microseconds); nothing for a text kind, text that is no number, or 0.
std::optional<qint64> typedKey(const TableKind& k, const QString& typed)
{
    // Lower-casing and removing spaces first makes "F/ 4" and "f/4" read alike. The unit strings
    // are normalised the same way below.
    QString text = typed.toLower().remove(QLatin1Char(' '));
    // The unit prefix is tried first, then the value heading, and each is removed at most once.
    // For ISO, "iso200" loses "iso" to the prefix and becomes "200".
    for (QString unit : {QString::fromLatin1(k.unitPrefix), QString::fromLatin1(k.valueHeading)}) {
        unit = unit.toLower().remove(QLatin1Char(' '));
        if (!unit.isEmpty() && text.startsWith(unit))
            text.remove(0, unit.size());
    }
    // The suffix is trimmed but not lower-cased. This works because the units shown (" mm", " s")
    // are already lower case, so "1/250s" becomes "1/250".
    const QString suffix = QString::fromLatin1(k.unitSuffix).trimmed();
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    bool ok = false;
    qint64 key = 0;
    switch (k.keyUnit) {
    case KeyUnit::Tenths:
        // The number is scaled by ten and rounded to a whole key: "2.8" gives 28.
        key = roundHalfAway(text.toDouble(&ok) * 10.0);
        break;
    case KeyUnit::Microseconds: {
        // A slash divides, so "1/250" is 1 ÷ 250 = 0.004 s, which becomes 4000 microseconds.
        // Without a slash, the divisor stays 1.0 and "below" stays true.
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        double seconds = slash < 0 ? text.toDouble(&ok) : text.left(slash).toDouble(&ok);
        bool below = true;
        const double over = slash < 0 ? 1.0 : text.mid(slash + 1).toDouble(&below);
        // This rejects a non-numeric denominator, "1/0", a negative divisor, and an infinite or
        // NaN quotient. Any of these leaves key 0, so nothing is returned.
        ok = ok && below && over > 0 && std::isfinite(seconds / over);
        seconds = ok ? seconds / over : 0;
        key = ok ? exposureMicroseconds(seconds) : 0;
        break;
    }
    case KeyUnit::Whole:
        key = text.toLongLong(&ok);
        break;
    // ok stays false here, so a text kind never yields a key.
    case KeyUnit::None:
        break;
    }
    // Requiring key > 0 means a typed "0" or a negative value never names a row, including key-0
    // "Unknown" rows.
    return ok && key > 0 ? std::optional<qint64>(key) : std::nullopt;
}

// Text folded for a loose comparison: lower case, no spaces.
QString folded(const QString& text)
{
    // Case folding gives a more thorough case-insensitive comparison than toLower. Used by
    // unmatchedLabelText to find near matches.
    return text.toCaseFolded().remove(QLatin1Char(' '));
}

} // namespace

// No bounds check: kind must be below StatKindCount.
const TableKind& tableKind(StatKind kind)
{
    return kinds()[size_t(kind)];
}

// A linear search over the entries, matching the whole name exactly.
std::optional<StatKind> tableKindFromName(const QString& name)
{
    for (const TableKind& k : kinds()) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

// Only the exact label "0" is replaced. Focal length (35 mm) is one such kind: its table counts a
// 0 with addNumber, and that row shows as "Unknown".
QString displayLabel(StatKind kind, const QString& label)
{
    if (tableKind(kind).zeroIsUnknown && label == QLatin1String("0"))
        return QStringLiteral("Unknown");
    return label;
}

// The unit is wrapped around the shown label: Aperture "2.8" gives "f/2.8", and Iso "3200" gives
// "ISO 3200".
QString valueText(StatKind kind, const QString& label)
{
    if (label == QLatin1String("Unknown"))
        return label;
    const TableKind& k = tableKind(kind);
    return QString::fromLatin1(k.unitPrefix) + label + QString::fromLatin1(k.unitSuffix);
}

// With titleIsUnit (ISO here), the bare label avoids "ISO ISO 200". Focal length gives "Focal
// Length" + " " + "24 mm".
QString rowTitleText(StatKind kind, const QString& label)
{
    const TableKind& k = tableKind(kind);
    const QString value = k.titleIsUnit ? label : valueText(kind, label);
    return QString::fromLatin1(k.tabTitle) + QLatin1Char(' ') + value;
}

// Microsecond keys go back to seconds for exposureLabel. Whole keys have the kind's keyOffset
// subtracted. Text kinds give "".
QString keyText(StatKind kind, qint64 key)
{
    switch (tableKind(kind).keyUnit) {
    case KeyUnit::Tenths:
        return tenthsLabel(key);
    case KeyUnit::Microseconds:
        return exposureLabel(double(key) / 1e6);
    case KeyUnit::Whole:
        return QString::number(key - tableKind(kind).keyOffset);
    case KeyUnit::None:
        break;
    }
    return QString();
}

// Exposure rows export exact seconds (4000 gives "0.004", not "1/250"). Other kinds reuse keyText.
// Kinds with blankZeroNumber, such as Year, leave key 0 empty, while a Rating key 0 stays "0".
QString csvNumber(StatKind kind, const StatRow& row)
{
    const TableKind& k = tableKind(kind);
    if (row.key == 0 && k.blankZeroNumber)
        return QString();
    return k.keyUnit == KeyUnit::Microseconds ? exactSeconds(row.key) : keyText(kind, row.key);
}

// For example, "Focal35" gives "treeFocal35Sorted". An entry without a list name, such as Weekday,
// falls back to its tab title without spaces: "treeWeekday".
QString listObjectName(StatKind kind, bool byShare)
{
    const TableKind& k = tableKind(kind);
    QString name = k.listName ? QString::fromLatin1(k.listName)
                              : QString::fromLatin1(k.tabTitle).remove(QLatin1Char(' '));
    return QStringLiteral("tree") + name + (byShare ? QStringLiteral("Sorted") : QString());
}

// Without stored help, the text is built from the lower-cased title: "Displays the weekday
// statistics sorted by weekday", or "... sorted by %" when byShare is set.
QString listHelpText(StatKind kind, bool byShare)
{
    const TableKind& k = tableKind(kind);
    if (const char* help = byShare ? k.byShareHelp : k.byValueHelp)
        return QString::fromLatin1(help);
    return QStringLiteral("Displays the %1 statistics sorted by %2")
        .arg(QString::fromLatin1(k.title).toLower(),
             byShare ? QStringLiteral("%") : QString::fromLatin1(k.title).toLower());
}

// A row matches first by its shown label, ignoring case and surrounding spaces, so "unknown" finds
// the Unknown row. Otherwise it matches by number: "F/ 2.8" becomes key 28, matching the row keyed
// 28. Rows shown as Unknown match only by that word.
bool labelNamesRow(StatKind kind, const QString& typed, const StatRow& row)
{
    const QString shown = displayLabel(kind, row.label);
    if (shown.compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    if (shown == QLatin1String("Unknown"))
        return false;
    const std::optional<qint64> key = typedKey(tableKind(kind), typed);
    return key && *key == row.key;
}

// Builds the message for a typed label that names no row. A numeric entry is restated in canonical
// form, so "f/2.80" appears as "f/2.8". It then lists the nearest keys on each side, or, for text
// kinds, up to three labels that contain the typed text or are contained in it. With rows 35 mm
// and 50 mm, typing "40" gives "Focal length 40 mm; closest: 35 mm, 50 mm".
QString unmatchedLabelText(StatKind kind, const QString& typed, const StatTable& table)
{
    const TableKind& k = tableKind(kind);
    const std::optional<qint64> key = typedKey(k, typed);
    const QString named = key ? valueText(kind, keyText(kind, *key)) : typed;
    const StatRow* below = nullptr;
    const StatRow* above = nullptr;
    QStringList near;
    // One pass finds the largest key below and the smallest key above the typed one, skipping
    // Unknown rows.
    for (unsigned i = 0; i < table.rowCount(); ++i) {
        const StatRow* row = table.row(i);
        const QString shown = displayLabel(kind, row->label);
        if (shown == QLatin1String("Unknown"))
            continue;
        if (key) {
            if (row->key < *key && (!below || row->key > below->key))
                below = row;
            if (row->key > *key && (!above || row->key < above->key))
                above = row;
        } else if (k.keyUnit == KeyUnit::None && near.size() < 3 &&
                   (folded(shown).contains(folded(typed)) ||
                    folded(typed).contains(folded(shown)))) {
            // The size check above caps these text matches at three.
            near << valueText(kind, shown);
        }
    }
    // below is added before above, so the neighbours follow the text matches in ascending order.
    for (const StatRow* row : {below, above}) {
        if (row)
            near << valueText(kind, displayLabel(kind, row->label));
    }
    // The description uses title, not tabTitle: "Focal length", not "Focal Length".
    const QString text = QString::fromLatin1(k.title) + QLatin1Char(' ') + named;
    return near.isEmpty() ? text
                          : text + QStringLiteral("; closest: ") + near.join(QStringLiteral(", "));
}
