#pragma once

// Character helpers shared by the date text writers and parsers. The DTDate text
// members themselves (ToGedcom, ParseGedcom, ParseUser, ...) are declared in
// model/dtdate.h and implemented in datetext.cpp.

#include "model/dates/dtdate.h"

#include <QChar>

namespace DateText {

inline bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

inline bool isDigit(char16_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return QChar(c).isDigit();
}

inline int digitValue(char16_t c)
{
    if (c < 0x80)
        return c - u'0';
    return QChar(c).digitValue();
}

inline bool isLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    return QChar(c).isLetter();
}

inline bool isSpace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 9 && c <= 13);
    return QChar(c).isSpace();
}

// Upper case of one UTF-16 unit (keeps the text length, so offsets map back).
inline char16_t upper(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return QChar(c).toUpper().unicode();
}

} // namespace DateText
