// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/tablekind.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"

#include <array>

namespace {

// The values a photographer reads an axis by, as keys.
const std::vector<qint64> focalTicks{80,   100,  120,  140,  160,   180,   200,  240,
                                     280,  350,  500,  700,  850,   1000,  1350, 2000,
                                     3000, 4000, 6000, 8000, 12000, 20000, 40000};
const std::vector<qint64> apertureTicks{7,  10,  14,  20,  28,  40,  56,
                                        80, 110, 160, 220, 320, 450, 640};
const std::vector<qint64> isoTicks{250,   500,    1000,   2000,   4000,    8000,    16000,  32000,
                                   64000, 128000, 256000, 512000, 1024000, 2048000, 4096000};
// 1/8000 s to 30 min, in microseconds.
const std::vector<qint64> exposureTicks{
    125,     250,      500,      1000,     2000,      4000,      8000,      16667,
    33333,   66667,    125000,   250000,   500000,    1000000,   2000000,   4000000,
    8000000, 15000000, 30000000, 60000000, 120000000, 300000000, 600000000, 1800000000};

// Indexed by StatKind.
const std::array<TableKind, StatKindCount>& kinds()
{
    static const std::array<TableKind, StatKindCount> table{{
        {FocalLength, "focal-length", "focalLength", "Focal length", "Focal Length", "Focal Length",
         "mm", "", " mm", false, false, KeyUnit::Tenths, false, ChartForm::LogAxis, focalTicks,
         true},
        {FocalLength35mm, "focal-length-35mm", "focalLength35mm", "Focal length (35 mm)",
         "Focal Length (35mm equivalent)", "Focal Length (35mm)", "mm", "", " mm", false, true,
         KeyUnit::Tenths, true, ChartForm::LogAxis, focalTicks, true},
        {Aperture, "aperture", "aperture", "Aperture", "Aperture", "Aperture", "f/", "f/", "",
         false, false, KeyUnit::Tenths, false, ChartForm::LogAxis, apertureTicks, true},
        {Iso, "iso", "iso", "ISO", "ISO", "ISO", "ISO", "ISO ", "", true, false, KeyUnit::Tenths,
         false, ChartForm::LogAxis, isoTicks, true},
        {ExposureTime, "exposure-time", "exposureTime", "Exposure time", "Exposure Time",
         "Exposure Time", "Seconds", "", " s", false, false, KeyUnit::Microseconds, false,
         ChartForm::LogAxis, exposureTicks, true},
        {Camera,
         "camera",
         "camera",
         "Camera",
         "Camera",
         "Camera",
         "Make & Model",
         "",
         "",
         false,
         false,
         KeyUnit::None,
         false,
         ChartForm::Ranked,
         {},
         true},
        {Lens,
         "lens",
         "lens",
         "Lens",
         "Lens",
         "Lens",
         "Lens",
         "",
         "",
         false,
         false,
         KeyUnit::None,
         false,
         ChartForm::Ranked,
         {},
         false},
        {Year,
         "year",
         "year",
         "Year",
         "Year",
         "Year",
         "Year",
         "",
         "",
         false,
         false,
         KeyUnit::Whole,
         true,
         ChartForm::InOrder,
         {},
         false},
        // Key 0 is "Unknown"; the clock's and the calendar's order after it.
        {Hour,
         "hour",
         "hour",
         "Hour",
         "Hour",
         "Hour",
         "Hour",
         "",
         "",
         false,
         false,
         KeyUnit::Whole,
         true,
         ChartForm::InOrder,
         {},
         false,
         1},
        {Weekday,
         "weekday",
         "weekday",
         "Weekday",
         "Weekday",
         "Weekday",
         "Day",
         "",
         "",
         false,
         false,
         KeyUnit::Whole,
         true,
         ChartForm::InOrder,
         {},
         false},
        {Month,
         "month",
         "month",
         "Month",
         "Month",
         "Month",
         "Month",
         "",
         "",
         false,
         false,
         KeyUnit::Whole,
         true,
         ChartForm::InOrder,
         {},
         false},
        {Rating,
         "rating",
         "rating",
         "Rating",
         "Rating",
         "Rating",
         "Stars",
         "",
         "",
         false,
         false,
         KeyUnit::Whole,
         false,
         ChartForm::InOrder,
         {},
         false},
    }};
    return table;
}

// Whole microseconds as an exact decimal number of seconds, not the nearest double.
QString exactSeconds(qint64 microseconds)
{
    QString seconds = QString::number(microseconds / 1000000);
    const qint64 fraction = microseconds % 1000000;
    if (fraction != 0) {
        seconds += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0'));
        while (seconds.endsWith(QLatin1Char('0')))
            seconds.chop(1);
    }
    return seconds;
}

} // namespace

const TableKind& tableKind(StatKind kind)
{
    return kinds()[size_t(kind)];
}

std::optional<StatKind> tableKindFromName(const QString& name)
{
    for (const TableKind& k : kinds()) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

QString displayLabel(StatKind kind, const QString& label)
{
    if (tableKind(kind).zeroIsUnknown && label == QLatin1String("0"))
        return QStringLiteral("Unknown");
    return label;
}

QString valueText(StatKind kind, const QString& label)
{
    if (label == QLatin1String("Unknown"))
        return label;
    const TableKind& k = tableKind(kind);
    return QString::fromLatin1(k.unitPrefix) + label + QString::fromLatin1(k.unitSuffix);
}

QString rowTitleText(StatKind kind, const QString& label)
{
    const TableKind& k = tableKind(kind);
    const QString value = k.titleIsUnit ? label : valueText(kind, label);
    return QString::fromLatin1(k.tabTitle) + QLatin1Char(' ') + value;
}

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

QString csvNumber(StatKind kind, const StatRow& row)
{
    const TableKind& k = tableKind(kind);
    if (row.key == 0 && k.blankZeroNumber)
        return QString();
    return k.keyUnit == KeyUnit::Microseconds ? exactSeconds(row.key) : keyText(kind, row.key);
}
