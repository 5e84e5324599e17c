// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_RATING_H
#define LENSTALLY_RATING_H

// A picture's rating: -1 rejected, 0 not rated, 1 to 5 stars, and where it came from.

#include <QByteArray>
#include <QString>

// Where a picture's rating came from, in the order the sources are asked.
enum class RatingFrom : quint8
{
    None,
    Sidecar,      // name.ext.xmp beside the picture
    AdobeSidecar, // name.xmp beside the picture
    Xmp,          // the XMP embedded in the picture
    Exif,         // Exif Rating in IFD0
    Catalog,      // the editor's catalog that lists the picture
};

// The lowest and highest rating; what lies between is a number of stars.
constexpr int kRejected = -1;
constexpr int kFiveStars = 5;

// What one source says about the rating.
struct RatingRead
{
    bool found = false; // the source holds a valid rating (0 included)
    int rating = 0;
    QString note; // why a value or a sidecar was not taken, for --verbose; "" when none
};

// The rating a source's text stands for: an integer from -1 to 5, surrounding blanks
// allowed. Absent text is no rating; anything else ("6", "2.5", "abc") is none with a note
// naming the value.
RatingRead ratingFromText(const QString& text, bool present);

// The text of the first xmp:Rating in an XMP packet, as an attribute or an element;
// *present false when there is none. False when the bytes are no well-formed XMP.
bool xmpRatingText(const QByteArray& xmp, QString* text, bool* present);

// As xmpRatingText, always through the full XML parser: what its quick scan must match.
bool xmpRatingTextParsed(const QByteArray& xmp, QString* text, bool* present);

// Reads the rating a sidecar file gives, reading at most a few megabytes: one that cannot
// be read, is empty, too big, or no XMP gives none, with a note naming it.
RatingRead readSidecarRating(const QString& path);

// What the sidecars beside a picture said when last read, and by what stamps they were.
struct SidecarReading
{
    QString stamp; // the sidecars' names, sizes and times; "" for none
    RatingRead read;
    RatingFrom from = RatingFrom::None; // of read, when read.found
};

// Reads the sidecars at these paths ("" where none): the named one's rating, else the
// Adobe one's, with the notes of both; stamp as sidecarStamp gave it just before.
SidecarReading readSidecars(const QString& named, const QString& adobe, const QString& stamp);

// The stamp of the sidecars at these paths ("" where none is given): each one's name, and
// its size and time or that it is missing. One changed only moments ago gets a stamp that
// matches no later one, as it may change again unseen within its time's resolution.
QString sidecarStamp(const QString& named, const QString& adobe);

// The Rating table's row label of a rating: "Rejected", "Not rated", "1".."5".
QString ratingLabel(int rating);

// The file list's name of a rating's source: "sidecar", "adobe-sidecar", "xmp", "exif",
// "catalog", or "" for none.
QString ratingFromName(RatingFrom from);

#endif
