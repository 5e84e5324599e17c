// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_SIDECARS_H
#define LENSTALLY_SIDECARS_H

// Which XMP sidecar files beside a picture belong to it, found from its folder's listing.

#include <QHash>
#include <QString>
#include <QStringList>

// A picture's sidecars as paths, "" where it has none.
struct PictureSidecars
{
    QString named; // "IMG_1.CR2.xmp": darktable, digiKam and others
    QString adobe; // "IMG_1.xmp": Adobe's
};

// The sidecars of the pictures that have any, by the picture's path.
using SidecarMap = QHash<QString, PictureSidecars>;

// Adds to map the sidecars among xmpNames that belong to the listed pictures of one folder
// (their paths, each the folder's path, "/" and its name), names compared ignoring case:
// "name.ext.xmp" to the picture "name.ext"; "name.xmp" to the one RAW file named "name" among the
// folder's pictures (all formats, listed or not), else to its one picture named "name".
void pairSidecars(const QString& folder, const QStringList& listed, const QStringList& xmpNames,
                  const QStringList& folderPictures, SidecarMap* map);

#endif
