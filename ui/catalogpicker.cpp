// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogpicker.h"

#include "core/catalog/catalog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

// Both buttons are built in the initialiser list with this as parent, so the picker owns and
// deletes them.
CatalogPicker::CatalogPicker(QWidget* parent)
    : QWidget(parent), btnOpen(new QToolButton(this)), btnClear(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    btnOpen->setObjectName(QStringLiteral("btnOpenCatalog"));
    btnOpen->setText(tr("Open &Catalog…"));
    btnOpen->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnOpen->setWhatsThis(tr("Counts the pictures of a Lightroom Classic, darktable or digiKam "
                             "catalog beside the folders (the folder may then stay empty); "
                             "the catalog is only read"));
    btnClear->setObjectName(QStringLiteral("btnClearCatalogs"));
    btnClear->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnClear->setWhatsThis(tr("Reads no catalog any more; its tool tip names those chosen"));
    layout->addWidget(btnOpen);
    layout->addWidget(btnClear);
    // A cancelled dialog returns an empty name and nothing is added.
    connect(btnOpen, &QToolButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, tr("Open Catalog"), QString(),
                                         tr("Catalogs (*.lrcat *.db *.sqlite);;All files (*)"));
        if (!file.isEmpty())
            addCatalog(file);
    });
    connect(btnClear, &QToolButton::clicked, this, [this] {
        // Clearing ends in showChosen, which hides the clear button again.
        files.clear();
        showChosen();
    });
    // The list is empty at start, so this call hides the clear button.
    showChosen();
}

// A refused file shows a warning and changes nothing; an accepted one is stored as an absolute
// path, so choosing the same file again, even by a relative name, adds no duplicate but still
// returns true.
bool CatalogPicker::addCatalog(const QString& file)
{
    CatalogKind kind;
    QString why;
    if (!checkCatalog(file, &kind, &why)) {
        QMessageBox::warning(this, window()->windowTitle(), catalogRefusalLine(file, why));
        return false;
    }
    const QString absolute = QFileInfo(file).absoluteFilePath();
    if (!files.contains(absolute))
        files.append(absolute);
    showChosen();
    return true;
}

bool CatalogPicker::takeDrop(const QMimeData* data)
{
    // Null data gives an empty list and so false.
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return false;
    const QString file = urls.first().toLocalFile();
    CatalogKind kind;
    QString why;
    // A picture or anything else is no catalog: the folder field takes its folder.
    if (!QFileInfo(file).isFile() || !checkCatalog(file, &kind, &why))
        return false;
    return addCatalog(file);
}

void CatalogPicker::showChosen()
{
    // %n chooses the plural form from the number of files.
    btnClear->setText(tr("%n catalog(s) ✕", "", int(files.size())));
    // Hidden while none is chosen, so that the window still fits a small screen.
    btnClear->setVisible(!files.isEmpty());
    btnClear->setToolTip(files.join(QLatin1Char('\n')));
}
