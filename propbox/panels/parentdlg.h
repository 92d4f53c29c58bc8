#pragma once

// The parents window of the Property Box: a small modeless window that
// follows the individual the box shows and shows one of his or her parent
// families at a time: the father's and the mother's names (edited in place),
// a button that shows each parent in the box, an "Add Father" / "Add Mother"
// link where a parent is missing, the relationship to these parents, and
// links that page through the parent families or start a new set.
//
// Ownership: a child window of the box (closing deletes it); records are not
// owned. UI thread only.

#include "core/broadcasthint.h"
#include "propbox/datactl.h"
#include "propbox/panels/addpersonmenu.h"

#include <QDialog>

class CDataCtlName;
class CFamRec;
class CDataCtlEnum;
class CIndRec;
class CPropertyDlg;
class QLabel;
class QToolButton;

class CQkParentDlg : public QDialog, public CDataCtlSink
{
    Q_OBJECT
public:
    enum MenuItem : int {
        ItemCreateNew = kAddPersonCreateNew, ItemLinkExisting = kAddPersonLinkExisting, ItemCancel = kAddPersonCancel
    };
    enum Kind : int { kUndoCreateParent = 499 };

    explicit CQkParentDlg(CPropertyDlg *owner);
    ~CQkParentDlg() override;

    // Follows the box's record: closes when it is no individual; shows the
    // first parent family of a new individual (or always, with force).
    void RefreshOrClose(bool force);
    void OnUpdate(BroadcastHint hint);
    // Commits the typing of the name fields.
    void CommitFields();

    CIndRec *Individual() const { return m_individual; }
    CFamRec *CurrentFamily() const { return m_family; }
    int FamilyIndex() const { return m_index; }
    int FamilyCount() const { return m_count; }
    // Paging: the previous / next family, a new set.
    void ShowPrevious();
    void ShowNext();
    void AddSet();
    // A new father (mother) in the current family, made when there is none;
    // one undo step, closed on every path. Null when the place is taken.
    CIndRec *CreateParent(bool father);
    // An existing person linked as the father (mother), chosen through the
    // record classes' picker; the window then shows the family linked.
    CIndRec *LinkParent(bool father);
    void ShowAddParentMenu(bool father, const QPoint &globalPos);
    // A name dropped on the father's (mother's) add link: that parent through
    // the add relative dialog; null when cancelled or nothing is registered.
    CIndRec *DropParentName(bool father, const QString &text);
    // The relationship to the shown parents through the relationship type
    // dialog; one undo step when it changed.
    bool ChooseRelationship();

    CDataCtlName *NameControl(bool father) const { return father ? m_fatherName : m_motherName; }
    QLabel *RowLabel(bool father) const { return father ? m_fatherLabel : m_motherLabel; }
    QLabel *AddLink(bool father) const { return father ? m_fatherAdd : m_motherAdd; }
    QLabel *PositionLabel() const { return m_position; }
    QLabel *PrevLink() const { return m_prev; }
    QLabel *NextLink() const { return m_next; }
    QLabel *AddSetLink() const { return m_addSet; }
    // The relationship drop-down (codes, "<more options...>", "<clear>").
    CDataCtlEnum *RelationshipControl() const { return m_relationship; }

    // CDataCtlSink
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnEnumSelChanged(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    QWidget *GetHostWindow(CDataCtl *ctl) override { return this; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Refresh();
    void ShowParentRow(bool father, CIndRec *parent);
    void UpdateFamilyNavigation();
    void ShowRelationship();
    CIndRec *ParentOf(bool father) const;

    CPropertyDlg *m_owner = nullptr;     // not owned
    CIndRec *m_individual = nullptr;     // not owned
    CFamRec *m_family = nullptr;         // not owned
    int m_index = 0;
    int m_count = 0;
    QLabel *m_fatherLabel = nullptr;     // child widgets from here on
    QLabel *m_motherLabel = nullptr;
    CDataCtlName *m_fatherName = nullptr;
    CDataCtlName *m_motherName = nullptr;
    QToolButton *m_fatherGo = nullptr;
    QToolButton *m_motherGo = nullptr;
    QLabel *m_fatherAdd = nullptr;
    QLabel *m_motherAdd = nullptr;
    CDataCtlEnum *m_relationship = nullptr;
    QLabel *m_prev = nullptr;
    QLabel *m_next = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_addSet = nullptr;
    QLabel *m_dropLink = nullptr;        // the add link a drag is accepted on
};
