// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/fastreader.h"

#include "core/read/bmffprefix.h"
#include "core/read/exifaccess.h"
#include "core/read/foundtags.h"
#include "core/read/picturefile.h"
#include "core/read/picturesource.h"
#include "core/read/rating.h"
#include "core/read/tiffentries.h"

#include <QtEndian>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace fastread {

namespace {

// The length of the n bytes at p without their trailing whitespace (space, tab, CR, LF);
// sixteen bytes at a time and one test for each 64, as a packet's padding runs to tens of
// kilobytes.
qsizetype spaceTrimmed(const char* p, qsizetype n)
{
    using Lanes = unsigned char __attribute__((vector_size(16)));
    const auto blank = [p](qsizetype from) {
        Lanes v;
        std::memcpy(&v, p + from, 16);
        return (v == ' ') | (v == '\t') | (v == '\r') | (v == '\n');
    };
    const auto allBlank = [](auto lanes) {
        quint64 halves[2];
        std::memcpy(halves, &lanes, 16);
        return (halves[0] & halves[1]) == ~quint64(0);
    };
    while (n >= 64 && allBlank(blank(n - 16) & blank(n - 32) & blank(n - 48) & blank(n - 64)))
        n -= 64;
    while (n >= 16 && allBlank(blank(n - 16)))
        n -= 16;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t' || p[n - 1] == '\r' || p[n - 1] == '\n'))
        --n;
    return n;
}

// The packet up to its root's end where only whitespace and the closing xpacket
// instruction follow: cameras pad their packets with tens of kilobytes of spaces, which an
// XML parser reads a character at a time, and which add nothing to a well-formed packet.
// Read from the end, so that the padding is passed over once; a view on packet's bytes.
QByteArray withoutPadding(const QByteArray& packet)
{
    static const QByteArray root = "</x:xmpmeta>";
    QByteArrayView rest(packet);
    const auto dropSpace = [&rest] { rest.truncate(spaceTrimmed(rest.data(), rest.size())); };
    dropSpace();
    for (const char* close : {"<?xpacket end=\"w\"?>", "<?xpacket end='w'?>",
                              "<?xpacket end=\"r\"?>", "<?xpacket end='r'?>"}) {
        if (rest.endsWith(close)) {
            rest.chop(qsizetype(std::strlen(close)));
            dropSpace();
            break;
        }
    }
    return rest.endsWith(root) ? QByteArray::fromRawData(packet.constData(), rest.size()) : packet;
}

// Where needle first occurs in hay at or after from, or -1; glibc's memmem, well ahead of
// QByteArray's matcher on the short names searched for here.
qsizetype findIn(QByteArrayView hay, QByteArrayView needle, qsizetype from = 0)
{
    if (from < 0 || from > hay.size())
        return -1;
    const void* at = ::memmem(hay.data() + from, std::size_t(hay.size() - from), needle.data(),
                              std::size_t(needle.size()));
    return at ? static_cast<const char*>(at) - hay.data() : -1;
}

// How many times needle occurs in hay, the occurrences not overlapping.
qsizetype countIn(QByteArrayView hay, QByteArrayView needle)
{
    qsizetype n = 0;
    for (qsizetype at = findIn(hay, needle); at >= 0; at = findIn(hay, needle, at + needle.size()))
        ++n;
    return n;
}

// Whether the packet's one xmp:Rating sits on an rdf:Description, as an attribute of its
// start tag or as an element right inside it: Adobe's parser takes it only there.
bool onDescription(const QByteArray& packet, bool attribute)
{
    const qsizetype at = findIn(packet, attribute ? "xmp:Rating=" : "<xmp:Rating>");
    if (at <= 0)
        return false;
    const void* before = ::memrchr(packet.constData(), '<', std::size_t(at));
    if (!before)
        return false;
    const qsizetype tag = static_cast<const char*>(before) - packet.constData();
    const QByteArray start = packet.mid(tag, 17);
    if (start != "<rdf:Description " && !start.startsWith("<rdf:Description>"))
        return false;
    const qsizetype end = packet.indexOf('>', tag);
    if (attribute)
        return end > at;
    return end > 0 && end < at && packet[end - 1] != '/' &&
           packet.mid(end + 1, at - end - 1).trimmed().isEmpty();
}

// Exiv2 reads a rating from XMP with Adobe's parser, which we do not copy. A packet that
// names "Rating" is taken only in the plain forms cameras write (xmp:Rating="N" or
// <xmp:Rating>N</xmp:Rating>, N from -1 to 5, once) and only when it is well-formed RDF
// binding xmp: to its namespace; any other, or text in UTF-16 or UTF-32 (first bytes
// holding a NUL or a byte-order mark), is left to Exiv2.
void takeXmpRating(Bytes& bytes, qint64 offset, qint64 length, Found* found)
{
    const auto* p = length > 0 ? reinterpret_cast<const char*>(bytes.at(offset, length)) : nullptr;
    // Exiv2 parses the packet without its trailing NULs, which some writers count in.
    while (length > 0 && p[length - 1] == 0)
        --length;
    if (length <= 0)
        return;
    for (qint64 i = 0; i < std::min<qint64>(length, 4); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == 0 || c == 0xfe || c == 0xff)
            throw Decline();
    }
    const QByteArray whole = QByteArray::fromRawData(p, qsizetype(length));
    // The padding holds no name: the rest of the packet is searched, and parsed.
    const QByteArray packet = withoutPadding(whole);
    const qsizetype names = countIn(packet, "Rating");
    if (names == 0)
        return;
    if (found->xmpRatingFound || names > 2)
        throw Decline();
    QString text;
    bool present = false;
    if (!xmpRatingText(packet, &text, &present) || !present)
        throw Decline();
    static const QStringList ratings = {
        QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("3"),  QStringLiteral("4"), QStringLiteral("5")};
    if (!ratings.contains(text))
        throw Decline();
    const QByteArray value = text.toLatin1();
    const bool plain = names == 1 ? findIn(packet, "xmp:Rating=\"" + value + "\"") >= 0 ||
                                        findIn(packet, "xmp:Rating='" + value + "'") >= 0
                                  : findIn(packet, "<xmp:Rating>" + value + "</xmp:Rating>") >= 0;
    if (!plain || !onDescription(packet, names == 1))
        throw Decline();
    found->xmpRating = text;
    found->xmpRatingFound = true;
}

