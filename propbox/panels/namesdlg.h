#pragma once

// "Names/Titles": a modeless window of the Property Box over one individual.
// Above, the primary name and its prefix, suffix, nickname and given name
// used, edited in place; below, the alternate names (every name after the
// first) and the titles, with Add (a name or a title), Edit, Delete, Make
// Primary, Move Up and Move Down. Each command is one undo step; names move
// only among names and titles among titles.
//
// CPdNameDetsDlg ("Name Details") and CPdTitleDlg ("Title") are the modal
// entry dialogs of a name and a title; callers run them through
// RunRecordDialog, so a test answers them through its hook.
//
// Ownership: the box owns at most one names window (a child window, deleted
// on closing); records are not owned. UI thread only.

#include "core/broadcasthint.h"
#include "model/tree/datactlsink.h"
#include "propbox/propeditsink.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class CDataCtl;
class CDataNode;
class CIndRec;
class CPropertyDlg;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CPdNameDetsDlg : public QDialog
{
    Q_OBJECT
public:
    enum Field : int { FieldName = 0, FieldPrefix, FieldSuffix, FieldNickname, FieldUsed, FieldCount };

    // name: the name field edited, or null for a new name.
    CPdNameDetsDlg(QWidget *parent, const CDataNode *name);

    QLineEdit *Edit(int field) const { return m_edits[size_t(field)]; }
    QString Text(int field) const;
    // The name as the dialog shows it: without surname slashes while the
    // preference asks, else as stored.
    static QString ShownName(const QString &stored);
    // Leaving the name field: the text read back through a scratch name.
    void NormaliseName();
    void accept() override;

private:
    std::array<QLineEdit *, FieldCount> m_edits{};   // child widgets
};

class CPdTitleDlg : public QDialog
{
    Q_OBJECT
public:
    CPdTitleDlg(QWidget *parent, const QString &title);

    QLineEdit *Edit() const { return m_edit; }
    QString Text() const;
    void accept() override;

private:
    QLineEdit *m_edit = nullptr;   // child widget
};

class CPdNamePlusDlg : public QDialog, public CDataCtlSink, public CQkPropEditSink
{
    Q_OBJECT
public:
    // The row tags; undo step kinds are the string ids of the commands' names.
    enum Tag : int { TagName = 2001, TagTitle = 2002 };
    enum StepKind : int { kStepAdd = 531, kStepEdit = 532, kStepDelete = 533, kStepMakePrimary = 534,
                          kStepMove = 536 };
    enum ButtonId : int { BtnAdd = 2426, BtnEdit = 3, BtnDelete = 1513, BtnMakePrimary = 6, BtnUp = 1514,
                          BtnDown = 1515 };
    enum AddItem : int { AddName = 1, AddTitle = 2 };
    // The primary name's controls.
    enum Control : int { CtlName = 0, CtlPrefix, CtlSuffix, CtlNickname, CtlUsed, CtlCount };

    explicit CPdNamePlusDlg(CPropertyDlg *owner);
    ~CPdNamePlusDlg() override;

    // Follows the box's record: another individual is shown (the same one
    // again only with force); any other record closes the window.
    void SetIndividual(bool force);
    void OnBroadcast(BroadcastHint hint);
    // Stores every visible primary-name control.
    void CommitFields();

    CIndRec *Individual() const { return m_individual; }
    QTreeWidget *List() const { return m_list; }
    QPushButton *Button(int id) const;
    CDataCtl *PrimaryControl(int which) const { return m_controls[size_t(which)]; }
    int RowCount() const;
    CDataNode *RowNode(int row) const;
    int RowTag(int row) const;
    int CurrentRow() const;
    void SelectRow(int row);

    // The commands (the buttons and the Add menu run them).
    bool AddItemOf(int item);
    bool EditSelected();
    bool DeleteSelected();
    bool MakePrimary();
    bool MoveSelected(bool up);

    // CDataCtlSink
    void OnCtlSetFocus(CDataCtl *ctl) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    QWidget *GetHostWindow(CDataCtl *) override { return this; }
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;
    bool IsCitationPanel() override { return false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        CDataNode *node = nullptr;   // not owned
        int tag = 0;
    };
    void Load();
    void LoadControls();
    void FillList(const CDataNode *select);
    void UpdateButtons();
    void UpdateCaption();
    void SetColumnWidths();
    void ShowAddMenu();
    CDataNode *PrimaryName() const;
    // The node a control edits (null when it does not exist).
    CDataNode *ControlNode(const CDataCtl *ctl) const;
    void StoreControl(CDataCtl *ctl, bool nodeChanged);
    QString RowText(const Row &row, int column) const;

    CPropertyDlg *m_owner = nullptr;     // not owned
    CIndRec *m_individual = nullptr;     // not owned
    std::vector<Row> m_rows;
    std::array<CDataCtl *, CtlCount> m_controls{};   // child widgets
    CDataCtl *m_focused = nullptr;       // one of m_controls
    bool m_listHasFocus = false;
    bool m_ownChange = false;
    QLabel *m_heading = nullptr;         // child widgets from here on
    QTreeWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_primary = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_cancel = nullptr;
};
