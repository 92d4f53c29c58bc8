#pragma once

// Add Missing Citation Text of the translation tables dialog: the program
// texts that the open project's source citations would show in a pack's
// language and that the pack leaves untranslated. UI thread only.

#include <QList>
#include <QString>

struct CLangTransItem;

// Runs every source template's formats (footnote, short footnote,
// bibliography) and the three generic source formats through an engine of
// the pack that notes each untranslated program text, and adds the values
// of the templates' list fields. Appends an item (to and special case empty)
// for every such text that the items lack with an empty special case; the
// number added. *failed: the pack's engine could not be made.
int LangAddMissingCitationText(const QString &packId, QList<CLangTransItem> &items, bool *failed = nullptr);

// The values of a list field's prompt: separated by "|", "\" keeps the next
// character, each trimmed, empty ones left out.
QStringList LangSplitValueList(const QString &list);
