// SPDX-License-Identifier: GPL-3.0-or-later
// The text of Exif tags, decoded apart from the Exiv2 calls: the fast reader decodes the
// same bytes the same way.
#include "core/read/exifaccess.h"

#include "core/base/utf8.h"

namespace exif {

QString decodeText(const char* bytes, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t n = 0;
    bool ascii = true;
    while (n < size && b[n] != 0) {
        ascii = ascii && b[n] < 0x80;
        ++n;
    }
    if (ascii)
        return QString::fromLatin1(bytes, qsizetype(n));
    if (!isStrictUtf8(b, qsizetype(n)))
        return QString::fromLatin1(bytes, qsizetype(n));
    return QString::fromUtf8(bytes, qsizetype(n));
}

} // namespace exif
