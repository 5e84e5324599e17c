// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/tabexporter.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"

#include <QTextStream>

// Each tab, CR or LF becomes one space, so the length is kept: "a\r\nb" becomes "a  b".
QString TABExporter::field(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return out;
}

TABExporter::TABExporter(const QString& fileName) : fileName(fileName) {}

bool TABExporter::write()
{
    return saveAs(fileName);
}

bool TABExporter::writeTo(QIODevice* device)
{
    QTextStream out(device);
    out << "Lenstally\r\n";
    // Narrowed tables say so; without a selection the file is as it always was.
    if (!context.where.isEmpty())
        out << "Selection\t" << field(context.where.describe()) << "\r\n";
    // A section with a null table still writes its heading line, followed by no rows.
    for (const ExportSection& section : sections) {
        out << field(section.valueHeading) << "\tPictures\t%\r\n";
        const unsigned rows = section.table ? section.table->rowCount() : 0;
        for (unsigned i = 0; i < rows; ++i) {
            const StatRow* row = section.table->row(i);
            out << field(row->label) << '\t' << QString::number(row->count) << '\t'
                << percentText(row->percent) << "\r\n";
        }
    }
    // Flushing first means errors from writing the buffered text show up in the status checked
    // next.
    out.flush();
    return out.status() == QTextStream::Ok;
}
