// SPDX-License-Identifier: GPL-3.0-or-later
// Compares, file by file, what the analysis reads from a folder of real pictures
// (readFile: the guards, in-memory reading, the box walker) with what Exiv2 alone reads
// from each whole file, judged by the same rules:
//   lenstally-real-file-check FOLDER ALLOWED_LIST [--timeout SECONDS]
// Prints one line per difference and a closing count; exits 0 when every difference is
// on the allowed list (lines "NAME REASON"; # starts a comment), 1 otherwise, 2 on a
// wrong command line or a folder with nothing Exiv2 reads. Each read runs in a child process with a
// time limit, so that no file can hang the check.

#include "core/base/fsname.h"
#include "core/read/exifaccess.h"
#include "core/read/fastreader.h"
#include "core/read/picturereading.h"
#include "core/session/analysisresult.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One reading as a child process hands it back to the parent through the pipe.
struct Reading
{
    PictureReading picture;
    QString metadata;  // every Exif and XMP datum, as exif::metadataText gives them
    bool fast = false; // the fast reader took the file
};

// With whole set, both the values and the metadata come from Exiv2's whole-file reading; otherwise
// from readFile and openFile. The fast reader is tried only in our reading, to record whether it
// takes the file; what it puts in taken is not used. Metadata stays empty when no image opens.
Reading readPath(const QString& path, bool whole)
{
    Reading reading;
    reading.picture = whole ? readFileWhole(path) : readFile(path);
    PictureReading taken;
    reading.fast =
        !whole && fastread::enabled() && fastread::readFile(fsname::encode(path), &taken);
    exif::ImagePtr image = whole ? exif::openWholeFile(path) : exif::openFile(path);
    if (image)
        reading.metadata = exif::metadataText(*image);
    return reading;
}

// The source goes out as a quint8 and comes back through a cast; the order here must match the
// reading operator below.
QDataStream& operator<<(QDataStream& out, const LensRange& r)
{
    return out << r.from << r.to << r.apertureAtShort << r.apertureAtLong << quint8(r.source);
}

QDataStream& operator>>(QDataStream& in, LensRange& r)
{
    quint8 source = 0;
    in >> r.from >> r.to >> r.apertureAtShort >> r.apertureAtLong >> source;
    r.source = LensRangeSource(source);
    return in;
}

// QDataStream writes no field names, so this order must match deserialise exactly: a field added
// to one and not the other shifts every value after it.
QByteArray serialise(const Reading& reading)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const PictureReading& r = reading.picture;
    const PictureValues& v = r.values;
    out << reading.metadata << reading.fast << int(r.outcome) << r.makeRead << r.modelRead
        << r.makeTag << r.modelTag << v.make << v.model << v.focalLength << v.focalLength35mm
        << v.focalPlane35mm << v.aperture << v.iso << v.exposureTime << v.lens << v.dateText;
    const MakerNoteValues& m = v.makerNotes;
    out << m.focalLength << m.aperture << m.iso << m.exposureTime << m.focalLength35mm
        << m.focalPlane35mm << m.lensRange << v.lensRange << v.maxAperture;
    return bytes;
}

Reading deserialise(const QByteArray& bytes)
{
    Reading reading;
    PictureReading& r = reading.picture;
    PictureValues& v = r.values;
    QDataStream in(bytes);
    int outcome = 0;
    in >> reading.metadata >> reading.fast >> outcome >> r.makeRead >> r.modelRead >> r.makeTag >>
        r.modelTag >> v.make >> v.model >> v.focalLength >> v.focalLength35mm >> v.focalPlane35mm >>
        v.aperture >> v.iso >> v.exposureTime >> v.lens >> v.dateText;
    MakerNoteValues& m = v.makerNotes;
    in >> m.focalLength >> m.aperture >> m.iso >> m.exposureTime >> m.focalLength35mm >>
        m.focalPlane35mm >> m.lensRange >> v.lensRange >> v.maxAperture;
    // The outcome travels as an int and is cast back once everything else is read.
    r.outcome = PictureOutcome(outcome);
    return reading;
}

enum class Status
{
    Read,
    TimedOut,
    Crashed,
};

// Crashed is the default, so a failed pipe or fork (the empty returns below) and any child that
// does not exit with 0 count as crashes.
struct ChildReading
{
    Status status = Status::Crashed;
    Reading reading;
};

