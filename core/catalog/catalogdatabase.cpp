// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalog/catalogdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

namespace {

// Compared with sizeof, so the terminating zero byte is part of the match: the 16-byte string that
// every SQLite database file starts with.
constexpr char kHeader[] = "SQLite format 3";

// Reads size bytes from at as one unsigned big-endian number; the bytes 0x10 0x00 give 4096. The
// caller keeps at + size within bytes.
quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Looks at the file before SQLite does: no SQLite database, a digiKam setup that keeps
// its catalog in MySQL, or a database shorter than its header states.
bool checkFile(const QString& file, QString* why)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        *why = QStringLiteral("it does not exist");
        return false;
    }
    if (info.isDir()) {
        *why = QStringLiteral("it is a folder");
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("it cannot be opened: ") + in.errorString();
        return false;
    }
    // The first 4096 bytes hold the 100-byte database header and are enough to spot a digiKam
    // settings file.
    const QByteArray head = in.read(4096);
    // Checked before the length, so a file shorter than the 16-byte string is called no SQLite
    // database rather than truncated.
    if (!head.startsWith(QByteArray(kHeader, sizeof kHeader))) {
        if (head.contains("[Database Settings]") && head.contains("QMYSQL"))
            *why = QStringLiteral("it is a digiKam setup whose catalog is a MySQL database; "
                                  "only SQLite catalogs can be read");
        else
            *why = QStringLiteral("it is not an SQLite database");
        return false;
    }
    if (head.size() < 100) {
        *why = QStringLiteral("it is truncated");
        return false;
    }
    // The page size takes two bytes, and the value 1 stands for 65536 as the SQLite file format
    // defines.
    quint32 pageSize = bigEndian(head, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = bigEndian(head, 28, 4);
    // The page count in the header is valid only while its change counter matches.
    const bool countValid = pages > 0 && bigEndian(head, 24, 4) == bigEndian(head, 92, 4);
    // A 4096-byte page size with 250 pages states 1,024,000 bytes, so a file of 500,000 bytes is
    // refused. The product is taken in 64 bits so that it cannot overflow.
    if (countValid && qint64(pageSize) * pages > info.size()) {
        *why = QStringLiteral("it is truncated: %1 bytes where its header states %2")
                   .arg(info.size())
                   .arg(qint64(pageSize) * pages);
        return false;
    }
    return true;
}

// True when the catalog's editor has it open or left a journal beside it.
bool inUse(const QString& file)
{
    for (const char* suffix : {"-wal", "-journal", ".lock"}) {
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            return true;
    }
    return false;
}

} // namespace

QString sqliteReason(sqlite3* db, int code)
{
    // Uses the handle's own message when there is a handle, else the generic text for the code; a
    // null message also falls back to the code's text.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return QString::fromUtf8(message ? message : sqlite3_errstr(code));
}

bool forEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite::Statement&)>& row,
                QString* why)
{
    sqlite::Statement statement(db, sql);
    if (!statement.ok()) {
        *why = sqliteReason(db, statement.code());
        return false;
    }
    // Steps until SQLITE_DONE; any code other than SQLITE_ROW stops with its reason, and rows
    // handed to row before that stay handed.
    for (;;) {
        const int code = statement.step();
        if (code == SQLITE_DONE)
            return true;
        if (code != SQLITE_ROW) {
            *why = sqliteReason(db, code);
            return false;
        }
        row(statement);
    }
}

CatalogDatabase::CatalogDatabase() = default;

CatalogDatabase::~CatalogDatabase()
{
    // Also runs when opening failed, because sqlite3_open_v2 may still leave a handle to close;
    // sqlite3_close_v2 accepts a null handle.
    sqlite3_close_v2(db);
}

bool CatalogDatabase::openDatabase(const QString& path, bool immutable, QString* why)
{
    QByteArray name;
    int flags = SQLITE_OPEN_READONLY;
    if (immutable) {
        // Immutable: no lock taken, no journal looked for, nothing written beside it.
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    } else {
        // The copy is ours: SQLite may need to write it to take in the journal.
        name = QFile::encodeName(path);
        // Replaces the read-only flag instead of adding to it; without SQLITE_OPEN_CREATE the copy
        // must already exist.
        flags = SQLITE_OPEN_READWRITE;
    }
    const int code = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        *why = sqliteReason(db, code);
        return false;
    }
    return true;
}

bool CatalogDatabase::open(const QString& file, QString* why)
{
    if (!checkFile(file, why))
        return false;
    if (!inUse(file))
        return openDatabase(file, true, why) && recognise(why);
    // The temporary folder is a member, so it is removed only after the destructor body has closed
    // the handle.
    copy = std::make_unique<QTemporaryDir>();
    const QString target = copy->filePath(QStringLiteral("catalog.db"));
    // The database and its journals share one base name, so SQLite finds each journal beside the
    // copy as it would beside the file.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const QString from = file + QLatin1String(suffix);
        if (QFileInfo::exists(from) && !QFile::copy(from, target + QLatin1String(suffix))) {
            *why = QStringLiteral("it is in use and could not be copied to a temporary folder");
            return false;
        }
    }
    return openDatabase(target, false, why) && recognise(why);
}

bool CatalogDatabase::recognise(QString* why)
{
    // Names are stored lower case so that hasTable and the checks below ignore case.
    if (!forEachRow(
            db, "SELECT name FROM sqlite_master WHERE type = 'table'",
            [this](sqlite::Statement& row) { tables.insert(row.text(0).toLower()); }, why))
        return false;
    const auto all = [this](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!tables.contains(QLatin1String(name)))
                return false;
        }
        return true;
    };
    // Kinds are tried in this order and the first with all its tables wins; darktable and digiKam
    // both have images and differ in their other tables.
    if (all({"adobe_images", "agharvestedexifmetadata", "aglibraryfile", "aglibraryfolder",
             "aglibraryrootfolder"}))
        found = CatalogKind::Lightroom;
    else if (all({"images", "film_rolls", "db_info"}))
        found = CatalogKind::Darktable;
    else if (all({"images", "imageinformation", "imagemetadata", "albums", "albumroots",
                  "settings"}))
        found = CatalogKind::Digikam;
    else {
        *why = QStringLiteral("it is an SQLite database but no Lightroom Classic, darktable or "
                              "digiKam catalog");
        return false;
    }
    return true;
}

bool CatalogDatabase::hasColumn(const char* table, const QString& column) const
{
    bool has = false;
    QString ignored;
    const QByteArray sql = QByteArray("PRAGMA table_info(") + table + ")";
    // A failing query is not reported: its reason goes to ignored and the answer is false, as for
    // a missing column.
    forEachRow(
        db, sql.constData(),
        [&](sqlite::Statement& row) {
            has = has || row.text(1).compare(column, Qt::CaseInsensitive) == 0;
        },
        &ignored);
    return has;
}

bool CatalogDatabase::scalar(const char* sql, QString* value, QString* why) const
{
    value->clear();
    bool first = true;
    return forEachRow(
        db, sql,
        [&](sqlite::Statement& row) {
            // Only the first row is kept, but every row is still stepped through; no rows leaves
            // value empty and still returns true.
            if (first)
                *value = row.text(0).trimmed();
            first = false;
        },
        why);
}
