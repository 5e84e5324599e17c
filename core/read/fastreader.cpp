// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/fastreader.h"

#include "core/read/bmffprefix.h"
#include "core/read/exifaccess.h"
#include "core/read/picturefile.h"
#include "core/read/tagsource.h"
#include "core/read/tiffentries.h"

#include <QtEndian>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace fastread {

namespace {

// The keys the fast reader decodes.
struct Key
{
    const char* name;
    Group group;
    quint16 tag;
};

constexpr Key kKeys[] = {
    {"Exif.Image.Make", Image, 0x010f},
    {"Exif.Image.Model", Image, 0x0110},
    {"Exif.Image.DateTime", Image, 0x0132},
    {"Exif.Image.ImageWidth", Image, 0x0100},
    {"Exif.Image.ImageLength", Image, 0x0101},
    {"Exif.Image.LensInfo", Image, 0xc630},
    {"Exif.Photo.ExposureTime", Photo, 0x829a},
    {"Exif.Photo.FNumber", Photo, 0x829d},
    {"Exif.Photo.ISOSpeedRatings", Photo, 0x8827},
    {"Exif.Photo.DateTimeOriginal", Photo, 0x9003},
    {"Exif.Photo.DateTimeDigitized", Photo, 0x9004},
    {"Exif.Photo.MaxApertureValue", Photo, 0x9205},
    {"Exif.Photo.FocalLength", Photo, 0x920a},
    {"Exif.Photo.PixelXDimension", Photo, 0xa002},
    {"Exif.Photo.PixelYDimension", Photo, 0xa003},
    {"Exif.Photo.FocalPlaneXResolution", Photo, 0xa20e},
    {"Exif.Photo.FocalPlaneYResolution", Photo, 0xa20f},
    {"Exif.Photo.FocalPlaneResolutionUnit", Photo, 0xa210},
    {"Exif.Photo.FocalLengthIn35mmFilm", Photo, 0xa405},
    {"Exif.Photo.LensSpecification", Photo, 0xa432},
    {"Exif.Photo.LensMake", Photo, 0xa433},
    {"Exif.Photo.LensModel", Photo, 0xa434},
    // Where those lack a value, Exiv2's easy-access functions look here first.
    {"Exif.Image.ExposureTime", Image, 0x829a},
    {"Exif.Image.FNumber", Image, 0x829d},
    {"Exif.Image.ISOSpeedRatings", Image, 0x8827},
    {"Exif.Image.FocalLength", Image, 0x920a},
    {"Exif.Photo.SensitivityType", Photo, 0x8830},
    {"Exif.Photo.StandardOutputSensitivity", Photo, 0x8831},
    {"Exif.Photo.RecommendedExposureIndex", Photo, 0x8832},
    {"Exif.Photo.ISOSpeed", Photo, 0x8833},
};

// The Exif keys of Exiv2's easy-access lists for the value, in their order; maker-note
// keys follow them there.
std::vector<const char*> easyKeys(exif::EasyValue value)
{
    switch (value) {
    case exif::EasyValue::FocalLength:
        return {"Exif.Photo.FocalLength", "Exif.Image.FocalLength"};
    case exif::EasyValue::FNumber:
        return {"Exif.Photo.FNumber", "Exif.Image.FNumber"};
    case exif::EasyValue::ExposureTime:
        return {"Exif.Photo.ExposureTime", "Exif.Image.ExposureTime"};
    case exif::EasyValue::IsoSpeed:
        break;
    }
    // Past the ISO tags Exiv2 picks among these by SensitivityType.
    return {"Exif.Photo.ISOSpeedRatings",          "Exif.Image.ISOSpeedRatings",
            "Exif.Photo.SensitivityType",          "Exif.Photo.StandardOutputSensitivity",
            "Exif.Photo.RecommendedExposureIndex", "Exif.Photo.ISOSpeed"};
}

// The tags of kKeys: the only entries the reader asks for.
const TagSet& wantedTags()
{
    static const TagSet tags = [] {
        TagSet set;
        for (const Key& k : kKeys)
            set.set(k.tag);
        return set;
    }();
    return tags;
}

// The key's entry in kKeys, or null. The rules ask by the same few literals again and
// again: each thread remembers their addresses, sparing most string compares.
const Key* knownKey(const char* key)
{
    thread_local std::vector<std::pair<const char*, const Key*>> seen;
    for (const auto& [name, known] : seen) {
        // The same address may hold another text by now: a found key is checked by its
        // text, and an unknown one only ever makes the reader decline or find nothing.
        if (name == key && (!known || std::strcmp(known->name, key) == 0))
            return known;
    }
    const Key* found = nullptr;
    for (const Key& k : kKeys) {
        if (std::strcmp(k.name, key) == 0) {
            found = &k;
            break;
        }
    }
    if (seen.size() < 64)
        seen.emplace_back(key, found);
    return found;
}

// The tags found, read as Exiv2 reads them; declines on any key or value it does not know.
class FoundTags : public TagSource
{
public:
    FoundTags(Bytes& bytes, const Found& found) : bytes(bytes), found(found) {}

