// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "core/session/entryreader.h"
#include "testdata/testpictures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>

// On a timeout after 120000 ms or a crash, the run keeps status -1 and empty out and err, since
// nothing is read from the process.
ProcessRun runReport(const QStringList& arguments, const QString& stdoutFile)
{
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    // Another build's report, to compare the outputs of two versions.
    const QString other = qEnvironmentVariable("LENSTALLY_REPORT_UNDER_TEST");
    process.start(other.isEmpty() ? QStringLiteral(LENSTALLY_REPORT_PATH) : other, arguments);
    ProcessRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    // When stdoutFile was given, the output went to that file, so out is empty here.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Builds one JPEG from typicalTags, then writes 400 copies of it, each carrying its own XMP packet
// of head, body and tail. The kind of body is chosen by i % 5; for example, i = 7 gives case 2 and
// the file x007.jpg. Returns false when a write fails, and files then holds only the paths written
// before that failure.
bool writeXmpNamespacePictures(const QString& folder, QStringList* files)
{
    using namespace testpictures;
    const QByteArray jpeg = pictureBytes(Format::Jpeg, typicalTags());
    const QByteArray head = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    const QByteArray tail = "</rdf:RDF></x:xmpmeta>";
    // If the picture bytes could not be built, the loop never runs and the function returns false.
    for (int i = 0; i < 400 && !jpeg.isEmpty(); ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray ns = "http://example.org/ns" + n + "/";
        QByteArray body;
        switch (i % 5) {
        case 0: // a namespace of its own
            body = "<rdf:Description rdf:about='' xmlns:c" + n + "='" + ns + "' c" + n + ":v='1'/>";
            break;
        case 1: // a prefix that other files bind to other namespaces
            body = "<rdf:Description rdf:about='' xmlns:s='" + ns + "' s:v='1'/>";
            break;
        case 2: // well-formed, but no RDF the toolkit accepts
            body = "<rdf:Description rdf:about='' xmlns:c" + n + "='" + ns +
                   "'><rdf:li>1</rdf:li><c" + n + ":v rdf:parseType='Bogus'>x</c" + n +
                   ":v></rdf:Description>";
            break;
        case 3: // not XML at all
            body = "<rdf:Description rdf:about=''><bad></rdf:RDF>";
            break;
        // A Dublin Core title that differs per file, for example t4 for i = 4.
        case 4:
            body = "<rdf:Description rdf:about='' "
                   "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>t" +
                   n + "</dc:title></rdf:Description>";
            break;
        }
        const QString path =
            QDir(folder).filePath(QStringLiteral("x%1.jpg").arg(i, 3, 10, QChar('0')));
        if (!writeBytes(path, withXmp(jpeg, head + body + tail)))
            return false;
        files->append(path);
    }
    return !jpeg.isEmpty();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The "<missing>" marker keeps an unreadable file apart from an empty one when outputs are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The thread starts inside the member initialiser, so it relies on stopping, ended and completed
// being declared before thread and so already built when the lambda runs. completed is a plain
// bool written before ended is stored, so it may only be read once ended reads true.
BackgroundRead::BackgroundRead(EntryReader& reader)
    : thread([this, &reader] {
          completed = reader.read([this] { return stopping.load(); });
          ended.store(true);
      })
{
}

BackgroundRead::~BackgroundRead()
{
    // Stopping before the join lets a read that polls the callback end early, instead of making
    // the destructor wait for a full run.
    stop();
    thread.join();
}

// Polls ended every 5 ms until the deadline. With ms = 0 it returns true only if the read had
// already ended.
bool BackgroundRead::wait(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended.load()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Makes folder first, then writes p1.jpg to p6.jpg, one file per row. Each file starts from
// typicalTags and has the row's five Exif values set through withTag under their keys.
bool writeInsightPictures(const QString& folder)
{
    using testpictures::Tag;
    const struct
    {
        const char* focal;
        const char* focal35;
        const char* fNumber;
        const char* lens;
        const char* specification;
    } pictures[] = {
        {"24/1", "24", "4/1", "Zoom 24-105", "24/1 105/1 4/1 4/1"},
        {"50/1", "50", "4/1", "Zoom 24-105", "24/1 105/1 4/1 4/1"},
        {"50/1", "50", "56/10", "Zoom 24-105", "24/1 105/1 4/1 4/1"},
        {"105/1", "105", "8/1", "Zoom 24-105", "24/1 105/1 4/1 4/1"},
        {"35/1", "52", "18/10", "Prime 35", "35/1 35/1 18/10 18/10"},
        {"35/1", "52", "28/10", "Prime 35", "35/1 35/1 18/10 18/10"},
    };
    if (!QDir().mkpath(folder))
        return false;
    int n = 0;
    for (const auto& p : pictures) {
        QList<Tag> tags = testpictures::typicalTags();
        for (const auto& [key, text] :
             {std::pair{"Exif.Photo.FocalLength", p.focal},
              std::pair{"Exif.Photo.FocalLengthIn35mmFilm", p.focal35},
              std::pair{"Exif.Photo.FNumber", p.fNumber}, std::pair{"Exif.Photo.LensModel", p.lens},
              std::pair{"Exif.Photo.LensSpecification", p.specification}}) {
            tags = testpictures::withTag(tags, QLatin1String(key),
                                         Tag::textTag(QLatin1String(key), QLatin1String(text)));
        }
        // The pre-increment numbers the files from 1, so the first row becomes p1.jpg.
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(++n));
        if (!testpictures::writePicture(path, testpictures::Format::Jpeg, tags))
            return false;
    }
    return true;
}
