// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filelistdialog.h"

#include "core/base/fsname.h"
#include "export/filelistexporter.h"
#include "export/resultexport.h"
#include "ui/rowpicturesdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order of the enumerators is the column order of the model and of the title table in
// headerData; ColumnCount, placed last, is the number of columns.
enum Column
{
    Path,
    Outcome,
    Make,
    Model,
    Lens,
    Focal,
    Focal35,
    Focal35From,
    FNumber,
    IsoColumn,
    Exposure,
    Taken,
    Messages,
    RatingColumn,
    RatingFromColumn,
    ColumnCount
};

// Path has no case here because data() shows it with fsname::display; Path and any unknown column
// give "".
QString columnText(const FileLabels& l, int column)
{
    switch (column) {
    case Outcome:
        return outcomeText(l.outcome);
    case Make:
        return l.make;
    case Model:
        return l.model;
    case Lens:
        return l.lens;
    case Focal:
        return l.focalLength;
    case Focal35:
        return l.focalLength35mm;
    case Focal35From:
        return focal35FromText(l.focal35From);
    case FNumber:
        return l.aperture;
    case IsoColumn:
        return l.iso;
    case Exposure:
        return l.exposureTime;
    case Taken:
        return l.taken;
    case Messages:
        return QString::number(l.messages);
    case RatingColumn:
        return l.rating;
    case RatingFromColumn:
        return l.ratingFrom;
    }
    return QString();
}

// What a column sorts by: numbers by value ("1/125" as 0.008, none first), paths by
// folder, then name (a folder's files before its subfolders), the rest by text.
QVariant sortValue(const QString& path, const FileLabels& l, const FileNumbers& n, int column)
{
    switch (column) {
    // Trace: "/p/a/x.jpg" gives "\2p\2a\2" + "\1x.jpg", and "/p/a/s/y.jpg" gives
    // "\2p\2a\2s\2\1y.jpg"; char 1 sorts below 's', so a folder's files come before its
    // subfolders, and with '/' as char 2, "/p/a/" also sorts before "/p/a-b/". A path without '/'
    // becomes char 1 plus the whole path.
    case Path: {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        QString key = path.left(slash + 1);
        key.replace(QLatin1Char('/'), QChar(2));
        return key + QChar(1) + path.mid(slash + 1);
    }
    case Focal:
        return n.focalLength;
    case Focal35:
        return n.focalLength35mm;
    case FNumber:
        return n.aperture;
    case IsoColumn:
        return n.iso;
    case Exposure:
        return n.exposureTime;
    case Messages:
        return l.messages;
    case RatingColumn:
        // Unread files first, then rejected, not rated and the stars.
        return l.rating.isEmpty() ? kRejected - 1 : n.rating;
    }
    // Columns without a number of their own sort by their displayed text.
    return columnText(l, column);
}

} // namespace

// Only recorded indexes become rows, so a row number need not equal its list index; the three
// vectors are filled in step and share row numbers, and the shorter of list and records sets the
// limit.
FileListModel::FileListModel(const PathList& list, const FileRecords& records, QObject* parent)
    : QAbstractTableModel(parent)
{
    const int count = std::min(int(list.size()), records.size());
    for (int i = 0; i < count; ++i) {
        if (!records.recorded(i))
            continue;
        paths.push_back(list[i]);
        rows.push_back(records.labels(i));
        numbers.push_back(records.numbers(i));
    }
}

// Counts by a linear scan over all rows.
int FileListModel::count(PictureOutcome outcome) const
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [outcome](const FileLabels& l) { return l.outcome == outcome; }));
}

// A flat table: any valid parent has no children.
int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    const int column = index.column();
    // The tool tip repeats the full text, which the view elides in the middle.
    const QString text = column == Path ? fsname::display(paths[size_t(index.row())])
                                        : columnText(rows[size_t(index.row())], column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text;
    // Qt::UserRole is the proxy's sort role, so it carries sortValue's typed keys.
    case Qt::UserRole:
        return sortValue(paths[size_t(index.row())], rows[size_t(index.row())],
                         numbers[size_t(index.row())], column);
    default:
        return QVariant();
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char* const titles[ColumnCount] = {
        "Path",          "Outcome", "Make",       "Model",    "Lens",
        "Focal length",  "35 mm",   "35 mm from", "F-number", "ISO",
        "Exposure time", "Taken",   "Messages",   "Rating",   "Rating from"};
    // Titles pass through tr when looked up; a section outside the columns gives a null QVariant.
    return section >= 0 && section < ColumnCount ? tr(titles[section]) : QVariant();
}