    bool readText(const char* key, QString* text) override
    {
        const Entry* e = entry(key);
        if (!e) {
            *text = QString();
            return true;
        }
        if (e->type != 2)
            throw Decline();
        const unsigned char* p = bytes.at(e->value, e->count);
        *text = exif::decodeText(reinterpret_cast<const char*>(p), e->count);
        return true;
    }

    float readNumber(const char* key) override
    {
        const Entry* e = entry(key);
        return e ? number(*e) : 0.0f;
    }

    float readNumberIfPresent(const char* key) override { return readNumber(key); }

    int readNumbers(const char* key, float* numbers, int count) override
    {
        const Entry* e = entry(key);
        if (!e)
            return 0;
        const int available = int(std::min<quint64>(quint64(e->count), quint64(count)));
        for (int i = 0; i < available; ++i)
            numbers[i] = number(*e, i);
        return available;
    }

    // Exiv2's easy-access functions look through lists of tags, maker-note tags after the
    // Exif ones: its own function answers on the Exif tags alone where no maker-note tag
    // could be reached. The ISO function passes over tags that hold no ISO.
    QString easyAccessPrint(exif::EasyValue value) override
    {
        std::vector<exif::RawTag> tags;
        for (const char* key : easyKeys(value)) {
            if (const Entry* e = entry(key))
                tags.push_back(raw(key, *e));
        }
        if (found.makerNotes && (tags.empty() || value == exif::EasyValue::IsoSpeed))
            throw Decline();
        return tags.empty() ? QString() : exif::easyAccessPrint(tags, value);
    }

    QString makerNoteLens() override
    {
        // Exiv2 names lenses from its maker-note tables, which we do not copy.
        if (found.makerNotes)
            throw Decline();
        return QString();
    }

private:
    const Entry* entry(const char* key) const
    {
        if (const Key* k = knownKey(key)) {
            const Entry* e = first(found.entries[k->group], k->tag);
            if (e && !e->whole)
                throw Decline();
            return e;
        }
        // A maker-note tag (Exif.Canon..., Exif.Nikon3...) is absent from a picture
        // without maker notes; any other key we do not read is beyond us.
        const bool standard =
            std::strncmp(key, "Exif.Image.", 11) == 0 || std::strncmp(key, "Exif.Photo.", 11) == 0;
        if (!standard && !found.makerNotes)
            return nullptr;
        throw Decline();
    }

    exif::RawTag raw(const char* key, const Entry& e)
    {
        const std::size_t size = std::size_t(e.count) * std::size_t(typeSize(e.type));
        return {key, e.type, bytes.at(e.value, qint64(size)), size, e.little};
    }

