// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_COUNTINGOPTIONS_H
#define LENSTALLY_COUNTINGOPTIONS_H

// The arithmetic of the counting options: the date a picture was taken, and which files
// are one shot saved in several formats. (The focal-plane 35 mm estimate is read with the
// picture: core/read/cropfactor.h.)

#include "core/base/pathlist.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The years a picture's date may plausibly name: from the first photograph to far ahead.
constexpr int firstPlausibleYear = 1826;
constexpr int lastPlausibleYear = 2200;

// The day of a date text "YYYY:MM:DD ...": a real calendar date with a plausible year, or
// a null date.
QDate takenOn(const QString& dateText);

// When in the day, the week and the year a picture was taken, as its date text states it:
// the camera's local time, no time zone applied.
struct TakenTime
{
    int hour = -1;   // 0 to 23; -1 without a time of day
    int weekday = 0; // 1 (Monday) to 7 (Sunday); 0 without a calendar date
    int month = 0;   // 1 to 12; 0 without a calendar date
};

// The hour, weekday and month of a date text "YYYY:MM:DD HH:MM:SS": the day as takenOn
// reads it; the hour only with that day and a time "HH:" from 00 to 23 after it.
TakenTime takenTime(const QString& dateText);

// True when day lies within [from, until], either end being open when null.
bool withinDates(const QDate& day, const QDate& from, const QDate& until);

// For each file of the list, the number of its shot: files in one folder whose names
// differ only in their extension, ignoring case, share one; numbers run from 0 in the
// order shots first appear.
std::vector<int> shotNumbers(const PathList& files);

#endif
