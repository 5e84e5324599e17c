// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/utf8.h"

int utf8SequenceLength(const unsigned char* b, qsizetype i, qsizetype n)
{
    const unsigned char c = b[i];
    int extra;
    unsigned min;
    unsigned cp;
    if (c < 0x80)
        return 1;
    // The lead byte sets the count of continuation bytes, the smallest code point that length may
    // carry, and the lead's own payload bits; a stray continuation byte or a byte of 0xF8 or above
    // cannot start a sequence.
    if ((c & 0xE0) == 0xC0)
        extra = 1, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, min = 0x10000, cp = c & 0x07;
    else
        return 0;
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short by the end of the buffer counts as invalid.
        if (i + k >= n || (b[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // This rejects overlong forms, surrogates and values past U+10FFFF: C0 80 decodes to 0, below
    // its minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isStrictUtf8(const unsigned char* b, qsizetype n)
{
    for (qsizetype i = 0; i < n;) {
        const int length = utf8SequenceLength(b, i, n);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
