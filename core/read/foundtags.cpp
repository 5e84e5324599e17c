// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/foundtags.h"

#include "core/read/exifaccess.h"
#include "core/read/tagsource.h"

#include <QtEndian>

#include <cstring>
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
    {"Exif.Image.Rating", Image, 0x4746},
    {"Exif.Image.XMLPacket", Image, 0x02bc},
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
    // Canon's maker note: the lens text, its type, range and largest aperture.
    {"Exif.Canon.LensModel", Canon, 0x0095},
    {"Exif.CanonCs.LensType", CanonCs, 22},
    {"Exif.CanonCs.Lens", CanonCs, 23},
    {"Exif.CanonCs.MaxAperture", CanonCs, 26},
    {"Exif.Canon.FocalLength", Canon, 0x0002},
    {"Exif.CanonCs.ISOSpeed", CanonCs, 0x10},
    {"Exif.CanonSi.ISOSpeed", CanonSi, 0x02},
    // Nikon's: the lens type and range, and the lens data Exiv2 names the lens from.
    {"Exif.Nikon3.LensType", Nikon3, 0x0083},
    {"Exif.Nikon3.Lens", Nikon3, 0x0084},
    {"Exif.NikonLd1.LensIDNumber", NikonLd1, 6},
    {"Exif.NikonLd1.LensFStops", NikonLd1, 7},
    {"Exif.NikonLd1.MinFocalLength", NikonLd1, 8},
    {"Exif.NikonLd1.MaxFocalLength", NikonLd1, 9},
    {"Exif.NikonLd1.MaxApertureAtMinFocal", NikonLd1, 10},
    {"Exif.NikonLd1.MaxApertureAtMaxFocal", NikonLd1, 11},
    {"Exif.NikonLd1.MCUVersion", NikonLd1, 12},
    {"Exif.NikonLd2.LensIDNumber", NikonLd2, 11},
    {"Exif.NikonLd2.LensFStops", NikonLd2, 12},
    {"Exif.NikonLd2.MinFocalLength", NikonLd2, 13},
    {"Exif.NikonLd2.MaxFocalLength", NikonLd2, 14},
    {"Exif.NikonLd2.MaxApertureAtMinFocal", NikonLd2, 15},
    {"Exif.NikonLd2.MaxApertureAtMaxFocal", NikonLd2, 16},
    {"Exif.NikonLd2.MCUVersion", NikonLd2, 17},
    {"Exif.NikonLd3.LensIDNumber", NikonLd3, 12},
    {"Exif.NikonLd3.LensFStops", NikonLd3, 13},
    {"Exif.NikonLd3.MinFocalLength", NikonLd3, 14},
    {"Exif.NikonLd3.MaxFocalLength", NikonLd3, 15},
    {"Exif.NikonLd3.MaxApertureAtMinFocal", NikonLd3, 16},
    {"Exif.NikonLd3.MaxApertureAtMaxFocal", NikonLd3, 17},
    {"Exif.NikonLd3.MCUVersion", NikonLd3, 18},
    // Pentax's: the lens type and the lens information its print reads.
    {"Exif.Pentax.LensType", Pentax, 0x003f},
    {"Exif.Pentax.LensInfo", Pentax, 0x0207},
    // Sony's lens ID, in either layout.
    {"Exif.Sony1.LensID", Sony1, 0xb027},
    {"Exif.Sony2.LensID", Sony2, 0xb027},
    // Olympus's equipment directory: the lens type, its range and largest apertures.
    {"Exif.OlympusEq.LensType", OlympusEq, 0x0201},
    {"Exif.OlympusEq.MaxApertureAtMinFocal", OlympusEq, 0x0205},
    {"Exif.OlympusEq.MaxApertureAtMaxFocal", OlympusEq, 0x0206},
    {"Exif.OlympusEq.MinFocalLength", OlympusEq, 0x0207},
    {"Exif.OlympusEq.MaxFocalLength", OlympusEq, 0x0208},
    // Panasonic's lens name.
    {"Exif.Panasonic.LensType", Panasonic, 0x0051},
};

// The maker note whose tags were read, by the groups and key prefix of its maker; null
// where Exiv2 may decode another.
struct NoteKind
{
    Group firstGroup;
    Group lastGroup;
    const char* prefix;
    const std::vector<const char*>& (*lensKeys)();
    bool easyAccess; // whether Exiv2's easy-access lists name any of its tags
};

const NoteKind* noteRead(const Found& found)
{
    static const NoteKind canon{Canon, CanonSi, "Exif.Canon", &exif::canonLensKeys, true};
    static const NoteKind nikon{Nikon3, NikonLd3, "Exif.Nikon", &exif::nikonLensKeys, true};
    // Fujifilm's tags are in none of the lists the rules ask Exiv2 about.
    static const NoteKind fujifilm{kGroups, kGroups, "Exif.Fujifilm", &exif::fujifilmLensKeys,
                                   false};
    if (found.onlyCanonNote())
        return &canon;
    if (!exif::otherMakerNotesProven())
        return nullptr;
    static const NoteKind pentax{Pentax, Pentax, "Exif.Pentax", &exif::pentaxLensKeys, true};
    if (found.onlyNikonNote())
        return &nikon;
    static const NoteKind sony{Sony1, Sony2, "Exif.Sony", &exif::sonyLensKeys, true};
    if (found.onlyPentaxNote())
        return &pentax;
    if (found.onlySonyNote())
        return &sony;
    // Olympus's notes may hold Minolta's settings, whose ISO and focal length Exiv2 reads.
    static const NoteKind olympus{OlympusEq, OlympusEq, "Exif.Olympus", &exif::olympusLensKeys,
                                  true};
    if (found.onlyOlympusNote())
        return &olympus;
    // Panasonic's tags are in none of the easy-access lists.
    static const NoteKind panasonic{Panasonic, Panasonic, "Exif.Panasonic",
                                    &exif::panasonicLensKeys, false};
    if (found.onlyPanasonicNote())
        return &panasonic;
    return found.onlyFujifilmNote() ? &fujifilm : nullptr;
}

