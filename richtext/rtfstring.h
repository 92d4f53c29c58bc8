#pragma once

// Small operations on RTF held as an 8-bit string, for code that edits RTF
// directly (marking misspelt words, fixing colour tables), and the unescaping
// of a markup text read back without any tag. Positions are byte indexes.

#include <QByteArray>
#include <QString>

// Index just after the group that opens at start ("{" counted +1, "}" -1,
// escaped braces too); -1 when it is not closed.
int RtfFindGroupEnd(const QByteArray &rtf, int start);
// Cuts the group at start out of rtf into group; nothing when it is not closed.
void RtfCutGroup(QByteArray &rtf, int start, QByteArray &group);
void RtfRemoveGroup(QByteArray &rtf, int start);
void RtfInsertAt(QByteArray &rtf, const char *text, int index);
// Removes the first occurrence of word and one blank right after it.
void RtfRemoveControlWord(QByteArray &rtf, const QByteArray &word);
// Index of the first text character from start (control words, line breaks and
// braces stepped over; \' and \u with a number count as text); -1 at the end.
int RtfSkipControls(const QByteArray &rtf, int start);
// RTF index of black (kind 0) or pure red (kind 1) in a colour table; -1 when
// absent or for another kind.
int RtfFindColour(const QByteArray &colourTable, int kind);
// Adds black or red before the table's closing brace; the new index, or -1
// for another kind.
int RtfAddColour(QByteArray &colourTable, int kind);
// Drops every backslash and keeps the character after it.
bool KwtUnescape(QString &text);
