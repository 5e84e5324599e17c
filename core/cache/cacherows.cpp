// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cache/cacherows.h"

#include "core/cache/sqlitestatement.h"

#include <algorithm>
#include <cstring>

namespace cacherows {

namespace {

// Column order fixes every index used below. In a looked-up row, name is column 0, size 1, mtime
// 2, inode 3, mode 4 and ctime 37. The insert puts the folder at ?1, so each column's parameter is
// its index plus 2: ctime 37 binds ?39 and rating 38 binds ?40. Moving a name here shifts all of
// these numbers.
const char kColumns[] =
    "name, size, mtime, inode, mode, outcome, make, model, focal, focal35, "
    "plane35, aperture, iso, exposure, lens, date, messages, opening, more, focal35from, "
    "mnfocal, mnaperture, mniso, mnexposure, mnfocal35, mnplane35, "
    "lensfrom, lensto, lensshort, lenslong, lenssource, maxaperture, "
    "mnlensfrom, mnlensto, mnlensshort, mnlenslong, mnlenssource, ctime, "
    "rating, ratingfrom, ratingnote, sidecar, screating, scfrom, scnote";
// The columns after the folder: the insert binds ?2 to ?(kColumnCount + 1).
constexpr int kColumnCount = 45;
// Where ctime sits in a looked-up row.
constexpr int kCtimeColumn = 37;

// The messages as UTF-8, each ended by a NUL (which no library message holds); null
// for none, so that a file without messages costs no bytes.
QByteArray packMessages(const QStringList& messages)
{
    // Each message is followed by a NUL, so {"a", "bc"} becomes the five bytes a, NUL, b, c, NUL.
    // An empty list yields an empty array, which bindEntry does not bind.
    QByteArray bytes;
    for (const QString& message : messages) {
        bytes += message.toUtf8();
        bytes += '\0';
    }
    return bytes;
}

QStringList unpackMessages(const char* data, int size)
{
    QStringList messages;
    // Walks the pieces up to each NUL, and a final piece without one runs to the end of the blob.
    // For the five bytes above: at=0 finds the NUL at 1 and gives "a" with at=2, then finds it at
    // 4 and gives "bc" with at=5, and the loop stops. A zero size gives an empty list.
    for (int at = 0; at < size;) {
        const auto* end = static_cast<const char*>(std::memchr(data + at, 0, size_t(size - at)));
        const int length = end ? int(end - (data + at)) : size - at;
        messages.append(QString::fromUtf8(data + at, length));
        at += length + 1;
    }
    return messages;
}

// The text is decoded only when the column's bytes differ from the last ones kept in slot which.
// Otherwise the stored QString comes back, so rows with the same camera share one string. A NULL
// column has size 0 and matches an empty last value.
QString sharedText(const sqlite::Statement& row, int column, SharedTexts* shared, int which)
{
    const char* text = row.data(column);
    const int size = row.size(column);
    QByteArray& last = shared->bytes[which];
    // Comparing sizes first keeps memcmp to equal lengths, and the size > 0 test keeps it off a
    // zero-length column's pointer.
    if (last.size() != size ||
        (size > 0 && std::memcmp(last.constData(), text, size_t(size)) != 0)) {
        last = QByteArray(text, size);
        shared->texts[which] = QString::fromUtf8(last);
    }
    return shared->texts[which];
}

// A lens range in five columns from the first: from, to, the two apertures, the source.
void bindRange(sqlite::Statement& s, int first, const LensRange& range)
{
    // The five parameters follow the kColumns order from, to, short, long, source, which rangeAt
    // reads back in the same order.
    s.bind(first, double(range.from));
    s.bind(first + 1, double(range.to));
    s.bind(first + 2, double(range.apertureAtShort));
    s.bind(first + 3, double(range.apertureAtLong));
    s.bind(first + 4, qint64(range.source));
}

LensRange rangeAt(const sqlite::Statement& row, int first)
{
    LensRange range;
    range.from = float(row.real(first));
    range.to = float(row.real(first + 1));
    range.apertureAtShort = float(row.real(first + 2));
    range.apertureAtLong = float(row.real(first + 3));
    // A negative source, or one past LensRangeSource::Name, is read back as Unknown rather than
    // cast into an enum value that does not exist.
    const qint64 source = row.int64(first + 4);
    // A source this version does not know is no range.
    range.source = source >= 0 && source <= qint64(LensRangeSource::Name)
                       ? LensRangeSource(source)
                       : LensRangeSource::Unknown;
    return range;
}

} // namespace

const char kCreateFiles[] =
    "CREATE TABLE files (folder INTEGER NOT NULL, name TEXT NOT NULL,"
    " size INTEGER NOT NULL, mtime INTEGER NOT NULL, inode INTEGER NOT NULL,"
    " mode INTEGER NOT NULL, outcome INTEGER NOT NULL, make TEXT, model TEXT,"
    " focal REAL, focal35 REAL, plane35 REAL, aperture REAL, iso REAL,"
    " exposure REAL, lens TEXT, date TEXT, messages BLOB, opening INTEGER, more INTEGER,"
    " focal35from INTEGER, mnfocal REAL, mnaperture REAL, mniso REAL, mnexposure REAL,"
    " mnfocal35 REAL, mnplane35 REAL,"
    " lensfrom REAL, lensto REAL, lensshort REAL, lenslong REAL, lenssource INTEGER,"
    " maxaperture REAL, mnlensfrom REAL, mnlensto REAL, mnlensshort REAL, mnlenslong REAL,"
    " mnlenssource INTEGER, ctime INTEGER NOT NULL,"
    " PRIMARY KEY (folder, name)) WITHOUT ROWID";

// With three names the query ends in "name IN (?2, ?3, ?4)", so the caller binds names to ?2
// through ?(names + 1). A count of 1 or less gives just ?2.
QByteArray lookUpSql(int names)
{
    QByteArray sql =
        QByteArray("SELECT ") + kColumns + " FROM files WHERE folder = ?1 AND name IN (?2";
    for (int i = 1; i < names; ++i)
        sql += ", ?" + QByteArray::number(i + 2);
    return sql + ")";
}

// Produces ?1 through ?46, one per column with the folder first. OR REPLACE overwrites an earlier
// entry with the same folder and name, which make up the primary key.
QByteArray insertSql()
{
    QByteArray sql =
        QByteArray("INSERT OR REPLACE INTO files (folder, ") + kColumns + ") VALUES (?1";
    for (int i = 2; i <= kColumnCount + 1; ++i)
        sql += ", ?" + QByteArray::number(i);
    return sql + ")";
}

// Parameters are the column index plus 2, matching kColumns. Make, model, messages and the sidecar
// rating are bound only when present. reading() then takes a NULL make, model or sidecar rating
// column as not read.
void bindEntry(sqlite::Statement& s, qint64 folder, const QString& name, const FileStamp& stamp,
               const PictureReading& r)
{
    const PictureValues& v = r.values;
    s.bind(1, folder);
    s.bindName(2, name);
    s.bind(3, stamp.size);
    s.bind(4, stamp.modified);
    s.bind(5, stamp.inode);
    s.bind(6, qint64(stamp.mode));
    s.bind(7, qint64(r.outcome));
    if (r.makeRead)
        s.bind(8, r.makeTag);
    if (r.modelRead)
        s.bind(9, r.modelTag);
    s.bind(10, double(v.focalLength));
    s.bind(11, double(v.focalLength35mm));
    s.bind(12, double(v.focalPlane35mm));
    s.bind(13, double(v.aperture));
    s.bind(14, double(v.iso));
    s.bind(15, double(v.exposureTime));
    s.bind(16, v.lens);
    s.bind(17, v.dateText);
    if (!v.messages.isEmpty())
        s.bindBlob(18, packMessages(v.messages));
    s.bind(19, qint64(r.openingMessages));
    s.bind(20, qint64(v.messagesLeftOut));
    s.bind(21, qint64(v.focal35From));
    // What the maker notes hold, for the option that reads them.
    const MakerNoteValues& m = v.makerNotes;
    s.bind(22, double(m.focalLength));
    s.bind(23, double(m.aperture));
    s.bind(24, double(m.iso));
    s.bind(25, double(m.exposureTime));
    s.bind(26, double(m.focalLength35mm));
    s.bind(27, double(m.focalPlane35mm));
    bindRange(s, 28, v.lensRange);
    s.bind(33, double(v.maxAperture));
    bindRange(s, 34, m.lensRange);
    // ?39 is column 37, the same slot kCtimeColumn reads back in lookups.
    s.bind(39, stamp.changed);
    // The picture's own rating, and the sidecars' as last read with their stamp.
    s.bind(40, qint64(v.rating));
    s.bind(41, qint64(v.ratingFrom));
    s.bind(42, v.ratingNote);
    const SidecarReading& side = r.sidecar;
    s.bind(43, side.stamp);
    if (side.read.found)
        s.bind(44, qint64(side.read.rating));
    s.bind(45, qint64(side.from));
    s.bind(46, side.read.note);
}

// Expects a row in lookUpSql's layout, with the name at 0. It compares size, mtime, inode, mode
// and ctime.
bool sameStamp(const sqlite::Statement& row, const FileStamp& stamp)
{
    return row.int64(1) == stamp.size && row.int64(2) == stamp.modified &&
           row.int64(3) == stamp.inode && row.int64(4) == stamp.mode &&
           row.int64(kCtimeColumn) == stamp.changed;
}

// Leaves out inode (column 3) and ctime (37), so a copied file or one remounted with new inode
// numbers still matches.
bool sameContent(const sqlite::Statement& row, const FileStamp& stamp)
{
    return row.int64(1) == stamp.size && row.int64(2) == stamp.modified &&
           row.int64(4) == stamp.mode;
}

bool sameChangeTime(const sqlite::Statement& row, const FileStamp& stamp)
{
    return row.int64(kCtimeColumn) == stamp.changed;
}

// The target folder's id replaces the folder column, and every other column is copied unchanged.
// OR IGNORE keeps any entry the target already has under the same name.
QByteArray copySql()
{
    return QByteArray("INSERT OR IGNORE INTO files (folder, ") + kColumns + ") SELECT ?1, " +
           kColumns + " FROM files WHERE folder = ?2";
}

// Column indexes are the kColumns positions, two less than the insert's parameters. nameCamera
// runs only after the make and model fields are filled in.
PictureReading reading(const sqlite::Statement& row, SharedTexts* shared)
{
    PictureReading r;
    r.outcome = PictureOutcome(row.int64(5));
    r.makeRead = !row.isNull(6);
    r.makeTag = sharedText(row, 6, shared, 0);
    r.modelRead = !row.isNull(7);
    r.modelTag = sharedText(row, 7, shared, 1);
    nameCamera(&r);
    PictureValues& v = r.values;
    v.focalLength = float(row.real(8));
    v.focalLength35mm = float(row.real(9));
    v.focalPlane35mm = float(row.real(10));
    v.aperture = float(row.real(11));
    v.iso = float(row.real(12));
    v.exposureTime = float(row.real(13));
    v.lens = sharedText(row, 14, shared, 2);
    v.dateText = row.text(15);
    v.messages = unpackMessages(row.data(16), row.size(16));
    r.openingMessages = int(row.int64(17));
    v.messagesLeftOut = int(row.int64(18));
    v.focal35From = Focal35From(row.int64(19));
    MakerNoteValues& m = v.makerNotes;
    m.focalLength = float(row.real(20));
    m.aperture = float(row.real(21));
    m.iso = float(row.real(22));
    m.exposureTime = float(row.real(23));
    m.focalLength35mm = float(row.real(24));
    m.focalPlane35mm = float(row.real(25));
    v.lensRange = rangeAt(row, 26);
    v.maxAperture = float(row.real(31));
    m.lensRange = rangeAt(row, 32);
    // Out-of-range stored ratings and rating sources are clamped into their valid ranges, so the
    // enum and qint8 casts always get a value within bounds.
    v.rating = qint8(std::clamp<qint64>(row.int64(38), kRejected, kFiveStars));
    v.ratingFrom = RatingFrom(std::clamp<qint64>(row.int64(39), 0, qint64(RatingFrom::Exif)));
    v.ratingNote = row.text(40);
    SidecarReading& side = r.sidecar;
    side.stamp = row.text(41);
    // The sidecar rating counts as found only when its column is not NULL, which follows bindEntry
    // leaving it unbound when none was found.
    side.read.found = !row.isNull(42);
    side.read.rating = int(std::clamp<qint64>(row.int64(42), kRejected, kFiveStars));
    side.from = RatingFrom(std::clamp<qint64>(row.int64(43), 0, qint64(RatingFrom::Exif)));
    side.read.note = row.text(44);
    return r;
}

} // namespace cacherows
