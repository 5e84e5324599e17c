// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/printmemo.h"

#include "core/base/threadmemo.h"

#include <QByteArray>

#include <cstring>

namespace printmemo {

namespace {

// Enough for every lens and value of a large library; past it the memo starts afresh.
constexpr qsizetype kMaxAnswers = 4096;

// The key is the question as one byte, then for each tag its key with its closing NUL, its type's
// bytes, one byte-order byte, its length as 8 bytes and its bytes; the NUL and the length keep one
// tag's fields from running into the next, so two different tag lists cannot give the same key.
QByteArray keyOf(const std::vector<exif::RawTag>& tags, int question)
{
    qsizetype size = 1;
    for (const exif::RawTag& tag : tags)
        size += qsizetype(std::strlen(tag.key) + 1 + sizeof tag.type + 1 + 8 + tag.size);
    QByteArray key;
    key.reserve(size);
    key.append(char(question));
    for (const exif::RawTag& tag : tags) {
        const quint64 length = tag.size;
        key.append(tag.key, qsizetype(std::strlen(tag.key) + 1));
        key.append(reinterpret_cast<const char*>(&tag.type), sizeof tag.type);
        key.append(char(tag.littleEndian));
        key.append(reinterpret_cast<const char*>(&length), sizeof length);
        key.append(reinterpret_cast<const char*>(tag.bytes), qsizetype(tag.size));
    }
    return key;
}

} // namespace

QString remembered(const std::vector<exif::RawTag>& tags, int question,
                   const std::function<QString()>& print)
{
    // Each thread has its own memo, so the same tags asked about on two threads are printed once
    // on each.
    thread_local ThreadMemo<QByteArray, QString> answers(kMaxAnswers);
    return answers.get(keyOf(tags, question), print);
}

} // namespace printmemo
