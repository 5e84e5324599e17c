// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_FOUNDTAGS_H
#define LENSTALLY_FOUNDTAGS_H

// The reading rules over the fast reader's entries: each tag read as Exiv2 reads it, the
// few values only Exiv2's functions give asked of Exiv2 on those tags alone.

#include "core/read/picturereading.h"
#include "core/read/tiffentries.h"

namespace fastread {

// The tags of IFD0 and the Exif IFD the rules may ask for.
const TagSet& wantedTags();

// The picture's reading from the entries found; throws Decline where it cannot be sure
// to read what Exiv2 reads.
PictureReading readFound(Bytes& bytes, const Found& found);

} // namespace fastread

#endif