// The XMP packets Exiv2 may take from TIFF data: each XMLPacket entry of IFD0.
void takeTiffXmp(Bytes& bytes, Found* found)
{
    for (const Entry& e : found->entries[Image]) {
        if (e.tag != 0x02bc)
            continue;
        if (!e.whole || typeSize(e.type) == 0)
            throw Decline();
        takeXmpRating(bytes, e.value, qint64(e.count) * typeSize(e.type), found);
    }
}

// The segments of a JPEG file as Exiv2 reads them up to the start of scan.
class JpegWalk
{
public:
    JpegWalk(Bytes& bytes, Found* found) : bytes(bytes), found(found) {}

    // Walks from at (past the file's signature) to where Exiv2 stops; declines on anything
    // that would make it stop or fail otherwise.
    void walk(qint64 at)
    {
        for (bool first = true; search > 0; first = false) {
            const int marker = nextMarker(&at);
            if (marker < 0) {
                if (first)
                    throw Decline(); // Exiv2 fails on a JPEG without a marker
                return;              // and ends its walk at the end of the file
            }
            if (marker == 0xda || marker == 0xd9)
                return;
            if (!picturesource::jpegMarkerHasLength(marker)) {
                if (!exif::jpegMarkersAlonePassed())
                    throw Decline();
                continue; // a marker alone: Exiv2 looks for the next one right after it
            }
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
            takeXmpRating(bytes, data + 29, length - 29, found);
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

// Exiv2's own metadata format: this signature, then JPEG segments.
constexpr char kExvSignature[] = {'\xff', '\x01', 'E', 'x', 'i', 'v', '2'};

// Finds the TIFF data of an ISO base media file as Exiv2 does; false where it reads none.
bool readBmff(Bytes& bytes, Found* found)
{
    std::vector<bmff::TiffPlace> places;
    // Views, not copies: the bytes stay where Bytes keeps them until the file is done.
    const auto readAt = [&bytes](qint64 offset, qint64 length, QByteArray* out) {
        length = std::min(length, bytes.size() - offset);
        *out = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.at(offset, length)),
                                       qsizetype(length));
        return true;
    };
    if (!bmff::metadataPlaces(bytes.size(), readAt, &places))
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
            parseTiff(bytes, place.offset + punt, place.length - punt, Image, found);
            break;
        }
        case bmff::TiffPlace::Cmt1:
            parseTiff(bytes, place.offset, place.length, Image, found);
            break;
        case bmff::TiffPlace::Cmt2:
            parseTiff(bytes, place.offset, place.length, Photo, found);
            break;
        case bmff::TiffPlace::Cmt3: // Canon's maker notes
            found->addNote(true);
            readCanonCmt3(checkTiffHeader(bytes, place.offset, place.length), found);
            break;
        case bmff::TiffPlace::Cmt4: // GPS
            checkTiffHeader(bytes, place.offset, place.length);
            break;
        case bmff::TiffPlace::Xmp:
            takeXmpRating(bytes, place.offset, std::min(place.length, bytes.size() - place.offset),
                          found);
            break;
        default:
            throw Decline();
        }
    }
    return true;
}

bool readBytes(Bytes& bytes, PictureReading* reading)
{
    try {
        Found found;
        found.wanted = &wantedTags();
        if (bytes.size() < 16)
            return false;
        const unsigned char* h = bytes.at(0, 16);
        // As the reading path: a video refused, a media box type at 4 taken as one.
        if (bmff::isVideo(reinterpret_cast<const char*>(h), 16))
            return false;
        const bool bmffFile = bmff::isBmff(reinterpret_cast<const char*>(h), 16);
        const bool ii = h[0] == 'I' && h[1] == 'I';
        const bool mm = h[0] == 'M' && h[1] == 'M';
        const quint16 magic = ii   ? qFromLittleEndian<quint16>(h + 2)
                              : mm ? qFromBigEndian<quint16>(h + 2)
                                   : 0;
        const bool exv = std::memcmp(h, kExvSignature, 7) == 0; // Exiv2's own format
        if (!bmffFile && ((h[0] == 0xff && h[1] == 0xd8) || exv)) {
            JpegWalk(bytes, &found).walk(exv ? 7 : 2); // segments after the signature
        } else if (!bmffFile && magic == 42) {
            // CR2 when its signature follows the header, else Exiv2's TIFF image.
            found.tiffImage = std::memcmp(h + 8, "CR\2\0", 4) != 0;
            parseTiff(bytes, 0, bytes.size(), Image, &found);
        } else if (!bmffFile && (magic == 0x4f52 || magic == 0x5352)) {
            parseTiff(bytes, 0, bytes.size(), Image, &found, magic); // ORF
        } else if (bmffFile) {
            if (!readBmff(bytes, &found))
                return false;
        } else {
            return false;
        }
        takeTiffXmp(bytes, &found);
        *reading = readFound(bytes, found);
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
