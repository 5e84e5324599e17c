// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exportsaver.h"

#include "export/exporter.h"
#include "export/resultexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

QString ExportSaver::save(QWidget* window, const MakeExporter& make, const FillExporter& fill)
{
    // The folder of the last export, else the pictures folder, else home; never the folder
    // the program happened to start in.
    QString folder = lastFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString filter = lastFilter;
    QString fileName = QFileDialog::getSaveFileName(
        window, QCoreApplication::translate("ExportSaver", "Save Stats"), folder,
        QCoreApplication::translate("ExportSaver",
                                    "Report Page (*.html);;CSV File (*.csv);;JSON File (*.json);;"
                                    "TAB Separated (*.txt);;HTML File (*.htm)"),
        &filter);
    if (fileName.size() <= 2)
        return QString();
    // A name typed without a suffix takes the one of the file type chosen in the dialog.
    fileName = withFilterSuffix(fileName, filter);
    std::unique_ptr<Exporter> exporter = make(fileName);
    fill(*exporter, fileName);
    if (exporter->write()) {
        lastFolder = QFileInfo(fileName).absolutePath();
        lastFilter = filter;
        return fileName;
    }
    // Opened but not written through (disk full, say) reads "Could not write", not "open".
    QMessageBox::information(window, window->windowTitle(),
                             exportErrorMessage(exporter->error(), fileName), QMessageBox::Ok);
    return QString();
}
