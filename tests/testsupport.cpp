// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "core/session/entryreader.h"
#include "testdata/testpictures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>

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
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool writeXmpNamespacePictures(const QString& folder, QStringList* files)
{
    using namespace testpictures;
    const QByteArray jpeg = pictureBytes(Format::Jpeg, typicalTags());
    const QByteArray head = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    const QByteArray tail = "</rdf:RDF></x:xmpmeta>";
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

BackgroundRead::BackgroundRead(EntryReader& reader)
    : thread([this, &reader] {
          completed = reader.read([this] { return stopping.load(); });
          ended.store(true);
      })
{
}

BackgroundRead::~BackgroundRead()
{
    stop();
    thread.join();
}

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

namespace {

// Writes a JPEG per picture into folder, each the typical tags of its camera with the
// given tags in place; false when a write fails.
bool writeTaggedPictures(const QString& folder, const QList<QStringList>& pictures,
                         const QStringList& keys)
{
    if (!QDir().mkpath(folder))
        return false;
    int n = 0;
    for (const QStringList& p : pictures) {
        QList<testpictures::Tag> tags = testpictures::typicalTags(p.value(0), p.value(1));
        for (int k = 0; k < keys.size(); ++k) {
            tags = testpictures::withTag(tags, keys[k],
                                         testpictures::Tag::textTag(keys[k], p.value(k + 2)));
        }
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(++n));
        if (!testpictures::writePicture(path, testpictures::Format::Jpeg, tags))
            return false;
    }
    return true;
}

} // namespace

bool writeInsightPictures(const QString& folder)
{
    const QString c = QStringLiteral("Canon"), m = QStringLiteral("Canon EOS 7D");
    const QString zoom = QStringLiteral("24/1 105/1 4/1 4/1"),
                  prime = QStringLiteral("35/1 35/1 18/10 18/10");
    return writeTaggedPictures(folder,
                               {{c, m, "24/1", "24", "4/1", "Zoom 24-105", zoom},
                                {c, m, "50/1", "50", "4/1", "Zoom 24-105", zoom},
                                {c, m, "50/1", "50", "56/10", "Zoom 24-105", zoom},
                                {c, m, "105/1", "105", "8/1", "Zoom 24-105", zoom},
                                {c, m, "35/1", "52", "18/10", "Prime 35", prime},
                                {c, m, "35/1", "52", "28/10", "Prime 35", prime}},
                               {"Exif.Photo.FocalLength", "Exif.Photo.FocalLengthIn35mmFilm",
                                "Exif.Photo.FNumber", "Exif.Photo.LensModel",
                                "Exif.Photo.LensSpecification"});
}

bool writePlannerPictures(const QString& folder)
{
    const QString c = QStringLiteral("Canon"), ff = QStringLiteral("Canon EOS 5D"),
                  aps = QStringLiteral("Canon EOS 7D"),
                  tele = QStringLiteral("EF70-200mm f/4L USM"),
                  kit = QStringLiteral("EF-S18-55mm f/3.5-5.6"),
                  fast = QStringLiteral("EF85mm f/1.4");
    return writeTaggedPictures(
        folder,
        {{c, aps, "70/1", "112", "4/1", "6400", "1/500", tele},
         {c, ff, "200/1", "200", "4/1", "100", "1/100", tele},
         {c, ff, "135/1", "135", "8/1", "100", "1/500", tele},
         {c, aps, "18/1", "29", "35/10", "400", "1/10", kit},
         {c, aps, "55/1", "88", "56/10", "100", "1/500", kit},
         {c, ff, "85/1", "85", "14/10", "100", "1/500", fast},
         {c, ff, "85/1", "85", "2/1", "6400", "1/500", fast},
         {"Apple", "iPhone 12", "42/10", "26", "16/10", "3200", "1/30", "iPhone back 4.2mm f/1.6"}},
        {"Exif.Photo.FocalLength", "Exif.Photo.FocalLengthIn35mmFilm", "Exif.Photo.FNumber",
         "Exif.Photo.ISOSpeedRatings", "Exif.Photo.ExposureTime", "Exif.Photo.LensModel"});
}
