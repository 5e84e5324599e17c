// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/rating.h"

#include "core/base/fsname.h"
#include "core/read/xmpscan.h"

#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Editors write sidecars of a few kilobytes; darktable's history makes some hundreds.
// Anything far beyond is no sidecar, and reading it would stall the analysis.
constexpr qint64 kMaxSidecarBytes = 4 * 1024 * 1024;
// A sidecar written this recently may change again within its time's resolution.
constexpr qint64 kSettledNs = 2000000000;

// Elements and attributes are matched by these namespace URIs, not by prefix, so a packet may bind
// any prefix to them.
const QString kXmpNamespace = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kRdfNamespace = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

// A RatingRead that is not found, rating 0, carrying only the note.
RatingRead noRating(const QString& note)
{
    RatingRead read;
    read.note = note;
    return read;
}

// The whole file when it is a regular file of 1 byte to kMaxSidecarBytes; else a note.
bool readSmallFile(const QString& path, QByteArray* bytes, QString* note)
{
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO; fstat below then rejects
    // anything that is not a regular file.
    const int fd = ::open(fsname::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *note = QStringLiteral("cannot be read");
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok)
        *note = QStringLiteral("is not a file");
    else if (info.st_size == 0)
        *note = QStringLiteral("is empty");
    else if (info.st_size > kMaxSidecarBytes)
        *note = QStringLiteral("is too big");
    // The note is expected empty on entry: any note set above means the file is refused.
    ok = ok && note->isEmpty();
    if (ok) {
        bytes->resize(qsizetype(info.st_size));
        qint64 done = 0;
        // A short read continues from where it stopped; 0 (the file shrank since fstat) or an
        // error ends the loop, and the bytes are cut to what was read, so a shrunk file gives its
        // shorter content and an unreadable one gives none.
        while (done < info.st_size) {
            const ssize_t got =
                ::pread(fd, bytes->data() + done, size_t(info.st_size - done), off_t(done));
            if (got <= 0)
                break;
            done += got;
        }
        bytes->truncate(qsizetype(done));
        ok = done > 0;
        if (!ok)
            *note = QStringLiteral("cannot be read");
    }
    ::close(fd);
    return ok;
}

} // namespace

RatingRead ratingFromText(const QString& text, bool present)
{
    if (!present)
        return RatingRead();
    bool number = false;
    // Blanks are trimmed first: " 3 " gives 3, while "2.5" and "abc" fail toInt and "6" fails the
    // range.
    const int value = text.trimmed().toInt(&number);
    if (number && value >= kRejected && value <= kFiveStars) {
        RatingRead read;
        read.found = true;
        read.rating = value;
        return read;
    }
    // Only the first 40 characters are quoted, keeping the note short for a long value.
    return noRating(QStringLiteral("rating \"%1\" is no rating from -1 to 5").arg(text.left(40)));
}

bool xmpRatingText(const QByteArray& xmp, QString* text, bool* present)
{
    *present = false;
    // The quick scan may decline (no value) and leave the packet to the full parser; when it
    // decides, a rating only counts if it also found RDF.
    if (const std::optional<xmpscan::Rating> quick = xmpscan::quickRating(xmp)) {
        if (quick->rdf && quick->present) {
            *text = quick->text;
            *present = true;
        }
        return quick->rdf;
    }
    return xmpRatingTextParsed(xmp, text, present);
}

