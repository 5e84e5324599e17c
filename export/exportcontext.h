// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_EXPORTCONTEXT_H
#define LENSTALLY_EXPORTCONTEXT_H

// What the exports write about the program and the request beside the tables.

#include "core/view/exportcontext.h"

#include <QString>
#include <QStringList>

// The program's version as the build gives it ("1.2").
QString programVersion();

// The ticked formats as lower-case names, in the order jpeg, tiff, raw, heif.
QStringList formatNames(const AnalysisRequest& request);

// The name of a table kind in the JSON export: "focalLength", "focalLength35mm",
// "aperture", "iso", "exposureTime", "camera", "lens", "year".
QString kindName(StatKind kind);

#endif
