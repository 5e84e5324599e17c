// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/countingoptionsbox.h"

#include "core/count/countingoptions.h"
#include "core/session/analysisrequest.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

// Makes a date editor limited to the plausible years and disabled, since it only counts once the
// constructor's toggled connection enables it through its box.
QDateEdit* dateField(QWidget* parent, const char* name, const QDate& date, const QString& help)
{
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(firstPlausibleYear, 1, 1));
    edit->setMaximumDate(QDate(lastPlausibleYear, 12, 31));
    edit->setEnabled(false);
    edit->setWhatsThis(help);
    return edit;
}

// Makes a named check box with help text; it starts unticked, as every QCheckBox does.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QString& help)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setWhatsThis(help);
    return box;
}

} // namespace

// Every option box starts unticked and the keeper rating starts at 1 star; setFrom can later
// replace all of them.
CountingOptionsBox::CountingOptionsBox(QWidget* parent) : QGroupBox(tr("Counting"), parent)
{
    setObjectName(QStringLiteral("groupCounting"));
    chkEstimate35mm =
        checkBox(this, "chkEstimate35mm", tr("&Estimate 35 mm"),
                 tr("Where a picture gives no 35 mm focal length and its camera is not known, "
                    "estimates it from the focal-plane resolution and the picture size"));
    chkPairsOnce = checkBox(this, "chkPairsOnce", tr("RAW+JPEG &pairs once"),
                            tr("Counts the files of one shot (same folder and name, another "
                               "extension: RAW, JPEG, HEIF) once, the RAW file where it counts"));
    chkMakerNotes = checkBox(
        this, "chkMakerNotes", tr("Read &maker notes"),
        tr("Where the Exif tags give no focal length, f-number, ISO or exposure time, takes "
           "the value the camera's maker notes give (some cameras keep their ISO only there)"));
    chkCountIncomplete = checkBox(
        this, "chkCountIncomplete", tr("Count &incomplete pictures"),
        tr("Counts a picture with at least one of focal length, f-number, ISO and exposure "
           "time; each value it lacks goes to its table's \"Unknown\" row"));
    const QString rangeHelp = tr("Counts only pictures taken within the dates (whole days); "
                                 "pictures without a date are left out while a date is set");
    chkTakenFrom = checkBox(this, "chkTakenFrom", tr("Taken &from"), rangeHelp);
    chkTakenUntil = checkBox(this, "chkTakenUntil", tr("&until"), rangeHelp);
    const QDate today = QDate::currentDate();
    // Defaults are the first of January of this year and today; they are used only while their box
    // is ticked.
    dateTakenFrom = dateField(this, "dateTakenFrom", QDate(today.year(), 1, 1), rangeHelp);
    dateTakenUntil = dateField(this, "dateTakenUntil", today, rangeHelp);
    // toggled fires only on a change, and since the boxes start unticked and the fields disabled,
    // each field stays enabled exactly while its box is ticked, also when setFrom ticks it.
    connect(chkTakenFrom, &QCheckBox::toggled, dateTakenFrom, &QWidget::setEnabled);
    connect(chkTakenUntil, &QCheckBox::toggled, dateTakenUntil, &QWidget::setEnabled);
    // The ratings' options in one menu, so that the narrow column keeps its rows short.
    btnRatings = new QToolButton(this);
    btnRatings->setObjectName(QStringLiteral("btnRatings"));
    btnRatings->setText(tr("Ra&tings"));
    btnRatings->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnRatings->setPopupMode(QToolButton::InstantPopup);
    btnRatings->setWhatsThis(
        tr("Whether pictures rated as rejected (in a sidecar, the picture or a catalog) are "
           "left out of every table and answer, and the least rating of a keeper: a picture "
           "rated at least that many stars, or picked in Lightroom, is one, and the Insights "
           "tab gives each lens's share of keepers"));
    auto* menu = new QMenu(btnRatings);
    // A checkable action in the menu stands in for a check box.
    excludeRejected = menu->addAction(tr("Leave out rejected pictures"));
    excludeRejected->setObjectName(QStringLiteral("actExcludeRejected"));
    excludeRejected->setCheckable(true);
    menu->addSection(tr("Keepers"));
    // A QActionGroup is exclusive by default, so ticking one keeper rating unticks the others; 1
    // star is ticked at start.
    auto* keeperGroup = new QActionGroup(menu);
    for (int stars = 1; stars <= 5; ++stars) {
        QAction* action =
            menu->addAction(stars == 1 ? tr("From 1 star") : tr("From %1 stars").arg(stars));
        // Names run from actKeeperRating1 to actKeeperRating5; findChild looks them up by these
        // names.
        action->setObjectName(QStringLiteral("actKeeperRating%1").arg(stars));
        action->setCheckable(true);
        action->setChecked(stars == 1);
        keeperGroup->addAction(action);
        keeperRatings.append(action);
    }
    btnRatings->setMenu(menu);

    // Two short rows rather than one long one: the window fits small screens.
    auto* grid = new QGridLayout(this);
    // Two a row, as the settings column is narrow; the dates beside their boxes.
    grid->addWidget(chkEstimate35mm, 0, 0, 1, 2);
    grid->addWidget(chkPairsOnce, 0, 2, 1, 2);
    auto* makerNotesRow = new QHBoxLayout;
    makerNotesRow->addWidget(chkMakerNotes);
    makerNotesRow->addWidget(btnRatings);
    makerNotesRow->addStretch();
    grid->addLayout(makerNotesRow, 1, 0, 1, 2);
    grid->addWidget(chkCountIncomplete, 1, 2, 1, 2);
    grid->addWidget(chkTakenFrom, 2, 0);
    grid->addWidget(dateTakenFrom, 2, 1);
    grid->addWidget(chkTakenUntil, 2, 2);
    grid->addWidget(dateTakenUntil, 2, 3);
    // The empty fifth column takes all spare width, keeping the controls at the left.
    grid->setColumnStretch(4, 1);
    grid->setVerticalSpacing(2);
    const QMargins margins = grid->contentsMargins();
    // Only the top and bottom margins shrink to 2; the style's left and right margins stay.
    grid->setContentsMargins(margins.left(), 2, margins.right(), 2);
}

