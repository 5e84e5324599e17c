// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PATHLIST_H
#define LENSTALLY_PATHLIST_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <vector>

// A fixed list of file paths held compactly: each folder once, each file as its folder's
// number and its name's place in one block of text, some 30 bytes a file where a list of
// path strings takes some 130. A path is made again when asked for. Copies share the data.
class PathList
{
public:
    PathList() = default;
    // The paths of list, in its order (implicit, so that a plain list stands for one).
    PathList(const QStringList& list);
    PathList(std::initializer_list<QString> paths);
    // The same, emptying list as it goes: the paths it held are given back to the system.
    explicit PathList(QStringList&& list);

    // The number of paths.
    qsizetype size() const { return data ? qsizetype(data->files.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    // The path at index, exactly as given.
    QString at(qsizetype index) const;
    QString operator[](qsizetype index) const { return at(index); }
    // The path's folder up to and with its last '/' ("" for a bare name).
    const QString& folderPart(qsizetype index) const;
    // The number of the path's folder: equal for two paths in the same folder.
    quint32 folderNumber(qsizetype index) const { return data->files[size_t(index)].folder; }
    // The path after its last '/'.
    QStringView name(qsizetype index) const;
    // Every path, as a plain list.
    QStringList toList() const;

    // Walks the paths in order, each made as it is reached.
    class const_iterator
    {
    public:
        const_iterator(const PathList* list, qsizetype index) : list(list), index(index) {}
        QString operator*() const { return list->at(index); }
        const_iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return index != o.index; }

    private:
        const PathList* list;
        qsizetype index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct File
    {
        quint32 folder;    // index into folders
        quint32 nameStart; // the name runs to the next file's start
    };
    struct Data
    {
        QStringList folders;
        std::vector<File> files;
        QString names;
    };
    // Fills data from list; with drop (list's own strings), empties each path once taken.
    void build(const QStringList& list, QString* drop);
    // How many dropped paths between two hand-backs of their memory.
    static constexpr qsizetype kReleaseEvery = 65536;

    std::shared_ptr<const Data> data;
};

#endif
