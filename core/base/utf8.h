// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_UTF8_H
#define LENSTALLY_UTF8_H

// Strict UTF-8, as the file names and the Exif texts are told from Latin-1 and other bytes:
// shortest forms, no surrogates, nothing above U+10FFFF.

#include <QtGlobal>

// The length of the strict UTF-8 sequence at b[i] of n bytes, or 0 when none starts there.
int utf8SequenceLength(const unsigned char* b, qsizetype i, qsizetype n);

// True when the n bytes are strict UTF-8 throughout.
bool isStrictUtf8(const unsigned char* b, qsizetype n);

#endif
