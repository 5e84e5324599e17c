// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_CATALOGPICKER_H
#define LENSTALLY_CATALOGPICKER_H

#include <QStringList>
#include <QWidget>

class QMimeData;
class QToolButton;

// The catalogs an analysis reads beside the folders: "Open Catalog..." chooses one (each
// checked when chosen, a refusal shown at once), and a clear button beside it, which
// names the chosen ones in its tool tip, empties the list.
class CatalogPicker : public QWidget
{
    Q_OBJECT

public:
    explicit CatalogPicker(QWidget* parent = nullptr);

    // The chosen catalog files in the order chosen.
    QStringList catalogs() const { return files; }
    // Adds a catalog after checking it; false (and a message shown) when it is none we read.
    bool addCatalog(const QString& file);
    // Takes a drop of one local file that is a catalog we read; false for anything else,
    // which is left to the folder field.
    bool takeDrop(const QMimeData* data);

    QToolButton* openButton() const { return btnOpen; }
    QToolButton* clearButton() const { return btnClear; }

private:
    void showChosen();

    QStringList files;
    QToolButton* btnOpen;
    QToolButton* btnClear;
};

#endif
