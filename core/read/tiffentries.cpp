// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/tiffentries.h"

#include <algorithm>
#include <cstring>

namespace fastread {

Bytes::Bytes(const picturefile::File* file, qint64 size, const QByteArray& headRead)
    : file(file), headBytes(headRead), fileSize(size)
{
    if (headBytes.size() != std::min(kHead, size))
        throw Decline();
    head = reinterpret_cast<const unsigned char*>(headBytes.constData());
    headSize = headBytes.size();
}

const unsigned char* Bytes::at(qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || offset > fileSize || length > fileSize - offset)
        throw Decline();
    if (offset + length <= headSize)
        return head + offset;
    for (const Piece& piece : pieces) {
        if (offset >= piece.offset && offset + length <= piece.offset + piece.bytes.size())
            return reinterpret_cast<const unsigned char*>(piece.bytes.constData()) +
                   (offset - piece.offset);
    }
    if (!file || int(pieces.size()) >= kMaxReads || extra + length > kMaxExtra)
        throw Decline();
    // A little more than asked: the next entry or segment header is usually close by.
    const qint64 want = std::min(std::max<qint64>(length, 4096), fileSize - offset);
    Piece piece{offset, QByteArray(qsizetype(want), Qt::Uninitialized)};
    // What the head holds already is copied, not read again.
    const qint64 known = std::clamp<qint64>(headSize - offset, 0, want);
    if (known > 0)
        std::memcpy(piece.bytes.data(), head + offset, size_t(known));
    if (file->readInto(offset + known, want - known, piece.bytes.data() + known) != want - known)
        throw Decline();
    extra += want;
    pieces.push_back(std::move(piece));
    return reinterpret_cast<const unsigned char*>(pieces.back().bytes.constData());
}

int typeSize(quint16 type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// Reads the IFD at offset as Exiv2's TiffReader does, declining where it would stop short.
namespace {

// The tags the walk itself looks at: the maker notes (Exif and DNG private data), the
// colour profile, the Exif IFD's pointer and the sub-IFDs.
bool walkTag(quint16 tag)
{
    return tag == 0x927c || tag == 0xc634 || tag == 0x8773 || tag == 0x8769 || tag == 0x014a ||
           tag == 0x8825 || tag == 0xa005;
}

// The directories an entry points to as Exiv2 follows them (sub-IFDs, GPS, interoperability):
// of a long type, the first 9 at most.
void pointedDirectories(const Tiff& tiff, const Entry& e, std::vector<qint64>* directories)
{
    if ((e.tag != 0x014a && e.tag != 0x8825 && e.tag != 0xa005) || !e.whole ||
        (e.type != 4 && e.type != 9 && e.type != 13))
        return;
    for (quint32 i = 0; i < e.count && i < 9; ++i)
        directories->push_back(tiff.u32(e.value - tiff.base + 4 * qint64(i)));
}

// The maker-note tags the fast reader asks for: the camera settings and the lens text.
// Canon's arrays are of 16-bit elements read in the maker note's byte order whatever the
// entry's type, element n at byte 2n; the lens range is one element of three. Adds the
// elements the reader asks for to found; false where Exiv2 would read an array otherwise.
bool readCanonElements(const std::vector<Entry>& entries, Found* found)
{
    struct Element
    {
        Group group;
        quint16 array; // the maker-note tag holding it
        quint16 tag;
        quint64 at; // its byte in the array
        quint64 size;
    };
    static constexpr Element kElements[] = {
        {CanonCs, 0x0001, 0x10, 32, 2}, // ISOSpeed
        {CanonCs, 0x0001, 0x16, 44, 2}, // LensType
        {CanonCs, 0x0001, 0x17, 46, 6}, // Lens
        {CanonCs, 0x0001, 0x1a, 52, 2}, // MaxAperture
        {CanonSi, 0x0004, 0x02, 4, 2},  // ISOSpeed
    };
    for (const Element& el : kElements) {
        const Entry* array = first(entries, el.array);
        if (!array)
            continue;
        if (!array->whole)
            return false;
        const quint64 size = quint64(array->count) * quint64(typeSize(array->type));
        if (el.at >= size)
            continue;
        Entry e;
        e.tag = el.tag;
        e.type = 3;
        e.count = quint32(std::min(el.size, size - el.at) / 2);
        e.value = array->value + qint64(el.at);
        e.little = array->little;
        found->entries[el.group].push_back(e);
    }
    return true;
}

const TagSet& canonTags()
{
    static const TagSet tags = [] {
        TagSet set;
        for (const quint16 tag : {0x0001, 0x0002, 0x0004, 0x0095})
            set.set(tag);
        return set;
    }();
    return tags;
}

} // namespace

// Exiv2 picks a maker note by the first Make of IFD0, read only if it comes before the
// Exif IFD's pointer, by the make's first letters.
bool makeStartsWith(Bytes& bytes, const std::vector<Entry>& ifd0, const char* prefix)
{
    const auto length = qint64(std::strlen(prefix));
    for (const Entry& e : ifd0) {
        if (e.tag == 0x8769)
            return false;
        if (e.tag == 0x010f)
            return e.type == 2 && e.whole && e.count >= length &&
                   std::memcmp(bytes.at(e.value, length), prefix, std::size_t(length)) == 0;
    }
    return false;
}

// Whether Exiv2 read the directory at (from the TIFF header) before the maker note, and so
// skips it there.
bool readBefore(const Tiff& tiff, const std::vector<Entry>& ifd0, const std::vector<Entry>& exifIfd,
                std::vector<qint64> directories, qint64 at)
{
    for (const auto* ifd : {&ifd0, &exifIfd}) {
        for (const Entry& e : *ifd)
            pointedDirectories(tiff, e, &directories);
    }
    return std::find(directories.begin(), directories.end(), at) != directories.end();
}

void checkOffsetSums(const Tiff& tiff, qint64 base, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        // Exiv2 sizes a type it does not know at one byte, and skips a count this large.
        const int unit = typeSize(e.type);
        if (e.count >= 0x10000000 || quint64(unit ? unit : 1) * e.count <= 4)
            continue;
        // The offset, kept as read where the reader knew the type, else still in place.
        const quint64 offset = unit ? quint64(e.value - tiff.base) : tiff.u32(e.value - tiff.base);
        if ((quint64(base) + offset) >> 32)
            throw Decline();
    }
}

