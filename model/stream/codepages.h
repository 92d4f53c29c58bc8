#pragma once

// Single-byte code pages that GEDCOM files of older programs name in their CHAR
// line: "IBMPC" (IBM PC code page 437, DOS programs) and "MACINTOSH" (Mac OS
// Roman). Bytes below 0x80 are ASCII in both; the tables give the characters of
// bytes 0x80 to 0xFF.

#include <QtGlobal>

extern const char16_t kCodePage437High[128];
extern const char16_t kMacRomanHigh[128];

// The byte of a character in a table's code page, or -1 when it has none.
int unicodeToTableByte(const char16_t *high, char16_t ch);
