#pragma once

// GUIDs and their text forms.

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// A new random GUID (never the null one).
QUuid UtNewGuid();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal, the form
// written into project headers and the registry; without braces when asked.
QString UtGuidToText(const QUuid &guid, bool braces = true);
// The 32 upper-case hexadecimal digits without separators (user ids).
QString UtGuidToHex32(const QUuid &guid);

// A new GUID in those forms.
QString UtNewGuidText(bool braces = true);
QString UtNewGuidHex32();

// Reads a GUID written in any of those forms (any case, braces optional);
// nullopt for any other text.
std::optional<QUuid> UtGuidFromText(QStringView text);