void checkFujiNote(Bytes& bytes, qint64 header, const Entry& note)
{
    if (!note.whole || note.count < 12 || std::memcmp(bytes.at(note.value, 8), "FUJIFILM", 8) != 0)
        return;
    // Little-endian, its offsets from the note's start.
    const Tiff fuji{&bytes, note.value, qint64(note.count), true};
    const std::vector<Entry> entries = readIfd(fuji, fuji.u32(8));
    for (const Entry& e : entries) {
        if (typeSize(e.type) == 0)
            throw Decline();
    }
    checkOffsetSums(fuji, note.value - header, entries);
}

std::vector<Entry> readIfd(const Tiff& tiff, qint64 offset, const TagSet* wanted)
{
    if (offset < 0 || offset + 2 > tiff.size)
        throw Decline();
    const int n = tiff.u16(offset);
    if (n > 256 || offset + 2 + 12 * qint64(n) > tiff.size)
        throw Decline();
    std::vector<Entry> entries;
    entries.reserve(std::size_t(n));
    // The whole directory at once: one bounds check, not four an entry.
    const unsigned char* block = tiff.bytes->at(tiff.base + offset + 2, 12 * qint64(n));
    const auto u16 = [&tiff](const unsigned char* p) {
        return tiff.little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto u32 = [&tiff](const unsigned char* p) {
        return tiff.little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    for (int i = 0; i < n; ++i) {
        const unsigned char* raw = block + 12 * i;
        const qint64 at = offset + 2 + 12 * qint64(i);
        Entry e;
        e.tag = u16(raw);
        if (wanted && !(*wanted)[e.tag] && !walkTag(e.tag))
            continue;
        e.type = u16(raw + 2);
        e.count = u32(raw + 4);
        e.little = tiff.little;
        const int unit = typeSize(e.type);
        const quint64 size = quint64(unit ? unit : 1) * e.count;
        e.value = tiff.base + at + 8;
        if (unit == 0 || e.count >= 0x10000000) {
            e.whole = false;
        } else if (size > 4) {
            const quint32 valueOffset = u32(raw + 8);
            e.whole = valueOffset != 0 && valueOffset < quint64(tiff.size) &&
                      size <= quint64(tiff.size) - valueOffset;
            e.value = tiff.base + valueOffset;
        }
        entries.push_back(e);
    }
    return entries;
}

void readCanonNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                   const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                   Found* found)
{
    // Exiv2 reads Canon's maker note as an IFD of at least 14 bytes, offsets from the TIFF
    // header, in its byte order; not where that IFD was read before as another directory.
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole || quint64(note->count) * quint64(typeSize(note->type)) < 14 ||
        !makeStartsWith(*tiff.bytes, ifd0, "Canon"))
        return;
    const qint64 at = note->value - tiff.base;
    if (readBefore(tiff, ifd0, exifIfd, directories, at))
        return;
    std::vector<Entry> entries = readIfd(tiff, at, &canonTags());
    if (!readCanonElements(entries, found))
        return;
    found->entries[Canon] = std::move(entries);
    found->canonNote = true;
}

