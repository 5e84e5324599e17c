// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/fsname.h"

#include "core/base/utf8.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fsname {

namespace {

// Escapes span U+DC80 to U+DCFF only, since bytes below 0x80 are valid UTF-8 by themselves and are
// never escaped.
constexpr char16_t kEscapeBase = 0xDC00; // + a byte from 0x80 to 0xFF

bool isEscape(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Below 0x80, Latin-1 and UTF-8 give the same characters, so an all-ASCII name needs no
    // sequence checks.
    while (i < n && b[i] < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(bytes); // ASCII, nearly every name
    QString text = QString::fromLatin1(bytes.constData(), i);
    qsizetype run = i; // the start of valid UTF-8 not yet appended
    while (i < n) {
        // Valid sequences are only stepped over and decoded later as one run; an invalid byte
        // first flushes that run, then becomes one escape. Bytes 'a', 0xE9, 'b' give 'a', U+DCE9,
        // 'b', because 'b' cannot continue the three-byte lead 0xE9.
        const int length = utf8SequenceLength(b, i, n);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + run, i - run);
        text += QChar(char16_t(kEscapeBase + b[i]));
        run = ++i;
    }
    text += QString::fromUtf8(bytes.constData() + run, n - run);
    return text;
}

QString decode(const char* bytes)
{
    return decode(QByteArray::fromRawData(bytes, qsizetype(std::strlen(bytes))));
}

QByteArray encode(QStringView name)
{
    qsizetype i = 0;
    // A name with no character in the escape range goes straight to UTF-8.
    while (i < name.size() && !isEscape(name[i]))
        ++i;
    if (i == name.size())
        return name.toUtf8();
    QByteArray bytes = name.left(i).toUtf8();
    qsizetype run = i;
    for (; i < name.size(); ++i) {
        const QChar c = name[i];
        // An escape is a lone low surrogate: one after a high surrogate is half of a pair.
        if (!isEscape(c) || (i > 0 && name[i - 1].isHighSurrogate()))
            continue;
        bytes += name.mid(run, i - run).toUtf8();
        // Subtracting the base gives the byte back, U+DCE9 becoming 0xE9, appended as a raw byte
        // rather than as UTF-8.
        bytes += char(c.unicode() - kEscapeBase);
        run = i + 1;
    }
    bytes += name.mid(run).toUtf8();
    return bytes;
}

QString display(const QString& name)
{
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // This uses the same lone-surrogate test as encode, so exactly the characters encode would
        // turn back into bytes are replaced.
        if (isEscape(text[i]) && !(i > 0 && text[i - 1].isHighSurrogate()))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

int openPath(const QByteArray& path, int flags)
{
    // O_CLOEXEC is added on both routes, so the handle is not inherited by programs this process
    // starts.
    if (path.size() < PATH_MAX)
        return ::open(path.constData(), flags | O_CLOEXEC);
    // An absolute path starts from a handle on the root and skips its leading '/'; a relative one
    // starts from the working folder.
    int folder = path.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    qsizetype at = path.startsWith('/') ? 1 : 0;
    while (folder != -1 && path.size() - at >= PATH_MAX) {
        // The longest run of whole folder names that one call takes.
        const qsizetype slash = path.lastIndexOf('/', at + PATH_MAX - 2);
        // With no '/' in reach, one folder name alone is too long for a single call, so this fails
        // as open would.
        if (slash <= at) {
            if (folder != AT_FDCWD)
                ::close(folder);
            errno = ENAMETOOLONG;
            return -1;
        }
        const QByteArray part = path.mid(at, slash - at);
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // The previous folder handle is closed once the next is opened, so only one is kept
        // between steps.
        if (folder != AT_FDCWD)
            ::close(folder);
        folder = next;
        at = slash + 1;
    }
    if (folder == -1)
        return -1;
    const int fd = ::openat(folder, path.constData() + at, flags | O_CLOEXEC);
    // close may overwrite errno, so the value from openat is kept for the caller.
    const int saved = errno;
    if (folder != AT_FDCWD)
        ::close(folder);
    errno = saved;
    return fd;
}

} // namespace fsname