bool xmpRatingTextParsed(const QByteArray& xmp, QString* text, bool* present)
{
    *present = false;
    bool rdf = false;
    // One reader per thread: setting one up costs as much as parsing a camera's packet.
    thread_local QXmlStreamReader reader;
    // Clearing drops the previous packet's data and error state from this thread's reused reader.
    reader.clear();
    reader.addData(xmp);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Any rdf:RDF element seen anywhere in the packet is enough to mark it as RDF.
        rdf = rdf || (reader.namespaceUri() == kRdfNamespace && reader.name() == u"RDF");
        if (*present)
            continue; // the rest is only checked to be well-formed
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(kXmpNamespace, QStringLiteral("Rating"))) {
            *text = attributes.value(kXmpNamespace, QStringLiteral("Rating")).toString();
            *present = true;
        } else if (reader.namespaceUri() == kXmpNamespace && reader.name() == u"Rating") {
            *text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            *present = true;
        }
    }
    // An XML error anywhere, or no rdf:RDF at all, discards a rating already found.
    if (reader.hasError() || !rdf) {
        *present = false;
        return false;
    }
    return true;
}

RatingRead readSidecarRating(const QString& path)
{
    QByteArray bytes;
    QString note;
    const QString named = QStringLiteral("sidecar \"%1\" ").arg(path);
    if (!readSmallFile(path, &bytes, &note))
        return noRating(named + note);
    QString text;
    bool present = false;
    if (!xmpRatingText(bytes, &text, &present))
        return noRating(named + QStringLiteral("is no XMP"));
    RatingRead read = ratingFromText(text, present);
    if (!read.note.isEmpty())
        read.note = named + read.note;
    return read;
}

SidecarReading readSidecars(const QString& named, const QString& adobe, const QString& stamp)
{
    SidecarReading result;
    result.stamp = stamp;
    QStringList notes;
    const std::pair<QString, RatingFrom> sources[] = {{named, RatingFrom::Sidecar},
                                                      {adobe, RatingFrom::AdobeSidecar}};
    // The named sidecar is asked first; the Adobe one is read only when the named one gave no
    // valid rating.
    for (const auto& [path, from] : sources) {
        if (path.isEmpty())
            continue;
        const RatingRead read = readSidecarRating(path);
        if (!read.note.isEmpty())
            notes.append(read.note);
        if (read.found) {
            result.read = read;
            result.from = from;
            break;
        }
    }
    // The kept read's note is replaced by the notes of every sidecar read, so a note from the
    // named sidecar survives when the Adobe one gives the rating.
    result.read.note = notes.join(QStringLiteral("; "));
    return result;
}

QString sidecarStamp(const QString& named, const QString& adobe)
{
    QString stamp;
    // Milliseconds scaled to nanoseconds, the unit the modification time is built in below.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    for (const QString& path : {named, adobe}) {
        if (path.isEmpty())
            continue;
        // Only the file name, after the last '/', goes into the stamp.
        stamp += path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        struct stat info;
        if (::stat(fsname::encode(path).constData(), &info) != 0) {
            stamp += QStringLiteral(" missing;");
            continue;
        }
        const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp += QStringLiteral(" %1 %2;").arg(qint64(info.st_size)).arg(modified);
        // With kSettledNs at 2 seconds, a sidecar modified 1.5 s before now gets this reading time
        // in its stamp, so no later stamp can equal it and the sidecar is read again.
        if (std::abs(now - modified) < kSettledNs)
            stamp += QStringLiteral(" read %1;").arg(now);
    }
    return stamp;
}

QString ratingLabel(int rating)
{
    // Any negative rating is shown as rejected.
    if (rating < 0)
        return QStringLiteral("Rejected");
    if (rating == 0)
        return QStringLiteral("Not rated");
    return QString::number(rating);
}

QString ratingFromName(RatingFrom from)
{
    switch (from) {
    case RatingFrom::Sidecar:
        return QStringLiteral("sidecar");
    case RatingFrom::AdobeSidecar:
        return QStringLiteral("adobe-sidecar");
    case RatingFrom::Xmp:
        return QStringLiteral("xmp");
    case RatingFrom::Exif:
        return QStringLiteral("exif");
    case RatingFrom::Catalog:
        return QStringLiteral("catalog");
    case RatingFrom::None:
        break;
    }
    // None, and any value outside the cases above, has no name.
    return QString();
}