// Reads the file in a child process (ours, or Exiv2's whole reading), waiting at most
// timeoutMs; a child that runs over is killed.
ChildReading readInChild(const QString& path, bool whole, int timeoutMs)
{
    // Flushes stdio first, so that nothing buffered in the parent is copied into the child at the
    // fork.
    std::fflush(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    // The child reads, serialises and writes every byte, retrying short writes and EINTR. _exit
    // skips the exit handlers of the forked copy; exit status 1 on a failed write comes back to
    // the parent as a crash.
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray bytes = serialise(readPath(path, whole));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(1);
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the write end closed in the parent, read returns 0 once the child has written
    // everything and exited, which ends the loop below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray bytes;
    bool timedOut = false;
    // The time left is worked out again on each pass, so the whole wait stays within timeoutMs
    // however many reads it takes. Poll returning 0 means the deadline came; a poll or read error
    // other than EINTR ends the loop without counting as a timeout, and the exit status then
    // decides.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fds[0]);
    // Only a child that ran over is killed; waitpid below then reaps it either way, retrying on
    // EINTR.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, such as a segmentation fault, is not WIFEXITED and so stays
    // Crashed, as does one that exited with 1.
    ChildReading result;
    if (timedOut)
        result.status = Status::TimedOut;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result = {Status::Read, deserialise(bytes)};
    return result;
}

// The compared fields of a reading, as text, by name.
QList<QPair<QString, QString>> fields(const PictureReading& r)
{
    // Nine significant digits tell any two floats apart, so even the smallest difference shows:
    // 2.8f prints as 2.79999995.
    const auto number = [](float value) { return QString::number(double(value), 'g', 9); };
    // A tag read as empty prints as "", set apart from a tag that could not be read.
    const auto tag = [](bool read, const QString& text) {
        return read ? QLatin1Char('"') + text + QLatin1Char('"') : QStringLiteral("(unreadable)");
    };
    const auto range = [&number](const LensRange& l) {
        return l.known() ? QStringLiteral("%1-%2 f/%3-%4 (%5)")
                               .arg(number(l.from), number(l.to), number(l.apertureAtShort),
                                    number(l.apertureAtLong))
                               .arg(int(l.source))
                         : QStringLiteral("unknown");
    };
    const PictureValues& v = r.values;
    // differences pairs the two lists by index, so both readings must go through this one function
    // and its order.
    return {
        {QStringLiteral("outcome"), outcomeText(r.outcome)},
        {QStringLiteral("Make"), tag(r.makeRead, r.makeTag)},
        {QStringLiteral("Model"), tag(r.modelRead, r.modelTag)},
        {QStringLiteral("FocalLength"), number(v.focalLength)},
        {QStringLiteral("FocalLengthIn35mmFilm"), number(v.focalLength35mm)},
        {QStringLiteral("focal-plane 35 mm"), number(v.focalPlane35mm)},
        {QStringLiteral("FNumber"), number(v.aperture)},
        {QStringLiteral("ISO"), number(v.iso)},
        {QStringLiteral("ExposureTime"), number(v.exposureTime)},
        {QStringLiteral("lens"), QLatin1Char('"') + v.lens + QLatin1Char('"')},
        {QStringLiteral("date"), QLatin1Char('"') + v.dateText + QLatin1Char('"')},
        {QStringLiteral("lens range"), range(v.lensRange)},
        {QStringLiteral("MaxApertureValue"), number(v.maxAperture)},
        // What --maker-notes counts.
        {QStringLiteral("maker-note focal length"), number(v.makerNotes.focalLength)},
        {QStringLiteral("maker-note f-number"), number(v.makerNotes.aperture)},
        {QStringLiteral("maker-note ISO"), number(v.makerNotes.iso)},
        {QStringLiteral("maker-note exposure time"), number(v.makerNotes.exposureTime)},
        {QStringLiteral("maker-note 35 mm"), number(v.makerNotes.focalLength35mm)},
        {QStringLiteral("maker-note focal-plane 35 mm"), number(v.makerNotes.focalPlane35mm)},
        {QStringLiteral("maker-note lens range"), range(v.makerNotes.lensRange)},
    };
}

// "NAME: FIELD: ours X, Exiv2 Y" for every field that differs.
QStringList differences(const QString& name, const ChildReading& ours, const ChildReading& whole)
{
    // When our child did not finish, one line says so and nothing else is compared.
    if (ours.status != Status::Read)
        return {name + (ours.status == Status::TimedOut ? QStringLiteral(": our reading timed out")
                                                        : QStringLiteral(": our reading crashed"))};
    QStringList lines;
    const auto a = fields(ours.reading.picture);
    const auto b = fields(whole.reading.picture);
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].second != b[i].second)
            lines << QStringLiteral("%1: %2: ours %3, Exiv2 %4")
                         .arg(name, a[i].first, a[i].second, b[i].second);
    }
    // Beyond what the rules take: all the metadata, so that a walker fault shows even
    // where the tables would not.
    const QStringList mine = ours.reading.metadata.split(QLatin1Char('\n'));
    const QStringList theirs = whole.reading.metadata.split(QLatin1Char('\n'));
    if (mine != theirs) {
        qsizetype i = 0;
        while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i])
            ++i;
        lines << QStringLiteral("%1: metadata: %2 lines, Exiv2 %3; from line %4 ours \"%5\", "
                                "Exiv2 \"%6\"")
                     .arg(name)
                     .arg(mine.size())
                     .arg(theirs.size())
                     .arg(i + 1)
                     .arg(mine.value(i).left(80), theirs.value(i).left(80));
    }
    return lines;
}

