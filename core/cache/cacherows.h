// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CACHEROWS_H
#define LENSTALLY_CACHEROWS_H

// One file's entry in the reading cache: its stamp and its reading as columns.

#include "core/cache/filestamp.h"
#include "core/read/picturereading.h"

#include <QByteArray>
#include <QString>

namespace sqlite {
class Statement;
}

namespace cacherows {

// The files table as layout 6 made it, one row per file of a folder; later layouts add
// their columns to it (see the cache database's additions).
extern const char kCreateFiles[];

// A query for the entries of up to names files of one folder: ?1 the folder's id, ?2 and
// on the names. Rows start with the name.
QByteArray lookUpSql(int names);

// The statement that writes an entry, bound by bindEntry.
QByteArray insertSql();

// Binds a file's entry to the insert statement.
void bindEntry(sqlite::Statement& insert, qint64 folder, const QString& name,
               const FileStamp& stamp, const PictureReading& reading);

// True when the lookup's row was kept for a file with this stamp.
bool sameStamp(const sqlite::Statement& row, const FileStamp& stamp);

// True when the lookup's row was kept for a file of this size, modification time and
// permissions, whatever its inode and change time: a copy, or a file whose inode number
// changed with a new mount.
bool sameContent(const sqlite::Statement& row, const FileStamp& stamp);

// True when the row's change time is the file's: with the same content, only the inode
// number differs, as after a mount that numbers inodes anew.
bool sameChangeTime(const sqlite::Statement& row, const FileStamp& stamp);

// A statement that copies the entries of folder ?2 to folder ?1, where it has none of
// their names.
QByteArray copySql();

// The last texts read from the make, model and lens columns: a library's files mostly
// repeat their camera and lens, and sharing the strings spares an allocation each.
struct SharedTexts
{
    QByteArray bytes[3];
    QString texts[3];
};

// The reading kept in the lookup's row.
PictureReading reading(const sqlite::Statement& row, SharedTexts* shared);

} // namespace cacherows

#endif
