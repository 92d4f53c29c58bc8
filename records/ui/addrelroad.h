#pragma once

// The roads that add a parent, a spouse or a child to an individual: the
// family questions (records/ui/addreldlgs.h), "Create or Link?", then the
// record operations, which make or link the relative in one undo step and
// ask the rest (sex, the person to link, the family to join) through the
// record sink. The application shows the result (Focus Window, Property Box).
//
// User-interface thread only.

class CFamRec;
class CIndRec;
class QWidget;

// Relative kinds of the Add roads.
enum class AddRelativeKind { Parent, Spouse, Child };

struct AddRelativeOutcome
{
    CIndRec *added = nullptr;     // the new or linked relative; not owned
    CFamRec *family = nullptr;    // the family it went into; not owned
    bool answered = false;        // create or link was chosen (the road got past its questions)
};

// Runs the road for the individual; commits what was made. autoAddSurnames:
// a male parent takes the individual's surname (a new child takes the
// family's in the record operations).
AddRelativeOutcome RunAddRelativeRoad(QWidget *owner, CIndRec *person, AddRelativeKind kind,
                                      bool autoAddSurnames);
