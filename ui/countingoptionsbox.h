// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_COUNTINGOPTIONSBOX_H
#define LENSTALLY_COUNTINGOPTIONSBOX_H

#include <QGroupBox>

class QCheckBox;
class QAction;
class QDateEdit;
class QToolButton;
class QWidget;
struct AnalysisRequest;

// The window's counting options: the 35 mm estimate for every camera, RAW+JPEG pairs
// counted once, a date range, values from the maker notes and incomplete pictures counted,
// rejected pictures left out, all off at start; a date field is enabled by its box; the
// least rating of a keeper, 1 at start (the last two in the Ratings button's menu).
class CountingOptionsBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit CountingOptionsBox(QWidget* parent = nullptr);

    // Writes the options as ticked into request.
    void applyTo(AnalysisRequest* request) const;
    // Ticks the options as request has them; a date given ticks its box.
    void setFrom(const AnalysisRequest& request);
    // The controls that came after the others: the Ratings button.
    QList<QWidget*> keeperControls() const;

private:
    QCheckBox* chkEstimate35mm;
    QCheckBox* chkPairsOnce;
    QCheckBox* chkMakerNotes;
    QCheckBox* chkCountIncomplete;
    QCheckBox* chkTakenFrom;
    QCheckBox* chkTakenUntil;
    QDateEdit* dateTakenFrom;
    QDateEdit* dateTakenUntil;
    QToolButton* btnRatings;
    QAction* excludeRejected;
    QList<QAction*> keeperRatings; // "From 1 star" to "From 5 stars"
};

#endif
