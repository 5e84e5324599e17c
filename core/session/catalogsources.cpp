// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/catalogsources.h"

#include "core/session/analysisrequest.h"

#include <QFileInfo>
#include <QHash>

// Reads every catalog before touching the files. The first that fails sets sources->failure and
// ends the call with false. A stop after any catalog returns true with given left empty.
bool addCatalogs(const AnalysisRequest& request, QStringList* files, CatalogSources* sources,
                 const std::function<bool()>& stop)
{
    *sources = CatalogSources();
    if (request.catalogs.isEmpty())
        return true;
    for (const QString& file : request.catalogs) {
        Catalog catalog;
        QString why;
        if (!readCatalog(file, &catalog, &why)) {
            sources->failure = catalogRefusalLine(file, why);
            return false;
        }
        sources->catalogs.push_back(std::move(catalog));
        if (stop())
            return true;
    }
    // Each walked file is keyed by its canonical path, and a file whose canonical path is empty
    // gets no key. Catalog picture paths are looked up as they stand.
    QHash<QString, int> indexOf; // by real path
    for (int i = 0; i < files->size(); ++i) {
        const QString real = QFileInfo(files->at(i)).canonicalFilePath();
        if (!real.isEmpty())
            indexOf.insert(real, i);
    }
    GivenReadings& given = sources->given;
    // One slot per walked file comes first, and one is appended per added catalog picture, so
    // given[i] always belongs to files[i].
    given.resize(size_t(files->size()));
    for (const Catalog& catalog : sources->catalogs) {
        for (const CatalogPicture& picture : catalog.pictures) {
            const auto known = indexOf.constFind(picture.path);
            if (known != indexOf.constEnd()) {
                // Walked (its file is read), or listed by an earlier catalog.
                GivenReading& g = given[size_t(*known)];
                // The first catalog that names a file gives its reading; later catalogs naming the
                // same file leave it alone.
                if (!g.reading)
                    g = GivenReading{&picture.reading, true, true};
                continue;
            }
            indexOf.insert(picture.path, int(files->size()));
            files->append(picture.path);
            // Reachable files are read only when readMissing is set, the picture is not offline,
            // and the catalog lacks some of its values.
            const bool fill = request.readMissing && !picture.offline && picture.lacksValues;
            given.push_back(GivenReading{&picture.reading, fill, false});
        }
    }
    return true;
}

QString catalogSummary(const std::vector<Catalog>& catalogs, const QLocale& numbers)
{
    QStringList lines;
    for (const Catalog& catalog : catalogs) {
        lines.append(QStringLiteral("Catalog %1 (%2): %3 pictures, %4 offline")
                         .arg(catalog.file, catalogKindName(catalog.kind),
                              numbers.toString(qlonglong(catalog.pictures.size())),
                              numbers.toString(catalog.offline)));
    }
    // One entry per catalog, joined with "; ", so an empty list gives "".
    return lines.join(QStringLiteral("; "));
}
