// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/read/xmpscan.h"

#include <cstring>
#include <vector>

namespace xmpscan {

namespace {

const QByteArrayView kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const QByteArrayView kXmp = "http://ns.adobe.com/xap/1.0/";
const QByteArrayView kXml = "http://www.w3.org/XML/1998/namespace";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The bytes a run of character data or an attribute value cannot simply pass: markup and
// references, quotes (which may end a value), anything not ASCII, control characters but
// tab and LF. One table lookup a byte in the loops that read most of a packet.
struct Stops
{
    bool stop[256] = {};
    constexpr Stops()
    {
        for (int c = 0; c < 256; ++c)
            stop[c] = c == '<' || c == '&' || c == '"' || c == '\'' || c >= 0x80 ||
                      (c < 0x20 && c != ' ' && c != '\t' && c != '\n');
    }
};
constexpr Stops kStops;

bool passes(char c)
{
    return !kStops.stop[static_cast<unsigned char>(c)];
}

// a == b, the first bytes compared before any call: most names told apart differ there.
bool same(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() &&
           (a.isEmpty() ||
            (a[0] == b[0] && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0));
}

// A name with at most one colon, neither part empty, split at it.
struct QName
{
    QByteArrayView raw, prefix, local;
};

struct Attribute
{
    QName name;
    QByteArrayView value;
    QByteArrayView uri;
};

// Thrown on anything outside the subset, well-formed or not: the full parser decides.
struct Unsure
{
};

class Scanner
{
public:
    explicit Scanner(QByteArrayView xmp) : s(xmp) {}

    Rating scan()
    {
        while (i < s.size()) {
            const char next = i + 1 < s.size() ? s[i + 1] : '\0';
            if (s[i] != '<')
                text();
            else if (next == '?')
                instruction();
            else if (next == '/')
                endTag();
            else if (next == '!')
                throw Unsure();
            else
                startTag();
        }
        if (!rooted || !open.empty())
            throw Unsure();
        return result;
    }

private:
    struct Binding
    {
        QByteArrayView prefix, uri;
        qsizetype depth;
    };

    bool at(const char* what) const { return s.sliced(i).startsWith(what); }

    void skipSpace()
    {
        while (i < s.size() && isSpace(s[i]))
            ++i;
    }

    void expect(char c)
    {
        if (i >= s.size() || s[i] != c)
            throw Unsure();
        ++i;
    }

    QName name()
    {
        const qsizetype from = i;
        qsizetype colon = -1;
        if (i >= s.size() || !isNameStart(s[i]))
            throw Unsure();
        for (++i; i < s.size() && (isNameChar(s[i]) || s[i] == ':'); ++i) {
            if (s[i] == ':') {
                if (colon >= 0 || i + 1 >= s.size() || !isNameStart(s[i + 1]))
                    throw Unsure();
                colon = i;
            }
        }
        const QByteArrayView raw = s.sliced(from, i - from);
        if (colon < 0)
            return {raw, {}, raw};
        return {raw, s.sliced(from, colon - from), s.sliced(colon + 1, i - colon - 1)};
    }

    // The namespace bound to prefix here ("" the default); throws where none is.
    QByteArrayView uri(QByteArrayView prefix) const
    {
        if (prefix == "xml")
            return kXml;
        for (auto b = bindings.rbegin(); b != bindings.rend(); ++b) {
            if (same(b->prefix, prefix))
                return b->uri;
        }
        if (!prefix.isEmpty())
            throw Unsure();
        return {};
    }

    void text()
    {
        const qsizetype from = i;
        for (;;) {
            while (i < s.size() && passes(s[i]) && (!open.empty() || isSpace(s[i])))
                ++i;
            if (i >= s.size() || s[i] == '<')
                break;
            // Quotes are plain text inside an element; anything else stopped at is not.
            if (open.empty() || (s[i] != '"' && s[i] != '\''))
                throw Unsure();
            ++i;
        }
        const QByteArrayView run = s.sliced(from, i - from);
        if (run.contains("]]>"))
            throw Unsure();
        if (capturing)
            result.text += QLatin1String(run.data(), run.size());
    }

    // Only the xpacket instructions, whose begin attribute may hold a byte-order mark.
    void instruction()
    {
        if (!at("<?xpacket") || i + 9 >= s.size() || !isSpace(s[i + 9]))
            throw Unsure();
        const qsizetype end = s.indexOf("?>", i + 9);
        if (end < 0)
            throw Unsure();
        for (qsizetype k = i + 9; k < end; ++k) {
            const auto c = static_cast<unsigned char>(s[k]);
            if (c == 0xef && s.sliced(k).startsWith("\xef\xbb\xbf")) {
                k += 2;
                continue;
            }
            if (c >= 0x80 || (c < 0x20 && !isSpace(char(c))))
                throw Unsure();
        }
        i = end + 2;
    }

