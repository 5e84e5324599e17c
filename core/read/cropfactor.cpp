// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/cropfactor.h"

#include "core/base/threadmemo.h"

#include <cmath>

#include <QStringList>

namespace {

bool contains(const QString& text, const char* what)
{
    return text.indexOf(QLatin1String(what), 0, Qt::CaseInsensitive) != -1;
}

bool startsWith(const QString& text, const char* what)
{
    return text.startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// Canon's full-frame mirrorless bodies: R, RP, and R1/R3/R5/R6/R8 with an optional
// non-digit suffix (R5m2). R7, R10, R50 and R100 are APS-C.
bool isFullFrameCanonR(const QString& word)
{
    // Only "R" and "RP" match whole. Any other name needs R, a digit from 1, 3, 5, 6 or 8, then
    // nothing or a non-digit: "R5m2" passes, "R50" fails on its third character, "R7" on its
    // second.
    if (word.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("RP"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.size() < 2 || (word[0] != QLatin1Char('R') && word[0] != QLatin1Char('r')))
        return false;
    if (!QStringLiteral("13568").contains(word[1]))
        return false;
    return word.size() == 2 || !word[2].isDigit();
}

// 0 means a body it cannot judge, which is anything but Olympus "E-" models and Canon EOS ones.
float bodyCropFactor(const QString& make, const QString& model)
{
    if (contains(make, "OLYMPUS") && startsWith(model, "E-"))
        return 2.0f;
    if (!contains(make, "CANON"))
        return 0.0f;
    if (!contains(model, "EOS"))
        return 0.0f;

    // "EOS-1D" is the line name and the number joined: split at hyphens too.
    QString copy = model;
    copy.replace(QLatin1Char('-'), QLatin1Char(' '));
    // "Canon EOS-1D X" becomes Canon, EOS, 1D, X, so the body is the third word.
    const QStringList words = copy.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (words.size() < 3)
        return 0.0f;

    const QString& body = words[2];
    // "1Ds" is tested before the bare "1D" prefix it also starts with, so an EOS-1Ds gets 1.0
    // rather than 1.3.
    if (startsWith(body, "5D") || startsWith(body, "1Ds"))
        return 1.0f;
    if (startsWith(body, "1D") && words.size() > 3 && startsWith(words[3], "X"))
        return 1.0f;
    if (startsWith(body, "1D"))
        return 1.3f;
    if (startsWith(body, "6D") || isFullFrameCanonR(body))
        return 1.0f;
    return 1.6f;
}

} // namespace

float cropFactor(const QString& make, const QString& model)
{
    // Asked for every picture, of a handful of bodies: each answered once per thread.
    thread_local ThreadMemo<QString, float> factors(1024);
    // The NUL between make and model keeps pairs such as ("AB","C") and ("A","BC") apart in the
    // memo.
    return factors.get(make + QChar(0) + model, [&] { return bodyCropFactor(make, model); });
}

namespace {

// Millimetres per focal-plane resolution unit.
double unitMillimetres(int unit)
{
    switch (unit) {
    case 3:
        return 10.0;
    case 4:
        return 1.0;
    case 5:
        return 0.001;
    // Inches (Exif's 2) and any unknown code.
    default:
        return 25.4;
    }
}

} // namespace

float focalPlane35mm(float focalLength, const FocalPlane& plane)
{
    const double x = plane.xResolution;
    const double y = plane.yResolution > 0 ? double(plane.yResolution) : x;
    const double width = plane.width;
    const double height = plane.height;
    // Written as !(v > 0) so that NaN is refused too.
    if (!(focalLength > 0) || !(x > 0) || !(y > 0) || !(width > 0) || !(height > 0))
        return 0;
    const double aspect = width / height;
    if (!(aspect > 0.5 && aspect < 2.0))
        return 0;
    const double mm = unitMillimetres(plane.unit);
    const double diagonal = std::hypot(width / x * mm, height / y * mm);
    if (!(diagonal > 1.0 && diagonal < 100.0))
        return 0;
    // 43.2666 mm is the 36×24 mm frame's diagonal. For example, 6000×4000 pixels at 5000 per inch
    // give 30.48×20.32 mm and a 36.63 mm diagonal, so 50 mm rounds to 59.
    return float(std::floor(double(focalLength) * 43.2666 / diagonal + 0.5));
}