void readCanonCmt3(const Tiff& tiff, Found* found)
{
    // A CR3's CMT3 box is a TIFF stretch of its own whose first IFD Exiv2 reads as Canon's
    // maker note, whatever the make.
    std::vector<Entry> entries = readIfd(tiff, tiff.u32(4), &canonTags());
    if (!found->entries[Canon].empty() || !readCanonElements(entries, found))
        throw Decline();
    found->entries[Canon] = std::move(entries);
    found->canonNote = true;
}

const Entry* first(const std::vector<Entry>& entries, quint16 tag)
{
    for (const Entry& e : entries) {
        if (e.tag == tag)
            return &e;
    }
    return nullptr;
}

// Exiv2 fails on TIFF data whose header is not one or points past its end.
Tiff checkTiffHeader(Bytes& bytes, qint64 base, qint64 size, quint16 orfSignature)
{
    Tiff tiff{&bytes, base, size, true};
    if (size < 8)
        throw Decline();
    const unsigned char* h = bytes.at(base, 8);
    if (h[0] == 'I' && h[1] == 'I')
        tiff.little = true;
    else if (h[0] == 'M' && h[1] == 'M')
        tiff.little = false;
    else
        throw Decline();
    const quint16 magic = tiff.u16(2);
    if (orfSignature ? magic != 0x4f52 && magic != 0x5352 : magic != 42)
        throw Decline();
    if (tiff.u32(4) >= quint64(size))
        throw Decline();
    return tiff;
}

// Parses one TIFF stretch whose first IFD belongs to `group`, as Exiv2's TiffParserWorker:
// its header, that IFD and, below IFD0, the Exif IFD.
void parseTiff(Bytes& bytes, qint64 base, qint64 size, Group group, Found* found,
               quint16 orfSignature)
{
    const Tiff tiff = checkTiffHeader(bytes, base, size, orfSignature);
    const quint32 first0 = tiff.u32(4);
    std::vector<Entry> ifd = readIfd(tiff, first0, found->wanted);
    if (group == Photo) {
        found->addNote(first(ifd, 0x927c));
        found->entries[Photo].insert(found->entries[Photo].end(), ifd.begin(), ifd.end());
        return;
    }
    // Exiv2 reads the maker notes of a Pentax DNG from DNGPrivateData.
    found->addNote(first(ifd, 0xc634));
    if (found->tiffImage) {
        // Exiv2's TIFF image fails on an empty colour profile.
        const Entry* icc = first(ifd, 0x8773);
        if (icc && (!icc->whole || icc->count == 0))
            throw Decline();
    }
    found->entries[Image].insert(found->entries[Image].end(), ifd.begin(), ifd.end());
    const Entry* exifPointer = nullptr;
    for (const Entry& e : ifd) {
        if (e.tag != 0x8769)
            continue;
        if (exifPointer)
            throw Decline(); // a second Exif IFD
        exifPointer = &e;
    }
    if (!exifPointer)
        return;
    if ((exifPointer->type != 4 && exifPointer->type != 9 && exifPointer->type != 13) ||
        exifPointer->count != 1)
        throw Decline();
    const quint32 exifOffset = tiff.u32(exifPointer->value - base);
    // Exiv2 reads no directory twice: one it met before leaves the Exif IFD unread.
    if (exifOffset == first0)
        throw Decline();
    for (const Entry& e : ifd) {
        if (e.tag == 0x014a && e.whole) {
            for (quint32 i = 0; i < e.count && i < 9; ++i) {
                if (e.type == 4 || e.type == 9 || e.type == 13) {
                    if (tiff.u32(e.value - base + 4 * qint64(i)) == exifOffset)
                        throw Decline();
                }
            }
        }
    }
    const std::vector<Entry> exifIfd = readIfd(tiff, exifOffset, found->wanted);
    if (const Entry* note = first(exifIfd, 0x927c)) {
        checkFujiNote(bytes, tiff.base, *note);
        readCanonNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        readNikonNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        readPentaxNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        readSonyNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        readOlympusNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        readPanasonicNote(tiff, ifd, exifIfd, {qint64(first0), qint64(exifOffset)}, found);
        // Exiv2 reads it as Fujifilm's, or not at all, by the make alone.
        found->fujifilmNote = makeStartsWith(bytes, ifd, "FUJI");
    }
    for (const Entry& e : exifIfd)
        found->addNote(e.tag == 0x927c);
    found->entries[Photo].insert(found->entries[Photo].end(), exifIfd.begin(), exifIfd.end());
}

} // namespace fastread
