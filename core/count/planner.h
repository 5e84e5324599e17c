// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PLANNER_H
#define LENSTALLY_PLANNER_H

// What a lens one might buy would have done for the counted pictures: each picture judged
// in real millimetres on the camera it was taken with, the candidate mounted on it. Pure
// functions over the insights' readings, so that any subset of the pictures can be asked.

#include "core/count/insights.h"
#include "core/read/lensrange.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// How a candidate lens meets one picture.
enum class PlanClass : quint8
{
    Covered,
    TooWide,   // more than 2 % below its short end
    TooLong,   // more than 2 % above its long end
    TooSlow,   // inside its range, shot more than 1/6 stop wider than it opens there
    NotJudged, // the picture has no focal length or no f-number
};

// A candidate lens: the text it was given as, and the range and apertures it stands for.
struct Candidate
{
    QString text;
    LensRange range;
};

// What one candidate would have done; counts of pictures.
struct CandidatePlan
{
    Candidate candidate;
    int pictures = 0; // with a focal length and an f-number
    int covered = 0;
    int tooWide = 0;
    int tooLong = 0;
    int croppable = 0; // of tooLong, within 1.5x of the long end
    int tooSlow = 0;
    int lightLimited = 0;
    int helped = 0;                    // light-limited, covered at least 1/3 stop wider
    std::optional<double> stopsGained; // median over the helped pictures
    QStringList replaces;              // library lenses covered at 90 % or more
};

// The most candidates compared at once.
constexpr int maxCandidates = 8;

// The lens a candidate text stands for: the range of the library lens so labelled where
// it is known, else the range the text states as a lens name ("70-200mm f/2.8",
// "24-70 f/2.8", "70-200/2.8"); unknown when neither, which is no lens.
LensRange candidateRange(const QString& text, const std::vector<LensUsage>& library);

// How range meets one picture (keys in tenths, as the tables key them).
PlanClass classifyPicture(const InsightReading& reading, const LensRange& range);

// The candidate's class for each reading, in their order.
std::vector<PlanClass> classifyPictures(const std::vector<InsightReading>& readings,
                                        const LensRange& range);

// True when a picture shot wide open was short of light: at ISO 3200 or more, or slower
// than 1/(35 mm focal length) s (the real one where no plausible 35 mm value is known).
bool isLightLimited(const InsightReading& reading, bool wideOpen);

// The stops a candidate opens wider than the picture was shot at its focal length; 0
// where its aperture there is unknown.
double stopsWider(const InsightReading& reading, const LensRange& range);

// Each candidate's plan over the readings, in the order given.
std::vector<CandidatePlan> planCandidates(const std::vector<Candidate>& candidates,
                                          const std::vector<InsightReading>& readings);

// "Covered", "Too slow", "Too wide", "Too long": the parts of a candidate's bar.
QString planClassTitle(PlanClass kind);
// The classes a candidate's bar shows, in its order.
constexpr PlanClass planBarClasses[] = {PlanClass::Covered, PlanClass::TooSlow, PlanClass::TooWide,
                                        PlanClass::TooLong};
// A plan's count of one class of its bar.
int planCount(const CandidatePlan& plan, PlanClass kind);

// The median stops gained with one decimal ("1.0"); "" for none.
QString stopsGainedText(const std::optional<double>& stops);
// The columns of the planner's table as printed and shown: "Candidate", "Range",
// "Pictures", "Covered", "Too slow", "Too wide", "Too long", "Croppable",
// "Light-limited", "Helped", "Stops gained", "Replaces".
QStringList plannerHeadings();
// One plan's cells under plannerHeadings(), the lenses it replaces joined by "; ".
QStringList plannerCells(const CandidatePlan& plan);

// "70-200mm f/2.8", "100-400mm f/4.5-5.6", "35mm": a range as the lens ranges read.
QString candidateRangeText(const LensRange& range);
// The message that refuses a text that is no lens, quoting it.
QString notALensMessage(const QString& text);

#endif
