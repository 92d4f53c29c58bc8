#pragma once

// Caseless search in a string list, used by value-node code.

#include <QStringList>

// Index of the first element equal to the text ignoring case; -1 for none,
// and for a null or empty text.
int UtFindStringNoCase(const QStringList &list, const QString &text);
