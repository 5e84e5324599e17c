// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/picturesource.h"

#include "core/read/bmffprefix.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace picturesource {

Source::~Source()
{
    picturefile::File::unmap(mapped, mappedSize);
}

Source::Source(Source&& other) noexcept
    : bytes(std::move(other.bytes)), mapped(std::exchange(other.mapped, nullptr)),
      mappedSize(std::exchange(other.mappedSize, 0))
{
}

Source& Source::operator=(Source&& other) noexcept
{
    std::swap(bytes, other.bytes);
    std::swap(mapped, other.mapped);
    std::swap(mappedSize, other.mappedSize);
    return *this;
}

const unsigned char* Source::data() const
{
    return mapped ? mapped : reinterpret_cast<const unsigned char*>(bytes.constData());
}

std::size_t Source::size() const
{
    return mapped ? std::size_t(mappedSize) : std::size_t(bytes.size());
}

namespace {

// Reads more of the file into the picture's head until it holds length bytes (or the
// whole file), at least doubling it each time; false when a read fails.
bool grow(picturefile::Picture* p, qint64 length)
{
    length = std::min(length, p->size);
    if (p->head.size() >= length)
        return true;
    const qint64 have = p->head.size();
    const qint64 target = std::min(p->size, std::max(length, 2 * have));
    QByteArray more;
    errno = 0;
    if (!p->file.readAt(have, target - have, &more)) {
        p->error = errno;
        return false;
    }
    p->head += more;
    if (p->head.size() < target)
        p->size = p->head.size(); // it shrank since the stat
    return true;
}

// How much of a JPEG Exiv2 walks: its segments up to the start of scan or the end of
// image, padding between them skipped as Exiv2 skips it; -1 when a read fails. Padding
// or segments that run past kJpegLimit end it there, where Exiv2 then meets the end.
qint64 jpegLength(picturefile::Picture* p)
{
    qint64 at = 2;
    for (;;) {
        const qint64 segmentEnd = at;
        for (;;) {
            if (at >= p->size)
                return p->size;
            if (at >= kJpegLimit)
                return segmentEnd;
            if (!grow(p, at + 1))
                return -1;
            const char* b = p->head.constData();
            const void* ff = std::memchr(b + at, 0xff, std::size_t(p->head.size() - at));
            if (ff) {
                at = static_cast<const char*>(ff) - b;
                break;
            }
            at = p->head.size();
        }
        for (;;) { // a marker may start with any number of 0xff bytes
            if (at >= p->size)
                return p->size;
            if (at >= kJpegLimit)
                return segmentEnd;
            if (!grow(p, at + 1))
                return -1;
            if (quint8(p->head[qsizetype(at)]) != 0xff)
                break;
            ++at;
        }
        const quint8 marker = quint8(p->head[qsizetype(at++)]);
        if (marker == 0xda || marker == 0xd9)
            return at;
        // Exiv2 reads a length after these only; after any other marker it looks for the
        // next one right away.
        if (!jpegMarkerHasLength(marker))
            continue;
        if (!grow(p, at + 2))
            return -1;
        if (at + 2 > p->size)
            return p->size;
        const qint64 length = qFromBigEndian<quint16>(p->head.constData() + at);
        if (length < 2)
            return at + 2; // Exiv2 fails here
        at += length;
    }
}

} // namespace

bool jpegMarkerHasLength(int marker)
{
    return (marker >= 0xc0 && marker <= 0xcf) || (marker >= 0xe0 && marker <= 0xef) ||
           marker == 0xdb || marker == 0xdd || marker == 0xfe;
}

Source choose(picturefile::Picture* p, bool bmffPrefix)
{
    Source source;
    if (p->state != picturefile::Picture::Ready ||
        bmff::isVideo(p->head.constData(), std::size_t(p->head.size())))
        return source;
    if (bmffPrefix && bmff::isBmff(p->head.constData(), std::size_t(p->head.size()))) {
        const auto readAt = [p](qint64 offset, qint64 length, QByteArray* out) {
            if (offset + length <= p->head.size()) {
                *out = p->head.mid(qsizetype(offset), qsizetype(length));
                return true;
            }
            errno = 0;
            if (p->file.readAt(offset, length, out))
                return true;
            p->error = errno;
            return false;
        };
        if (!bmff::metadataPrefix(p->size, readAt, &source.bytes))
            source.bytes.clear();
        return source;
    }
    if (p->size <= kReadWholeUpTo) {
        if (grow(p, p->size))
            source.bytes = p->head;
        return source;
    }
    if (p->head.startsWith("\xff\xd8")) {
        const qint64 length = jpegLength(p);
        if (length > 0 && grow(p, length))
            source.bytes = p->head.left(qsizetype(length));
        return source;
    }
    source.mapped = p->file.map(p->size);
    if (source.mapped)
        source.mappedSize = p->size;
    else
        p->error = errno;
    return source;
}

Source choose(const QByteArray& whole, bool bmffPrefix)
{
    Source source;
    const char* head = whole.constData();
    const std::size_t size = std::size_t(whole.size());
    if (bmff::isVideo(head, size))
        return source;
    if (bmffPrefix && bmff::isBmff(head, size)) {
        const auto readAt = [&whole](qint64 offset, qint64 length, QByteArray* out) {
            *out = whole.mid(qsizetype(offset), qsizetype(length));
            return true;
        };
        if (!bmff::metadataPrefix(whole.size(), readAt, &source.bytes))
            source.bytes.clear();
        return source;
    }
    source.bytes = whole;
    return source;
}

} // namespace picturesource
