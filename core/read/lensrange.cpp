// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/lensrange.h"

#include "core/base/threadmemo.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Beyond these a number is no lens's: a misread, not a range.
constexpr double kLongestFocal = 10000;
constexpr double kSmallestAperture = 0.7;
constexpr double kLargestFNumber = 128;

// A number as a name writes it, with a decimal point or comma.
double nameNumber(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble();
}

bool validAperture(double a)
{
    return a >= kSmallestAperture && a <= kLargestFNumber;
}

// The captured low and high numbers of a "N" or "N-M" pair; high is low when absent.
void pair(const QRegularExpressionMatch& m, int low, double* a, double* b)
{
    *a = nameNumber(m.captured(low));
    *b = m.hasCaptured(low + 1) ? nameNumber(m.captured(low + 1)) : *a;
}

} // namespace

LensRange recordedLensRange(double from, double to, double atShort, double atLong,
                            LensRangeSource source, bool requireApertures)
{
    LensRange range;
    if (!(from > 0) || !(to >= from) || !(to < kLongestFocal))
        return range;
    const bool stated = atShort != 0 || atLong != 0;
    if ((requireApertures || stated) && !(validAperture(atShort) && validAperture(atLong)))
        return range;
    range.from = float(from);
    range.to = float(to);
    range.apertureAtShort = float(atShort);
    range.apertureAtLong = float(atLong);
    range.source = source;
    return range;
}

namespace {

LensRange parsedLensRange(const QString& text)
{
    static const QString number = QStringLiteral("(\\d+(?:[.,]\\d+)?)");
    static const QString span =
        number + QStringLiteral("(?:\\s*-\\s*") + number + QStringLiteral(")?");
    // "18-55mm f/3.5-5.6", "XF18-55mmF2.8-4", "50mm 1:1.4": the focal lengths, then maybe
    // the apertures.
    static const QRegularExpression millimetres(
        QStringLiteral("(?<!\\d)(?<!\\d[.,])") + span +
        QStringLiteral("\\s*mm(?:\\s*(?:[Ff]\\s*/?|1\\s*:)\\s*") + span + QStringLiteral(")?"));
    // "14-42/F3.5-5.6", "70-200/2.8", "1:2/35", "1.4/50": a slash between the two.
    static const QRegularExpression slashed(QStringLiteral("(?<!\\d)(?<!\\d[.,])(1\\s*:\\s*)?") +
                                            span + QStringLiteral("\\s*/\\s*([Ff]\\s*)?") + span +
                                            QStringLiteral("(?![\\d.,])"));
    // "24-70 f/2.8", "35 F1.4": the focal lengths without their unit, then the f-number.
    static const QRegularExpression spaced(QStringLiteral("(?<!\\d)(?<!\\d[.,])") + span +
                                           QStringLiteral("\\s+[Ff]\\s*/?\\s*") + span +
                                           QStringLiteral("(?![\\d.,])"));
    double from = 0, to = 0, atShort = 0, atLong = 0;
    bool apertures = true; // stated, so that "f/0" is no range
    QRegularExpressionMatch m = millimetres.match(text);
    if (m.hasMatch()) {
        pair(m, 1, &from, &to);
        apertures = m.hasCaptured(3);
        if (apertures)
            pair(m, 3, &atShort, &atLong);
    } else if ((m = slashed.match(text)).hasMatch()) {
        pair(m, 2, &from, &to);
        pair(m, 5, &atShort, &atLong);
        const bool leica = m.hasCaptured(1);
        const bool focalFirst = m.hasCaptured(4) || m.hasCaptured(3);
        // "2/35" and "35/2": the f-number is the smaller, unless the form says otherwise.
        const bool apertureFirst = leica || (!focalFirst && (m.hasCaptured(6) || from < atShort));
        if (apertureFirst) {
            std::swap(from, atShort);
            std::swap(to, atLong);
        }
    } else if ((m = spaced.match(text)).hasMatch()) {
        pair(m, 1, &from, &to);
        pair(m, 3, &atShort, &atLong);
    } else {
        return LensRange();
    }
    return recordedLensRange(from, to, atShort, atLong, LensRangeSource::Name, apertures);
}

} // namespace

LensRange lensRangeFromName(const QString& text)
{
    // Three expressions a name: parsed once per thread.
    thread_local ThreadMemo<QString, LensRange> ranges(1024);
    return ranges.get(text, [&text] { return parsedLensRange(text); });
}

LensRange pictureLensRange(const LensRange& recorded, const LensRange& name)
{
    if (!recorded.known())
        return name;
    // A phone's one camera: its focal length and aperture inside the range of them all.
    const float low = std::min(recorded.apertureAtShort, recorded.apertureAtLong);
    const float high = std::max(recorded.apertureAtShort, recorded.apertureAtLong);
    if (name.known() && name.isPrime() && name.hasApertures() && !recorded.isPrime() &&
        name.from >= recorded.from * 0.99f && name.from <= recorded.to * 1.01f &&
        name.apertureAtShort >= low - 0.05f && name.apertureAtShort <= high + 0.05f)
        return name;
    return recorded;
}

LensRange withAperturesOf(LensRange first, const LensRange& next)
{
    if (first.known() && !first.hasApertures() && next.known() && next.hasApertures() &&
        std::abs(first.from - next.from) <= 0.5f && std::abs(first.to - next.to) <= 0.5f) {
        first.apertureAtShort = next.apertureAtShort;
        first.apertureAtLong = next.apertureAtLong;
    }
    return first;
}

double largestApertureAt(const LensRange& range, double focalLength)
{
    if (!range.known() || !range.hasApertures())
        return 0;
    const double atShort = double(range.apertureAtShort);
    if (range.isPrime())
        return atShort;
    const double from = double(range.from), to = double(range.to);
    const double f = std::min(std::max(focalLength, from), to);
    const double t = (std::log(f) - std::log(from)) / (std::log(to) - std::log(from));
    return std::exp(std::log(atShort) +
                    t * (std::log(double(range.apertureAtLong)) - std::log(atShort)));
}

float apertureFromApex(float apex)
{
    // APEX: f-number = 2^(Av / 2); Av 14 is f/128.
    if (!(apex > 0.0f) || apex > 14.0f)
        return 0.0f;
    return float(std::exp2(double(apex) / 2.0));
}

bool isWideOpen(double fNumber, double largestAperture)
{
    if (!(fNumber > 0) || !(largestAperture > 0))
        return false;
    // A stop is a factor of sqrt(2) in f-number; the small margin keeps the edge in.
    return std::abs(2.0 * std::log2(fNumber / largestAperture)) <= 1.0 / 6.0 + 1e-9;
}
