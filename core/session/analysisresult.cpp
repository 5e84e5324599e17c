// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/analysisresult.h"

#include "core/count/countingoptions.h"
#include "core/count/numberformat.h"

#include <limits>

void OutcomeCounts::add(PictureOutcome outcome)
{
    switch (outcome) {
    case PictureOutcome::Counted:
        ++counted;
        break;
    case PictureOutcome::Filtered:
        ++filteredOut;
        break;
    case PictureOutcome::Unusable:
        ++unusable;
        break;
    case PictureOutcome::Unreadable:
        ++unreadable;
        break;
    case PictureOutcome::OutsideDates:
        ++outsideDates;
        break;
    case PictureOutcome::PairDuplicate:
        ++pairDuplicates;
        break;
    case PictureOutcome::Rejected:
        ++rejected;
        break;
    }
}

int OutcomeCounts::files() const
{
    return counted + filteredOut + unusable + unreadable + outsideDates + pairDuplicates + rejected;
}

QString OutcomeCounts::summary(bool withPairs, bool withDates, const QLocale& numbers,
                               bool withRejected) const
{
    QString text = QStringLiteral("%1 files: %2 counted, %3 filtered out, %4 without usable "
                                  "data, %5 unreadable")
                       .arg(numbers.toString(files()), numbers.toString(counted),
                            numbers.toString(filteredOut), numbers.toString(unusable),
                            numbers.toString(unreadable));
    if (withPairs)
        text += QStringLiteral(", %1 pair duplicates").arg(numbers.toString(pairDuplicates));
    if (withDates)
        text += QStringLiteral(", %1 outside the dates").arg(numbers.toString(outsideDates));
    if (withRejected)
        text += QStringLiteral(", %1 rejected").arg(numbers.toString(rejected));
    return text;
}

// Fills one pointer per StatKind into the result's own array, so the set stays valid only while
// this result lives and is not moved.
ConstTableSet AnalysisResult::tableSet() const
{
    ConstTableSet set{};
    for (int kind = 0; kind < StatKindCount; ++kind)
        set[size_t(kind)] = &tables[size_t(kind)];
    return set;
}

TableSet AnalysisResult::tableSet()
{
    TableSet set{};
    for (int kind = 0; kind < StatKindCount; ++kind)
        set[size_t(kind)] = &tables[size_t(kind)];
    return set;
}

void AnalysisResult::clear()
{
    for (StatTable& t : tables)
        t.clear();
    outcomes = OutcomeCounts();
    unlistedFolders.clear();
    leftOutFolders = 0;
    leftOutFiles = 0;
    linkedNotEntered = 0;
    countedFiles.clear();
    lensFacts.clear();
    fileRecords.clear();
    cacheWarnings.clear();
}

// byCount runs last, so the table is left sorted by count.
void showInBothOrders(StatTable& table, const std::function<void(const StatTable&)>& byValue,
                      const std::function<void(const StatTable&)>& byCount)
{
    table.sortByValue();
    byValue(table);
    table.sortByCount();
    byCount(table);
}

// Unreadable breaks out to the shared return below, so it and any value the cases do not name read
// "unreadable".
QString outcomeText(PictureOutcome outcome)
{
    switch (outcome) {
    case PictureOutcome::Counted:
        return QStringLiteral("counted");
    case PictureOutcome::Filtered:
        return QStringLiteral("filtered out");
    case PictureOutcome::Unusable:
        return QStringLiteral("without usable data");
    case PictureOutcome::Unreadable:
        break;
    case PictureOutcome::OutsideDates:
        return QStringLiteral("outside the dates");
    case PictureOutcome::PairDuplicate:
        return QStringLiteral("pair duplicate");
    case PictureOutcome::Rejected:
        return QStringLiteral("rejected");
    }
    return QStringLiteral("unreadable");
}

// None breaks out to the shared return below, so it and any value the cases do not name read
// "none".
QString focal35FromText(Focal35From from)
{
    switch (from) {
    case Focal35From::Tag:
        return QStringLiteral("tag");
    case Focal35From::CropFactor:
        return QStringLiteral("crop factor");
    case Focal35From::FocalPlane:
        return QStringLiteral("focal plane");
    case Focal35From::None:
        break;
    }
    return QStringLiteral("none");
}

// Id 0 stands for the empty text, since texts starts with one empty entry. The first new text
// "Canon" gets id 1, the next new text gets id 2, and "Canon" again gets 1 back from the hash, so
// each text is stored once.
quint32 FileRecords::textId(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto it = textIds.constFind(text);
    if (it != textIds.constEnd())
        return it.value();
    // The id is the position the text takes in texts, which keeps texts.value(id) in labels() in
    // step with textIds.
    const quint32 id = quint32(texts.size());
    texts.append(text);
    textIds.insert(text, id);
    return id;
}

