// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PICTURESOURCE_H
#define LENSTALLY_PICTURESOURCE_H

// What Exiv2 is given of a picture: bytes in memory, chosen once per file from the bytes
// already read, never the file by its name. Each format gets only what its metadata can
// lie in, so no file, however big or strange, costs more than its metadata.

#include "core/read/picturefile.h"

#include <QByteArray>

#include <cstddef>

namespace picturesource {

// Files up to this size are read whole and parsed from memory.
constexpr long long kReadWholeUpTo = 1024 * 1024;
// A JPEG's segments before its start of scan are followed this far at most.
constexpr long long kJpegLimit = 16 * 1024 * 1024;

// The bytes Exiv2 reads one picture from: held, mapped, or none (refused).
class Source
{
public:
    Source() = default;
    ~Source();
    Source(Source&& other) noexcept;
    Source& operator=(Source&& other) noexcept;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool refused() const { return size() == 0; }
    const unsigned char* data() const;
    std::size_t size() const;

    QByteArray bytes;                      // the bytes held, when not mapped
    const unsigned char* mapped = nullptr; // else the file mapped from its start
    long long mappedSize = 0;
};

// Whether Exiv2's JPEG reader reads a segment length after the marker (start of scan and
// end of image aside, where its walk ends).
bool jpegMarkerHasLength(int marker);

// Chooses from an opened picture (its head read, more read where needed): a video is
// refused; an ISO base media file gives its metadata prefix (with bmffPrefix), or is
// refused when its boxes are damaged; a file up to kReadWholeUpTo is read whole; a JPEG
// gives its segments up to the start of scan (at most kJpegLimit); any other file is
// mapped whole, its metadata found by offsets Exiv2 follows. Refused too when a read
// fails, with picture->error set.
Source choose(picturefile::Picture* picture, bool bmffPrefix);

// The same for bytes held whole in memory, which must outlive the source.
Source choose(const QByteArray& whole, bool bmffPrefix);

} // namespace picturesource

#endif
