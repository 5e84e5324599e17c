// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/filelistexporter.h"

#include "core/base/fsname.h"
#include "core/session/analysisresult.h"
#include "export/csvexporter.h"

#include <QIODevice>

#include <algorithm>

FileListExporter::FileListExporter(const QString& fileName, const PathList& paths,
                                   const FileRecords& records)
    : fileName(fileName), paths(paths), records(records)
{
}

bool FileListExporter::write()
{
    return saveAs(fileName);
}

bool FileListExporter::writeTo(QIODevice* device)
{
    // The header has 15 columns, plus "selected" when selectedFiles is set. Each line below writes
    // the same number of fields.
    QByteArray bytes("path,outcome,make,model,lens,focal_length,focal_length_35mm,"
                     "focal_length_35mm_from,f_number,iso,exposure_time,taken,messages,"
                     "rating,rating_from");
    bytes += selectedFiles ? ",selected\r\n" : "\r\n";
    // Only indices present in both paths and records are written, and indices without a record are
    // skipped.
    const int count = std::min(int(paths.size()), records.size());
    for (int i = 0; i < count; ++i) {
        if (!records.recorded(i))
            continue;
        const FileLabels l = records.labels(i);
        // The path as the file system's bytes, so that it finds its file again, whatever
        // its name's encoding; a name in UTF-8 (nearly all) is the same either way.
        bytes += fsname::encode(CSVExporter::field(paths[i]));
        QString line;
        // Each text field is put through CSVExporter::field() for quoting and formula protection,
        // after its comma.
        for (const QString& text :
             {outcomeText(l.outcome), l.make, l.model, l.lens, l.focalLength, l.focalLength35mm,
              focal35FromText(l.focal35From), l.aperture, l.iso, l.exposureTime, l.taken}) {
            line += QLatin1Char(',');
            line += CSVExporter::field(text);
        }
        line += QLatin1Char(',') + QString::number(l.messages);
        line += QLatin1Char(',') + l.rating + QLatin1Char(',') + l.ratingFrom;
        if (selectedFiles) {
            line += QLatin1Char(',');
            // The selected cell is 1 or 0 only for counted pictures that selectedFiles covers. For
            // the rest it is left empty, which keeps the column count.
            if (l.outcome == PictureOutcome::Counted && size_t(i) < selectedFiles->size())
                line += QLatin1Char((*selectedFiles)[size_t(i)] ? '1' : '0');
        }
        line += QLatin1String("\r\n");
        bytes += line.toUtf8();
        // Written as it goes: 100,000 files make some 10 MB of text.
        if (bytes.size() >= (1 << 16)) {
            if (device->write(bytes) != bytes.size())
                return false;
            bytes.clear();
        }
    }
    return device->write(bytes) == bytes.size();
}
