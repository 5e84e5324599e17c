// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exporter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/base/fsname.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

QString exportErrorMessage(ExportError error, const QString& target)
{
    switch (error) {
    case ExportError::None:
        break;
    case ExportError::OpenFailed:
        return QStringLiteral("Could not open ") + target;
    case ExportError::WriteFailed:
        return QStringLiteral("Could not write ") + target;
    }
    return QString();
}

namespace {

// A device or a FIFO, which saveAs() writes in place.
bool isWrittenInPlace(const QFileInfo& target)
{
    return target.exists() && !target.isFile() && !target.isDir();
}

// How often a FIFO without a reader is tried again, and cancelled asked.
constexpr int kReaderPollMs = 20;

// Opens a device or FIFO for writing, blocking. A FIFO is opened without blocking, again
// and again until a reader comes, so that cancelled (and a signal) can end the wait:
// a blocking open would wait for good and be restarted after every signal. -1 on failure.
int openInPlace(const QString& fileName, const std::function<bool()>& cancelled)
{
    const QByteArray path = fsname::encode(fileName);
    struct stat info;
    if (::stat(path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    for (;;) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // The writes wait for the reader as to any pipe.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR)
            return -1;
        if (cancelled && cancelled())
            return -1;
        ::poll(nullptr, 0, kReaderPollMs);
    }
}

// QSaveFile's temporary name is the file's own and seven characters more, which a name
// near NAME_MAX cannot take: such a file is written through a short name beside it.
bool needsShortTemporary(const QString& fileName)
{
    return fsname::encode(QFileInfo(fileName).fileName()).size() + 7 > NAME_MAX;
}

// A new file of a short free name in the target's folder, made as QSaveFile makes its
// own (the umask's permissions, or the replaced file's); -1 with *temporary empty when
// none can be made.
int createShortTemporary(const QString& fileName, QByteArray* temporary)
{
    static std::atomic<unsigned> serial{0};
    const QFileInfo target(fileName);
    const QByteArray folder = fsname::encode(target.absolutePath()) + '/';
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder + ".lenstally-" + QByteArray::number(qint64(::getpid())) + '-' +
                     QByteArray::number(serial.fetch_add(1));
        const int fd =
            ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat info;
            if (::stat(fsname::encode(fileName).constData(), &info) == 0)
                ::fchmod(fd, info.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    temporary->clear();
    return -1;
}

} // namespace

ExportError exportTargetError(const QString& fileName)
{
    const QFileInfo target(fileName);
    // Opening a FIFO would wait for its reader; its permission is what can be known now.
    if (isWrittenInPlace(target))
        return target.isWritable() ? ExportError::None : ExportError::OpenFailed;
    if (needsShortTemporary(fileName)) {
        QByteArray temporary;
        const int fd = createShortTemporary(fileName, &temporary);
        if (fd < 0)
            return ExportError::OpenFailed;
        ::close(fd);
        ::unlink(temporary.constData());
        return ExportError::None;
    }
    // The same opening as saveAs(): its temporary file goes again when cancelled.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return ExportError::OpenFailed;
    file.cancelWriting();
    return ExportError::None;
}

bool Exporter::saveAs(const QString& fileName)
{
    // A device or a FIFO (/dev/null, /dev/stdout into a pipe) is written in place: the
    // atomic rename would replace the node itself by an ordinary file.
    if (isWrittenInPlace(QFileInfo(fileName))) {
        const int fd = openInPlace(fileName, cancelled);
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                 QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            lastError = ExportError::OpenFailed;
            return false;
        }
        const bool written = writeTo(&file) && file.error() == QFileDevice::NoError;
        file.close();
        lastError = written && file.error() == QFileDevice::NoError ? ExportError::None
                                                                    : ExportError::WriteFailed;
        return lastError == ExportError::None;
    }
    if (needsShortTemporary(fileName))
        return saveThroughShortName(fileName);
    // Binary mode: the formats spell out their own line endings.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError = ExportError::OpenFailed;
        return false;
    }
    // On failure the destructor discards the temporary file.
    const bool written = writeTo(&file) && file.commit();
    lastError = written ? ExportError::None : ExportError::WriteFailed;
    return written;
}

bool Exporter::saveThroughShortName(const QString& fileName)
{
    QByteArray temporary;
    const int fd = createShortTemporary(fileName, &temporary);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
        }
        lastError = ExportError::OpenFailed;
        return false;
    }
    // As QSaveFile commits: all written and on the disk before the name is taken.
    bool written = writeTo(&file) && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    written = written && file.error() == QFileDevice::NoError &&
              ::rename(temporary.constData(), fsname::encode(fileName).constData()) == 0;
    if (!written)
        ::unlink(temporary.constData());
    lastError = written ? ExportError::None : ExportError::WriteFailed;
    return written;
}