FileListDialog::FileListDialog(const PathList& paths, const FileRecords& records, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileListDialog"));
    setWindowTitle(tr("Files of the analysis"));
    model = new FileListModel(paths, records, this);
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    // Sorting by UserRole orders the number columns by value rather than as text.
    proxy->setSortRole(Qt::UserRole);
    proxy->setFilterKeyColumn(Outcome);

    outcomeFilter = new QComboBox(this);
    outcomeFilter->setObjectName(QStringLiteral("cmbOutcome"));
    const QLocale numbers;
    // Index 0 carries no data and stands for no filter.
    outcomeFilter->addItem(tr("All files (%1)").arg(numbers.toString(model->rowCount())));
    for (PictureOutcome outcome : {PictureOutcome::Counted, PictureOutcome::Filtered,
                                   PictureOutcome::Unusable, PictureOutcome::Unreadable,
                                   PictureOutcome::OutsideDates, PictureOutcome::PairDuplicate}) {
        // How many files each choice leaves, so that an empty one need not be tried.
        outcomeFilter->addItem(QStringLiteral("%1 (%2)").arg(
                                   outcomeText(outcome), numbers.toString(model->count(outcome))),
                               outcomeText(outcome));
    }
    connect(outcomeFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Escaped and anchored, so an outcome matches only the whole cell text and never a longer
        // outcome that contains it; index 0 (or -1) clears the filter.
        proxy->setFilterRegularExpression(
            index <= 0 ? QString()
                       : QLatin1Char('^') +
                             QRegularExpression::escape(outcomeFilter->itemData(index).toString()) +
                             QLatin1Char('$'));
    });

    view = new QTableView(this);
    view->setObjectName(QStringLiteral("tableFiles"));
    view->setModel(proxy);
    view->setSortingEnabled(true);
    // Column -1 keeps the model's order until a header is clicked.
    view->sortByColumn(-1, Qt::AscendingOrder); // list order until a header is clicked
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setTextElideMode(Qt::ElideMiddle);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setColumnWidth(Path, 320);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The function is called at click time, so the buttons act on the selection of that moment.
    addPathButtons(buttons, [this] { return selectedPaths(); });
    addRowButtons(buttons, paths, records);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outcomeFilter);
    layout->addWidget(view);
    layout->addWidget(buttons);
    resize(900, 480);
}

void FileListDialog::addRowButtons(QDialogButtonBox* buttons, const PathList& paths,
                                   const FileRecords& records)
{
    QPushButton* copyRows = buttons->addButton(tr("Copy Rows"), QDialogButtonBox::ActionRole);
    copyRows->setObjectName(QStringLiteral("btnCopyRows"));
    copyRows->setWhatsThis(tr("Copies the selected rows with all their columns, separated by "
                              "tabs, for a spreadsheet"));
    connect(copyRows, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(selectedRowsText()); });
    // WidgetShortcut limits Ctrl+C to the table having focus, where it clicks Copy Rows.
    auto* copyKey = new QShortcut(QKeySequence::Copy, view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, copyRows, &QPushButton::click);
    QPushButton* save = buttons->addButton(tr("Save as CSV..."), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("btnSaveCsv"));
    save->setWhatsThis(tr("Saves every file of the analysis as CSV, with the columns of "
                          "lenstally-report --files"));
    // The session keeps the records while the dialog is open; the paths are a shared copy.
    connect(save, &QPushButton::clicked, this, [this, files = paths, kept = &records] {
        const QString fileName = QFileDialog::getSaveFileName(
            this, tr("Save the File List"), QDir::homePath(), tr("CSV File (*.csv)"));
        if (fileName.isEmpty())
            return;
        // The suffix of "(*.csv)" is added when the name typed has none; the file lists every file
        // of the analysis, whatever the filter shows.
        FileListExporter list(withFilterSuffix(fileName, QStringLiteral("(*.csv)")), files, *kept);
        if (!list.write())
            QMessageBox::information(this, windowTitle(),
                                     exportErrorMessage(list.error(), fileName), QMessageBox::Ok);
    });
}

// The heading line is always written, even with nothing selected; rows follow the view's sorted
// and filtered order and use their displayed text.
QString FileListDialog::selectedRowsText() const
{
    QStringList lines;
    QStringList headings;
    for (int column = 0; column < proxy->columnCount(); ++column)
        headings << proxy->headerData(column, Qt::Horizontal).toString();
    lines << headings.join(QLatin1Char('\t'));
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (!view->selectionModel()->isRowSelected(row, QModelIndex()))
            continue;
        QStringList cells;
        for (int column = 0; column < proxy->columnCount(); ++column)
            cells << proxy->index(row, column).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// Each proxy row is mapped to its source row before the path is read, since sorting and filtering
// change the row numbers; paths come in the view's order.
QStringList FileListDialog::selectedPaths() const
{
    QStringList selected;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (view->selectionModel()->isRowSelected(row, QModelIndex()))
            selected << model->path(proxy->mapToSource(proxy->index(row, 0)).row());
    }
    return selected;
}
