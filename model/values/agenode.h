#pragma once

// CAgeNode: the record-tree node of an age field (an age at an event). It
// keeps the text as read or typed, so a file is written back as it came; the
// age it means is read from the text (CAgeValue), and the age entry control
// shows and stores a typed age in its tidy form ("30y 6m", "<5y", "CHILD").

#include "model/values/agevalue.h"
#include "model/tree/datanode.h"

#include <memory>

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
    ~CAgeNode() override;
    const char *GetClassName() const override { return "CAgeNode"; }

    // The age the node holds: the parts given to SetAge while the text is the
    // one SetAge made, else the age the text means. False (value reset) for
    // no age: kind none, or a text that is no age.
    bool GetAge(CAgeValue *out) const;
    // Sets the age from its parts (kind 0 none, 1 stillborn, 2 infant, 3
    // child, 4 "=", 5 "<", 6 ">"; an unknown kind is none), kept within the
    // widths ages are stored in: years and days 16 bits signed, months 8 bits
    // (255, or any negative number, when absent). The text becomes the tidy
    // form (AgeValueText); the parts are kept as given, also those the text
    // cannot say ("=" without a number). No undo step or change mark: for a
    // free-standing age (a script's, a reader's new field).
    void SetAge(int kind, int years, int months, int days);
    void SetAge(const CAgeValue &age) { SetAge(age.kind, age.years, age.months, age.days); }

    // Empty when the age held is none, or (read from text) the text is empty.
    bool IsEmpty() const override;
    // Copies the text and, from another age node, the parts it holds.
    bool CopyValueFrom(const CDataNode *other) override;
    bool ClearValue() override;

    // Loading shows the stored text through the age face of the control;
    // saving stores the typed age in its tidy form (one edit, nothing when
    // the text is the same).
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;

private:
    // Parts given to SetAge and the text made of them; stale (not used) once
    // the text is changed any other way. Null for ages read from text, so a
    // field of the tree costs no more than its text.
    struct HeldAge
    {
        CAgeValue value;
        QString text;
    };
    const HeldAge *CurrentHeld() const;
    std::unique_ptr<HeldAge> m_held;
};

// Registers CAgeNode with the node factory.
void RegisterAgeNodeClasses();
