// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plannerview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/view/comparison.h"

#include <algorithm>

namespace {

// A part's colour: covered in the palette's highlight, the misses in muted hues.
QColor partColour(PlanClass kind, const QPalette& palette)
{
    // NotJudged breaks out of the switch and gets the palette's base colour, the same as the bar's
    // background.
    switch (kind) {
    case PlanClass::Covered:
        return palette.color(QPalette::Highlight);
    case PlanClass::TooSlow:
        return QColor(0xd0, 0x8a, 0x2e);
    case PlanClass::TooWide:
        return QColor(0x8f, 0xa9, 0xc7);
    case PlanClass::TooLong:
        return QColor(0x9a, 0xa3, 0xab);
    case PlanClass::NotJudged:
        break;
    }
    return palette.color(QPalette::Base);
}

// "Covered 120 · too slow 10 · too wide 15 · too long 5 (3 croppable) of 150 pictures;
// replaces ...", numbers in the locale's grouping.
QString planNumbers(const CandidatePlan& plan)
{
    // An empty candidate text gives an empty line; planOf and setPlans pass a default
    // CandidatePlan when no plan matches, so its line stays blank.
    if (plan.candidate.text.isEmpty())
        return QString();
    const QLocale locale;
    QStringList parts;
    // One "title count" part per class of planBarClasses, in that order, joined with commas.
    for (const PlanClass kind : planBarClasses)
        parts << QStringLiteral("%1 %2").arg(planClassTitle(kind),
                                             locale.toString(planCount(plan, kind)));
    QString text = QObject::tr("%1 (%2 croppable) of %3 pictures")
                       .arg(parts.join(QStringLiteral(", ")), locale.toString(plan.croppable),
                            locale.toString(plan.pictures));
    // The light-limited clause appears only when some pictures were light-limited, and the stops
    // only when stopsGained is nonzero.
    if (plan.lightLimited > 0) {
        text += QObject::tr("; %1 light-limited, %2 helped")
                    .arg(locale.toString(plan.lightLimited), locale.toString(plan.helped));
        if (plan.stopsGained)
            text += QObject::tr(" by %1 stops").arg(stopsGainedText(plan.stopsGained));
    }
    if (!plan.replaces.isEmpty())
        text += QObject::tr("; replaces %1").arg(plan.replaces.join(QStringLiteral("; ")));
    return text;
}

} // namespace

// The pointing cursor tells that a part can be clicked; mousePressEvent turns the click into
// partClicked.
PlanBar::PlanBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(24);
}

void PlanBar::setPlan(const CandidatePlan& newPlan)
{
    plan = newPlan;
    update();
}

QSize PlanBar::sizeHint() const
{
    // Width 320; height is one line of text plus 12 pixels, so the counts fit inside the parts.
    return QSize(320, fontMetrics().height() + 12);
}

// Parts are laid from the left in planBarClasses order, each as wide as its count's share of
// plan.pictures.
std::vector<std::pair<PlanClass, QRectF>> PlanBar::parts() const
{
    std::vector<std::pair<PlanClass, QRectF>> shown;
    // No pictures gives no parts, which also keeps the division below from dividing by zero.
    if (plan.pictures <= 0)
        return shown;
    const QRectF area = QRectF(rect()).adjusted(1, 2, -1, -2);
    double at = area.left();
    for (const PlanClass kind : planBarClasses) {
        // The width is a double, so there is no integer division: with a 320-pixel area, 120
        // covered of 150 gives 256 pixels and 10 too slow 21.33; if the classes' counts add to
        // fewer than pictures, the rest of the bar stays empty.
        const double width = area.width() * planCount(plan, kind) / plan.pictures;
        // A class with no pictures gets no rectangle, and at stays put for the next.
        if (width > 0)
            shown.emplace_back(kind, QRectF(at, area.top(), width, area.height()));
        at += width;
    }
    return shown;
}

PlanClass PlanBar::partAt(const QPoint& point) const
{
    // A point outside every part, on the frame or in the empty rest, gives NotJudged, which the
    // callers read as no part.
    for (const auto& [kind, box] : parts()) {
        if (box.contains(point))
            return kind;
    }
    return PlanClass::NotJudged;
}

void PlanBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // The frame is inset by half a pixel so the one-pixel pen lands on whole pixels, and
    // vertically by 1.5 to stay clear of the parts' 2-pixel inset.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5));
    for (const auto& [kind, box] : parts()) {
        const QColor colour = partColour(kind, palette());
        painter.fillRect(box, colour);
        const QString count = QLocale().toString(planCount(plan, kind));
        // A count is drawn only if its text plus 6 pixels fits the part: a 30-pixel count needs a
        // part wider than 36.
        if (painter.fontMetrics().horizontalAdvance(count) + 6 > box.width())
            continue;
        // White on dark fills and black on light ones, whatever the palette's highlight is.
        painter.setPen(colour.lightness() < 128 ? Qt::white : Qt::black);
        painter.drawText(box, Qt::AlignCenter, count);
    }
}

