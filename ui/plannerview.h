// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PLANNERVIEW_H
#define LENSTALLY_PLANNERVIEW_H

#include "core/count/planner.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One candidate's plan as a stacked bar: covered, too slow, too wide, too long, each part
// as wide as its share of the judged pictures, with its count where it fits.
class PlanBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlanBar(QWidget* parent = nullptr);

    void setPlan(const CandidatePlan& plan);
    // The part of the bar under a point; NotJudged outside every part.
    PlanClass partAt(const QPoint& point) const;

    QSize sizeHint() const override;

signals:
    void partClicked(PlanClass kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Each part's rectangle, in the order of planBarClasses.
    std::vector<std::pair<PlanClass, QRectF>> parts() const;

    CandidatePlan plan;
};

// The window's Planner tab: candidate lenses typed or picked from a list (common lenses
// and the library's lenses of known range), up to four side by side, each a stacked bar
// with its counts and the lenses it replaces.
class PlannerView : public QWidget
{
    Q_OBJECT

public:
    // The most candidates shown at once.
    static constexpr int shownCandidates = 4;

    explicit PlannerView(QWidget* parent = nullptr);

    // How a text becomes a lens (the library's labels first); unknown refuses it.
    void setResolver(std::function<LensRange(const QString&)> resolve);
    // The library's lenses of known range, offered after the common ones.
    void setLibrary(const QStringList& labels);

    // The candidates' texts, in the order added.
    const QStringList& candidateTexts() const { return texts; }
    void setCandidateTexts(const QStringList& candidates);
    // Shows the candidates' plans, one per text (none: bars without counts).
    void setPlans(const std::vector<CandidatePlan>& plans);
    // Shows under each candidate a bar per pinned selection, named, from its plans, in
    // place of the one bar; no names: the one bar again.
    void setPinnedPlans(const QStringList& names,
                        const std::vector<std::vector<CandidatePlan>>& plans);

    QComboBox* candidateField() const { return field; }
    QLabel* reasonLabel() const { return reason; }
    // The bar of the candidate at index, or null.
    PlanBar* bar(int index) const;

    // The common candidates offered in the list.
    static QStringList commonCandidates();

signals:
    // The candidates were added to or removed.
    void candidatesChanged();
    // A part of the candidate at index was clicked.
    void partChosen(int index, PlanClass kind);

private:
    // Adds the field's text when it is a lens, else says why.
    void addCandidate();
    void removeCandidate(int index);
    // The rows of bars for the texts.
    void rebuildRows();
    // Candidate i's bar of each pinned selection, under its name.
    void addPinnedBars(int i);

    std::function<LensRange(const QString&)> resolver;
    QStringList texts;
    QComboBox* field;
    QPushButton* addButton;
    QLabel* reason;
    QVBoxLayout* rows;
    std::vector<PlanBar*> bars;
    std::vector<QLabel*> numbers;
    QStringList pinNames;
    std::vector<std::vector<CandidatePlan>> pinPlans; // by pinned selection
};

#endif
