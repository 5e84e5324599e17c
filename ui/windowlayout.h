// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_WINDOWLAYOUT_H
#define LENSTALLY_WINDOWLAYOUT_H

#include <QObject>
#include <QSize>

class QListWidget;
class QToolButton;
class QWidget;

namespace Ui {
class MainWindow;
}

// The window's arrangement: the settings in a column on the left, which folds away to a
// narrow strip of Start and the buttons once an analysis ran; the outcome line, the
// selection and the result tabs fill the rest.
class WindowLayout : public QObject
{
    Q_OBJECT

public:
    // Moves the form's parts into the two columns; the settings column keeps the folder and
    // filter boxes, settingsBoxes (counting options) and Start, the right one everything
    // from the outcome line down.
    WindowLayout(Ui::MainWindow* form, const QList<QWidget*>& settingsBoxes, QWidget* window);

    // Lists the result tabs' pages by title in a column beside them, in place of the tab
    // bar: a dozen tables and views fit no tab bar of a narrow window. After every page is
    // added.
    void listViews();
    // The list of the result pages.
    QListWidget* viewList() const { return views; }

    // The button that folds the settings away and back.
    QToolButton* foldButton() const { return btnFold; }
    // Folds the settings away (or shows them); only once results are in sight.
    void setFolded(bool folded);
    bool isFolded() const { return folded; }
    // Results are in sight (folding allowed; in a window under 1280 pixels wide the settings
    // fold away) or not (the settings are shown).
    void setResultsShown(bool shown);

    // The size of a first start on a screen with room: about 80 % of it, at least 1000 x 650
    // where it allows, never larger than it, never below minimum.
    static QSize firstSize(const QSize& room, const QSize& minimum);

private:
    Ui::MainWindow* ui;
    QList<QWidget*> boxes; // what folds away
    QListWidget* views;    // the result pages, beside them
    QToolButton* btnFold;
    bool folded = false;
};

#endif
