// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_SETTINGSPANEL_H
#define LENSTALLY_SETTINGSPANEL_H

#include <QList>
#include <QObject>
#include <QStringList>

class CatalogPicker;
class QMimeData;
class CountingOptionsBox;
class FolderList;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
struct AnalysisRequest;

namespace Ui {
class MainWindow;
}

// The window's settings: folders (with Recent, More and Exclude), formats, make and model
// filters and counting options, read and written as one AnalysisRequest.
class SettingsPanel : public QObject
{
    Q_OBJECT

public:
    // Adds the controls the form lacks to the form's settings boxes.
    SettingsPanel(Ui::MainWindow* form, QWidget* window);

    // The form as a request: folders, patterns, formats, filters and counting options.
    AnalysisRequest request() const;
    // Fills the form from a request (the reverse of request()).
    void setRequest(const AnalysisRequest& request);
    // The first folder into the folder field, the others into the further folders.
    void setFolders(const QStringList& folders);
    // Takes a dropped catalog into the catalogs read beside the folders; false when the
    // drop names none.
    bool takeCatalogDrop(const QMimeData* data);

    // The last folder sets analysed, newest first, as the Recent menu offers them.
    const QList<QStringList>& recent() const { return recentFolders; }
    void setRecent(const QList<QStringList>& recent);
    // Puts a folder set first in the Recent menu.
    void addRecent(const QStringList& folders);

    // The controls added to the form, in their keyboard order.
    QList<QWidget*> addedControls() const;

private:
    void fillRecentMenu();

    Ui::MainWindow* ui;
    CountingOptionsBox* countingOptions;
    FolderList* moreFolders;      // folders analysed beside the folder field's
    QLineEdit* txtExclude;        // patterns of folders and files left out, separated by ";"
    QToolButton* btnRecent;       // the last folder sets analysed
    QToolButton* btnMore;         // shows the further folders and the patterns
    QList<QWidget*> moreRow;      // what btnMore shows
    CatalogPicker* catalogPicker; // catalogs read beside the folders
    QMenu* recentMenu;
    QList<QStringList> recentFolders;
};

#endif