void PlanBar::mousePressEvent(QMouseEvent* event)
{
    const PlanClass kind = partAt(event->position().toPoint());
    // Only a left click on a part emits; other buttons and the empty rest do nothing.
    if (event->button() == Qt::LeftButton && kind != PlanClass::NotJudged)
        emit partClicked(kind);
}

bool PlanBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const PlanClass kind = partAt(help->pos());
    // Over no part any tip shown is hidden, and returning true keeps QWidget from showing the
    // widget's own tip.
    if (kind == PlanClass::NotJudged) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(),
                       tr("%1: %2 pictures; click to show them")
                           .arg(planClassTitle(kind), QLocale().toString(planCount(plan, kind))),
                       this);
    return true;
}

PlannerView::PlannerView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    field = new QComboBox(this);
    field->setObjectName(QStringLiteral("plannerCandidate"));
    // Editable with NoInsert: typed text is never added to the list; Add reads currentText
    // instead.
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    field->addItems(commonCandidates());
    // No item is chosen at first, so the field starts empty and shows the placeholder.
    field->setCurrentIndex(-1);
    field->lineEdit()->setPlaceholderText(tr("A lens to judge, as \"70-200mm f/2.8\""));
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->setWhatsThis(tr("Type a lens as photographers write it (\"70-200mm f/2.8\", "
                           "\"24-70 f/2.8\", \"70-200/2.8\") or pick one, also a lens of the "
                           "library, then Add: each picture is judged on the camera it was "
                           "taken with, the lens mounted on it."));
    addButton = new QPushButton(tr("Add"), this);
    addButton->setObjectName(QStringLiteral("plannerAdd"));
    entry->addWidget(field);
    entry->addWidget(addButton);
    layout->addLayout(entry);
    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("plannerReason"));
    reason->setWordWrap(true);
    reason->hide();
    layout->addWidget(reason);
    rows = new QVBoxLayout;
    layout->addLayout(rows);
    layout->addStretch(1);
    connect(addButton, &QPushButton::clicked, this, &PlannerView::addCandidate);
    // Enter in the field and Add run the same check.
    connect(field->lineEdit(), &QLineEdit::returnPressed, this, &PlannerView::addCandidate);
}

QStringList PlannerView::commonCandidates()
{
    return {QStringLiteral("14-24 f/2.8"),   QStringLiteral("16-35 f/4"),
            QStringLiteral("24-70 f/2.8"),   QStringLiteral("24-105 f/4"),
            QStringLiteral("70-200 f/2.8"),  QStringLiteral("70-200 f/4"),
            QStringLiteral("100-400 f/5.6"), QStringLiteral("150-600 f/5-6.3"),
            QStringLiteral("35 f/1.4"),      QStringLiteral("50 f/1.8"),
            QStringLiteral("85 f/1.8"),      QStringLiteral("135 f/1.8")};
}

void PlannerView::setResolver(std::function<LensRange(const QString&)> resolve)
{
    resolver = std::move(resolve);
}

void PlannerView::setLibrary(const QStringList& labels)
{
    // clear drops the edit text, so it is kept here and restored after the items are replaced.
    const QString typed = field->currentText();
    field->clear();
    field->addItems(commonCandidates());
    // The separator goes in only when there are library lenses to set apart.
    if (!labels.isEmpty()) {
        field->insertSeparator(field->count());
        field->addItems(labels);
    }
    field->setCurrentIndex(-1);
    field->setEditText(typed);
}

void PlannerView::setCandidateTexts(const QStringList& candidates)
{
    // At most shownCandidates texts are kept; any beyond the first four are dropped.
    texts = candidates.mid(0, shownCandidates);
    rebuildRows();
}

PlanBar* PlannerView::bar(int index) const
{
    return index >= 0 && size_t(index) < bars.size() ? bars[size_t(index)] : nullptr;
}

void PlannerView::addCandidate()
{
    // An empty or blank entry does nothing, with no message.
    const QString text = field->currentText().trimmed();
    if (text.isEmpty())
        return;
    // A set resolver is asked first; without one lensRangeFromName decides.
    const LensRange range = resolver ? resolver(text) : lensRangeFromName(text);
    if (!range.known()) {
        reason->setText(notALensMessage(text));
        reason->show();
        return;
    }
    // This check comes after the lens check, so an unknown lens is reported as such even when four
    // candidates are shown; a text already listed is also refused here when the list is full.
    if (texts.size() >= shownCandidates) {
        reason->setText(
            tr("Up to %1 candidates side by side: remove one first.").arg(shownCandidates));
        reason->show();
        return;
    }
    reason->hide();
    // A duplicate below the limit is not added twice, yet the field is still cleared and
    // candidatesChanged still emitted.
    if (!texts.contains(text))
        texts << text;
    field->setEditText(QString());
    rebuildRows();
    emit candidatesChanged();
}

