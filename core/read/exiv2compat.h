// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_EXIV2COMPAT_H
#define LENSTALLY_EXIV2COMPAT_H

// The one place that knows which Exiv2 version we build against (0.27 or 0.28).

#include <exiv2/exiv2.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace exiv2compat {

#if EXIV2_TEST_VERSION(0, 28, 0)
using Error = Exiv2::Error;
#else
using Error = Exiv2::AnyError;
#endif

// 0.27 hands images out as std::auto_ptr, 0.28 as std::unique_ptr; take either.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

inline std::unique_ptr<Exiv2::Image> openImage(const std::string& path)
{
    return std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(path).release());
}

inline std::unique_ptr<Exiv2::Image> openImage(const unsigned char* data, std::size_t size)
{
#if EXIV2_TEST_VERSION(0, 28, 0)
    return std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(data, size).release());
#else
    return std::unique_ptr<Exiv2::Image>(
        Exiv2::ImageFactory::open(data, static_cast<long>(size)).release());
#endif
}

// A new, empty JPEG file at path (0.28 made the image type an enum class).
inline std::unique_ptr<Exiv2::Image> createJpeg(const std::string& path)
{
    return std::unique_ptr<Exiv2::Image>(
        Exiv2::ImageFactory::create(Exiv2::ImageType::jpeg, path).release());
}

// Lets Exiv2 read ISO base media files (HEIF, AVIF, CR3): off in 0.27 until asked for, on
// by default in 0.28. Call once before any reading thread starts.
inline void enableBmff()
{
#if !EXIV2_TEST_VERSION(0, 28, 0) && defined(EXV_ENABLE_BMFF)
    Exiv2::enableBMFF(true);
#endif
}

// True when Exiv2's process-wide registry holds XMP namespaces learnt from pictures.
inline bool hasLearntXmpNamespaces()
{
#if EXIV2_TEST_VERSION(0, 28, 0)
    const std::lock_guard<std::mutex> lock(Exiv2::XmpProperties::mutex_);
#else
    const Exiv2::ScopedReadLock lock(Exiv2::XmpProperties::rwLock_);
#endif
    return !Exiv2::XmpProperties::nsRegistry_.empty();
}

