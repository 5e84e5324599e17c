// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/filesystem.h"

#include "core/base/fsname.h"

#include <sys/vfs.h>

namespace filesystem {

bool isRemote(const QString& path)
{
    constexpr unsigned long kRemote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE
        0x00C36400, // Ceph
        0x01021997, // 9P
        0x5346414F, // AFS
        0x73757245, // Coda
    };
    struct statfs info;
    // The path goes back to its file-system bytes, so names with escaped bytes reach the right
    // file; a failing statfs, such as a missing path or one without access, counts as local.
    if (::statfs(fsname::encode(path).constData(), &info) != 0)
        return false;
    for (unsigned long type : kRemote) {
        // The cast lets f_type, whose type differs between platforms, compare exactly with the
        // unsigned values of the table.
        if ((unsigned long)(info.f_type) == type)
            return true;
    }
    return false;
}

} // namespace filesystem