    // The entry's component i (from 0) as Exiv2's toFloat(i) gives it.
    float number(const Entry& e, int i = 0)
    {
        if (e.count == 0)
            return 0.0f; // Exiv2 holds an empty value and reads it as 0
        const unsigned char* p =
            bytes.at(e.value + quint64(i) * typeSize(e.type), typeSize(e.type));
        const auto u16 = [&](const unsigned char* q) {
            return e.little ? qFromLittleEndian<quint16>(q) : qFromBigEndian<quint16>(q);
        };
        const auto u32 = [&](const unsigned char* q) {
            return e.little ? qFromLittleEndian<quint32>(q) : qFromBigEndian<quint32>(q);
        };
        float value = 0.0f;
        switch (e.type) {
        case 3:
            value = float(u16(p));
            break;
        case 8:
            value = float(qint16(u16(p)));
            break;
        case 4:
            value = float(u32(p));
            break;
        case 9:
            value = float(qint32(u32(p)));
            break;
        case 5: {
            const quint32 d = u32(p + 4);
            value = d == 0 ? 0.0f : float(u32(p)) / float(d);
            break;
        }
        case 10: {
            const qint32 d = qint32(u32(p + 4));
            value = d == 0 ? 0.0f : float(qint32(u32(p))) / float(d);
            break;
        }
        default:
            throw Decline();
        }
        return exif::saneNumber(value);
    }

    Bytes& bytes;
    const Found& found;
};

// The segments of a JPEG file as Exiv2 reads them up to the start of scan.
class JpegWalk
{
public:
    JpegWalk(Bytes& bytes, Found* found) : bytes(bytes), found(found) {}

    // Walks to where Exiv2 stops; declines on anything that would make it stop or fail
    // otherwise.
    void walk()
    {
        qint64 at = 2;
        for (bool first = true; search > 0; first = false) {
            const int marker = nextMarker(&at);
            if (marker < 0) {
                if (first)
                    throw Decline(); // Exiv2 fails on a JPEG without a marker
                return;              // and ends its walk at the end of the file
            }
            if (marker == 0xda || marker == 0xd9)
                return;
            const bool hasLength = (marker >= 0xc0 && marker <= 0xcf) ||
                                   (marker >= 0xe0 && marker <= 0xef) || marker == 0xc4 ||
                                   marker == 0xdb || marker == 0xdd || marker == 0xfe;
            if (!hasLength)
                continue; // a marker alone: Exiv2 looks for the next one right after it
            const qint64 size = qFromBigEndian<quint16>(bytes.at(at, 2));
            if (size < 2 || at + size > bytes.size())
                throw Decline(); // Exiv2 fails on it
            if (!segment(marker, at + 2, size))
                return;
            at += size;
        }
    }

private:
    // The marker after the padding and 0xFF bytes from *at on, as Exiv2 finds it, *at just
    // past it; -1 at the end of the file.
    int nextMarker(qint64* at)
    {
        bool fill = false; // inside the 0xFF bytes before a marker
        while (*at < bytes.size()) {
            const qint64 chunk = std::min<qint64>(bytes.size() - *at, 4096);
            const unsigned char* p = bytes.at(*at, chunk);
            qint64 i = 0;
            if (!fill) {
                const void* ff = std::memchr(p, 0xff, std::size_t(chunk));
                if (!ff) {
                    *at += chunk;
                    continue;
                }
                i = static_cast<const unsigned char*>(ff) - p + 1;
                fill = true;
            }
            while (i < chunk && p[i] == 0xff)
                ++i;
            *at += i;
            if (i < chunk)
                return *bytes.at((*at)++, 1);
        }
        return -1;
    }

