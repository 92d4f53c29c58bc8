#pragma once

// The shared-value field editors: an edit that completes what the user types
// from the project's shared list of the field's kind (CUSubEditAtom over a
// CAtomMgr) and a button (also Ctrl+Space) that opens the list to pick from.
//
// CDataCtlAtom serves source types, occupations and the like; CDataCtlPlace
// an event's place and CDataCtlPlaceR a place record's name (both the places
// list); CDataCtlAddress the address list, whose values span lines: the edit
// shows line breaks as pilcrows and the button offers "Edit Address" (the
// lines in a text dialog) and "Select Address".
//
// The list dialog and the address dialog run through hooks when set (tests).
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

#include "ui/subeditatom.h"

#include <memory>

class CAtomMgr;
class QToolButton;

class CDataCtlAtomSink
{
public:
    virtual ~CDataCtlAtomSink() = default;
    // The control's text changed by typing or completion.
    virtual void OnAtomTextChanged(CDataCtl *ctl) {}
};

class CDataCtlAtom : public CDataCtl, public CUSubEditAtomSink
{
    Q_OBJECT
public:
    // listIndex: the shared list (0-6) to preset; -1 takes the field type's.
    explicit CDataCtlAtom(int listIndex = -1);
    ~CDataCtlAtom() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    bool IsModified() const override;
    void PrepareCommit() override;
    QWidget *GetEditWnd() const override;

    void SetText(const QString &text) override;
    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;

    void SetAtomManager(CAtomMgr *mgr);
    CAtomMgr *GetAtomManager() const { return m_mgr; }
    int GetAtomListIndex() const { return m_listIndex; }
    void SetAtomSink(CDataCtlAtomSink *sink) { m_atomSink = sink; }
    // Picks from the list dialog (nothing while read-only or without a list).
    void SelectValue();
    // The address text dialog (lines), for the address control.
    void EditAddress();
    virtual void OnButton();

    CUSubEditAtom *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }

    // CUSubEditAtomSink
    void Typed(CUSubEditAtom *edit) override;

    // Hooks: the list dialog gets the list and the start text and answers
    // OK with the value; the address dialog gets the lines.
    using SelectHook = bool (*)(CAtomMgr *list, QString &value);
    using AddressHook = bool (*)(QString &lines);
    static void SetSelectHook(SelectHook hook);
    static void SetAddressHook(AddressHook hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void HandleFocusIn() override;
    bool SpansLines() const { return m_listIndex == CUSubEditAtom::kAddressList; }

private:
    void ShowQuiet(const QString &shown);

    class Source;
    std::unique_ptr<Source> m_source;
    CUSubEditAtom *m_edit = nullptr;     // child window
    QToolButton *m_button = nullptr;     // child window
    CAtomMgr *m_mgr = nullptr;           // not owned
    CDataCtlAtomSink *m_atomSink = nullptr;   // not owned
    int m_listIndex = -1;
    bool m_dialogOpen = false;
};

class CDataCtlAddress : public CDataCtlAtom
{
    Q_OBJECT
public:
    CDataCtlAddress();
    void OnButton() override;
};

class CDataCtlPlace : public CDataCtlAtom
{
    Q_OBJECT
public:
    CDataCtlPlace() : CDataCtlAtom(0) {}
};

// A place record's name: shown, never typed over; the button, Ctrl+Space
// and a double-click edit it by its parts (CPlaceNameEditDlg), and a new name
// is committed at once.
class CDataCtlPlaceR : public CDataCtlPlace
{
    Q_OBJECT
public:
    CDataCtlPlaceR() = default;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void SetReadOnly(bool readOnly) override;
    bool Validate() override { return true; }
    void OnButton() override { EditName(); }
    void EditName();

    // The name dialog: gets the record and the name, answers OK with the new
    // name.
    using NameHook = bool (*)(CDataNode *record, QString &name);
    static void SetNameHook(NameHook hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_nameDialogOpen = false;
};