// A new, empty value of the type, as Exiv2's TIFF reader makes one for an entry.
inline std::unique_ptr<Exiv2::Value> createValue(Exiv2::TypeId type)
{
    return std::unique_ptr<Exiv2::Value>(Exiv2::Value::create(type).release());
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Reads the value from size bytes, as that reader does.
inline void readValue(Exiv2::Value& value, const unsigned char* bytes, std::size_t size,
                      Exiv2::ByteOrder order)
{
#if EXIV2_TEST_VERSION(0, 28, 0)
    value.read(bytes, size, order);
#else
    value.read(bytes, static_cast<long>(size), order);
#endif
}

// Whether JPEG reading takes the Photoshop data collected so far as whole.
inline bool photoshopValid(const unsigned char* data, std::size_t size)
{
#if EXIV2_TEST_VERSION(0, 28, 0)
    return Exiv2::Photoshop::valid(data, size);
#else
    return Exiv2::Photoshop::valid(data, static_cast<long>(size));
#endif
}

// Whether ISO base media files reach Exiv2 as the metadata prefix of bmff::metadataPrefix
// (walked the way 0.27's reader walks them) rather than whole. The real-file check and the
// fuzzer's differential check prove the prefix against this build's own reader.
constexpr bool kBmffPrefix = true;

// The datum Exiv2 names the picture's lens from, data.end() when none. 0.28 falls back
// on Exif.Photo.LensSpecification, which is no maker-note tag: left out, as in 0.27.
inline Exiv2::ExifData::const_iterator lensDatum(const Exiv2::ExifData& data)
{
    const auto found = Exiv2::lensName(data);
#if EXIV2_TEST_VERSION(0, 28, 0)
    if (found != data.end() && found->key() == "Exif.Photo.LensSpecification")
        return data.end();
#endif
    return found;
}

// The tags Exiv2's lens lookup and its print of Canon's lens type read, where the maker note
// is Canon's.
constexpr const char* kCanonLensKeys[] = {"Exif.Image.Model", "Exif.Photo.LensModel",
                                          "Exif.CanonCs.LensType", "Exif.CanonCs.Lens",
                                          "Exif.CanonCs.MaxAperture"};

// The tags Exiv2's lens lookup and its print of Nikon's lens ID number read, where the maker
// note is Nikon's with lens data of version 0100 to 0204.
constexpr const char* kNikonLensKeys[] = {"Exif.Photo.LensModel",
                                          "Exif.NikonLd1.LensIDNumber",
                                          "Exif.NikonLd1.LensFStops",
                                          "Exif.NikonLd1.MinFocalLength",
                                          "Exif.NikonLd1.MaxFocalLength",
                                          "Exif.NikonLd1.MaxApertureAtMinFocal",
                                          "Exif.NikonLd1.MaxApertureAtMaxFocal",
                                          "Exif.NikonLd1.MCUVersion",
                                          "Exif.NikonLd2.LensIDNumber",
                                          "Exif.NikonLd2.LensFStops",
                                          "Exif.NikonLd2.MinFocalLength",
                                          "Exif.NikonLd2.MaxFocalLength",
                                          "Exif.NikonLd2.MaxApertureAtMinFocal",
                                          "Exif.NikonLd2.MaxApertureAtMaxFocal",
                                          "Exif.NikonLd2.MCUVersion",
                                          "Exif.NikonLd3.LensIDNumber",
                                          "Exif.NikonLd3.LensFStops",
                                          "Exif.NikonLd3.MinFocalLength",
                                          "Exif.NikonLd3.MaxFocalLength",
                                          "Exif.NikonLd3.MaxApertureAtMinFocal",
                                          "Exif.NikonLd3.MaxApertureAtMaxFocal",
                                          "Exif.NikonLd3.MCUVersion",
                                          "Exif.Nikon3.LensType"};

// The same for Pentax's: the lens type, and for some lens numbers the lens information,
// the focal length and the model.
constexpr const char* kPentaxLensKeys[] = {"Exif.Image.Model", "Exif.Photo.LensModel",
                                           "Exif.Photo.FocalLength", "Exif.Pentax.LensType",
                                           "Exif.Pentax.LensInfo"};

// The same for Sony's: the lens ID, and for some IDs the model, lens model, largest
// aperture and focal lengths.
constexpr const char* kSonyLensKeys[] = {"Exif.Image.Model",
                                         "Exif.Photo.LensModel",
                                         "Exif.Photo.FocalLength",
                                         "Exif.Photo.FocalLengthIn35mmFilm",
                                         "Exif.Photo.MaxApertureValue",
                                         "Exif.Sony1.LensID",
                                         "Exif.Sony2.LensID"};

// The same for Olympus's (the equipment directory's lens type, printed from its value
// alone) and Panasonic's (the lens type's text).
constexpr const char* kOlympusLensKeys[] = {"Exif.Photo.LensModel", "Exif.OlympusEq.LensType"};
constexpr const char* kPanasonicLensKeys[] = {"Exif.Photo.LensModel", "Exif.Panasonic.LensType"};

// Where the maker note is Fujifilm's: Exiv2's lens lookup holds none of its tags.
constexpr const char* kFujifilmLensKeys[] = {"Exif.Photo.LensModel"};

// The maker-note keys above beside Canon's, and the easy-access lists they meet, are
// proven (by the real-file check and the fuzzer) against 0.27's tables only: with 0.28
// the fast reader leaves those pictures to Exiv2.
constexpr bool kOtherMakerNotesProven = !EXIV2_TEST_VERSION(0, 28, 0);

// 0.27 passes over a JPEG marker without a length (0x01, 0xD0 to 0xD7) between segments;
// 0.28 fails on the file, so there the fast reader leaves such a file to Exiv2.
constexpr bool kJpegMarkersAlonePassed = !EXIV2_TEST_VERSION(0, 28, 0);

// The lens as Exiv2 prints it, "" when it names none: 0.28 prints a Canon lens number whose
// lenses do not match the picture's focal range and aperture as "Unknown Lens (N)".
inline std::string printedLens(const Exiv2::Exifdatum& lens, const Exiv2::ExifData& data)
{
    std::string printed = lens.print(&data);
#if EXIV2_TEST_VERSION(0, 28, 0)
    if (printed.rfind("Unknown Lens (", 0) == 0)
        printed.clear();
#endif
    return printed;
}

} // namespace exiv2compat

#endif
