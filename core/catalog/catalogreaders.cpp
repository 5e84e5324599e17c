// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalog/catalogdatabase.h"
#include "core/catalog/catalogvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <sqlite3.h>

namespace {

// NULL reads as 0, which the value rules take as no value.
double realOrZero(const sqlite::Statement& row, int column)
{
    return row.isNull(column) ? 0.0 : row.real(column);
}

// darktable's date: microseconds since 0001-01-01 in recent libraries, text before.
QString darktableDate(const sqlite::Statement& row, int column)
{
    if (row.isNull(column))
        return QString();
    const QString text = row.text(column).trimmed();
    bool number = false;
    // A number is taken as microseconds; "2023:05:01 12:34:56" fails to parse and falls to the
    // text test, which keeps its first 19 characters.
    const qint64 microseconds = text.toLongLong(&number);
    if (number)
        return dateFromMicroseconds(microseconds);
    return text.size() >= 19 && text[4] == QLatin1Char(':') ? text.left(19) : QString();
}

// darktable keeps the stars in the lowest three bits, 6 there or bit 8 for a reject.
int darktableRating(qint64 flags)
{
    // Flags 3 give 3 stars; flags 6, or 9 (one star with the value 8 set) give -1; flags 7 give 0.
    const int stars = int(flags & 7);
    if (stars == 6 || (flags & 8))
        return -1;
    return stars <= 5 ? stars : 0;
}

// Where a digiKam collection lies: its volume's mount point (by file-system UUID, or
// named by path) and the path on it; "" when the volume is not mounted.
QString digikamRoot(const QString& identifier, const QString& specificPath)
{
    // Only the part after the first '?' is read as query items; an identifier with no '?' gives no
    // items and so "".
    const int query = identifier.indexOf(QLatin1Char('?'));
    const QUrlQuery items(query < 0 ? QString() : identifier.mid(query + 1));
    QString mount;
    // The items are tried in order, path, then mountpath, then uuid, and the first present
    // decides.
    if (items.hasQueryItem(QStringLiteral("path")))
        mount = items.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    else if (items.hasQueryItem(QStringLiteral("mountpath")))
        mount = items.queryItemValue(QStringLiteral("mountpath"), QUrl::FullyDecoded);
    else if (items.hasQueryItem(QStringLiteral("uuid"))) {
        // The by-uuid link is resolved to its device; canonicalFilePath gives "" when the link
        // does not exist, and then no mount is looked for.
        const QString device = QFileInfo(QStringLiteral("/dev/disk/by-uuid/") +
                                         items.queryItemValue(QStringLiteral("uuid")))
                                   .canonicalFilePath();
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        if (!device.isEmpty() && mounts.open(QIODevice::ReadOnly)) {
            // Each line of /proc/self/mounts holds a device and its mount point split by spaces;
            // the first line whose device resolves to the same path wins.
            for (const QByteArray& line : mounts.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() > 1 &&
                    QFileInfo(QString::fromUtf8(fields[0])).canonicalFilePath() == device) {
                    // /proc writes a space in a mount point as \040.
                    mount = QString::fromUtf8(fields[1]).replace(QLatin1String("\\040"),
                                                                 QLatin1String(" "));
                    break;
                }
            }
        }
    }
    if (mount.isEmpty())
        return QString();
    // cleanPath removes doubled and trailing separators: "/media/disk" with "/Photos/" gives
    // "/media/disk/Photos".
    return QDir::cleanPath(mount + QLatin1Char('/') + specificPath);
}

} // namespace

bool readLightroom(const CatalogDatabase& database, const PictureSink& add, QString* why)
{
    // Virtual copies name their master; videos have no place in the tables.
    const char* sql =
        "SELECT r.absolutePath, fo.pathFromRoot, fi.baseName, fi.extension, i.rating, i.pick,"
        " i.captureTime, e.focalLength, e.aperture, e.shutterSpeed, e.isoSpeedRating, cm.value,"
        " l.value"
        " FROM Adobe_images i"
        " JOIN AgLibraryFile fi ON fi.id_local = i.rootFile"
        " JOIN AgLibraryFolder fo ON fo.id_local = fi.folder"
        " JOIN AgLibraryRootFolder r ON r.id_local = fo.rootFolder"
        " LEFT JOIN AgHarvestedExifMetadata e ON e.image = i.id_local"
        " LEFT JOIN AgInternedExifCameraModel cm ON cm.id_local = e.cameraModelRef"
        " LEFT JOIN AgInternedExifLens l ON l.id_local = e.lensRef"
        " WHERE i.masterImage IS NULL AND IFNULL(i.fileFormat, '') <> 'VIDEO'"
        " ORDER BY i.id_local";
    return forEachRow(
        database.handle(), sql,
        [&](sqlite::Statement& row) {
            // A name with no extension gets no dot.
            QString name = row.text(2);
            if (!row.text(3).isEmpty())
                name += QLatin1Char('.') + row.text(3);
            CatalogValues v;
            v.rating = int(realOrZero(row, 4));
            v.pick = int(realOrZero(row, 5));
            // A rejected pick makes the rating -1 whatever stars the catalog holds.
            if (v.pick < 0)
                v.rating = -1;
            v.dateText = dateFromIso(row.text(6));
            v.focalLength = realOrZero(row, 7);
            // Aperture and shutter speed are stored as APEX values; NULL stays 0, since converting
            // it would give f/1 and 1 second.
            v.aperture = row.isNull(8) ? 0.0 : apexAperture(row.real(8));
            v.exposureTime = row.isNull(9) ? 0.0 : apexExposureTime(row.real(9));
            v.iso = realOrZero(row, 10);
            v.model = row.text(11);
            v.lens = row.text(12);
            // Root, folder and name are joined as stored, with no separator added between them.
            add(row.text(0) + row.text(1) + name, v);
        },
        why);
}

