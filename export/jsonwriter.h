// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_JSONWRITER_H
#define LENSTALLY_JSONWRITER_H

#include <QString>

#include <vector>

// A JSON text written in order, as it is laid out: a Block container puts each member on a
// line of its own, indented two spaces for every Block container it lies in, and closes
// on a line of its own ("[]" or "{}" when empty); an Inline one keeps its members on its
// line, separated by ", ". Values go in as they come: keys are never sorted.
class JsonWriter
{
public:
    enum class Layout
    {
        Block,
        Inline,
    };

    // Opens an object or an array as the next value.
    JsonWriter& beginObject(Layout layout = Layout::Block);
    JsonWriter& beginArray(Layout layout = Layout::Block);
    // Closes the innermost open object or array; the outermost one ends its line.
    JsonWriter& end();
    // The key of the next value, in an object.
    JsonWriter& key(const char* name);

    JsonWriter& string(const QString& text);
    // A number as written by the caller ("27.5", "100.00").
    JsonWriter& number(const QString& text);
    JsonWriter& number(qint64 n) { return number(QString::number(n)); }
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    // The text so far.
    const QString& text() const { return out; }

    // The text as a JSON string, quotes included: quote and backslash escaped, control
    // characters as \n, \r, \t, \b, \f or \u00XX, U+2028 and U+2029 as \u escapes.
    static QString quoted(const QString& text);

private:
    struct Open
    {
        Layout layout;
        char close;
        bool empty = true;
    };

    // What goes before a value or a key: the separator and the line break its container asks.
    void startItem();
    // Appends a value that is no container.
    JsonWriter& value(const QString& text);
    JsonWriter& begin(Layout layout, char open, char close);
    int blockDepth() const;

    QString out;
    std::vector<Open> open;
    bool keyed = false; // a key waits for its value
};

#endif
