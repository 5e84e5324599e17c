// SPDX-License-Identifier: GPL-3.0-or-later
// The maker notes of Nikon, Pentax and Sony, read as Exiv2 reads them.
#include "core/read/tiffentries.h"

#include <cstring>

namespace fastread {

namespace {

// Nikon enciphers its later lens data with the camera's serial number and shutter count.
constexpr unsigned char kCipher[2][256] = {
    {
        0xc1, 0xbf, 0x6d, 0x0d, 0x59, 0xc5, 0x13, 0x9d, 0x83, 0x61, 0x6b, 0x4f, 0xc7, 0x7f, 0x3d,
        0x3d, 0x53, 0x59, 0xe3, 0xc7, 0xe9, 0x2f, 0x95, 0xa7, 0x95, 0x1f, 0xdf, 0x7f, 0x2b, 0x29,
        0xc7, 0x0d, 0xdf, 0x07, 0xef, 0x71, 0x89, 0x3d, 0x13, 0x3d, 0x3b, 0x13, 0xfb, 0x0d, 0x89,
        0xc1, 0x65, 0x1f, 0xb3, 0x0d, 0x6b, 0x29, 0xe3, 0xfb, 0xef, 0xa3, 0x6b, 0x47, 0x7f, 0x95,
        0x35, 0xa7, 0x47, 0x4f, 0xc7, 0xf1, 0x59, 0x95, 0x35, 0x11, 0x29, 0x61, 0xf1, 0x3d, 0xb3,
        0x2b, 0x0d, 0x43, 0x89, 0xc1, 0x9d, 0x9d, 0x89, 0x65, 0xf1, 0xe9, 0xdf, 0xbf, 0x3d, 0x7f,
        0x53, 0x97, 0xe5, 0xe9, 0x95, 0x17, 0x1d, 0x3d, 0x8b, 0xfb, 0xc7, 0xe3, 0x67, 0xa7, 0x07,
        0xf1, 0x71, 0xa7, 0x53, 0xb5, 0x29, 0x89, 0xe5, 0x2b, 0xa7, 0x17, 0x29, 0xe9, 0x4f, 0xc5,
        0x65, 0x6d, 0x6b, 0xef, 0x0d, 0x89, 0x49, 0x2f, 0xb3, 0x43, 0x53, 0x65, 0x1d, 0x49, 0xa3,
        0x13, 0x89, 0x59, 0xef, 0x6b, 0xef, 0x65, 0x1d, 0x0b, 0x59, 0x13, 0xe3, 0x4f, 0x9d, 0xb3,
        0x29, 0x43, 0x2b, 0x07, 0x1d, 0x95, 0x59, 0x59, 0x47, 0xfb, 0xe5, 0xe9, 0x61, 0x47, 0x2f,
        0x35, 0x7f, 0x17, 0x7f, 0xef, 0x7f, 0x95, 0x95, 0x71, 0xd3, 0xa3, 0x0b, 0x71, 0xa3, 0xad,
        0x0b, 0x3b, 0xb5, 0xfb, 0xa3, 0xbf, 0x4f, 0x83, 0x1d, 0xad, 0xe9, 0x2f, 0x71, 0x65, 0xa3,
        0xe5, 0x07, 0x35, 0x3d, 0x0d, 0xb5, 0xe9, 0xe5, 0x47, 0x3b, 0x9d, 0xef, 0x35, 0xa3, 0xbf,
        0xb3, 0xdf, 0x53, 0xd3, 0x97, 0x53, 0x49, 0x71, 0x07, 0x35, 0x61, 0x71, 0x2f, 0x43, 0x2f,
        0x11, 0xdf, 0x17, 0x97, 0xfb, 0x95, 0x3b, 0x7f, 0x6b, 0xd3, 0x25, 0xbf, 0xad, 0xc7, 0xc5,
        0xc5, 0xb5, 0x8b, 0xef, 0x2f, 0xd3, 0x07, 0x6b, 0x25, 0x49, 0x95, 0x25, 0x49, 0x6d, 0x71,
        0xc7,
    },
    {
        0xa7, 0xbc, 0xc9, 0xad, 0x91, 0xdf, 0x85, 0xe5, 0xd4, 0x78, 0xd5, 0x17, 0x46, 0x7c, 0x29,
        0x4c, 0x4d, 0x03, 0xe9, 0x25, 0x68, 0x11, 0x86, 0xb3, 0xbd, 0xf7, 0x6f, 0x61, 0x22, 0xa2,
        0x26, 0x34, 0x2a, 0xbe, 0x1e, 0x46, 0x14, 0x68, 0x9d, 0x44, 0x18, 0xc2, 0x40, 0xf4, 0x7e,
        0x5f, 0x1b, 0xad, 0x0b, 0x94, 0xb6, 0x67, 0xb4, 0x0b, 0xe1, 0xea, 0x95, 0x9c, 0x66, 0xdc,
        0xe7, 0x5d, 0x6c, 0x05, 0xda, 0xd5, 0xdf, 0x7a, 0xef, 0xf6, 0xdb, 0x1f, 0x82, 0x4c, 0xc0,
        0x68, 0x47, 0xa1, 0xbd, 0xee, 0x39, 0x50, 0x56, 0x4a, 0xdd, 0xdf, 0xa5, 0xf8, 0xc6, 0xda,
        0xca, 0x90, 0xca, 0x01, 0x42, 0x9d, 0x8b, 0x0c, 0x73, 0x43, 0x75, 0x05, 0x94, 0xde, 0x24,
        0xb3, 0x80, 0x34, 0xe5, 0x2c, 0xdc, 0x9b, 0x3f, 0xca, 0x33, 0x45, 0xd0, 0xdb, 0x5f, 0xf5,
        0x52, 0xc3, 0x21, 0xda, 0xe2, 0x22, 0x72, 0x6b, 0x3e, 0xd0, 0x5b, 0xa8, 0x87, 0x8c, 0x06,
        0x5d, 0x0f, 0xdd, 0x09, 0x19, 0x93, 0xd0, 0xb9, 0xfc, 0x8b, 0x0f, 0x84, 0x60, 0x33, 0x1c,
        0x9b, 0x45, 0xf1, 0xf0, 0xa3, 0x94, 0x3a, 0x12, 0x77, 0x33, 0x4d, 0x44, 0x78, 0x28, 0x3c,
        0x9e, 0xfd, 0x65, 0x57, 0x16, 0x94, 0x6b, 0xfb, 0x59, 0xd0, 0xc8, 0x22, 0x36, 0xdb, 0xd2,
        0x63, 0x98, 0x43, 0xa1, 0x04, 0x87, 0x86, 0xf7, 0xa6, 0x26, 0xbb, 0xd6, 0x59, 0x4d, 0xbf,
        0x6a, 0x2e, 0xaa, 0x2b, 0xef, 0xe6, 0x78, 0xb6, 0x4e, 0xe0, 0x2f, 0xdc, 0x7c, 0xbe, 0x57,
        0x19, 0x32, 0x7e, 0x2a, 0xd0, 0xb8, 0xba, 0x29, 0x00, 0x3c, 0x52, 0x7d, 0xa8, 0x49, 0x3b,
        0x2d, 0xeb, 0x25, 0x49, 0xfa, 0xa3, 0xaa, 0x39, 0xa7, 0xc5, 0xa7, 0x50, 0x11, 0x36, 0xfb,
        0xc6, 0x67, 0x4a, 0xf5, 0xa5, 0x12, 0x65, 0x7e, 0xb0, 0xdf, 0xaf, 0x4e, 0xb3, 0x61, 0x7f,
        0x2f,
    },
};

// The cipher's key as Exiv2 takes it: the first ShutterCount's number and the first
// SerialNumber's text up to its first NUL as a number. False where it might take another
// (a text that is no plain number makes it guess from the model).
bool cipherKey(Bytes& bytes, const std::vector<Entry>& entries, quint32* shutterCount,
               quint32* serial)
{
    const Entry* shots = first(entries, 0x00a7);
    const Entry* number = first(entries, 0x001d);
    if (!shots || !number || !shots->whole || !number->whole || shots->type != 4 ||
        shots->count == 0 || number->type != 2)
        return false;
    const unsigned char* s = bytes.at(shots->value, 4);
    *shutterCount = shots->little ? qFromLittleEndian<quint32>(s) : qFromBigEndian<quint32>(s);
    const auto* text = reinterpret_cast<const char*>(bytes.at(number->value, number->count));
    const qint64 length = qint64(strnlen(text, number->count));
    if (length < 1 || length > 9) // nine digits fit in 32 bits
        return false;
    *serial = 0;
    for (qint64 i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *serial = *serial * 10 + quint32(text[i] - '0');
    }
    return true;
}

// The lens data's bytes Exiv2 names the lens from, by the data's version, into found: each
// an element of type 1 whose tag is its byte. Versions 0201 and later are enciphered from
// byte 4 on. False where Exiv2 may read them otherwise.
bool readNikonLensData(Bytes& bytes, const std::vector<Entry>& entries, const Entry& data,
                       Found* found)
{
    const quint64 size = quint64(data.count) * quint64(typeSize(data.type));
    if (size < 4)
        return true;
    const auto* version = reinterpret_cast<const char*>(bytes.at(data.value, 4));
    const auto is = [version](const char* v) { return std::memcmp(version, v, 4) == 0; };
    Group group = NikonLd2;
    quint16 from = 11; // LensIDNumber, then LensFStops to MCUVersion
    const bool enciphered = !is("0100") && !is("0101");
    if (is("0100")) {
        group = NikonLd1;
        from = 6;
    } else if (is("0204")) {
        group = NikonLd3;
        from = 12;
    } else if (!is("0101") && !is("0201") && !is("0202") && !is("0203")) {
        // Other versions Exiv2 does not decode, or reads otherwise.
        return version[0] != '0' || (version[1] != '2' && version[1] != '8');
    }
    const quint64 end = std::min<quint64>(size, from + 7);
    if (end <= from)
        return true;
    QByteArray plain(reinterpret_cast<const char*>(bytes.at(data.value, qint64(end))),
                     qsizetype(end));
    auto* p = reinterpret_cast<unsigned char*>(plain.data());
    if (enciphered) {
        quint32 shutterCount = 0;
        quint32 serial = 0;
        if (!cipherKey(bytes, entries, &shutterCount, &serial))
            return false;
        nikonCipher(p + 4, qint64(end) - 4, shutterCount, serial);
    }
    for (quint16 tag = from; tag < end; ++tag) {
        Entry e;
        e.tag = tag;
        e.type = 1;
        e.count = 1;
        e.value = data.value + tag;
        e.deciphered = enciphered;
        e.plain = p[tag];
        found->entries[group].push_back(e);
    }
    return true;
}

} // namespace

void nikonCipher(unsigned char* data, qint64 size, quint32 shutterCount, quint32 serial)
{
    unsigned char key = 0;
    for (int i = 0; i < 4; ++i)
        key ^= (shutterCount >> (i * 8)) & 0xff;
    const unsigned char ci = kCipher[0][serial & 0xff];
    unsigned char cj = kCipher[1][key];
    unsigned char ck = 0x60;
    for (qint64 i = 0; i < size; ++i) {
        cj = static_cast<unsigned char>(cj + ci * ck++);
        data[i] ^= cj;
    }
}

bool readNoteIfd(const Tiff& tiff, qint64 base, quint32 ifdOffset, bool little,
                 const std::vector<Entry>& ifd0, const std::vector<Entry>& exifIfd,
                 const std::vector<qint64>& directories, std::initializer_list<quint16> tags,
                 std::vector<Entry>* all, std::vector<Entry>* kept)
{
    const Tiff note{tiff.bytes, tiff.base + base, tiff.size - base, little};
    if (readBefore(tiff, ifd0, exifIfd, directories, base + ifdOffset))
        return false; // Exiv2 skips a directory it read before
    try {
        *all = readIfd(note, ifdOffset);
    } catch (const Decline&) {
        return false; // the rules decline where they need the note
    }
    checkOffsetSums(note, base, *all);
    for (const quint16 tag : tags) {
        if (const Entry* e = first(*all, tag)) {
            if (!e->whole)
                return false;
            kept->push_back(*e);
        }
    }
    return true;
}

void readNikonNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                   const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                   Found* found)
{
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole || !makeStartsWith(*tiff.bytes, ifd0, "NIKON"))
        return;
    // "Nikon", a TIFF header of its own at 10, its offsets from there in its byte order,
    // checked against the whole TIFF data; the first and second layouts are not read.
    const quint64 size = quint64(note->count) * quint64(typeSize(note->type));
    if (size < 36 || std::memcmp(tiff.bytes->at(note->value, 6), "Nikon\0", 6) != 0)
        return;
    const unsigned char* h = tiff.bytes->at(note->value + 10, 8);
    const bool little = h[0] == 'I' && h[1] == 'I';
    if ((!little && (h[0] != 'M' || h[1] != 'M')) ||
        (little ? qFromLittleEndian<quint16>(h + 2) : qFromBigEndian<quint16>(h + 2)) != 42)
        return;
    const quint32 ifdOffset =
        little ? qFromLittleEndian<quint32>(h + 4) : qFromBigEndian<quint32>(h + 4);
    std::vector<Entry> entries;
    Found read;
    if (ifdOffset >= size - 10 ||
        !readNoteIfd(tiff, note->value - tiff.base + 10, ifdOffset, little, ifd0, exifIfd,
                     directories, {0x0083, 0x0084, 0x0098}, &entries, &read.entries[Nikon3]))
        return;
    const Entry* data = first(entries, 0x0098);
    if (data && !readNikonLensData(*tiff.bytes, entries, *data, &read))
        return;
    for (const Group group : {Nikon3, NikonLd1, NikonLd2, NikonLd3})
        found->entries[group] = std::move(read.entries[group]);
    found->nikonNote = true;
}

void readPentaxNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                    const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                    Found* found)
{
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole ||
        (!makeStartsWith(*tiff.bytes, ifd0, "PENTAX") &&
         !makeStartsWith(*tiff.bytes, ifd0, "RICOH")))
        return;
    // "PENTAX " with offsets from the note's start, or "AOC" with offsets from the TIFF
    // header; the IFD after the header, in the picture's byte order.
    const quint64 size = quint64(note->count) * quint64(typeSize(note->type));
    const qint64 at = note->value - tiff.base;
    const unsigned char* h = tiff.bytes->at(note->value, std::min<qint64>(qint64(size), 8));
    qint64 base = 0;
    quint32 ifdOffset = 0;
    if (size >= 28 && std::memcmp(h, "PENTAX \0", 8) == 0) {
        base = at;
        ifdOffset = 10;
    } else if (size >= 24 && std::memcmp(h, "AOC\0", 4) == 0) {
        if (quint64(at) + 6 > 0xffffffffu)
            return;
        ifdOffset = quint32(at + 6);
    } else {
        return;
    }
    std::vector<Entry> entries;
    std::vector<Entry> kept;
    if (!readNoteIfd(tiff, base, ifdOffset, tiff.little, ifd0, exifIfd, directories,
                     {0x003f, 0x0207}, &entries, &kept))
        return;
    found->entries[Pentax] = std::move(kept);
    found->pentaxNote = true;
}

