// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/count/countingoptions.h"

#include <QHash>

// Reads the day from fixed places: year at 0-3, month at 5-6, day at 8-9, with colons at 4 and 7;
// a text shorter than 10 characters, a wrong separator, a non-digit or a year outside the
// plausible range gives a null date. For example, "2023:07:14 09:30:00" gives 14 July 2023.
QDate takenOn(const QString& dateText)
{
    if (dateText.size() < 10 || dateText[4] != QLatin1Char(':') || dateText[7] != QLatin1Char(':'))
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const QChar c = dateText[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QDate();
            parts[p] = parts[p] * 10 + (c.unicode() - '0');
        }
    }
    if (parts[0] < firstPlausibleYear || parts[0] > lastPlausibleYear)
        return QDate();
    // A month or day that names no real date, such as "2023:02:30", leaves the QDate invalid, so
    // callers need only test isValid().
    return QDate(parts[0], parts[1], parts[2]); // null when no such day
}

// The hour is read only after takenOn accepted the day. "2023:07:14 09:30:00" gives weekday 5,
// month 7 and hour 9, while "2023:07:14 25:00" keeps hour -1 with the weekday and month set.
TakenTime takenTime(const QString& dateText)
{
    TakenTime when;
    const QDate day = takenOn(dateText);
    if (!day.isValid())
        return when;
    when.weekday = day.dayOfWeek();
    when.month = day.month();
    const auto digit = [&dateText](int i) {
        const QChar c = dateText[i];
        return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
    };
    // "YYYY:MM:DD HH:": a space, two digits and a colon.
    if (dateText.size() < 14 || dateText[10] != QLatin1Char(' ') ||
        dateText[13] != QLatin1Char(':') || digit(11) < 0 || digit(12) < 0)
        return when;
    const int hour = digit(11) * 10 + digit(12);
    if (hour < 24)
        when.hour = hour;
    return when;
}

bool withinDates(const QDate& day, const QDate& from, const QDate& until)
{
    if (!day.isValid())
        return false;
    return (!from.isValid() || day >= from) && (!until.isValid() || day <= until);
}

// The key is the folder plus the case-folded name without its extension, so "a/IMG_1.CR2" and
// "a/img_1.jpg" share one number. A shot's number is the map's size when its key is first
// inserted.
std::vector<int> shotNumbers(const PathList& files)
{
    std::vector<int> numbers;
    numbers.reserve(size_t(files.size()));
    QHash<QString, int> shots;
    for (const QString& path : files) {
        const int slash = int(path.lastIndexOf(QLatin1Char('/')));
        const int dot = int(path.lastIndexOf(QLatin1Char('.')));
        // A name's extension begins at its last dot; a leading dot starts no extension.
        const int end = dot > slash + 1 ? dot : int(path.size());
        const QString key =
            path.left(slash + 1) + path.mid(slash + 1, end - slash - 1).toCaseFolded();
        const auto found = shots.constFind(key);
        if (found != shots.constEnd()) {
            numbers.push_back(found.value());
        } else {
            const int number = int(shots.size());
            shots.insert(key, number);
            numbers.push_back(number);
        }
    }
    return numbers;
}
