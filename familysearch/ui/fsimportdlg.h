#pragma once

// The FamilySearch import on the user's side: the Import command
// "FamilySearch Family Tree..." (FsImportFamilyTree), the sign-in prompt over
// the preferences' login dialog, and the dialog "Import Tree from FamilySearch
// Family Tree" (CFsImportDlg) in which the user picks the starting person, the
// kinds of relatives and the number of generations. Import runs the walk
// (familysearch/fsimportwalk.h) under a progress window, as one undo step.
//
// What the dialog needs of the windows above it (the Focus Window, help, the
// sign-in dialog, the record picker) goes through CFsUiSink.
//
// UI thread only.

#include "familysearch/fsimportwalk.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class CIndRec;
class CUtProgressDlg;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFsUiSink
{
public:
    virtual ~CFsUiSink() = default;
    // Shows the record in the Focus Window.
    virtual void ShowInFocusWindow(CIndRec *record) = 0;
    virtual void ShowHelpTopic(const QString &topic) = 0;
    // The sign-in dialog over the parent, filled with the stored user name and
    // password; true when it closed signed in.
    virtual bool RunSignInDialog(QWidget *parent) = 0;
    // Lets the user pick one of the records; null on Cancel.
    virtual CIndRec *PickIndividual(QWidget *parent, const QList<CIndRec *> &records, const QString &caption) = 0;
};

// The default: no Focus Window or help; the preferences' login dialog and a
// plain list picker, both only where boxes can be shown to a person (else
// Cancel). The application derives from it.
class CFsUiDefaultSink : public CFsUiSink
{
public:
    void ShowInFocusWindow(CIndRec *) override {}
    void ShowHelpTopic(const QString &) override {}
    bool RunSignInDialog(QWidget *parent) override;
    CIndRec *PickIndividual(QWidget *parent, const QList<CIndRec *> &records, const QString &caption) override;
};

// Not owned; null resets to the default.
void SetFsUiSink(CFsUiSink *sink);
// Never null.
CFsUiSink &GetFsUiSink();

// True when signed in (or a sign-in is under way) on return: the automatic
// sign-in unless forcePrompt, else the sign-in dialog.
bool FsSignInPrompt(QWidget *parent, bool forcePrompt);
// True when an access token is held, after a sign-in prompt when needed.
bool FsEnsureSignedIn(QWidget *parent);
// The command "FamilySearch Family Tree...".
void FsImportFamilyTree(QWidget *parent);
// The summary that the command shows after an import.
QString FsImportSummary(int count, int firstId, int lastId, const QStringList &notImported);

class CFsImportDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1015;

    explicit CFsImportDlg(QWidget *parent = nullptr);
    ~CFsImportDlg() override;

    // After Import: what the command reads.
    CIndRec *ResultRecord() const { return m_result; }
    int ImportedCount() const { return m_walk.ImportedCount(); }
    int FirstImportedId() const { return m_walk.FirstImportedId(); }
    int LastImportedId() const { return m_walk.LastImportedId(); }
    const QStringList &NotImportedIds() const { return m_walk.NotImportedIds(); }
    int ServerErrorCount() const { return m_walk.ServerErrorCount(); }

    // Parents, partners and children of the record without a FamilySearch Id.
    static int CountUnmatchedRelatives(const CIndRec *record);

    // Handlers (public so that tests can drive them).
    void OnMe();
    void OnOtherPerson();
    void OnCheck();
    void OnSelect();
    void OnChangeFsId();
    void OnHelp();
    // "Import".
    void accept() override;

private:
    void OnInitDialog();
    void RefreshStartingPerson();
    void ReadCurrentUser();
    void CheckPersonId();
    void ShowCurrentUser();
    void ShowCheckedPerson();
    void EnableControls();
    void ShowLine(const QString &text, bool enabled);
    void CloseProgress();

    CFsImportWalk m_walk;
    bool m_hideSelect = false;
    CIndRec *m_result = nullptr;            // owned by the record tree
    QString m_userPersonId, m_userName;     // from GetCurrentUser
    QString m_checkedId, m_checkedName;     // from the last check of the typed id
    QPointer<CUtProgressDlg> m_progress;    // child while an import runs

    QRadioButton *m_me = nullptr;           // children of the dialog
    QRadioButton *m_other = nullptr;
    QLineEdit *m_fsId = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_select = nullptr;
    QLabel *m_startLine = nullptr;
    QComboBox *m_relatives = nullptr;
    QComboBox *m_generations = nullptr;
};
