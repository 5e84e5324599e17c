// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/jsonwriter.h"

#include <algorithm>

int JsonWriter::blockDepth() const
{
    // Only Block containers count, so an Inline container nested inside adds no indentation. In a
    // Block object that holds an Inline array, the depth is 1.
    return int(std::count_if(open.begin(), open.end(),
                             [](const Open& o) { return o.layout == Layout::Block; }));
}

void JsonWriter::startItem()
{
    // A key has just been written, so its value follows on the same line after ": " with no
    // separator. The flag is cleared for the next item.
    if (keyed) {
        keyed = false;
        return;
    }
    // A value outside any container, such as the outermost object, needs no separator.
    if (open.empty())
        return;
    Open& container = open.back();
    if (container.layout == Layout::Block) {
        // The first member of a Block container starts only a new line, and later members start
        // with ",\n". The indent counts the container itself, so members of the top-level object
        // get two spaces.
        out += QLatin1String(container.empty ? "\n" : ",\n");
        out += QString(2 * blockDepth(), QLatin1Char(' '));
    } else if (!container.empty) {
        out += QLatin1String(", ");
    }
    // From now on the container is non-empty, so its next member gets a separator.
    container.empty = false;
}

JsonWriter& JsonWriter::begin(Layout layout, char openChar, char close)
{
    startItem();
    out += QLatin1Char(openChar);
    open.push_back({layout, close});
    return *this;
}

JsonWriter& JsonWriter::beginObject(Layout layout)
{
    return begin(layout, '{', '}');
}

JsonWriter& JsonWriter::beginArray(Layout layout)
{
    return begin(layout, '[', ']');
}

JsonWriter& JsonWriter::end()
{
    const Open closed = open.back();
    open.pop_back();
    // An empty Block container closes on its own line as "{}" or "[]". Depth is measured after the
    // pop, so the closing bracket lines up with the line that opened it.
    if (closed.layout == Layout::Block && !closed.empty) {
        out += QLatin1Char('\n');
        out += QString(2 * blockDepth(), QLatin1Char(' '));
    }
    out += QLatin1Char(closed.close);
    // Only the outermost container adds a final newline, so the text ends in LF.
    if (open.empty())
        out += QLatin1Char('\n');
    return *this;
}

JsonWriter& JsonWriter::key(const char* name)
{
    startItem();
    // The name goes in unescaped and must therefore need no JSON escaping.
    out += QLatin1Char('"') + QLatin1String(name) + QLatin1String("\": ");
    keyed = true;
    return *this;
}

JsonWriter& JsonWriter::value(const QString& text)
{
    startItem();
    out += text;
    return *this;
}

JsonWriter& JsonWriter::string(const QString& text)
{
    return value(quoted(text));
}

JsonWriter& JsonWriter::number(const QString& text)
{
    return value(text);
}

JsonWriter& JsonWriter::boolean(bool value)
{
    return this->value(value ? QStringLiteral("true") : QStringLiteral("false"));
}

JsonWriter& JsonWriter::null()
{
    return value(QStringLiteral("null"));
}

QString JsonWriter::quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        default:
            // U+2028 and U+2029 are valid JSON but end lines in JavaScript source.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
