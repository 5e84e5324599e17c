// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_THREADMEMO_H
#define LENSTALLY_THREADMEMO_H

// The answers of a pure function kept by one thread (declare it thread_local): a library
// holds few cameras and lenses, so most pictures ask what an earlier one asked. Bounded:
// past its limit the memo starts afresh.

#include <QHash>

template <typename Key, typename Value> class ThreadMemo
{
public:
    explicit ThreadMemo(qsizetype limit) : limit(limit) {}

    // The answer for key, computed by compute() the first time it is asked.
    template <typename Compute> Value get(const Key& key, const Compute& compute)
    {
        const auto found = answers.constFind(key);
        if (found != answers.constEnd())
            return found.value();
        if (answers.size() >= limit)
            answers.clear();
        Value answer = compute();
        answers.insert(key, answer);
        return answer;
    }

private:
    qsizetype limit;
    QHash<Key, Value> answers;
};

#endif
