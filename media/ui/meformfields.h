#pragma once

// The data-entry controls of the Media Window's record page.
//
// The page edits the title, date, keywords and note of a media item with the
// same controls as the Property Box (a date control that checks dates, the
// keywords control with its chooser, the rich-text note). Those controls
// belong to the Property Box library, which sits above this one: it registers
// a maker here (SetMeFieldControlMaker) when it registers its control factory.
// Without a maker the page uses plain text boxes.
//
// User-interface thread only.

#include <functional>
#include <memory>

class CDataNode;
class CTypeNode;
class QWidget;

// One control of the page. The control never writes to the record tree by
// itself: the page stores it when its edit ends.
class CMeFieldControl
{
public:
    virtual ~CMeFieldControl() = default;
    // The control's window (a child of the parent it was made in).
    virtual QWidget *Widget() const = 0;
    // Shows the field's value (null: nothing) and clears the modified mark.
    virtual void Load(CDataNode *field) = 0;
    virtual bool IsModified() const = 0;
    virtual bool IsEmpty() const = 0;
    // Writes the value into the field (no commit) and clears the modified mark.
    virtual void Store(CDataNode *field) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    // Puts the keyboard focus into the control's text.
    virtual void Focus() = 0;
};

// What a control asks of the page.
struct CMeFieldControlHost
{
    // The focus left the control, or F5; reload: the control wants its field
    // shown again (it dropped what was typed).
    std::function<void(bool reload)> editEnded;
    std::function<CDataNode *()> record;      // the record the field belongs to
    std::function<CDataNode *()> field;       // the field shown (null while missing)
};

class CMeFieldControlMaker
{
public:
    virtual ~CMeFieldControlMaker() = default;
    // A control for fields of the type in parent (multiLine for notes), with
    // the control id as its object name; null when the type has none.
    virtual std::unique_ptr<CMeFieldControl> Make(const CTypeNode *type, bool multiLine, int id, QWidget *parent,
                                                  const CMeFieldControlHost &host) = 0;
};

void SetMeFieldControlMaker(CMeFieldControlMaker *maker);   // not owned; null: plain text boxes
CMeFieldControlMaker *GetMeFieldControlMaker();              // may be null
