// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/exportcontext.h"

#include <QDir>
#include <QFileInfo>

ExportContext makeExportContext(const AnalysisRequest& request, const OutcomeCounts& outcomes,
                                const QDateTime& analysedAt)
{
    ExportContext context;
    // An empty folder stays empty instead of being resolved to an absolute path; any other folder
    // becomes absolute with its path cleaned.
    const auto absolute = [](const QString& folder) {
        return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    };
    context.folder = absolute(request.folder);
    for (const QString& folder : request.folders())
        context.folders << absolute(folder);
    context.analysedAt = analysedAt;
    context.request = request;
    context.outcomes = outcomes;
    return context;
}

bool namesEveryFolder(const ExportContext& context)
{
    // Each folder has to be named when there is more than one, or when exclusions leave only part
    // of a folder counted.
    return context.folders.size() > 1 || !context.request.exclude.isEmpty();
}
