// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CATALOGDATABASE_H
#define LENSTALLY_CATALOGDATABASE_H

// Opening a catalog's database for reading only, and what the three readers share.

#include "core/cache/sqlitestatement.h"
#include "core/catalog/catalog.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QTemporaryDir;
struct sqlite3;

// An open catalog database: the file itself, opened immutable and read-only, or a copy of
// it with its journal in a temporary folder when its editor has it open. Closed (and the
// copy removed) when it ends.
class CatalogDatabase
{
public:
    CatalogDatabase();
    ~CatalogDatabase();
    CatalogDatabase(const CatalogDatabase&) = delete;
    CatalogDatabase& operator=(const CatalogDatabase&) = delete;

    // Opens file and recognises its kind; false with why when it is no catalog we read.
    bool open(const QString& file, QString* why);

    sqlite3* handle() const { return db; }
    CatalogKind kind() const { return found; }
    // True when a copy is read because the editor has the catalog open.
    bool readsCopy() const { return copy != nullptr; }
    // True when the database has the table (any case).
    bool hasTable(const QString& name) const { return tables.contains(name.toLower()); }
    // True when table has the column (any case).
    bool hasColumn(const char* table, const QString& column) const;
    // The first column of the first row of sql as text; "" when there is none. False
    // with why set when the query fails.
    bool scalar(const char* sql, QString* value, QString* why) const;

private:
    bool openDatabase(const QString& path, bool immutable, QString* why);
    bool recognise(QString* why);

    sqlite3* db = nullptr;
    std::unique_ptr<QTemporaryDir> copy;
    QSet<QString> tables; // lower case
    CatalogKind found = CatalogKind::Lightroom;
};

// Why a step failed, in SQLite's words ("database disk image is malformed").
QString sqliteReason(sqlite3* db, int code);

// Steps through every row of a statement, handing each to row; false with why when the
// statement cannot be prepared or a step fails.
bool forEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite::Statement&)>& row,
                QString* why);

// Checks the schema version the catalog states against those we read; false with why.
bool checkVersion(const CatalogDatabase& database, QString* version, QString* why);

struct CatalogValues;
// Takes one picture a reader found: its path as the catalog names it, and its values.
using PictureSink = std::function<void(const QString& path, const CatalogValues& values)>;

// The readers of each kind: every master picture once, virtual copies left out; false
// with why.
bool readLightroom(const CatalogDatabase& database, const PictureSink& add, QString* why);
bool readDarktable(const CatalogDatabase& database, const PictureSink& add, QString* why);
bool readDigikam(const CatalogDatabase& database, const PictureSink& add, QString* why);

#endif
