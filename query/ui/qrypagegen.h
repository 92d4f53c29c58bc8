#pragma once

// The General page of the Query Window: the query's type, read-only flag,
// description, print details (title, subtitle, orientation, multi-page
// handling) and its three menu groups. The page edits the window's query in
// place and records each change through the window (CQueryWnd::
// StoreQueryChanges); with a handed-over result set and no query it edits the
// set's print settings.
//
// Type and description change only on an editable query (a custom query whose
// read-only flag is clear); title, subtitle, orientation, multi-page handling
// and groups change on every query. Description, title and the custom
// subtitle are stored when their boxes lose the focus (CommitEdits does it
// too). UI thread only.

#include <QComboBox>
#include <QWidget>

class CQueryWnd;
class CTypeNode;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// A group box of the General page: editable, its list filled with the groups
// in use, "<Add New...>" and "<Clear>" each time it drops down.
class CQryGroupCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToDrop();
};

class CQryPageGen : public QWidget
{
    Q_OBJECT
public:
    enum : int {
        kPageId = 172,
        kTypeId = 1180,
        kReadOnlyId = 1182,
        kDescriptionId = 1132,
        kPrintGroupId = 1183,
        kTitleId = 1185,
        kSubtitleId = 1998,
        kCustomSubtitleId = 1187,
        kOrientationId = 1104,
        kMultiPageId = 1105,
        kGroup1Id = 3122,
    };
    // Subtitle entries in order; the stored subtitle of each (Custom: the box's text).
    enum : int { kSubDate, kSubDateShort, kSubDateTime, kSubDateTimeShort, kSubNone, kSubCustom };

    explicit CQryPageGen(CQueryWnd *owner);

    // Shows the window's query (or result set) again.
    void Refresh();
    // The General tab was shown: the type-change question may be asked again.
    void OnShow();
    // Stores a pending Description or Title edit (as if they lost the focus).
    void CommitEdits();
    // Enables the controls for the present query.
    void UpdateControlStates();

    QComboBox *TypeBox() const { return m_type; }
    QCheckBox *ReadOnlyBox() const { return m_readOnly; }
    QPlainTextEdit *DescriptionBox() const { return m_description; }
    QLineEdit *TitleBox() const { return m_title; }
    QComboBox *SubtitleBox() const { return m_subtitle; }
    QLineEdit *CustomSubtitleBox() const { return m_customSubtitle; }
    QComboBox *OrientationBox() const { return m_orientation; }
    QComboBox *MultiPageBox() const { return m_multiPage; }
    CQryGroupCombo *GroupBox(int index) const { return m_groups[index]; }

    // The Query Type entry's record type (null for none).
    static const CTypeNode *TypeOfEntry(int index);
    // The subtitle entry of a stored subtitle.
    static int SubtitleEntryOf(const QString &stored);

    // A group box's choice (the list's text at index), as the user makes it.
    void OnGroupChosen(int group, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectQueryType(const CTypeNode *type);
    void OnTypeChosen(int index);
    void OnReadOnlyClicked(bool checked);
    void OnSubtitleChosen(int index);
    void OnOrientationChosen(int index);
    void OnMultiPageChosen(int index);
    void StoreDescription();
    void StoreTitle();
    void StoreCustomSubtitle();
    void FillGroupList(int group);
    void StoreGroup(int group, const QString &text);
    void OnTextEdited();

    CQueryWnd *m_owner;                       // not owned; an ancestor
    QComboBox *m_type = nullptr;              // children
    QCheckBox *m_readOnly = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QGroupBox *m_print = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_subtitle = nullptr;
    QLineEdit *m_customSubtitle = nullptr;
    QComboBox *m_orientation = nullptr;
    QComboBox *m_multiPage = nullptr;
    CQryGroupCombo *m_groups[3] = {};
    const CTypeNode *m_lastType = nullptr;    // schema; the type last selected
    bool m_refreshing = false;
    bool m_typeConfirmed = false;
    bool m_descriptionModified = false;
    bool m_titleModified = false;
    bool m_customModified = false;
};
