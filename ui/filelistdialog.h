// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_FILELISTDIALOG_H
#define LENSTALLY_FILELISTDIALOG_H

#include "core/base/pathlist.h"
#include "core/session/analysisresult.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QSortFilterProxyModel;
class QTableView;

// Every recorded file of an analysis, one row each: the path and the columns of
// lenstally-report --files. Sorts numbers by value and paths by folder, then name
// (Qt::UserRole).
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    FileListModel(const PathList& paths, const FileRecords& records, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The files of an outcome.
    int count(PictureOutcome outcome) const;
    // The path of a row as the analysis names it.
    QString path(int row) const { return paths[size_t(row)]; }

private:
    std::vector<QString> paths;
    std::vector<FileLabels> rows;
    std::vector<FileNumbers> numbers;
};

// The list behind every number, from the window's outcome line: filterable by outcome
// (each with its count), sortable, with Open Folder and Copy as in RowPicturesDialog, Copy
// Rows (Ctrl+C: the selected rows, tab-separated with a heading) and Save as CSV (the
// columns of lenstally-report --files).
class FileListDialog : public QDialog
{
    Q_OBJECT

public:
    FileListDialog(const PathList& paths, const FileRecords& records, QWidget* parent = nullptr);

    // The paths selected, in the list's current order.
    QStringList selectedPaths() const;
    // The selected rows as Copy Rows puts them on the clipboard.
    QString selectedRowsText() const;

private:
    // Copy Rows (Ctrl+C) and Save as CSV.
    void addRowButtons(QDialogButtonBox* buttons, const PathList& paths,
                       const FileRecords& records);

    FileListModel* model;
    QSortFilterProxyModel* proxy;
    QTableView* view;
    QComboBox* outcomeFilter;
};

#endif
