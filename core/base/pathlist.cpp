// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/pathlist.h"

#include <QHash>

#include <stdexcept>

PathList::PathList(const QStringList& list)
{
    auto built = std::make_shared<Data>();
    qsizetype total = 0;
    for (const QString& path : list)
        total += path.size() - path.lastIndexOf(QLatin1Char('/')) - 1;
    // The offsets are 32 bits: four billion characters of names are far past any library.
    if (quint64(total) > quint64(UINT32_MAX))
        throw std::length_error("too many file names");
    built->names.reserve(total);
    built->files.reserve(size_t(list.size()));
    QHash<QStringView, quint32> known;
    for (const QString& path : list) {
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
        const QStringView folder = QStringView(path).left(cut);
        // A walk lists a folder's files together: the last folder is the likely one.
        quint32 number;
        if (!built->folders.isEmpty() && built->folders.constLast() == folder) {
            number = quint32(built->folders.size() - 1);
        } else {
            const auto it = known.constFind(folder);
            if (it != known.constEnd()) {
                number = *it;
            } else {
                number = quint32(built->folders.size());
                built->folders.append(folder.toString());
                known.insert(QStringView(built->folders.constLast()), number);
            }
        }
        built->files.push_back({number, quint32(built->names.size())});
        built->names.append(QStringView(path).mid(cut));
    }
    data = std::move(built);
}

QString PathList::at(qsizetype index) const
{
    const QString& folder = folderPart(index);
    const QStringView own = name(index);
    QString path;
    path.reserve(folder.size() + own.size());
    path.append(folder);
    path.append(own);
    return path;
}

const QString& PathList::folderPart(qsizetype index) const
{
    return data->folders[data->files[size_t(index)].folder];
}

QStringView PathList::name(qsizetype index) const
{
    const size_t i = size_t(index);
    const qsizetype start = data->files[i].nameStart;
    const qsizetype end =
        i + 1 < data->files.size() ? qsizetype(data->files[i + 1].nameStart) : data->names.size();
    return QStringView(data->names).mid(start, end - start);
}

QStringList PathList::toList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}
