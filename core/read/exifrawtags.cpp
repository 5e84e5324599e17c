// SPDX-License-Identifier: GPL-3.0-or-later
// What the fast reader asks of Exiv2 beside a picture's own data: the tags each maker's
// lens print reads, and whether Photoshop data is whole.
#include "core/read/exifaccess.h"

#include "core/read/exiv2compat.h"

#include <iterator>
#include <vector>

namespace exif {

namespace {

// Copies the pointers of a fixed key array into a vector; the pointers name string literals, so
// they stay valid in the copy.
template <typename Keys> std::vector<const char*> listOf(const Keys& keys)
{
    return std::vector<const char*>(std::begin(keys), std::end(keys));
}

} // namespace

const std::vector<const char*>& canonLensKeys()
{
    // Built once, on the first call, as a function-local static (C++11 makes that initialisation
    // thread-safe); the returned reference lives until the process ends, and each list function
    // below does the same.
    static const std::vector<const char*> keys = listOf(exiv2compat::kCanonLensKeys);
    return keys;
}

const std::vector<const char*>& nikonLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kNikonLensKeys);
    return keys;
}

const std::vector<const char*>& fujifilmLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kFujifilmLensKeys);
    return keys;
}

const std::vector<const char*>& pentaxLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kPentaxLensKeys);
    return keys;
}

const std::vector<const char*>& sonyLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kSonyLensKeys);
    return keys;
}

const std::vector<const char*>& olympusLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kOlympusLensKeys);
    return keys;
}

const std::vector<const char*>& panasonicLensKeys()
{
    static const std::vector<const char*> keys = listOf(exiv2compat::kPanasonicLensKeys);
    return keys;
}

bool otherMakerNotesProven()
{
    // A compile-time constant: true only when built against Exiv2 older than 0.28.
    return exiv2compat::kOtherMakerNotesProven;
}

bool jpegMarkersAlonePassed()
{
    return exiv2compat::kJpegMarkersAlonePassed;
}

bool photoshopDataComplete(const unsigned char* data, std::size_t size)
{
    try {
        // Empty data counts as not whole without calling Exiv2. JpegWalk keeps appending APP13
        // data and asking again while this is false.
        return size > 0 && exiv2compat::photoshopValid(data, size);
    } catch (...) {
        // Any exception from Exiv2 reads as not whole, so nothing escapes to the caller.
        return false;
    }
}

} // namespace exif
