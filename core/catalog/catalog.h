// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CATALOG_H
#define LENSTALLY_CATALOG_H

// A photo editor's catalog read as a source of pictures: Lightroom Classic, darktable or
// digiKam (SQLite). The catalog is only read, never written: one its editor has open is
// copied and the copy read.

#include "core/read/picturereading.h"

#include <QString>
#include <QStringList>

#include <vector>

enum class CatalogKind
{
    Lightroom,
    Darktable,
    Digikam,
};

// One picture a catalog lists, its values as a file reading gives them.
struct CatalogPicture
{
    QString path;             // the real path where it is reachable, else as the catalog names it
    PictureReading reading;   // values.rating and values.pick carry the catalog's judgement
    bool offline = false;     // the file is not reachable now
    bool lacksValues = false; // the catalog lacks a value the file may hold
};

struct Catalog
{
    QString file; // as given
    CatalogKind kind = CatalogKind::Lightroom;
    QString version;                      // the schema version the catalog states
    std::vector<CatalogPicture> pictures; // each master once, virtual copies left out
    int offline = 0;                      // pictures whose file is not reachable
};

// The kind as the user reads it: "Lightroom Classic", "darktable", "digiKam".
QString catalogKindName(CatalogKind kind);
// The kind as the JSON names it: "lightroom", "darktable", "digikam".
QString catalogKindKey(CatalogKind kind);
// The JSON key of each catalog's kind, in order.
QStringList catalogKindKeys(const std::vector<Catalog>& catalogs);

// Reads a catalog whole; false with why ("is not an SQLite database", "... version 99 is
// newer than those Lenstally reads") when it cannot be read. Writes nothing but a copy
// in a temporary folder while the catalog's editor has it open.
bool readCatalog(const QString& file, Catalog* catalog, QString* why);

// Opens a catalog and checks its kind and version without reading its pictures; false
// with why as readCatalog says it.
bool checkCatalog(const QString& file, CatalogKind* kind, QString* why);

// The user's line for a catalog that cannot be read: "Could not read the catalog FILE: WHY".
QString catalogRefusalLine(const QString& file, const QString& why);

#endif
