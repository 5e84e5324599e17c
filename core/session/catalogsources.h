// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CATALOGSOURCES_H
#define LENSTALLY_CATALOGSOURCES_H

// The catalogs of an analysis beside its walked files.

#include "core/catalog/catalog.h"
#include "core/session/orderedanalysis.h"

#include <QLocale>
#include <QStringList>

#include <vector>

struct AnalysisRequest;

struct CatalogSources
{
    std::vector<Catalog> catalogs; // as read, in the request's order
    GivenReadings given;           // by file-list index; empty without catalogs
    QString failure;               // the refusal line of a catalog that could not be read
};

// Reads the request's catalogs and adds their pictures to the walked files, each picture
// once by its real path: one a walk found keeps its file's reading with the catalog's
// rating and pick; with readMissing a reachable file fills what its catalog lacks. False
// with sources->failure set when a catalog cannot be read.
bool addCatalogs(const AnalysisRequest& request, QStringList* files, CatalogSources* sources,
                 const std::function<bool()>& stop);

// "Catalog FILE (darktable): 120 pictures, 3 offline", one per catalog joined by "; ";
// "" without catalogs.
QString catalogSummary(const std::vector<Catalog>& catalogs, const QLocale& numbers = QLocale::c());

#endif
