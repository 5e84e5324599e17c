// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_EXPORTSAVER_H
#define LENSTALLY_EXPORTSAVER_H

#include <QString>

#include <functional>
#include <memory>

class Exporter;
class QWidget;

// The window's export: asks for a file in the Save dialog (opening where the last export
// went, offering its file type first) and writes it through an exporter made for the name.
class ExportSaver
{
public:
    using MakeExporter = std::function<std::unique_ptr<Exporter>(const QString& fileName)>;
    // Fills an exporter's sections and context for a file name.
    using FillExporter = std::function<void(Exporter& exporter, const QString& fileName)>;

    // The file written; "" when the dialog was cancelled or the writing failed (said in a
    // box on window).
    QString save(QWidget* window, const MakeExporter& make, const FillExporter& fill);

    QString lastFolder; // where the Save dialog opens next
    QString lastFilter; // the file type the Save dialog offers first
};

#endif