// Exiv2's easy-access lists for the value, in their order, as far as the fast reader
// reads them: the Exif keys, then (with canon) the keys of Canon's maker note; other
// maker notes' keys follow them there.
std::vector<const char*> easyKeys(exif::EasyValue value, bool canon)
{
    switch (value) {
    case exif::EasyValue::FocalLength:
        if (canon)
            return {"Exif.Photo.FocalLength", "Exif.Image.FocalLength", "Exif.Canon.FocalLength"};
        return {"Exif.Photo.FocalLength", "Exif.Image.FocalLength"};
    case exif::EasyValue::FNumber:
        return {"Exif.Photo.FNumber", "Exif.Image.FNumber"};
    case exif::EasyValue::ExposureTime:
        return {"Exif.Photo.ExposureTime", "Exif.Image.ExposureTime"};
    case exif::EasyValue::IsoSpeed:
        break;
    }
    // Past the ISO tags Exiv2 picks among the last four by SensitivityType.
    std::vector<const char*> keys = {"Exif.Photo.ISOSpeedRatings", "Exif.Image.ISOSpeedRatings"};
    if (canon)
        keys.insert(keys.end(), {"Exif.CanonSi.ISOSpeed", "Exif.CanonCs.ISOSpeed"});
    keys.insert(keys.end(), {"Exif.Photo.SensitivityType", "Exif.Photo.StandardOutputSensitivity",
                             "Exif.Photo.RecommendedExposureIndex", "Exif.Photo.ISOSpeed"});
    return keys;
}

// The tags of kKeys: the only entries the reader asks for.
} // namespace

const TagSet& wantedTags()
{
    static const TagSet tags = [] {
        TagSet set;
        for (const Key& k : kKeys) {
            if (k.group == Image || k.group == Photo)
                set.set(k.tag);
        }
        return set;
    }();
    return tags;
}

namespace {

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
        const unsigned char* p = valueAt(*e, 0, e->count);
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
    // Exif ones: its own function answers on the tags we read where no other maker-note
    // tag could be reached. The ISO function passes over tags that hold no ISO.
    QString easyAccessPrint(exif::EasyValue value) override
    {
        const bool canon = found.onlyCanonNote();
        std::vector<exif::RawTag> tags;
        for (const char* key : easyKeys(value, canon)) {
            if (const Entry* e = entry(key))
                tags.push_back(raw(key, *e));
        }
        const NoteKind* note = noteRead(found);
        const bool noteTags = found.makerNotes && (!note || note->easyAccess);
        if (noteTags && !canon && (tags.empty() || value == exif::EasyValue::IsoSpeed))
            throw Decline();
        // Canon's focal length prints in the units of its lens range.
        if (canon && value == exif::EasyValue::FocalLength) {
            if (const Entry* e = entry("Exif.CanonCs.Lens"))
                tags.push_back(raw("Exif.CanonCs.Lens", *e));
        }
        return tags.empty() ? QString() : exif::easyAccessPrint(tags, value);
    }

    QString makerNoteLens() override
    {
        // Exiv2 names lenses from its maker-note tables, which we do not copy: its own
        // print function names them from the few tags it reads.
        if (!found.makerNotes)
            return QString();
        const NoteKind* note = noteRead(found);
        if (!note)
            throw Decline();
        std::vector<exif::RawTag> tags;
        for (const char* key : note->lensKeys()) {
            if (const Entry* e = entry(key))
                tags.push_back(raw(key, *e));
        }
        return exif::makerNoteLens(tags);
    }

    // The rating of a packet the reader could prove; it declined any other naming one.
    bool xmpRating(QString* text) override
    {
        if (found.xmpRatingFound)
            *text = found.xmpRating;
        return found.xmpRatingFound;
    }

private:
    const Entry* entry(const char* key) const
    {
        if (const Key* k = knownKey(key)) {
            if (k->group >= Canon && found.makerNotes) {
                const NoteKind* note = noteRead(found);
                if (!note)
                    throw Decline();
                if (k->group < note->firstGroup || k->group > note->lastGroup)
                    return nullptr; // another maker's tag, absent beside this note
            }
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
        // Beside the maker note read Exiv2 decodes no other maker's.
        const NoteKind* note = noteRead(found);
        if (!standard && note && std::strncmp(key, note->prefix, std::strlen(note->prefix)) != 0)
            return nullptr;
        throw Decline();
    }

    // The entry's value bytes [offset, offset + length).
    const unsigned char* valueAt(const Entry& e, qint64 offset, qint64 length)
    {
        if (!e.deciphered)
            return bytes.at(e.value + offset, length);
        if (offset != 0 || length > 1)
            throw Decline();
        return &e.plain;
    }

    exif::RawTag raw(const char* key, const Entry& e)
    {
        const std::size_t size = std::size_t(e.count) * std::size_t(typeSize(e.type));
        return {key, e.type, valueAt(e, 0, qint64(size)), size, e.little};
    }

    // The entry's component i (from 0) as Exiv2's toFloat(i) gives it.
    float number(const Entry& e, int i = 0)
    {
        if (e.count == 0)
            return 0.0f; // Exiv2 holds an empty value and reads it as 0
        const unsigned char* p = valueAt(e, qint64(i) * typeSize(e.type), typeSize(e.type));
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

} // namespace

PictureReading readFound(Bytes& bytes, const Found& found)
{
    FoundTags tags(bytes, found);
    return readTags(tags);
}

} // namespace fastread
