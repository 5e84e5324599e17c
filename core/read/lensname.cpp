// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/lensname.h"

#include "core/base/tenths.h"
#include "core/base/threadmemo.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Accepts a single printed value such as "F2.8", "50 mm" or "1/250 s", the last giving 1/250 =
// 0.004; anything else, including text with more around it, gives 0.
float parsedNumber(const QString& printed)
{
    static const QRegularExpression pattern(
        QStringLiteral("^F?(\\d+(?:\\.\\d+)?)(?:/(\\d+(?:\\.\\d+)?))? ?(?:s|mm)?$"));
    const QRegularExpressionMatch match = pattern.match(printed.trimmed());
    if (!match.hasMatch())
        return 0.0f;
    double value = match.captured(1).toDouble();
    if (match.hasCaptured(2)) {
        const double divisor = match.captured(2).toDouble();
        // A zero divisor, as in "1/0", gives 0 rather than infinity.
        if (divisor <= 0)
            return 0.0f;
        value /= divisor;
    }
    // Sane bounds as for any tag: a print of "1e40" digits is no camera's.
    if (!std::isfinite(value) || value <= 0 || value >= 1e9)
        return 0.0f;
    return float(value);
}

} // namespace

float printedNumber(const QString& printed)
{
    // Asked for the maker notes' values of every picture: a library's prints repeat.
    thread_local ThreadMemo<QString, float> numbers(1024);
    // Remembered per thread by the printed text, so each distinct print is parsed once.
    return numbers.get(printed, [&printed] { return parsedNumber(printed); });
}

// Takes the first "N mm" or "N-M mm" in the name: "EF 24-105mm f/4L" gives 24 and 105, while
// "50mm" gives 50 and 50.
bool statedFocalRange(const QString& lensName, FocalRange* range)
{
    static const QRegularExpression pattern(
        QStringLiteral("(\\d+(?:\\.\\d+)?)(?:-(\\d+(?:\\.\\d+)?))? ?mm"));
    // Asked for every picture whose lens name comes from its maker note: remembered.
    thread_local ThreadMemo<QString, FocalRange> stated(1024);
    const FocalRange found = stated.get(lensName, [&lensName] {
        // The -1 marks a name with no stated range, so that outcome is remembered too.
        FocalRange parsed{-1, -1}; // none stated
        const QRegularExpressionMatch match = pattern.match(lensName);
        if (match.hasMatch()) {
            parsed.shortest = match.captured(1).toDouble();
            parsed.longest = match.hasCaptured(2) ? match.captured(2).toDouble() : parsed.shortest;
        }
        return parsed;
    });
    if (found.shortest < 0)
        return false;
    *range = found;
    return true;
}

bool lensFitsFocalLength(const QString& lensName, float focalLength)
{
    FocalRange range;
    // An unknown focal length (zero, negative or NaN) or a name with no range never rules a lens
    // out.
    if (!(focalLength > 0.0f) || !statedFocalRange(lensName, &range))
        return true;
    const double f = double(focalLength);
    // One millimetre of slack each side: a 50mm lens fits 50.8 but not 52.
    return f >= range.shortest - 1.0 && f <= range.longest + 1.0;
}

namespace {

// Empty when the range is not positive, is reversed, or is out of bounds. Ends and apertures are
// compared by their one-decimal labels, so they collapse to one value when those labels match.
QString rangeLabel(double shortest, double longest, double widestFNumber, double longFNumber)
{
    if (!(shortest > 0) || !(longest >= shortest) || !std::isfinite(longest) || longest >= 1e9)
        return QString();
    QString label = oneDecimalLabel(shortest);
    if (oneDecimalLabel(longest) != label)
        label += QLatin1Char('-') + oneDecimalLabel(longest);
    label += QStringLiteral("mm");
    const bool wideKnown = widestFNumber > 0 && widestFNumber < 1e9;
    const bool longKnown = longFNumber > 0 && longFNumber < 1e9;
    if (wideKnown && longKnown && oneDecimalLabel(widestFNumber) != oneDecimalLabel(longFNumber))
        label += QStringLiteral(" f/") + oneDecimalLabel(widestFNumber) + QLatin1Char('-') +
                 oneDecimalLabel(longFNumber);
    else if (wideKnown || longKnown)
        label += QStringLiteral(" f/") + oneDecimalLabel(wideKnown ? widestFNumber : longFNumber);
    return label;
}

} // namespace

QString lensRangeLabel(double shortest, double longest, double widestFNumber, double longFNumber)
{
    // Written for every picture whose lens records its range: once per thread and range.
    thread_local ThreadMemo<QByteArray, QString> labels(1024);
    const double numbers[] = {shortest, longest, widestFNumber, longFNumber};
    // Keyed by the raw bytes of the four doubles, so 0.0 and -0.0 are remembered as separate
    // entries.
    const QByteArray key(reinterpret_cast<const char*>(numbers), sizeof numbers);
    return labels.get(key,
                      [&] { return rangeLabel(shortest, longest, widestFNumber, longFNumber); });
}