bool readDarktable(const CatalogDatabase& database, const PictureSink& add, QString* why)
{
    // Recent libraries keep makers, models and lenses in tables of their own.
    const bool interned = database.hasColumn("images", QStringLiteral("maker_id"));
    const QByteArray names = interned ? "mk.name, md.name, ln.name" : "i.maker, i.model, i.lens";
    const QByteArray joins = interned ? " LEFT JOIN makers mk ON mk.id = i.maker_id"
                                        " LEFT JOIN models md ON md.id = i.model_id"
                                        " LEFT JOIN lens ln ON ln.id = i.lens_id"
                                      : "";
    // Duplicates share the film roll and name: the lowest version is the master.
    const QByteArray sql =
        "SELECT f.folder, i.filename, " + names +
        ", i.exposure, i.aperture, i.iso, i.focal_length, i.datetime_taken, i.flags, i.crop"
        " FROM images i JOIN film_rolls f ON f.id = i.film_id" +
        joins +
        " WHERE NOT EXISTS (SELECT 1 FROM images o WHERE o.film_id = i.film_id"
        " AND o.filename = i.filename AND o.version < i.version)"
        " ORDER BY i.id";
    // Of versions 0 and 1 of one file in one film roll only version 0 passes; a picture with a
    // single version always passes.
    return forEachRow(
        database.handle(), sql.constData(),
        [&](sqlite::Statement& row) {
            CatalogValues v;
            v.make = row.text(2);
            v.model = row.text(3);
            v.lens = row.text(4);
            v.exposureTime = realOrZero(row, 5);
            v.aperture = realOrZero(row, 6);
            v.iso = realOrZero(row, 7);
            v.focalLength = realOrZero(row, 8);
            v.dateText = darktableDate(row, 9);
            // Only the low four bits of the flags matter to the rating.
            v.rating = darktableRating(row.int64(10));
            // The crop column is taken as the catalog's crop factor; 0 leaves catalogReading to
            // take one from make and model.
            v.cropFactor = realOrZero(row, 11);
            add(row.text(0) + QLatin1Char('/') + row.text(1), v);
        },
        why);
}

bool readDigikam(const CatalogDatabase& database, const PictureSink& add, QString* why)
{
    // Status 1 is a visible picture (not hidden or in the trash); category 1 an image.
    const char* sql = "SELECT r.identifier, r.specificPath, a.relativePath, im.name, ii.rating,"
                      " ii.creationDate, m.make, m.model, m.lens, m.aperture, m.focalLength,"
                      " m.focalLength35, m.exposureTime, m.sensitivity"
                      " FROM Images im JOIN Albums a ON a.id = im.album"
                      " JOIN AlbumRoots r ON r.id = a.albumRoot"
                      " LEFT JOIN ImageInformation ii ON ii.imageid = im.id"
                      " LEFT JOIN ImageMetadata m ON m.imageid = im.id"
                      " WHERE im.status = 1 AND im.category = 1 ORDER BY im.id";
    // Roots are resolved once per collection, not once per picture, so the mount table is read at
    // most once per root.
    QHash<QString, QString> roots;
    return forEachRow(
        database.handle(), sql,
        [&](sqlite::Statement& row) {
            // The newline keeps identifier and path apart, so two different pairs give different
            // keys unless one part holds a newline.
            const QString key = row.text(0) + QLatin1Char('\n') + row.text(1);
            auto root = roots.find(key);
            if (root == roots.end())
                root = roots.insert(key, digikamRoot(row.text(0), row.text(1)));
            // A volume that is not mounted: the path as it lies on the volume.
            const QString base = root->isEmpty() ? row.text(1) : *root;
            CatalogValues v;
            // digiKam's -1 becomes 0, so a digiKam picture is never reported as rejected.
            v.rating = qMax(0, int(realOrZero(row, 4))); // -1 there: no rating
            v.dateText = dateFromIso(row.text(5));
            v.make = row.text(6);
            v.model = row.text(7);
            v.lens = row.text(8);
            v.aperture = realOrZero(row, 9);
            v.focalLength = realOrZero(row, 10);
            v.focalLength35mm = realOrZero(row, 11);
            v.exposureTime = realOrZero(row, 12);
            v.iso = realOrZero(row, 13);
            // The parts are joined as stored, with a '/' added before the album path and before
            // the name.
            add(base + QLatin1Char('/') + row.text(2) + QLatin1Char('/') + row.text(3), v);
        },
        why);
}
