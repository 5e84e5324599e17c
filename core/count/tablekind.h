// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TABLEKIND_H
#define LENSTALLY_TABLEKIND_H

// What is particular to each statistics table, written once: its names and titles, how
// its values are labelled, charted and exported. Everything else treats the tables alike;
// a new table is a new entry here and the reading of its value in addToTables.

#include "core/count/statkind.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct StatRow;

enum class ChartForm
{
    LogAxis, // focal lengths, aperture, ISO, exposure time: bars where their value lies
    InOrder, // years in order, "Unknown" last
    Ranked,  // camera and lens: most pictures first
};

// What a row's key counts in.
enum class KeyUnit
{
    Tenths,       // a length, f-number or speed in tenths: "24", "2.8"
    Microseconds, // an exposure time: "1/250", "2"
    Whole,        // a whole number: "2024"
    None,         // a text row, key 0
};

struct TableKind
{
    StatKind kind;
    const char* name;         // in --where: "focal-length"
    const char* jsonName;     // in the JSON export: "focalLength"
    const char* title;        // in a selection's description: "Focal length"
    const char* exportTitle;  // an export's section: "Focal Length (35mm equivalent)"
    const char* tabTitle;     // the window's tab: "Focal Length (35mm)"
    const char* valueHeading; // the value column: "mm", "f/", "Make & Model"
    const char* unitPrefix;   // before a value with its unit: "f/", "ISO "
    const char* unitSuffix;   // after it: " mm", " s"
    bool titleIsUnit;         // a row's title names the table once: "ISO 200", not "ISO ISO 200"
    bool zeroIsUnknown;       // a row labelled "0" shows as "Unknown"
    KeyUnit keyUnit;
    bool blankZeroNumber; // the CSV Number of a row with key 0 is empty
    ChartForm chartForm;
    std::vector<qint64> familiarKeys; // the chart's ticks, smallest first
    bool classic;                     // in the tab-separated text and the ".htm" page
    qint64 keyOffset = 0; // a Whole key less this is the value: an hour's key is hour + 1
};

// The description of a table kind.
const TableKind& tableKind(StatKind kind);

// The kind of a --where name, or nothing for a name that is not one (case-sensitive).
std::optional<StatKind> tableKindFromName(const QString& name);

// A row's label as shown and printed: "Unknown" for a "0" where the kind says so, the
// label itself otherwise.
QString displayLabel(StatKind kind, const QString& label);

// A shown label with its unit: "24 mm", "f/2.8", "ISO 3200", "1/250 s", "Canon - EOS R5";
// "Unknown" stays bare.
QString valueText(StatKind kind, const QString& label);

// A row's title in the window, without its count: "Focal Length 24 mm", "ISO 200",
// "Lens Unknown".
QString rowTitleText(StatKind kind, const QString& label);

// A key as its unit writes it: "24", "2.8", "1/250", "2024"; "" for text rows.
QString keyText(StatKind kind, qint64 key);

// The CSV Number column of a row: its key as a plain decimal ("24", "0.004", "2024"),
// empty for text rows and, where the kind says so, for key 0.
QString csvNumber(StatKind kind, const StatRow& row);

#endif
