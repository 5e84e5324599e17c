// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/csvexporter.h"

#include "core/count/numberformat.h"
#include "core/count/stattable.h"
#include "core/session/analysisresult.h"

#include <QIODevice>

QString CSVExporter::field(const QString& text)
{
    QString out = text;
    // A leading formula sign gets an apostrophe: "-5" becomes "'-5". This happens before quoting,
    // so "+1, 2" ends as "'+1, 2" within quotes.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!out.isEmpty() && formulaStarts.contains(out.front()))
        out.prepend(QLatin1Char('\''));
    // Quoting doubles inner quotes: a"b becomes "a""b".
    if (out.contains(QLatin1Char(',')) || out.contains(QLatin1Char('"')) ||
        out.contains(QLatin1Char('\r')) || out.contains(QLatin1Char('\n'))) {
        out.replace(QLatin1Char('"'), QLatin1String("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

QString CSVExporter::number(std::optional<StatKind> kind, const StatRow& row)
{
    // Without a kind the Number column stays empty.
    return kind ? csvNumber(*kind, row) : QString();
}

CSVExporter::CSVExporter(const QString& fileName) : fileName(fileName) {}

bool CSVExporter::write()
{
    return saveAs(fileName);
}

bool CSVExporter::writeTo(QIODevice* device)
{
    QString text = QStringLiteral("Table,Value,Number,Pictures,Percent\r\n");
    for (const ExportSection& section : sections) {
        // A section without a table gives zero rows and writes no line.
        const unsigned rows = section.table ? section.table->rowCount() : 0;
        const QString title = field(section.title);
        for (unsigned i = 0; i < rows; ++i) {
            const StatRow* row = section.table->row(i);
            // Labels are shown as their kind displays them, and raw where there is no kind.
            const QString label =
                section.kind ? displayLabel(*section.kind, row->label) : row->label;
            text += title + QLatin1Char(',') + field(label) + QLatin1Char(',') +
                    number(section.kind, *row) + QLatin1Char(',') + QString::number(row->count) +
                    QLatin1Char(',') + percentText(row->percent) + QLatin1String("\r\n");
        }
    }
    // The whole text is encoded at once, and a short write counts as a failure.
    const QByteArray bytes = text.toUtf8();
    return device->write(bytes) == bytes.size();
}
