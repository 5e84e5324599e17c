// SPDX-License-Identifier: GPL-3.0-or-later
// The maker notes of Olympus (and OM System) and Panasonic, read as Exiv2 reads them.
#include "core/read/tiffentries.h"

#include <cstring>

namespace fastread {

namespace {

// The note's size in bytes, and its bytes from the start up to n (fewer where shorter).
quint64 noteSize(const Entry& note)
{
    return quint64(note.count) * quint64(typeSize(note.type));
}

bool startsWith(Bytes& bytes, const Entry& note, const char* signature, qint64 length)
{
    return noteSize(note) >= quint64(length) &&
           std::memcmp(bytes.at(note.value, length), signature, std::size_t(length)) == 0;
}

// The tags of the later note whose values Exiv2 reads as directories of their own.
bool subDirectoryTag(quint16 tag)
{
    return tag == 0x2010 || tag == 0x2020 || tag == 0x2030 || tag == 0x2031 || tag == 0x2040 ||
           tag == 0x2050 || (tag >= 0x2100 && tag <= 0x2900 && (tag & 0xff) == 0) || tag == 0x3000;
}

bool pointerType(quint16 type)
{
    return type == 4 || type == 9 || type == 13;
}

// The lens tags of the later note's equipment directory (0x2010), as Exiv2 reads it: a
// directory where its entry is of a pointer type, else (undefined data) none. The note's
// IFD lies at noteIfd from its start at `at`, offsets counted from there. False where
// Exiv2 may read it otherwise.
bool readEquipment(const Tiff& tiff, qint64 at, const std::vector<Entry>& ifd0,
                   const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                   const std::vector<Entry>& note, qint64 noteIfd, std::vector<Entry>* kept)
{
    const Entry* eq = nullptr;
    for (const Entry& e : note) {
        if (e.tag != 0x2010)
            continue;
        if (eq)
            return false; // a second one: a second directory of the group
        eq = &e;
    }
    if (!eq || !pointerType(eq->type) || eq->count == 0)
        return true; // Exiv2 does not take it for a directory
    if (eq->count != 1 || !eq->whole)
        return false; // further pointers open further groups
    const Tiff local{tiff.bytes, tiff.base + at, tiff.size - at, tiff.little};
    const quint32 offset = local.u32(eq->value - local.base);
    // Exiv2 adds the base in 32 bits, and passes over a directory beyond the data.
    if (quint64(at) + offset > 0xffffffffu)
        return false;
    if (quint64(at) + offset > quint64(tiff.size))
        return true;
    // It reads no directory twice: not the note's own, nor one another entry points to.
    if (offset == noteIfd)
        return false;
    for (const Entry& e : note) {
        if (&e == eq || !subDirectoryTag(e.tag) || !pointerType(e.type) || !e.whole)
            continue;
        for (quint32 i = 0; i < e.count && i < 9; ++i) {
            if (local.u32(e.value - local.base + 4 * qint64(i)) == offset)
                return false;
        }
    }
    std::vector<Entry> entries;
    if (!readNoteIfd(tiff, at, offset, tiff.little, ifd0, exifIfd, directories,
                     {0x0201, 0x0205, 0x0206, 0x0207, 0x0208}, &entries, kept))
        return false;
    // A next directory after it would add an entry of its own to the group.
    const qint64 next = qint64(offset) + 2 + 12 * qint64(local.u16(offset));
    return next + 4 > local.size || local.u32(next) == 0;
}

} // namespace

void readOlympusNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                     const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                     Found* found)
{
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole)
        return;
    Bytes& bytes = *tiff.bytes;
    const bool olympus = makeStartsWith(bytes, ifd0, "OLYMPUS");
    if (!olympus && !makeStartsWith(bytes, ifd0, "OM Digital"))
        return;
    // "OLYMPUS\0II" (OM System's own header under its make) and offsets from the note's
    // start, or the older "OLYMP\0" and offsets from the TIFF header; the IFD after the
    // header in the picture's byte order.
    const qint64 at = note->value - tiff.base;
    qint64 headerSize = 8;
    if (!olympus)
        headerSize = startsWith(bytes, *note, "OM SYSTEM\0\0\0II", 14) ? 16 : 0;
    else if (startsWith(bytes, *note, "OLYMPUS\0II", 10))
        headerSize = 12;
    else if (!startsWith(bytes, *note, "OLYMP\0", 6))
        return;
    // The header and an IFD of one entry, or Exiv2 takes no maker note.
    if (headerSize == 0 || noteSize(*note) < quint64(headerSize) + 18)
        return;
    const bool later = headerSize > 8;
    const qint64 base = later ? at : 0;
    if (quint64(at) + quint64(headerSize) > 0xffffffffu)
        return;
    const auto ifdOffset = quint32(later ? headerSize : at + headerSize);
    std::vector<Entry> entries;
    std::vector<Entry> unused;
    if (!readNoteIfd(tiff, base, ifdOffset, tiff.little, ifd0, exifIfd, directories, {}, &entries,
                     &unused))
        return;
    std::vector<Entry> kept;
    // Only the later note holds the equipment directory; the older one's entry is data.
    if (later && !readEquipment(tiff, at, ifd0, exifIfd, directories, entries, headerSize, &kept))
        return;
    found->entries[OlympusEq] = std::move(kept);
    found->olympusNote = true;
}

void readPanasonicNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                       const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                       Found* found)
{
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole || !makeStartsWith(*tiff.bytes, ifd0, "Panasonic"))
        return;
    // "Panasonic" and its IFD after 12 bytes, without a next pointer; offsets from the TIFF
    // header in the picture's byte order.
    const qint64 at = note->value - tiff.base;
    if (noteSize(*note) < 26 || !startsWith(*tiff.bytes, *note, "Panasonic", 9) ||
        quint64(at) + 12 > 0xffffffffu)
        return;
    std::vector<Entry> entries;
    std::vector<Entry> kept;
    if (!readNoteIfd(tiff, 0, quint32(at + 12), tiff.little, ifd0, exifIfd, directories, {0x0051},
                     &entries, &kept))
        return;
    found->entries[Panasonic] = std::move(kept);
    found->panasonicNote = true;
}

} // namespace fastread