// A negative index is ignored. A higher index grows the vector, and the places it skips keep
// outcome 0 (not recorded), as happens when a stopped run leaves files unread.
void FileRecords::record(int index, PictureOutcome outcome, const PictureValues& values)
{
    if (index < 0)
        return;
    if (size_t(index) >= records.size())
        records.resize(size_t(index) + 1);
    Record& r = records[size_t(index)];
    // Kept one above the enum value so that 0 can mean "not recorded".
    r.outcome = quint8(int(outcome) + 1);
    r.focalLength = values.focalLength;
    r.focalLength35mm = values.focalLength35mm;
    r.focal35From = values.focal35From;
    r.aperture = values.aperture;
    r.iso = values.iso;
    r.exposureTime = values.exposureTime;
    r.make = textId(values.make);
    r.model = textId(values.model);
    r.lens = textId(values.lens);
    const QDate day = takenOn(values.dateText);
    // The day is packed as YYYYMMDD: 4 July 2023 becomes 2023*10000 + 7*100 + 4 = 20230704. A
    // missing or unparsable date gives 0.
    r.taken = day.isValid() ? day.year() * 10000 + day.month() * 100 + day.day() : 0;
    // The messages, those left out included, are capped at 65535 so they fit in the quint16.
    r.messages = quint16(std::min<qsizetype>(values.messages.size() + values.messagesLeftOut,
                                             std::numeric_limits<quint16>::max()));
    r.rating = values.rating;
    r.ratingFrom = values.ratingFrom;
}

bool FileRecords::recorded(int index) const
{
    // An index is recorded only when it lies inside the vector and its slot was written by
    // record(), which leaves outcome non-zero.
    return index >= 0 && size_t(index) < records.size() && records[size_t(index)].outcome != 0;
}

namespace {

// A number as its table labels it, "" when it was not read.
QString numberLabel(float value)
{
    // The value is rounded to tenths before labelling, so 5.6 becomes 56 tenths. Zero or a
    // negative value counts as not read and gives "".
    return value > 0.0f ? tenthsLabel(roundHalfAway(double(value) * 10.0)) : QString();
}

} // namespace

FileNumbers FileRecords::numbers(int index) const
{
    if (!recorded(index))
        return FileNumbers();
    const Record& r = records[size_t(index)];
    return FileNumbers{r.focalLength, r.focalLength35mm, r.aperture,
                       r.iso,         r.exposureTime,    r.rating};
}

FileLabels FileRecords::labels(int index) const
{
    FileLabels l;
    if (!recorded(index))
        return l;
    const Record& r = records[size_t(index)];
    // Undoes the +1 offset that record() stored.
    l.outcome = PictureOutcome(r.outcome - 1);
    // An id of 0 gives the empty first entry. An index outside texts also gives "" through
    // value().
    l.make = texts.value(qsizetype(r.make));
    l.model = texts.value(qsizetype(r.model));
    l.lens = texts.value(qsizetype(r.lens));
    l.focalLength = numberLabel(r.focalLength);
    // A usable picture has a row in the 35 mm table, "Unknown" included.
    const bool usable =
        l.outcome == PictureOutcome::Counted || l.outcome == PictureOutcome::OutsideDates ||
        l.outcome == PictureOutcome::PairDuplicate || l.outcome == PictureOutcome::Rejected;
    // A usable picture gets its 35 mm label through displayLabel even when the value is 0, which
    // is the table's "Unknown" row. Other outcomes get "" for 0.
    l.focalLength35mm =
        usable ? displayLabel(FocalLength35mm,
                              tenthsLabel(roundHalfAway(double(r.focalLength35mm) * 10.0)))
               : numberLabel(r.focalLength35mm);
    // With no label or a 0 value, no source is reported, so an "Unknown" row never names where a
    // 35 mm value came from.
    l.focal35From = l.focalLength35mm.isEmpty() || r.focalLength35mm == 0.0f ? Focal35From::None
                                                                             : r.focal35From;
    // A picture that was read has a rating, "Not rated" included.
    if (l.outcome != PictureOutcome::Unreadable)
        l.rating = ratingLabel(r.rating);
    l.ratingFrom = ratingFromName(r.ratingFrom);
    l.aperture = numberLabel(r.aperture);
    l.iso = numberLabel(r.iso);
    l.exposureTime = r.exposureTime > 0.0f ? exposureLabel(double(r.exposureTime)) : QString();
    // Unpacks YYYYMMDD with zero padding: 20230704 gives 2023, 20230704/100%100 = 7 and
    // 20230704%100 = 4, so the label is "2023-07-04".
    if (r.taken)
        l.taken = QStringLiteral("%1-%2-%3")
                      .arg(r.taken / 10000, 4, 10, QLatin1Char('0'))
                      .arg(r.taken / 100 % 100, 2, 10, QLatin1Char('0'))
                      .arg(r.taken % 100, 2, 10, QLatin1Char('0'));
    l.messages = r.messages;
    return l;
}

// Restores the single empty entry so that id 0 keeps meaning "" for the next analysis.
void FileRecords::clear()
{
    records.clear();
    texts = QStringList{QString()};
    textIds.clear();
}
