// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowsettings.h"

#include <QDate>
#include <QSettings>
#include <QVariant>

namespace {

// A value of the expected type, else the fallback: a hand-edited or damaged file may hold
// anything under a key.
bool boolean(const QSettings& settings, const QString& key, bool fallback)
{
    // Reading through toString accepts both a bool written by setValue and the text an INI file
    // holds; any other text, such as "1" or "yes", gives the fallback.
    const QVariant value = settings.value(key);
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

QString text(const QSettings& settings, const QString& key, const QString& fallback)
{
    const QVariant value = settings.value(key);
    // A missing key, or a value with no string form, gives the fallback; a stored empty string is
    // a value and is returned as it is.
    return value.isValid() && value.canConvert<QString>() ? value.toString() : fallback;
}

QStringList texts(const QSettings& settings, const QString& key, const QStringList& fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    // An INI list of one item reads back as a plain string.
    return value.typeId() == QMetaType::QString ? QStringList{value.toString()}
                                                : value.toStringList();
}

QDate day(const QSettings& settings, const QString& key, const QDate& fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    // "" is an open end; anything else not a date keeps the fallback.
    if (value.toString().isEmpty())
        return QDate();
    // Only ISO text parses; a date in any other format, or an impossible one, keeps the fallback.
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? date : fallback;
}

} // namespace

// Organisation and application are both "Lenstally", in the native format and the user scope.
std::unique_ptr<QSettings> openWindowSettings()
{
    // QSettings::setPath(NativeFormat, UserScope, ...) moves it, for the tests.
    return std::make_unique<QSettings>(QStringLiteral("Lenstally"), QStringLiteral("Lenstally"));
}

WindowState readWindowState(QSettings& settings, const WindowState& defaults)
{
    // Starting from defaults means every missing or rejected key keeps its default. A store whose
    // status shows an error returns the defaults untouched.
    WindowState state = defaults;
    if (settings.status() != QSettings::NoError)
        return state;
    AnalysisRequest& form = state.form;
    const AnalysisRequest& given = defaults.form;
    // The folders are stored as one list: the first is the main folder, the rest the additional
    // ones. An empty list gives an empty folder, since value(0) returns an empty string.
    const QStringList folders = texts(settings, QStringLiteral("folders"), given.folders());
    form.folder = folders.value(0);
    form.moreFolders = folders.mid(1);
    form.exclude = texts(settings, QStringLiteral("exclude"), given.exclude);
    form.followLinks = boolean(settings, QStringLiteral("followLinks"), given.followLinks);
    form.jpeg = boolean(settings, QStringLiteral("formats/jpeg"), given.jpeg);
    form.tiff = boolean(settings, QStringLiteral("formats/tiff"), given.tiff);
    form.raw = boolean(settings, QStringLiteral("formats/raw"), given.raw);
    form.heif = boolean(settings, QStringLiteral("formats/heif"), given.heif);
    form.makeText = text(settings, QStringLiteral("filters/make"), given.makeText);
    form.exceptMake = boolean(settings, QStringLiteral("filters/exceptMake"), given.exceptMake);
    form.modelText = text(settings, QStringLiteral("filters/model"), given.modelText);
    form.exceptModel = boolean(settings, QStringLiteral("filters/exceptModel"), given.exceptModel);
    form.estimate35mm =
        boolean(settings, QStringLiteral("counting/estimate35mm"), given.estimate35mm);
    form.pairsOnce = boolean(settings, QStringLiteral("counting/pairsOnce"), given.pairsOnce);
    form.makerNotes = boolean(settings, QStringLiteral("counting/makerNotes"), given.makerNotes);
    form.countIncomplete =
        boolean(settings, QStringLiteral("counting/countIncomplete"), given.countIncomplete);
    form.excludeRejected =
        boolean(settings, QStringLiteral("counting/excludeRejected"), given.excludeRejected);
    bool whole = false;
    const int keeper = settings.value(QStringLiteral("counting/keeperRating")).toInt(&whole);
    // Only a whole number from 1 to 5 is taken; text such as "7" or "x" keeps the default rating.
    form.keeperRating = whole && keeper >= 1 && keeper <= 5 ? keeper : given.keeperRating;
    form.takenFrom = day(settings, QStringLiteral("counting/takenFrom"), given.takenFrom);
    form.takenUntil = day(settings, QStringLiteral("counting/takenUntil"), given.takenUntil);
    const QVariant geometry = settings.value(QStringLiteral("window/geometry"));
    // Geometry is taken only when stored as a byte array; otherwise the default's stays.
    if (geometry.typeId() == QMetaType::QByteArray)
        state.geometry = geometry.toByteArray();
    bool ok = false;
    const int tab = settings.value(QStringLiteral("window/tab")).toInt(&ok);
    // A negative or non-numeric tab is ignored; no upper bound is checked here.
    if (ok && tab >= 0)
        state.tab = tab;
    state.exportFolder = text(settings, QStringLiteral("export/folder"), defaults.exportFolder);
    state.exportFilter = text(settings, QStringLiteral("export/filter"), defaults.exportFilter);
    state.candidates = texts(settings, QStringLiteral("planner/candidates"), defaults.candidates);
    const int sets = settings.beginReadArray(QStringLiteral("recent"));
    // The default recent list is replaced only when the file holds entries. At most recentLimit
    // are read, sets whose first folder is empty are skipped, and each set's exclude list is filed
    // under recentKey.
    if (sets > 0) {
        state.recent.clear();
        for (int i = 0; i < sets && i < recentLimit; ++i) {
            settings.setArrayIndex(i);
            const QStringList set = texts(settings, QStringLiteral("folders"), {});
            if (!set.isEmpty() && !set.first().isEmpty()) {
                state.recent << set;
                state.recentExclude.insert(recentKey(set),
                                           texts(settings, QStringLiteral("exclude"), {}));
            }
        }
    }
    // endArray must pair with beginReadArray even when the array is empty, or later reads would
    // stay inside the "recent" prefix.
    settings.endArray();
    return state;
}

void writeWindowState(QSettings& settings, const WindowState& state)
{
    const AnalysisRequest& form = state.form;
    // Every key mirrors one read by readWindowState, so a written state reads back the same.
    settings.setValue(QStringLiteral("folders"), form.folders());
    settings.setValue(QStringLiteral("exclude"), form.exclude);
    settings.setValue(QStringLiteral("followLinks"), form.followLinks);
    settings.setValue(QStringLiteral("formats/jpeg"), form.jpeg);
    settings.setValue(QStringLiteral("formats/tiff"), form.tiff);
    settings.setValue(QStringLiteral("formats/raw"), form.raw);
    settings.setValue(QStringLiteral("formats/heif"), form.heif);
    settings.setValue(QStringLiteral("filters/make"), form.makeText);
    settings.setValue(QStringLiteral("filters/exceptMake"), form.exceptMake);
    settings.setValue(QStringLiteral("filters/model"), form.modelText);
    settings.setValue(QStringLiteral("filters/exceptModel"), form.exceptModel);
    settings.setValue(QStringLiteral("counting/estimate35mm"), form.estimate35mm);
    settings.setValue(QStringLiteral("counting/pairsOnce"), form.pairsOnce);
    settings.setValue(QStringLiteral("counting/makerNotes"), form.makerNotes);
    settings.setValue(QStringLiteral("counting/countIncomplete"), form.countIncomplete);
    settings.setValue(QStringLiteral("counting/excludeRejected"), form.excludeRejected);
    settings.setValue(QStringLiteral("counting/keeperRating"), form.keeperRating);
    // A null date is written as "", which day() reads back as an open end.
    settings.setValue(QStringLiteral("counting/takenFrom"), form.takenFrom.toString(Qt::ISODate));
    settings.setValue(QStringLiteral("counting/takenUntil"), form.takenUntil.toString(Qt::ISODate));
    settings.setValue(QStringLiteral("window/geometry"), state.geometry);
    settings.setValue(QStringLiteral("window/tab"), state.tab);
    settings.setValue(QStringLiteral("export/folder"), state.exportFolder);
    settings.setValue(QStringLiteral("export/filter"), state.exportFilter);
    settings.setValue(QStringLiteral("planner/candidates"), state.candidates);
    // Removing the group first drops the entries of an earlier, longer list, which beginWriteArray
    // alone would leave in the file.
    settings.remove(QStringLiteral("recent"));
    settings.beginWriteArray(QStringLiteral("recent"), int(state.recent.size()));
    for (int i = 0; i < state.recent.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("folders"), state.recent.at(i));
        settings.setValue(QStringLiteral("exclude"),
                          state.recentExclude.value(recentKey(state.recent.at(i))));
    }
    settings.endArray();
    // sync writes the changes to storage now rather than at some later point.
    settings.sync();
}

QString recentKey(const QStringList& folders)
{
    // Order matters: {"a", "b"} gives "a\nb", a different key from {"b", "a"}.
    return folders.join(QLatin1Char('\n'));
}

QList<QStringList> withRecent(const QList<QStringList>& recent, const QStringList& folders)
{
    // The new set goes first, and an equal set already in the list is dropped: recent [A, B, C]
    // with B gives [B, A, C]. Only whole-list equality counts, and the result never exceeds
    // recentLimit except that folders itself is always kept.
    QList<QStringList> result{folders};
    for (const QStringList& set : recent) {
        if (set != folders && result.size() < recentLimit)
            result << set;
    }
    return result;
}
