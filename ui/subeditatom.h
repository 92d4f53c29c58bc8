#pragma once

// CUSubEditAtom: the sub-edit that completes what the user types from a list
// of shared values (places, occupations, addresses, ...). The values come
// from the value lists of the model, which the kit reaches through
// CUAtomSource; the owning field editor supplies it.
//
// With "Enable AutoComplete" on, a character typed at the end of the text
// looks the text so far up as a prefix: on a hit the value replaces what
// follows the typed position (the typed character keeps the user's case) and
// the completed rest stays selected, so typing on overwrites it. Leaving the
// edit with a completion still selected takes the value's own spelling.
// Values of list 6 (addresses) span lines: the edit shows their line breaks
// as pilcrows.

#include "ui/subedit.h"

class CUSubEditAtom;

// The value list behind an atom edit.
class CUAtomSource
{
public:
    virtual ~CUAtomSource() = default;
    // The first value (in collation order) that starts with the prefix,
    // compared without case; with `remembered` the source's own
    // remembered-value lookup first. Empty when none.
    virtual QString FindPrefix(const QString &prefix, bool remembered) const = 0;
    // The value equal to the text ignoring case; empty when none.
    virtual QString FindExact(const QString &text) const = 0;
};

class CUSubEditAtomSink
{
public:
    virtual ~CUSubEditAtomSink() = default;
    // After a character was typed or completed.
    virtual void Typed(CUSubEditAtom *edit) {}
};

class CUSubEditAtom : public CUSubEdit
{
    Q_OBJECT
public:
    static constexpr int kAddressList = 6;
    static constexpr int kMaxCompletion = 1000;

    explicit CUSubEditAtom(QWidget *parent = nullptr) : CUSubEdit(parent, false) {}

    void SetAtomSource(const CUAtomSource *source, int listId = 0) { m_source = source; m_listId = listId; }
    void SetAtomSink(CUSubEditAtomSink *sink) { m_atomSink = sink; }   // not owned
    void SetRememberedLookup(bool on) { m_remembered = on; }

protected:
    bool OnChar(QChar c, QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool complete(QChar typed);

    const CUAtomSource *m_source = nullptr;   // not owned
    CUSubEditAtomSink *m_atomSink = nullptr;  // not owned
    int m_listId = 0;
    bool m_remembered = false;
};