    // Reads a start tag's attributes into list.
    void attributes(bool* empty)
    {
        list.clear();
        for (;;) {
            const qsizetype before = i;
            skipSpace();
            if (at("/>") || at(">")) {
                *empty = at("/>");
                i += *empty ? 2 : 1;
                return;
            }
            if (i == before)
                throw Unsure(); // attributes are set apart by whitespace
            Attribute a;
            a.name = name();
            skipSpace();
            expect('=');
            skipSpace();
            if (i >= s.size() || (s[i] != '"' && s[i] != '\''))
                throw Unsure();
            const char quote = s[i++];
            const qsizetype from = i;
            for (;;) {
                while (i < s.size() && passes(s[i]))
                    ++i;
                if (i >= s.size() || s[i] == quote)
                    break;
                if (s[i] != '"' && s[i] != '\'') // the other quote is plain in a value
                    throw Unsure();
                ++i;
            }
            expect(quote);
            a.value = s.sliced(from, i - 1 - from);
            list.push_back(a);
        }
    }

    void declare()
    {
        for (const Attribute& a : list) {
            const bool fallback = a.name.raw == "xmlns";
            if (!fallback && a.name.prefix != "xmlns")
                continue;
            const QByteArrayView prefix = fallback ? QByteArrayView() : a.name.local;
            if (prefix == "xml" || prefix == "xmlns" || (!fallback && a.value.isEmpty()))
                throw Unsure();
            bindings.push_back({prefix, a.value, qsizetype(open.size())});
        }
    }

    void startTag()
    {
        ++i;
        if (capturing || (open.empty() && rooted))
            throw Unsure();
        const QName element = name();
        bool empty = false;
        attributes(&empty);
        declare();
        if (element.prefix == "xmlns")
            throw Unsure();
        for (std::size_t k = 0; k < list.size(); ++k) {
            Attribute& a = list[k];
            if (a.name.raw != "xmlns" && a.name.prefix != "xmlns" && !a.name.prefix.isEmpty())
                a.uri = uri(a.name.prefix);
            // The local names first: they tell most pairs apart at the lowest cost.
            for (std::size_t m = 0; m < k; ++m) {
                if (same(list[m].name.raw, a.name.raw) ||
                    (same(list[m].name.local, a.name.local) && !a.uri.isEmpty() &&
                     same(list[m].uri, a.uri)))
                    throw Unsure();
            }
        }
        const QByteArrayView elementUri = uri(element.prefix);
        result.rdf = result.rdf || (elementUri == kRdf && element.local == "RDF");
        if (!result.present) {
            for (const Attribute& a : list) {
                if (a.name.local == "Rating" && a.uri == kXmp) {
                    result.text =
                        QString::fromLatin1(a.value).replace(u'\t', u' ').replace(u'\n', u' ');
                    result.present = true;
                    break;
                }
            }
        }
        const bool rating = !result.present && elementUri == kXmp && element.local == "Rating";
        if (rating) {
            result.present = true;
            capturing = !empty;
        }
        rooted = true;
        if (!empty)
            open.push_back(element.raw);
        else
            unbind();
    }

    void endTag()
    {
        i += 2;
        const QName element = name();
        skipSpace();
        expect('>');
        if (open.empty() || open.back() != element.raw)
            throw Unsure();
        open.pop_back();
        capturing = false;
        unbind();
    }

    // The bindings of the element just closed go out of scope.
    void unbind()
    {
        while (!bindings.empty() && bindings.back().depth >= qsizetype(open.size()))
            bindings.pop_back();
    }

    QByteArrayView s;
    qsizetype i = 0;
    std::vector<Binding> bindings;
    std::vector<QByteArrayView> open;
    std::vector<Attribute> list; // the attributes of the start tag being read
    bool rooted = false;
    bool capturing = false;
    Rating result;
};

} // namespace

std::optional<Rating> quickRating(QByteArrayView xmp)
{
    if (std::memchr(xmp.data(), '\r', std::size_t(xmp.size())))
        return std::nullopt;
    try {
        return Scanner(xmp).scan();
    } catch (const Unsure&) {
        return std::nullopt;
    }
}

} // namespace xmpscan