void PlannerView::removeCandidate(int index)
{
    // An index out of range is ignored and emits nothing.
    if (index < 0 || index >= texts.size())
        return;
    texts.removeAt(index);
    rebuildRows();
    emit candidatesChanged();
}

void PlannerView::rebuildRows()
{
    // Each candidate's heading is a nested layout, so its label and Remove button are deleted
    // first; bars, labels and pinned rows are direct widgets deleted after.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    // The pointers were deleted with their widgets; both vectors are refilled with one entry per
    // text, in text order.
    bars.clear();
    numbers.clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* title = new QLabel(texts[i], this);
        auto* remove = new QToolButton(this);
        remove->setText(tr("Remove"));
        remove->setToolTip(tr("Remove %1 from the planner").arg(texts[i]));
        // i is captured by value; every change of texts rebuilds the rows, so row i's Remove
        // always names text i.
        connect(remove, &QToolButton::clicked, this, [this, i] { removeCandidate(i); });
        auto* heading = new QHBoxLayout;
        heading->addWidget(title, 1);
        heading->addWidget(remove);
        rows->addLayout(heading);
        auto* planBar = new PlanBar(this);
        planBar->setObjectName(QStringLiteral("planBar%1").arg(i));
        connect(planBar, &PlanBar::partClicked, this,
                [this, i](PlanClass kind) { emit partChosen(i, kind); });
        rows->addWidget(planBar);
        auto* line = new QLabel(this);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(line);
        bars.push_back(planBar);
        numbers.push_back(line);
        // With pins shown, the single bar and its line are hidden but still made, so bars and
        // numbers keep one entry per text for setPlans.
        planBar->setVisible(pinNames.isEmpty());
        line->setVisible(pinNames.isEmpty());
        addPinnedBars(i);
    }
}

// The plan of a candidate among plans; none: an empty one.
static CandidatePlan planOf(const std::vector<CandidatePlan>& plans, const QString& text)
{
    // The first plan with the candidate's text wins; none gives a default plan, drawn as an empty
    // bar with a blank line.
    for (const CandidatePlan& plan : plans) {
        if (plan.candidate.text == text)
            return plan;
    }
    return CandidatePlan();
}

void PlannerView::addPinnedBars(int i)
{
    // Bounded by both lists, so plans shorter than names show fewer pinned bars.
    for (qsizetype s = 0; s < pinNames.size() && size_t(s) < pinPlans.size(); ++s) {
        const CandidatePlan plan = planOf(pinPlans[size_t(s)], texts[i]);
        // The name is escaped because the label reads the string as rich text; the coloured mark
        // matches the selection's chip.
        auto* name = new QLabel(
            QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                .arg(QString::fromLatin1(comparisonColour(size_t(s))), pinNames[s].toHtmlEscaped()),
            this);
        rows->addWidget(name);
        auto* pinBar = new PlanBar(this);
        pinBar->setObjectName(QStringLiteral("planBar%1pin%2").arg(i).arg(s));
        pinBar->unsetCursor(); // a pinned selection's bar narrows nothing
        pinBar->setPlan(plan);
        rows->addWidget(pinBar);
        auto* line = new QLabel(planNumbers(plan), this);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(line);
    }
}

void PlannerView::setPinnedPlans(const QStringList& names,
                                 const std::vector<std::vector<CandidatePlan>>& plans)
{
    // Nothing is rebuilt when no pins were shown and none are given.
    if (names.isEmpty() && pinNames.isEmpty())
        return;
    pinNames = names;
    pinPlans = plans;
    rebuildRows();
}

void PlannerView::setPlans(const std::vector<CandidatePlan>& plans)
{
    // Plans are matched to bars by text, not by position; a text with no plan gets an empty bar
    // and a blank line. Pinned bars are left alone and take their plans only from setPinnedPlans.
    for (size_t i = 0; i < bars.size(); ++i) {
        auto it = std::find_if(plans.begin(), plans.end(), [&](const CandidatePlan& p) {
            // texts[i] exists because rebuildRows made exactly one bar per text.
            return p.candidate.text == texts[int(i)];
        });
        bars[i]->setPlan(it != plans.end() ? *it : CandidatePlan());
        numbers[i]->setText(it != plans.end() ? planNumbers(*it) : QString());
    }
}
