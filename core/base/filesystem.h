// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_FILESYSTEM_H
#define LENSTALLY_FILESYSTEM_H

#include <QString>

namespace filesystem {

// True when the file system holding path answers each request across a network or through
// another process (NFS, SMB, FUSE, 9p and the like): every request waits, and its inode
// numbers may change when it is mounted again. False for local ones and where unknown.
bool isRemote(const QString& path);

} // namespace filesystem

#endif
