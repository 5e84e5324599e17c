// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_XMPSCAN_H
#define LENSTALLY_XMPSCAN_H

// A quick reading of the XMP packets cameras and editors write, which a general XML parser
// takes many times longer to read than the file's other metadata.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace xmpscan {

struct Rating
{
    bool rdf = false;     // an rdf:RDF element is present
    bool present = false; // an xmp:Rating attribute or element is present
    QString text;         // the first one's value
};

// What a namespace-aware XML parser reads from a well-formed packet in the plain subset
// (ASCII markup, values and text; xpacket instructions; no entity or character references,
// comments, CDATA, declarations or carriage returns); nothing for any other packet, which
// such a parser must read.
std::optional<Rating> quickRating(QByteArrayView xmp);

} // namespace xmpscan

#endif
