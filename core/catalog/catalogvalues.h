// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CATALOGVALUES_H
#define LENSTALLY_CATALOGVALUES_H

// A catalog's numbers and texts turned into the reading a file gives, so that the tables
// label them alike.

#include "core/catalog/catalog.h"

#include <QString>

// One picture's values as a catalog stores them, already in the file's units.
struct CatalogValues
{
    QString make;
    QString model;
    QString lens;
    double focalLength = 0;
    double focalLength35mm = 0; // 0: the catalog has none
    double cropFactor = 0;      // 0: the catalog has none
    double aperture = 0;        // f-number
    double iso = 0;
    double exposureTime = 0; // seconds
    QString dateText;        // "YYYY:MM:DD HH:MM:SS", "" when none
    int rating = 0;          // -1 rejected, 0 none, 1 to 5 stars
    int pick = 0;            // Lightroom: 1 picked, -1 rejected, 0 neither
};

// The f-number of an APEX aperture value: 2^(Av/2); 0 for a value that gives none.
double apexAperture(double av);
// The exposure time in seconds of an APEX shutter speed value: 2^(-Tv); 0 when none.
double apexExposureTime(double tv);
// "YYYY:MM:DD HH:MM:SS" from an ISO 8601 text ("2023-05-01T12:34:56.123+02:00"); "" when it
// is none.
QString dateFromIso(const QString& text);
// "YYYY:MM:DD HH:MM:SS" from microseconds since 0001-01-01 00:00; "" for 0 or less.
QString dateFromMicroseconds(qint64 microseconds);

// The reading a file with these values gives: the same 35 mm, lens and usability rules.
// lacksValues says whether the file may hold something the catalog lacks.
PictureReading catalogReading(const CatalogValues& values, bool* lacksValues);

// Fills what reading lacks (a value, the make, a lens, a date, a 35 mm value) from the
// file's own reading and judges it again; the catalog's rating and pick stay.
void fillFromFile(PictureReading* reading, const PictureReading& file);

#endif