void readSonyNote(const Tiff& tiff, const std::vector<Entry>& ifd0,
                  const std::vector<Entry>& exifIfd, const std::vector<qint64>& directories,
                  Found* found)
{
    const Entry* note = first(exifIfd, 0x927c);
    if (!note || !note->whole || !makeStartsWith(*tiff.bytes, ifd0, "SONY"))
        return;
    // "SONY DSC " and its IFD after 12 bytes, or the IFD alone; offsets from the TIFF
    // header in the picture's byte order.
    const quint64 size = quint64(note->count) * quint64(typeSize(note->type));
    const qint64 at = note->value - tiff.base;
    const bool first =
        size >= 12 && std::memcmp(tiff.bytes->at(note->value, 12), "SONY DSC \0\0\0", 12) == 0;
    if (size < (first ? 26 : 18) || quint64(at) + 12 > 0xffffffffu)
        return;
    std::vector<Entry> entries;
    std::vector<Entry> kept;
    if (!readNoteIfd(tiff, 0, quint32(at + (first ? 12 : 0)), tiff.little, ifd0, exifIfd,
                     directories, {0xb027}, &entries, &kept))
        return;
    // The first layout's Minolta directory may name the lens before it.
    if (first && fastread::first(entries, 0xb028))
        return;
    found->entries[first ? Sony1 : Sony2] = std::move(kept);
    found->sonyNote = true;
}

} // namespace fastread
