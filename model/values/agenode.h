#pragma once

// CAgeNode: the record-tree node of an age field (an age at an event). It
// keeps the text as read or typed, so a file is written back as it came; the
// age it means is read from the text (CAgeValue), and the age entry control
// shows and stores a typed age in its tidy form ("30y 6m", "<5y", "CHILD").

#include "model/values/agevalue.h"
#include "model/tree/datanode.h"

// The tidy text of an age: "STILLBORN", "INFANT", "CHILD", or the set parts
// "30y 6m 12d" after "<" or ">"; empty for no age.
QString AgeValueText(const CAgeValue &age);
// A typed age in its tidy form; a text that is no age comes back trimmed.
QString TidyAgeText(const QString &text);
// An age as a sentence says it: "stillborn", "as an infant", "as a child", or
// the number with its qualifier ("38", "under 5", "over 70", "30 years 6
// months", "1 month 12 days"), after "age " with the age word for a number;
// empty for no age.
QString AgeSentenceText(const CAgeValue &age, bool ageWord);

class CAgeNode : public CPlainTextNode
{
public:
    CAgeNode() = default;
    explicit CAgeNode(const CTypeNode *type) : CPlainTextNode(type) {}
    const char *GetClassName() const override { return "CAgeNode"; }

    // The age the text means; false (value reset) for a text that is no age.
    bool GetAge(CAgeValue *out) const { return ParseAgeText(GetValue(), out); }

    // Loading shows the stored text through the age face of the control;
    // saving stores the typed age in its tidy form (one edit, nothing when
    // the text is the same).
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
};

// Registers CAgeNode with the node factory.
void RegisterAgeNodeClasses();
