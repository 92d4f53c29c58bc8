#pragma once

// CAddNamedRelativeDlg ("Add Child", "Add Spouse", "Add Father", "Add
// Mother"): the short road taken when a name is dropped on the Property Box.
// It shows the name (editable) and how many individuals already carry it;
// "Create New Record" makes the relative with that name, "Link Existing
// Record..." opens the individuals picker filtered by the name. Each action
// is one undo step and is committed. An action that changed nothing (a
// parent slot that is taken, a cancelled new family, a person who is
// already a member) keeps the dialog open; it closes with OK once a relative
// was created or linked. User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class CFamRec;
class CIndRec;
class QLabel;
class QLineEdit;

class CAddNamedRelativeDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    enum Mode : int { kChild = 0, kSpouse = 1, kFather = 2, kMother = 3 };
    enum : int { kTemplateId = 789, kNameId = 1395, kCountId = 1295, kCreateId = 2393, kLinkId = 2394 };

    CAddNamedRelativeDlg(QWidget *parent, int mode);

    // In: the dropped text, the family the drop target stands for (may be
    // null) and the individual.
    QString name;
    CFamRec *family = nullptr;
    CIndRec *individual = nullptr;

    // Out (after OK): the new or linked relative and the family used.
    CIndRec *relative = nullptr;

    int MatchCount() const { return m_matches; }
    QString Surname() const { return m_surname; }
    QString GivenPart() const { return m_given; }
    QLineEdit *NameEdit() const { return m_edit; }
    QLabel *CountLabel() const { return m_count; }

    // The two buttons: true when the dialog closed.
    bool CreateNew();
    bool LinkExisting();

protected:
    bool OnInitDialog() override;

private:
    // A new family of the individual (spouse or parent family); null when
    // cancelled.
    CFamRec *MakeFamily(bool parentFamily);
    CIndRec *PickPerson();
    void Done(CIndRec *person);

    int m_mode;
    int m_matches = 0;
    QString m_surname, m_given;
    QLineEdit *m_edit = nullptr;   // children
    QLabel *m_count = nullptr;
};

// Runs the dialog for a name dropped on a father (2) or mother (3) link, the
// children grid (0) or a spouse tab (1); the new or linked relative, null
// when cancelled.
CIndRec *RunAddNamedRelative(QWidget *parent, int mode, const QString &name, CFamRec *family, CIndRec *individual);
