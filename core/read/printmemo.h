// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PRINTMEMO_H
#define LENSTALLY_PRINTMEMO_H

// Exiv2's print functions answer from the tags they are given alone, yet some are slow (its
// lens print reads Exiv2's configuration file on every call), and a library holds few
// lenses: their answers are kept, per thread, by the bytes of the tags asked about.

#include "core/read/exifaccess.h"

#include <QString>

#include <functional>
#include <vector>

namespace printmemo {

// What print gives for these tags and this question (any number the caller tells apart),
// computed once per thread for the same tags' keys, types, byte orders and bytes.
QString remembered(const std::vector<exif::RawTag>& tags, int question,
                   const std::function<QString()>& print);

} // namespace printmemo

#endif
