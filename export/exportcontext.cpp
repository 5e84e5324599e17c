// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exportcontext.h"

QString programVersion()
{
    // LENSTALLY_VERSION must be a string literal defined by the build, or this line does not
    // compile.
    return QStringLiteral(LENSTALLY_VERSION);
}

QStringList formatNames(const AnalysisRequest& request)
{
    QStringList names;
    // Only ticked formats are named, so a request with none ticked gives an empty list.
    if (request.jpeg)
        names << QStringLiteral("jpeg");
    if (request.tiff)
        names << QStringLiteral("tiff");
    if (request.raw)
        names << QStringLiteral("raw");
    if (request.heif)
        names << QStringLiteral("heif");
    return names;
}

QString kindName(StatKind kind)
{
    return QString::fromLatin1(tableKind(kind).jsonName);
}