// The keeper rating is the checked action's index plus one, so "From 3 stars" at index 2 gives 3;
// if none is checked, request keeps its value. An unticked date box writes an invalid QDate, which
// setFrom reads as no date.
void CountingOptionsBox::applyTo(AnalysisRequest* request) const
{
    request->estimate35mm = chkEstimate35mm->isChecked();
    request->pairsOnce = chkPairsOnce->isChecked();
    request->makerNotes = chkMakerNotes->isChecked();
    request->countIncomplete = chkCountIncomplete->isChecked();
    request->excludeRejected = excludeRejected->isChecked();
    for (int i = 0; i < keeperRatings.size(); ++i) {
        if (keeperRatings[i]->isChecked())
            request->keeperRating = i + 1;
    }
    request->takenFrom = chkTakenFrom->isChecked() ? dateTakenFrom->date() : QDate();
    request->takenUntil = chkTakenUntil->isChecked() ? dateTakenUntil->date() : QDate();
}

void CountingOptionsBox::setFrom(const AnalysisRequest& request)
{
    chkEstimate35mm->setChecked(request.estimate35mm);
    chkPairsOnce->setChecked(request.pairsOnce);
    chkMakerNotes->setChecked(request.makerNotes);
    chkCountIncomplete->setChecked(request.countIncomplete);
    excludeRejected->setChecked(request.excludeRejected);
    // value() returns nullptr outside the list, so a rating of 0 or 9 (index -1 or 8) leaves the
    // current choice, 1 star at start.
    if (QAction* keeper = keeperRatings.value(request.keeperRating - 1))
        keeper->setChecked(true);
    // An invalid date unticks the box but leaves the field's old date.
    chkTakenFrom->setChecked(request.takenFrom.isValid());
    if (request.takenFrom.isValid())
        dateTakenFrom->setDate(request.takenFrom);
    chkTakenUntil->setChecked(request.takenUntil.isValid());
    if (request.takenUntil.isValid())
        dateTakenUntil->setDate(request.takenUntil);
}

// Only the Ratings button is returned, since it holds both the rejected and keeper options.
QList<QWidget*> CountingOptionsBox::keeperControls() const
{
    return {btnRatings};
}