    // Takes in the segment whose data (after the length) starts at data; false where
    // Exiv2 stops its walk.
    bool segment(int marker, qint64 data, qint64 size)
    {
        const qint64 length = size - 2;
        const auto startsWith = [&](const char* id, qint64 n) {
            return length >= n && std::memcmp(bytes.at(data, n), id, std::size_t(n)) == 0;
        };
        if (!exifFound && marker == 0xe1 && size >= 8 && startsWith("Exif\0\0", 6)) {
            if (size <= 8)
                throw Decline();
            parseTiff(bytes, data + 6, size - 8, Image, found);
            exifFound = true;
            --search;
        } else if (!xmpFound && marker == 0xe1 && size >= 31 &&
                   startsWith("http://ns.adobe.com/xap/1.0/", 29)) {
            xmpFound = true;
            --search;
        } else if (!photoshopFound && marker == 0xed && size >= 16 &&
                   startsWith("Photoshop 3.0", 14)) {
            // Exiv2 collects these until they are whole, for their IPTC data.
            photoshop.append(reinterpret_cast<const char*>(bytes.at(data + 14, size - 16)),
                             qsizetype(size - 16));
            photoshopFound = exif::photoshopDataComplete(
                reinterpret_cast<const unsigned char*>(photoshop.constData()),
                std::size_t(photoshop.size()));
            search -= photoshopFound;
        } else if (marker == 0xfe && !commentFound) {
            // Exiv2 keeps the first comment that is not all NULs.
            const unsigned char* c = bytes.at(data, length);
            for (qint64 i = 0; i < length; ++i)
                commentFound = commentFound || c[i] != 0;
            --search;
        } else if (marker == 0xe2 && size >= 13 && startsWith("ICC_PROFILE", 11)) {
            return iccChunk(data, size);
        } else if (!heightFound && marker >= 0xc0 && marker <= 0xcf && marker != 0xc4) {
            if (size < 8)
                return false;
            if (qFromBigEndian<quint16>(bytes.at(data + 1, 2)) != 0) {
                heightFound = true;
                --search;
            }
        }
        return true;
    }

    // One chunk of the ICC profile; declines where Exiv2 would fail on the whole profile.
    bool iccChunk(qint64 data, qint64 size)
    {
        if (size < 20)
            return false;
        if (!iccFound) {
            iccFound = true;
            --search;
        }
        const unsigned char* p = bytes.at(data, 16);
        const int chunk = p[12];
        const int chunks = p[13];
        qint64 chunkSize = size - 16;
        if (chunk == 1 && chunks == 1) {
            const quint32 declared = qFromBigEndian<quint32>(p + 14);
            if (declared > quint64(chunkSize))
                throw Decline();
            chunkSize = declared;
        }
        if (iccSize == 0 && chunkSize >= 4)
            iccFirst = data + 14;
        else if (iccSize == 0)
            throw Decline(); // the size field would span chunks
        iccSize += chunkSize;
        // Exiv2 fails on a profile whose size field disagrees with its bytes.
        if (chunk == chunks &&
            (iccFirst < 0 || qFromBigEndian<quint32>(bytes.at(iccFirst, 4)) != quint64(iccSize)))
            throw Decline();
        return true;
    }