// Writes UTF-8 to standard output, one line per call.
void print(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The option may stand anywhere; both words are removed. A "--timeout" with nothing after it
    // stays in args and makes the count wrong, and a non-numeric value reads as 0; both give the
    // usage message.
    int timeoutSeconds = 20;
    const int option = int(args.indexOf(QStringLiteral("--timeout")));
    if (option >= 0 && option + 1 < args.size()) {
        timeoutSeconds = args[option + 1].toInt();
        args.remove(option, 2);
    }
    if (args.size() != 2 || timeoutSeconds <= 0) {
        std::fprintf(stderr, "usage: %s FOLDER ALLOWED_LIST [--timeout SECONDS]\n", argv[0]);
        return 2;
    }
    // An absolute folder, so relativeFilePath gives names that can be matched against the allowed
    // list.
    const QDir folder{QDir(args[0]).absolutePath()};

    QFile list(args[1]);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 2;
    }
    QMap<QString, QString> allowed; // name, reason
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The name runs to the first whitespace and the rest is the reason; a name alone gets an
        // empty reason, and a name listed twice keeps the later reason.
        const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        allowed.insert(line.left(space), space < 0 ? QString() : line.mid(space).trimmed());
    }

    QStringList names;
    // Hidden files and subfolders are included; the sorted names keep the output in a stable
    // order.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << folder.relativeFilePath(it.next());
    names.sort();
    if (names.isEmpty()) {
        std::fprintf(stderr, "no files in %s\n", qPrintable(folder.path()));
        return 2;
    }

    exif::prepareForThreads(); // once, before the children are forked
    int passed = 0;
    int failed = 0;
    int allowedCount = 0;
    int readByExiv2 = 0;
    int takenFast = 0;
    const int timeoutMs = timeoutSeconds * 1000;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        // Each file is read twice, each in its own child with the full limit, so one file can take
        // up to twice the timeout.
        const ChildReading whole = readInChild(path, true, timeoutMs);
        const ChildReading ours = readInChild(path, false, timeoutMs);
        // What Exiv2 cannot finish reading is a picture it does not read.
        if (whole.status != Status::Read)
            print(name + (whole.status == Status::TimedOut
                              ? QStringLiteral(": note: Exiv2 ran over %1 s; taken as unreadable")
                                    .arg(timeoutSeconds)
                              : QStringLiteral(": note: Exiv2 crashed; taken as unreadable")));
        // Counted by the outcome of the whole reading, whether or not that child finished.
        if (whole.reading.picture.outcome != PictureOutcome::Unreadable)
            ++readByExiv2;
        if (ours.status == Status::Read && ours.reading.fast)
            ++takenFast;
        // The allowed list is checked only after comparing: a listed file that reads the same
        // still passes, with a note.
        const QStringList lines = differences(name, ours, whole);
        if (lines.isEmpty()) {
            ++passed;
            if (allowed.contains(name))
                print(name + QStringLiteral(": note: on the allowed list, but reads the same"));
        } else if (allowed.contains(name)) {
            ++allowedCount;
            print(name + QStringLiteral(": allowed: ") + allowed.value(name));
        } else {
            ++failed;
            for (const QString& line : lines)
                print(line);
        }
    }
    // arg fills the lowest free placeholder first, so the six calls fill %1 to %6 in order and
    // takenFast, the last, goes to %6, printed in the middle.
    print(QStringLiteral("%1 files (%2 read by Exiv2, %6 by the fast reader): %3 passed, %4 "
                         "failed, %5 allowed")
              .arg(names.size())
              .arg(readByExiv2)
              .arg(passed)
              .arg(failed)
              .arg(allowedCount)
              .arg(takenFast));
    // This exit code comes before any failures: with nothing read by Exiv2, the run compared
    // nothing.
    if (readByExiv2 == 0) {
        std::fprintf(stderr, "Exiv2 read none of the files: nothing was compared\n");
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
