// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/pathlist.h"

#include <QHash>

#include <malloc.h>

#include <stdexcept>

namespace {

// Hands the pages of freed small blocks back to the system at once: freed path strings
// would otherwise stay resident beside every large block allocated after them.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

PathList::PathList(const QStringList& list)
{
    build(list, nullptr);
}

PathList::PathList(std::initializer_list<QString> paths)
{
    build(QStringList(paths), nullptr);
}

PathList::PathList(QStringList&& list)
{
    QStringList owned = std::move(list);
    // Each path string is dropped once taken, so that the list and its compact copy are
    // never both whole in memory.
    build(owned, owned.data());
    owned = QStringList();
    releaseFreedMemory();
}

void PathList::build(const QStringList& list, QString* drop)
{
    auto built = std::make_shared<Data>();
    built->files.reserve(size_t(list.size()));
    QHash<QStringView, quint32> known;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& path = list[i];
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
        // The offsets are 32 bits: four billion characters of names are past any library.
        if (quint64(built->names.size()) + quint64(path.size() - cut) > quint64(UINT32_MAX))
            throw std::length_error("too many file names");
        built->files.push_back({number, quint32(built->names.size())});
        // Grown, not reserved: a large block grows in place, beside the strings freed so far.
        built->names.append(QStringView(path).mid(cut));
        if (drop) {
            drop[i] = QString();
            if ((i + 1) % kReleaseEvery == 0)
                releaseFreedMemory();
        }
    }
    built->names.squeeze();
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
