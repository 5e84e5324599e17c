// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pinbar.h"

#include "core/view/comparison.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// A square of a selection's colour, for its chip.
QIcon swatch(size_t series, int size)
{
    // The pixmap is a square of the given side, filled with comparisonColour for the series index;
    // the planner's pinned bars use the same function, so selection s has one colour in both
    // places.
    QPixmap pixmap(size, size);
    pixmap.fill(QColor(QString::fromLatin1(comparisonColour(series))));
    return QIcon(pixmap);
}

} // namespace

PinBar::PinBar(QWidget* parent) : QWidget(parent)
{
    // The label ignores its text's width, so a long message never widens the row; the Compare
    // button and the chips keep their room.
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("lblPinMessage"));
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    compare = new QPushButton(tr("Compare"), this);
    compare->setObjectName(QStringLiteral("btnCompare"));
    compare->setEnabled(false);
    compare->setToolTip(tr("Pin the pictures shown as a column of every table (up to four)"));
    compare->setWhatsThis(
        tr("Pins the pictures shown (every counted picture, or the rows chosen in the tables) "
           "as a selection: every table then shows a Pictures and a % column and the charts a "
           "bar per pinned selection, and Insights and Planner a section per selection. Up "
           "to four; a pinned selection's button offers Remove pin and Clear pins. Choosing "
           "rows still narrows what Compare pins next; the pins stay until removed or until "
           "an analysis of other folders starts."));
    // The chips get their own layout nested between the note and Compare, so setPins can empty and
    // refill it without touching the other two widgets.
    chips = new QHBoxLayout;
    chips->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(note);
    row->addLayout(chips);
    row->addWidget(compare);
    // The bar only forwards the click; whatever pins the pictures listens to compareRequested.
    connect(compare, &QPushButton::clicked, this, &PinBar::compareRequested);
    // Many pins never widen the window: their buttons shrink with it.
    setMinimumWidth(compare->sizeHint().width());
}

// Every call rebuilds every chip from the lists given; names decides how many chips there are, and
// pictures only supplies their counts.
void PinBar::setPins(const QStringList& names, const std::vector<int>& pictures)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop; each old chip and its
    // layout item are deleted, so a shorter list leaves no stale buttons.
    while (QLayoutItem* item = chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A pending message goes when the pins change.
    note->clear();
    for (qsizetype s = 0; s < names.size(); ++s) {
        auto* chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("pin%1").arg(s));
        const QString& name = names[s];
        // A name over 18 characters is cut to its first 17 plus an ellipsis, so a 20-character
        // name shows as 18 characters; the tool tip keeps the whole name.
        chip->setText(name.size() > 18 ? name.left(17) + QChar(0x2026) : name);
        chip->setIcon(swatch(size_t(s), fontMetrics().ascent()));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A chip without a matching count, when pictures is shorter than names, shows 0 instead of
        // reading past the vector.
        const int count = size_t(s) < pictures.size() ? pictures[size_t(s)] : 0;
        chip->setToolTip(tr("%1: %2 pictures").arg(name, QLocale().toString(count)));
        chip->setPopupMode(QToolButton::InstantPopup);
        // In a narrow window the names give way first, the colours stay.
        chip->setMinimumWidth(fontMetrics().height() * 2);
        auto* menu = new QMenu(chip);
        // s is captured by value, so each chip's Remove pin emits the index that chip had in this
        // call's list.
        menu->addAction(tr("Remove pin"), this, [this, s] { emit removeRequested(int(s)); });
        menu->addAction(tr("Clear pins"), this, &PinBar::clearRequested);
        chip->setMenu(menu);
        chips->addWidget(chip);
    }
}

void PinBar::showMessage(const QString& text)
{
    note->setText(text);
    // Said for a while, then the selection's line has the room again.
    QTimer::singleShot(8000, note, [this, text] {
        // The clear happens only if the label still shows this text, so a newer message set within
        // the 8 seconds keeps its own full time; the timer is tied to note and is dropped if the
        // label goes first.
        if (note->text() == text)
            note->clear();
    });
}

QString PinBar::message() const
{
    return note->text();
}
