#pragma once

// CDataCtlAssoc: a field that links to another record. A read-only edit
// shows the linked record's display text; the buttons pick a record of an
// allowed kind and clear the link. In the one-button form a single button
// opens a menu: "Select <kind>...", "Clear <kind>" and "Go to <kind> record"
// (a source template link offers only the last).
//
// The allowed kind comes from the field type (the kind of record a link type
// points at); a record of a kind that is not allowed is never shown.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

#include <array>

class QLineEdit;
class QToolButton;

class CDataCtlAssoc : public CDataCtl
{
    Q_OBJECT
public:
    CDataCtlAssoc();
    ~CDataCtlAssoc() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override { return m_linked == nullptr; }
    bool IsModified() const override { return m_modified; }
    QWidget *GetEditWnd() const override;
    int GetSideButtonsWidth() const override;

    // CValueEditor: a link shows its record's text and is never typed.
    QString GetText() const override;
    void SetText(const QString &) override {}
    void ClearModified() override { m_modified = false; }

    // The one-button form (before Create).
    void SetOneButtonForm(bool on) { m_oneButton = on; }
    bool IsOneButtonForm() const { return m_oneButton; }
    // Kinds 0-10, the header (11) only when asked.
    void AllowAllKinds(bool withHeader);
    // An exclusive call first clears every kind; kinds out of 0-11 are ignored.
    void AllowKind(int kind, bool exclusive);
    bool IsKindAllowed(int kind, bool only) const;
    // The one allowed kind; -1 when none or several.
    int GetSingleKind() const;

    // Shows the record when its kind is allowed, else clears the control.
    void SetLinkedRecord(CDataNode *record);
    CDataNode *GetLinkedRecord() const { return m_linked; }
    // The linked record changed (hint 2 or deleted: cleared; else shown again).
    void OnLinkedRecordChanged(int hint);

    // Select: the kind (asked when several), then the record picker.
    void SelectRecord();
    // Clear: forgets the link and commits.
    void ClearLink();
    // The one-button form's menu (one allowed kind only).
    void ShowLinkMenu();
    // The menu's texts for the single kind, in order; empty entries are
    // separators. enabled is filled in parallel.
    QStringList LinkMenuItems(QList<bool> *enabled) const;

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *SelectButton() const { return m_select; }
    QToolButton *ClearButton() const { return m_clear; }
    QToolButton *MenuButton() const { return m_menu; }

    // Tests answer the dialogs through these hooks.
    // The record-kind chooser: the allowed kinds; answers the kind or -1.
    using KindHook = int (*)(const QList<int> &kinds);
    // The record picker: the kind and the present record; answers the
    // chosen record, null for Cancel.
    using PickHook = CDataNode *(*)(int kind, CDataNode *current);
    // The menu: its items and their states; answers the chosen index or -1.
    using MenuHook = int (*)(const QStringList &items, const QList<bool> &enabled);
    // Go to record: shows the record (instead of the Property Box).
    using GoToHook = void (*)(CDataNode *record);
    static void SetHooks(KindHook kind, PickHook pick, MenuHook menu, GoToHook goTo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Commit();
    void GoToLinked();
    static int KindOfRecord(const CDataNode *record);

    QLineEdit *m_edit = nullptr;      // child window
    QToolButton *m_select = nullptr;  // child window (normal form)
    QToolButton *m_clear = nullptr;   // child window (normal form)
    QToolButton *m_menu = nullptr;    // child window (one-button form)
    CDataNode *m_linked = nullptr;    // not owned
    std::array<bool, 12> m_kinds{};
    bool m_oneButton = false;
    bool m_modified = false;
};
