#pragma once

// The value list of a template's list field, as its prompt holds it: values
// separated by "|", a backslash taking the next character as it is (so a
// value may hold "|"), blanks around each value trimmed, empty values left out.

#include <QString>
#include <QStringList>

QStringList SrcSplitValueList(const QString &list);
