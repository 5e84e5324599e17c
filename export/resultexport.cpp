// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/resultexport.h"

#include "export/csvexporter.h"
#include "export/htmlexporter.h"
#include "export/jsonexporter.h"
#include "export/pageexporter.h"
#include "export/tabexporter.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

// The endings are checked case-insensitively. ".htm" cannot match "x.html", so the two HTML kinds
// stay apart: "A.HTML" gives Page, "a.htm" gives Html, and "a" or "a.txt" gives Tab.
ExportFormat exportFormatFor(const QString& fileName)
{
    const auto endsWith = [&fileName](const char* ending) {
        return fileName.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
    };
    if (endsWith(".htm"))
        return ExportFormat::Html;
    if (endsWith(".html"))
        return ExportFormat::Page;
    if (endsWith(".csv"))
        return ExportFormat::Csv;
    if (endsWith(".json"))
        return ExportFormat::Json;
    return ExportFormat::Tab;
}

std::unique_ptr<Exporter> makeExporter(ExportFormat format, const QString& fileName)
{
    // Tab leaves the switch on purpose. Both it and any value outside the enum get the
    // tab-separated exporter below.
    switch (format) {
    case ExportFormat::Tab:
        break;
    case ExportFormat::Html:
        return std::make_unique<HTMLExporter>(fileName);
    case ExportFormat::Page:
        return std::make_unique<PageExporter>(fileName);
    case ExportFormat::Csv:
        return std::make_unique<CSVExporter>(fileName);
    case ExportFormat::Json:
        return std::make_unique<JSONExporter>(fileName);
    }
    return std::make_unique<TABExporter>(fileName);
}

std::unique_ptr<Exporter> exporterFor(const QString& fileName)
{
    return makeExporter(exportFormatFor(fileName), fileName);
}

// The suffix is whatever follows the last dot of the file name. "report" with "HTML File (*.htm)"
// becomes "report.htm", while "report.txt" is returned as it is. A filter such as "*.*" has no
// word after the dot, so the name stays unchanged.
QString withFilterSuffix(const QString& fileName, const QString& filter)
{
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // Built once and reused for every call.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? fileName + QLatin1Char('.') + match.captured(1) : fileName;
}

QList<ExportSection> allSections(const ConstTableSet& tables)
{
    QList<ExportSection> sections;
    // One section per StatKind in enum order. The titles come from tableKind's Latin-1 texts, and
    // the table pointer is passed through even when null.
    for (int kind = 0; kind < StatKindCount; ++kind) {
        const TableKind& k = tableKind(StatKind(kind));
        sections.append(ExportSection{QString::fromLatin1(k.exportTitle),
                                      QString::fromLatin1(k.valueHeading), tables[size_t(kind)],
                                      StatKind(kind)});
    }
    return sections;
}

QList<ExportSection> resultSections(const ConstTableSet& tables)
{
    QList<ExportSection> sections;
    for (const ExportSection& section : allSections(tables)) {
        // Keeps only the kinds whose tableKind entry is marked classic, in the same order.
        if (tableKind(*section.kind).classic)
            sections.append(section);
    }
    return sections;
}

QList<ExportSection> exportSections(ExportFormat format, const ConstTableSet& tables)
{
    // Only the two classic formats are limited to the classic tables; Page, Csv and Json get every
    // table.
    if (format == ExportFormat::Tab || format == ExportFormat::Html)
        return resultSections(tables);
    return allSections(tables);
}

QList<ExportSection> resultSections(const TableSet& tables)
{
    // The writable-table overloads convert with readOnly and share the logic above.
    return resultSections(readOnly(tables));
}

QList<ExportSection> allSections(const TableSet& tables)
{
    return allSections(readOnly(tables));
}

QList<ExportSection> exportSections(ExportFormat format, const TableSet& tables)
{
    return exportSections(format, readOnly(tables));
}

void exportView(Exporter& exporter, ExportFormat format, std::shared_ptr<const ResultView> view)
{
    // The view is moved last, because the two lines before read from it; moving it first would
    // leave the pointer empty.
    exporter.sections = exportSections(format, view->tables(RowOrder::Share));
    exporter.context = view->exportContext();
    exporter.view = std::move(view);
}
