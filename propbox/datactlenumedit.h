#pragma once

// CDataCtlEnumEdit: a value that may be typed or picked from the field
// type's suggested values (a media file's format, ...): an editable
// drop-down list whose text need not be one of the items. Picking an item
// replaces the whole text and is committed at once; typing is committed when
// the field is left.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

class QComboBox;
class QLineEdit;

class CDataCtlEnumEdit : public CDataCtl
{
    Q_OBJECT
public:
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    bool IsModified() const override;
    QWidget *GetEditWnd() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;

    int GetKind() const override { return KindEnumEdit; }
    QString GetText() const override;
    // Shows the text without reporting a change and selects it; the item
    // equal to it (without case) becomes current, else none.
    void SetText(const QString &text) override;
    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;

    int AddItem(const QString &text);
    QComboBox *Combo() const { return m_combo; }
    QLineEdit *LineEdit() const;

private:
    QComboBox *m_combo = nullptr;   // child window
    bool m_setting = false;
};
