// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_REPORTOPTIONTABLE_H
#define LENSTALLY_REPORTOPTIONTABLE_H

#include "reportoptions.h"

#include <QString>
#include <QStringList>

#include <vector>

// One option as the command line gave it.
struct OptionInput
{
    QString name;       // without the dashes
    bool set = false;   // given at least once
    QStringList values; // every value given, in order

    // The value given last; "" when none.
    QString last() const { return values.isEmpty() ? QString() : values.last(); }
};

// How often an option may be given: a second value would silently replace the first.
enum class Repeat
{
    Many,
    Once,
    OnceNames, // a list of names: the refusal says how to give several
};

// Sets what the option asks for in options; returns the refusal, "" when there is none.
using OptionApply = QString (*)(const OptionInput& input, ReportOptions* options);

// One option of lenstally-report: its name, its help and what it does.
struct ReportOptionEntry
{
    QString name;      // without the dashes
    QString valueName; // "" for a switch
    QString help;      // as --help prints it
    Repeat repeat = Repeat::Many;
    QString excludes; // an option it may not be given with, "" none
    QString needs;    // an option it needs, "" none
    OptionApply apply = nullptr;
};

// Every option in the order --help lists them; they are applied in that order too.
const std::vector<ReportOptionEntry>& reportOptionTable();

// The table kinds as --where and --compare name them, joined by ", ".
QString selectionKindList();

#endif
