// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_TIFFENTRIES_H
#define LENSTALLY_TIFFENTRIES_H

// The fast reader's view of a picture's bytes and of its TIFF directories, read as Exiv2
// reads them: IFD0 and the Exif IFD, every offset and count checked.

#include "core/read/picturefile.h"

#include <QByteArray>
#include <QtEndian>

#include <QString>

#include <bitset>
#include <deque>
#include <initializer_list>
#include <vector>

namespace fastread {

// Thrown wherever the reader meets something it does not fully understand.
struct Decline
{
};

constexpr qint64 kHead = picturefile::kHead;
// Where offsets point past the head: at most this many further reads, this many bytes.
constexpr int kMaxReads = 64;
constexpr qint64 kMaxExtra = 4 * 1024 * 1024;

// The picture's bytes by offset: its head read once, more only where asked.
class Bytes
{
public:
    Bytes(const unsigned char* data, qint64 size) : head(data), headSize(size), fileSize(size) {}
    // The file's bytes from its head (the first kHead bytes, or all) already read.
    Bytes(const picturefile::File* file, qint64 size, const QByteArray& head);

    qint64 size() const { return fileSize; }

    // The bytes [offset, offset + length), all inside the file; declines otherwise.
    const unsigned char* at(qint64 offset, qint64 length);

private:
    struct Piece
    {
        qint64 offset;
        QByteArray bytes;
    };
    const picturefile::File* file = nullptr;
    QByteArray headBytes;
    const unsigned char* head = nullptr;
    qint64 headSize = 0;
    qint64 fileSize = 0;
    std::deque<Piece> pieces;
    qint64 extra = 0;
};

enum Group
{
    Image,    // IFD0
    Photo,    // the Exif IFD
    Canon,    // Canon's maker note
    CanonCs,  // its camera settings, each element an entry of type 3
    CanonSi,  // its shot information, the same way
    Nikon3,   // Nikon's maker note of its third layout
    NikonLd1, // its lens data of version 0100, each byte an entry of type 1
    NikonLd2, // the same of versions 0101 to 0203
    NikonLd3, // the same of version 0204
    Pentax,   // Pentax's maker note
    Sony1,    // Sony's maker note with its "SONY DSC" header
    Sony2,    // and without
    // the equipment directory of Olympus's (and OM System's) later maker note
    OlympusEq,
    // Panasonic's maker note
    Panasonic,
    kGroups
};

// One IFD entry as Exiv2 keeps it: where its value lies in the file, and whether Exiv2
// would have dropped or emptied it.
struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    qint64 value = 0; // file offset of the value
    bool little = true;
    bool whole = true;       // false: Exiv2 skips or truncates it
    bool deciphered = false; // the value is plain, one byte, not the file's
    unsigned char plain = 0;
};

// The TIFF data of one parse: Exiv2 checks every offset against this buffer.
struct Tiff
{
    Bytes* bytes = nullptr;
    qint64 base = 0; // file offset of the TIFF header
    qint64 size = 0;
    bool little = true;

    quint16 u16(qint64 at) const
    {
        const unsigned char* p = bytes->at(base + at, 2);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qint64 at) const
    {
        const unsigned char* p = bytes->at(base + at, 4);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
};

// The tags found, each group in Exiv2's order: the first of a tag is the one it reads.
// A set of tag numbers.
using TagSet = std::bitset<65536>;

struct Found
{
    std::vector<Entry> entries[kGroups];
    bool makerNotes = false;
    int noteSources = 0;       // the maker notes Exiv2 may decode
    bool canonNote = false;    // the Exif IFD's maker note was read as Exiv2 reads Canon's
    bool nikonNote = false;    // the same for Nikon's third layout
    bool fujifilmNote = false; // the Exif IFD's maker note is Fujifilm's, by the make
    bool pentaxNote = false;   // the Exif IFD's maker note was read as Exiv2 reads Pentax's
    bool sonyNote = false;     // the same for Sony's
    bool olympusNote = false;  // the same for Olympus's and OM System's
    // the same for Panasonic's
    bool panasonicNote = false;

