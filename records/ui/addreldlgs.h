#pragma once

// The questions on the roads that add a parent, a spouse or a child to an
// individual (records/ui/addrelroad.h runs them):
//
// - CAddRelChooseFamDlg ("Add Child"): which of the individual's families
//   takes the child, and new record or existing person;
// - CAddRelMissingParDlg: does a family with an empty partner slot take the
//   new parent or spouse;
// - CAddRelCreateOrLinkDlg ("Create or Link?"): new record or existing person;
// - CLinkChoiceDlg: an existing person who already has families is linked -
//   into one of those families, or into a new one.
//
// They end with the answer codes below (QDialog::done), CLinkChoiceDlg with
// QDialog::Accepted for OK. The opener sets the inputs between construction
// and RunAddRelQuestion and reads the outputs after it. In tests a record
// dialog hook drives the real dialogs; a dialog script (start: the window
// title) answers them in one word each (ScriptAnswer).
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggridsink.h"

#include <QList>
#include <QString>

class CFamRec;
class CIndRec;
class CTagGrid;
class CTreeBoxItem;
class QLabel;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

// Answer codes of the questions.
enum AddRelAnswer : int { kAddRelYesCreate = 6, kAddRelNoLink = 7, kAddRelCancel = 2 };

// The text that stands for an individual in the roads' lines and messages:
// the name, or "[unnamed person]".
QString AddRelPersonText(const CIndRec *person);

class CAddRelDlgBase : public CRecDlgBase
{
    Q_OBJECT
public:
    using CRecDlgBase::CRecDlgBase;
    // Sets the outputs from a scripted answer and returns the dialog's code.
    virtual int ScriptAnswer(const QString &answer) = 0;
};

// Runs the question: the record dialog hook when a test set one, a dialog
// script's answer when one is active, else the dialog itself.
int RunAddRelQuestion(CAddRelDlgBase *dialog);

class CAddRelChooseFamDlg : public CAddRelDlgBase
{
    Q_OBJECT
public:
    explicit CAddRelChooseFamDlg(QWidget *parent = nullptr);

    CIndRec *m_pIndividual = nullptr;   // in; not owned
    CFamRec *m_pFamily = nullptr;       // out: null for a new family

    QListWidget *List() const { return m_list; }
    // "<line>" creates, "<line> link" links; anything else cancels.
    int ScriptAnswer(const QString &answer) override;

protected:
    bool OnInitDialog() override;

private:
    void Choose(int code);

    QList<CFamRec *> m_lineFamilies;   // one per line; the last is null
    QListWidget *m_list = nullptr;     // 2241
};

class CAddRelMissingParDlg : public CAddRelDlgBase
{
    Q_OBJECT
public:
    enum : int { kParentMode = 0, kSpouseMode = 1 };
    explicit CAddRelMissingParDlg(QWidget *parent = nullptr);
    ~CAddRelMissingParDlg() override;

    CFamRec *m_pFamily = nullptr;   // in; not owned
    int m_nMode = kParentMode;      // in

    CTagGrid *Grid() const { return m_grid; }
    // "yes" or "no"; anything else cancels.
    int ScriptAnswer(const QString &answer) override;

protected:
    bool OnInitDialog() override;

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_text = nullptr;      // 1295
    CTagGrid *m_grid = nullptr;    // 1021
};

class CAddRelCreateOrLinkDlg : public CAddRelDlgBase
{
    Q_OBJECT
public:
    enum : int { kParentMode = 0, kSpouseMode = 1 };
    explicit CAddRelCreateOrLinkDlg(QWidget *parent = nullptr);

    int m_nMode = kParentMode;          // in
    CIndRec *m_pIndividual = nullptr;   // in; not owned

    // "create" or "link"; anything else cancels.
    int ScriptAnswer(const QString &answer) override;

protected:
    bool OnInitDialog() override;

private:
    QLabel *m_for = nullptr;    // 1336
    QLabel *m_text = nullptr;   // 1295
};

class CLinkChoiceDlg : public CAddRelDlgBase, public CTagGridSink
{
    Q_OBJECT
public:
    // 1: the person is linked as child of the individual (his parent families
    // are listed); 3: as parent (his spouse families); 4: as spouse (his
    // spouse families that lack the individual's partner).
    enum : int { kChildMode = 1, kParentMode = 3, kSpouseMode = 4 };
    explicit CLinkChoiceDlg(QWidget *parent = nullptr);
    ~CLinkChoiceDlg() override;

    int m_nMode = kChildMode;              // in
    CIndRec *m_pPerson = nullptr;          // in: the existing person; not owned
    CIndRec *m_pIndividual = nullptr;      // in: the individual being linked; not owned
    QList<CFamRec *> m_families;           // in: the families listed, in link order
    bool m_bJoinListed = false;            // out
    CFamRec *m_pFamily = nullptr;          // out (with m_bJoinListed)
    int m_nSlotSex = 2;                    // out: 0 husband, 1 wife, 2 unknown

    CTagGrid *Grid() const { return m_grid; }
    // "new" creates a family; a number joins the listed family at that row
    // (0-based), with the same checks as OK.
    int ScriptAnswer(const QString &answer) override;
    void accept() override;

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;

protected:
    bool OnInitDialog() override;

private:
    CTreeBoxItem *SelectedTopRow() const;
    // The checks of OK with the listed-family radio: true when the dialog may
    // close with the family.
    bool CheckJoin(CFamRec *family);
    void OnJoinClicked();
    void OnNewClicked();

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_text = nullptr;             // 1295
    QRadioButton *m_new = nullptr;        // 1356
    QRadioButton *m_join = nullptr;       // 1357
    CTagGrid *m_grid = nullptr;           // 107
    bool m_settingSelection = false;
};

// The family choice as the record classes ask it (CRecordUiSink::ChooseFamily):
// the chosen family, or null for a new family; *role the partner slot picked
// (3066 husband, 3130 wife, 0 none); *cancelled for Cancel.
CFamRec *ChooseLinkFamily(QWidget *parent, int mode, const QList<CFamRec *> &families, CIndRec *person,
                          CIndRec *individual, int *role, bool *cancelled);
