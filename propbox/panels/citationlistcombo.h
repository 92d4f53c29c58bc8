#pragma once

// CCitationListCombo: the "Sources For:" chooser of the citations panel. It
// shows which field's citations the panel lists, as a label: the field's
// label path (prefixed for a spouse's or a family's field, "[2]" for the
// second of its kind, "*" when the field is cited), or "<whole record>";
// when opened it offers every field of the record that is cited or can be,
// then the spouses' and families' fields of an individual, so that the user
// can switch the panel to another field. The items are made each time the
// list opens.
//
// A field that does not exist yet is named by a text only (no current
// field). Owned by the panel (a child widget). UI thread only.

#include <QComboBox>

#include <functional>
#include <vector>

class CDataNode;

class CCitationListCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CCitationListCombo(QWidget *parent = nullptr);

    // The label of node's field as seen from record (empty when either is
    // missing).
    static QString GetFieldLabel(CDataNode *record, CDataNode *node);
    // The fields offered for record, in order: the record and its fields
    // depth-first, then for an individual each spouse family's partner with
    // his or her fields, the family's notes and its facts with their fields.
    static std::vector<CDataNode *> ListFields(CDataNode *record);

    // Builds the items for record; the current field is added at the end
    // when it is not among them.
    void Fill(CDataNode *record);
    void Reset();
    // Makes node the current field (nothing when it is already, unless force).
    void SetCurrent(CDataNode *record, CDataNode *node, bool force);
    // Names a field that does not exist yet (an empty text resets).
    void SetText(const QString &text);
    CDataNode *CurrentField() const { return m_current; }
    // The label or text shown; empty when nothing is current.
    QString FieldText() const { return m_text; }
    // The node of an item of the opened list.
    CDataNode *ItemNode(int index) const;
    // The user picked an item of the list: it becomes the current field;
    // false when it already was.
    bool Pick(CDataNode *record, int index);

    // Asked for the record when the list opens; told when a pick changed
    // the current field.
    std::function<CDataNode *()> recordForFill;
    std::function<void()> fieldPicked;

    void showPopup() override;

private:
    void ShowText();

    CDataNode *m_current = nullptr;   // not owned
    QString m_text;
};