    // Counts a maker note where there is one.
    void addNote(bool present)
    {
        makerNotes = makerNotes || present;
        noteSources += present;
    }
    // Whether Exiv2 decodes no maker note but Canon's, read into Canon, CanonCs and CanonSi.
    bool onlyCanonNote() const { return canonNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Nikon's, read into Nikon3 and NikonLd1 to 3.
    bool onlyNikonNote() const { return nikonNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Fujifilm's.
    bool onlyFujifilmNote() const { return fujifilmNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Pentax's, read into Pentax.
    bool onlyPentaxNote() const { return pentaxNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Sony's, read into Sony1 or Sony2.
    bool onlySonyNote() const { return sonyNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Olympus's, its equipment read into OlympusEq.
    bool onlyOlympusNote() const { return olympusNote && noteSources == 1; }
    // Whether Exiv2 decodes no maker note but Panasonic's, read into Panasonic.
    bool onlyPanasonicNote() const { return panasonicNote && noteSources == 1; }
    // The embedded XMP's rating where the reader could prove it; see takeXmpRating.
    QString xmpRating;
    bool xmpRatingFound = false;
    bool tiffImage = false; // read by Exiv2's TIFF image, which checks the colour profile
    // The tags the reader will ask for; the walk keeps those and its own, or all when null.
    const TagSet* wanted = nullptr;
};

// The size in bytes of one component of a TIFF type; 0 for a type Exiv2 does not know.
int typeSize(quint16 type);

// Reads the IFD at offset as Exiv2's TiffReader does, declining where it would stop short.
// Only the entries of wanted tags and of those the walk itself looks at are kept, when
// wanted is given; the order and the first of each tag are as in the directory.
std::vector<Entry> readIfd(const Tiff& tiff, qint64 offset, const TagSet* wanted = nullptr);

// Declines where Exiv2 would add an entry's offset to its directory's base past 32 bits:
// the sum wraps, and Exiv2 then refuses the whole picture or drops the entry by where it
// lands. tiff is the directory's, base its offsets' start from the TIFF header.
void checkOffsetSums(const Tiff& tiff, qint64 base, const std::vector<Entry>& entries);

// Exiv2 refuses a whole picture over a Fuji maker-note entry of a type it does not know:
// declines on one, on a Fuji directory it could not read, and on an offset sum as
// checkOffsetSums; header is the file offset of the TIFF header.
void checkFujiNote(Bytes& bytes, qint64 header, const Entry& note);

// Reads the maker note of the Exif IFD (in tiff, below ifd0) where Exiv2 reads it as
// Canon's: its IFD into found's Canon entries, the elements the reader asks for of the
// camera settings and shot information into CanonCs and CanonSi, and sets canonNote. Leaves found
// alone where Exiv2 might read it otherwise.
void readCanonNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                   const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                   Found* found);

// Nikon's cipher of its later lens data, keyed by the camera's shutter count and serial
// number: enciphers or deciphers the size bytes at data in place.
void nikonCipher(unsigned char* data, qint64 size, quint32 shutterCount, quint32 serial);

// Whether IFD0's make, as Exiv2 chooses a maker note by it (the first Make, before the Exif
// IFD's pointer), starts with prefix.
bool makeStartsWith(Bytes& bytes, const std::vector<Entry>& ifd0, const char* prefix);

// Whether Exiv2 read the directory at (from the TIFF header) before the Exif IFD's maker
// note: one of directories or one that IFD0 or the Exif IFD points to. It skips it there.
bool readBefore(const Tiff& tiff, const std::vector<Entry>& ifd0, const std::vector<Entry>& exifIfd,
                std::vector<qint64> directories, qint64 at);

// Reads the Exif IFD's maker note where Exiv2 reads it as Nikon's third layout (a TIFF
// header of its own after "Nikon"): the lens type, range and the lens data (deciphered
// where enciphered) into found, and sets nikonNote. Leaves found alone where Exiv2 reads no
// such note or may read it otherwise.
void readNikonNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                   const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                   Found* found);

// The same for Pentax's (and Ricoh's) maker note: its lens type and lens information.
void readPentaxNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                    const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                    Found* found);

// The same for Sony's maker note: its lens ID.
void readSonyNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                  const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                  Found* found);

// The same for Olympus's and OM System's maker note: the lens type and range of its
// equipment directory, where the note has one.
void readOlympusNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                     const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                     Found* found);

// The same for Panasonic's maker note: its lens type.
void readPanasonicNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                       const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                       Found* found);

// The entries of tags (the first of each) in a maker note's IFD at ifdOffset, its offsets
// counted from base (both from the TIFF header) in the byte order, as Exiv2 reads them, all
// its entries into all; false where Exiv2 may read them otherwise. Declines on an offset
// sum past 32 bits, as checkOffsetSums.
bool readNoteIfd(const Tiff& tiff, qint64 base, quint32 ifdOffset, bool little,
                 const std::vector<Entry>& ifd0, const std::vector<Entry>& exifIfd,
                 const std::vector<qint64>& directories, std::initializer_list<quint16> tags,
                 std::vector<Entry>* all, std::vector<Entry>* kept);

// The Canon maker note of a CR3's CMT3 box, whose TIFF header tiff is; declines where it
// cannot read it as Exiv2 does.
void readCanonCmt3(const Tiff& tiff, Found* found);

// The first entry of the tag, or null.
const Entry* first(const std::vector<Entry>& entries, quint16 tag);

// Exiv2 fails on TIFF data whose header is not one or points past its end: declines there.
Tiff checkTiffHeader(Bytes& bytes, qint64 base, qint64 size, quint16 orfSignature = 0);

// Parses one TIFF stretch whose first IFD belongs to `group`, as Exiv2's TiffParserWorker:
// its header, that IFD and, below IFD0, the Exif IFD.
void parseTiff(Bytes& bytes, qint64 base, qint64 size, Group group, Found* found,
               quint16 orfSignature = 0);

} // namespace fastread

#endif
