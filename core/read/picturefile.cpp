// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/picturefile.h"

#include "core/base/fsname.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturefile {

namespace {

bool mayBePicture(const struct stat& info, long long* size)
{
    // Exiv2 would block for ever opening a FIFO, and a device or socket is no picture.
    if (!S_ISREG(info.st_mode))
        return false;
    // A big file that is mostly holes was never written as a picture; Exiv2 would spend
    // half a minute scanning 4 GiB of zeros behind a JPEG marker. Compressing file
    // systems store real pictures in far more than an eighth of their size.
    constexpr long long kSparseCheckFrom = 64LL * 1024 * 1024;
    *size = info.st_size;
    const long long allocated = static_cast<long long>(info.st_blocks) * 512;
    return !(*size > kSparseCheckFrom && allocated < *size / 8);
}

} // namespace

bool statPicture(const QByteArray& nativePath, long long* size)
{
    struct stat info;
    // A path beyond PATH_MAX is stated through a handle, as it is opened.
    const int handle = nativePath.size() < PATH_MAX ? -1 : fsname::openPath(nativePath, O_PATH);
    const int stated = handle >= 0 ? ::fstat(handle, &info) : ::stat(nativePath.constData(), &info);
    if (handle >= 0)
        ::close(handle);
    return stated == 0 && mayBePicture(info, size);
}

File::File(const QByteArray& nativePath)
    : fd(fsname::openPath(nativePath, O_RDONLY | O_NONBLOCK | O_NOCTTY))
{
}

File::File(int folder, const QByteArray& name)
    : fd(::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
{
}

File::~File()
{
    if (fd >= 0)
        ::close(fd);
}

bool File::readAt(qint64 offset, qint64 length, QByteArray* bytes) const
{
    bytes->resize(qsizetype(length));
    const qint64 done = readInto(offset, length, bytes->data());
    if (done < 0)
        return false;
    bytes->truncate(qsizetype(done));
    return true;
}

qint64 File::readInto(qint64 offset, qint64 length, char* to) const
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, to + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

long long File::pictureSize() const
{
    struct stat info;
    long long size = 0;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !mayBePicture(info, &size))
        return -1;
    return size;
}

const unsigned char* File::map(long long size) const
{
    if (fd < 0 || size <= 0)
        return nullptr;
    void* data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    return data == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(data);
}

void File::unmap(const unsigned char* data, long long size)
{
    if (data)
        ::munmap(const_cast<unsigned char*>(data), size_t(size));
}

Folder::Folder(const QByteArray& nativePath)
    : fd(nativePath.isEmpty() ? AT_FDCWD : fsname::openPath(nativePath, O_PATH | O_DIRECTORY))
{
}

Folder::~Folder()
{
    if (fd >= 0)
        ::close(fd);
}

Picture::Picture(const QByteArray& nativePath, qint64 headSize) : file(nativePath)
{
    readHead(headSize);
}

Picture::Picture(const Folder& folder, const QByteArray& name, qint64 headSize, QByteArray room)
    : file(folder.handle(), name), head(std::move(room))
{
    readHead(headSize);
}

void Picture::readHead(qint64 headSize)
{
    if (!file.isOpen()) {
        error = errno;
        return;
    }
    size = file.pictureSize();
    if (size < 0) {
        state = NotPicture;
        return;
    }
    errno = 0;
    if (!file.readAt(0, std::min(size, headSize), &head)) {
        error = errno;
        state = Unread;
        return;
    }
    if (head.size() < std::min(size, headSize))
        size = head.size(); // it shrank since the stat
    state = Ready;
}

bool readWhole(const QByteArray& nativePath, long long size, QByteArray* bytes)
{
    // Plain system calls: open, read, close, where QFile would add three fstat calls.
    const File file(nativePath);
    return file.isOpen() && file.readAt(0, size, bytes);
}

} // namespace picturefile
