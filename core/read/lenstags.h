// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_LENSTAGS_H
#define LENSTALLY_LENSTAGS_H

// The lens as a picture's tags record it: its name and its range.

class QString;
class TagSource;
struct PictureValues;

// The Lens table's text for a picture taken at focalLength (0: unknown): the Exif lens
// model, else the maker notes' name, Canon's lens model, or the recorded range.
QString readLens(TagSource& data, float focalLength);

// The lens's own range and the picture's largest aperture into v; the maker notes' range
// only where no lens tag gives one, for the option that reads them.
void readLensRanges(TagSource& data, PictureValues* v);

#endif
