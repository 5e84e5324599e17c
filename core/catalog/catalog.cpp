// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalog/catalog.h"

#include "core/catalog/catalogdatabase.h"
#include "core/catalog/catalogvalues.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The schema versions read: those whose tables and columns the readers were checked
// against. Lightroom states its version as MMxxxxx (1300025 for Lightroom Classic 13).
constexpr int kLightroomOldest = 3;
// Lightroom's bounds are compared with the stated version divided by 100000, so 1300025 counts as
// 13 and passes, while 1500001 counts as 15 and is refused as newer.
constexpr int kLightroomNewest = 14;
// darktable and digiKam versions are compared whole, since their divisor stays 1.
constexpr int kDarktableOldest = 10;
constexpr int kDarktableNewest = 60;
constexpr int kDigikamOldest = 5;
constexpr int kDigikamNewest = 16;

// The version is checked only once the file opened; version then holds the stated text even when
// the check refuses it.
bool openAndCheck(CatalogDatabase* database, const QString& file, QString* version, QString* why)
{
    return database->open(file, why) && checkVersion(*database, version, why);
}

} // namespace

QString catalogKindName(CatalogKind kind)
{
    // A value outside the three kinds gives an empty name.
    switch (kind) {
    case CatalogKind::Lightroom:
        return QStringLiteral("Lightroom Classic");
    case CatalogKind::Darktable:
        return QStringLiteral("darktable");
    case CatalogKind::Digikam:
        return QStringLiteral("digiKam");
    }
    return QString();
}

QString catalogKindKey(CatalogKind kind)
{
    // The key is the name's first word in lower case: "lightroom", "darktable" or "digikam".
    return catalogKindName(kind).section(QLatin1Char(' '), 0, 0).toLower();
}

bool checkVersion(const CatalogDatabase& database, QString* version, QString* why)
{
    const char* sql = nullptr;
    int oldest = 0;
    int newest = 0;
    int divisor = 1;
    switch (database.kind()) {
    case CatalogKind::Lightroom:
        sql = "SELECT value FROM Adobe_variablesTable WHERE name = 'Adobe_DBVersion'";
        oldest = kLightroomOldest;
        newest = kLightroomNewest;
        divisor = 100000;
        break;
    case CatalogKind::Darktable:
        sql = "SELECT value FROM db_info WHERE key = 'version'";
        oldest = kDarktableOldest;
        newest = kDarktableNewest;
        break;
    case CatalogKind::Digikam:
        sql = "SELECT value FROM Settings WHERE keyword = 'DBVersion'";
        oldest = kDigikamOldest;
        newest = kDigikamNewest;
        break;
    }
    const QString name = catalogKindName(database.kind());
    // When the query fails, scalar's result and its reason are handed back as they are.
    if (!database.scalar(sql, version, why))
        return false;
    bool number = false;
    // Text that is not a whole number, such as an empty value, fails here.
    const qint64 stated = version->toLongLong(&number);
    if (!number) {
        *why = QStringLiteral("it is a %1 catalog that states no schema version").arg(name);
        return false;
    }
    // Integer division keeps the major part only, so every minor release of a major version in
    // range is read.
    const qint64 major = stated / divisor;
    if (major > newest) {
        *why = QStringLiteral("it is a %1 catalog of schema version %2, newer than those "
                              "Lenstally reads")
                   .arg(name, *version);
        return false;
    }
    if (major < oldest) {
        *why = QStringLiteral("it is a %1 catalog of schema version %2, older than those "
                              "Lenstally reads")
                   .arg(name, *version);
        return false;
    }
    return true;
}

// Only opens the file and checks its version, reading no pictures; kind is set only when both
// succeed.
bool checkCatalog(const QString& file, CatalogKind* kind, QString* why)
{
    CatalogDatabase database;
    QString version;
    if (!openAndCheck(&database, file, &version, why))
        return false;
    *kind = database.kind();
    return true;
}

bool readCatalog(const QString& file, Catalog* catalog, QString* why)
{
    *catalog = Catalog();
    catalog->file = file;
    CatalogDatabase database;
    if (!openAndCheck(&database, file, &catalog->version, why))
        return false;
    catalog->kind = database.kind();
    // Each reader calls this once per picture; it appends to catalog, and the offline count grows
    // with it.
    const PictureSink add = [catalog](const QString& path, const CatalogValues& values) {
        CatalogPicture picture;
        const QFileInfo info(path);
        // A path that is missing, or that is not a regular file, is offline; its path is only
        // cleaned, since Qt's canonicalFilePath is empty for a file that does not exist.
        picture.offline = !info.isFile();
        // Pictures count once by their real path, also when a walk finds them.
        picture.path = picture.offline ? QDir::cleanPath(path) : info.canonicalFilePath();
        picture.reading = catalogReading(values, &picture.lacksValues);
        catalog->offline += picture.offline ? 1 : 0;
        catalog->pictures.push_back(std::move(picture));
    };
    bool read = false;
    switch (catalog->kind) {
    case CatalogKind::Lightroom:
        read = readLightroom(database, add, why);
        break;
    case CatalogKind::Darktable:
        read = readDarktable(database, add, why);
        break;
    case CatalogKind::Digikam:
        read = readDigikam(database, add, why);
        break;
    }
    // On failure the pictures gathered before the error are dropped, leaving only the file name.
    if (!read) {
        *catalog = Catalog();
        catalog->file = file;
    }
    return read;
}

QString catalogRefusalLine(const QString& file, const QString& why)
{
    return QStringLiteral("Could not read the catalog %1: %2").arg(file, why);
}

// Gives one key per catalog, in the same order, with repeats kept.
QStringList catalogKindKeys(const std::vector<Catalog>& catalogs)
{
    QStringList keys;
    for (const Catalog& catalog : catalogs)
        keys.append(catalogKindKey(catalog.kind));
    return keys;
}