    Bytes& bytes;
    Found* found;
    int search = 6; // Exif, ICC, XMP, comment, IPTC, frame size: Exiv2 stops when all are found
    bool exifFound = false;
    bool xmpFound = false;
    bool commentFound = false;
    bool iccFound = false;
    bool heightFound = false;
    bool photoshopFound = false;
    QByteArray photoshop; // the Photoshop data of the APP13 segments so far
    qint64 iccSize = 0;
    qint64 iccFirst = -1; // file offset of the profile's first 4 bytes, in its first chunk
};

bool readBytes(Bytes& bytes, PictureReading* reading)
{
    try {
        Found found;
        found.wanted = &wantedTags();
        if (bytes.size() < 16)
            return false;
        const unsigned char* h = bytes.at(0, 16);
        const bool ii = h[0] == 'I' && h[1] == 'I';
        const bool mm = h[0] == 'M' && h[1] == 'M';
        const quint16 magic = ii   ? qFromLittleEndian<quint16>(h + 2)
                              : mm ? qFromBigEndian<quint16>(h + 2)
                                   : 0;
        if (h[0] == 0xff && h[1] == 0xd8) {
            JpegWalk(bytes, &found).walk();
        } else if (magic == 42) {
            // CR2 when its signature follows the header, else Exiv2's TIFF image.
            found.tiffImage = std::memcmp(h + 8, "CR\2\0", 4) != 0;
            parseTiff(bytes, 0, bytes.size(), Image, &found);
        } else if (magic == 0x4f52 || magic == 0x5352) {
            parseTiff(bytes, 0, bytes.size(), Image, &found, magic); // ORF
        } else if (bmff::isBmff(reinterpret_cast<const char*>(h), 16)) {
            std::vector<bmff::TiffPlace> places;
            QByteArray prefix;
            const auto readAt = [&bytes](qint64 offset, qint64 length, QByteArray* out) {
                length = std::min(length, bytes.size() - offset);
                *out = QByteArray(reinterpret_cast<const char*>(bytes.at(offset, length)),
                                  qsizetype(length));
                return true;
            };
            if (!bmff::metadataPrefix(bytes.size(), readAt, &prefix, &places))
                return false;
            for (const bmff::TiffPlace& place : places) {
                switch (place.kind) {
                case bmff::TiffPlace::ExifItem: {
                    if (place.length <= 8)
                        throw Decline();
                    // Exiv2 takes the TIFF header at the first "II" or "MM".
                    const unsigned char* p = bytes.at(place.offset, place.length);
                    qint64 punt = -1;
                    for (qint64 i = 0; i < place.length - 9 && punt < 0; ++i) {
                        if (p[i] == p[i + 1] && (p[i] == 'I' || p[i] == 'M'))
                            punt = i;
                    }
                    if (punt < 0)
                        throw Decline();
                    parseTiff(bytes, place.offset + punt, place.length - punt, Image, &found);
                    break;
                }
                case bmff::TiffPlace::Cmt1:
                    parseTiff(bytes, place.offset, place.length, Image, &found);
                    break;
                case bmff::TiffPlace::Cmt2:
                    parseTiff(bytes, place.offset, place.length, Photo, &found);
                    break;
                case bmff::TiffPlace::Cmt3: // Canon's maker notes
                case bmff::TiffPlace::Cmt4: // GPS
                    found.makerNotes = found.makerNotes || place.kind == bmff::TiffPlace::Cmt3;
                    checkTiffHeader(bytes, place.offset, place.length);
                    break;
                default:
                    throw Decline();
                }
            }
        } else {
            return false;
        }
        FoundTags tags(bytes, found);
        *reading = readTags(tags);
        return true;
    } catch (const Decline&) {
        return false;
    } catch (...) {
        return false; // out of memory: Exiv2 may do better
    }
}

std::atomic<int> enabledState{-1}; // -1: not yet taken from the environment

} // namespace

bool enabled()
{
    int state = enabledState.load(std::memory_order_relaxed);
    if (state < 0) {
        const char* value = std::getenv("LENSTALLY_EXIV2_ONLY");
        state = value && *value && std::strcmp(value, "0") != 0 ? 0 : 1;
        int expected = -1;
        enabledState.compare_exchange_strong(expected, state);
        state = enabledState.load();
    }
    return state == 1;
}

void setEnabled(bool on)
{
    enabledState.store(on ? 1 : 0);
}

bool readFile(const QByteArray& nativePath, PictureReading* reading)
{
    try {
        const picturefile::Picture picture(nativePath, kHead);
        return readPicture(picture, reading);
    } catch (...) {
        return false;
    }
}

bool readPicture(const picturefile::Picture& picture, PictureReading* reading)
{
    if (picture.state != picturefile::Picture::Ready)
        return false;
    try {
        Bytes bytes(&picture.file, picture.size, picture.head);
        return readBytes(bytes, reading);
    } catch (...) {
        return false;
    }
}

bool readBuffer(const unsigned char* data, std::size_t size, PictureReading* reading)
{
    Bytes bytes(data, qint64(size));
    return readBytes(bytes, reading);
}

} // namespace fastread
