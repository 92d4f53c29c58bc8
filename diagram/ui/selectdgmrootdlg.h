#pragma once

// "Select Diagram Root": the root person or couple of a new diagram and, for
// the ordinary kinds, how many generations up and down. The caller sets the
// members, runs the dialog and reads them back after OK.
//
// Records are chosen through the picker the caller gives (the application
// gives the general record picker); a person with two or more parent
// families is asked which through `chooseParentFamily` (Cancel there keeps
// this dialog open).

#include <QDialog>

#include <functional>

class CFamRec;
class CIndRec;
class CRecordNode;
class CTreeOpts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSelectDgmRootDlg;

// While one is alive, the root dialog's exec runs its function in place of
// the user (the program's tests drive the dialog this way); the latest one
// made answers.
class CSelectDgmRootDriver
{
public:
    using Function = std::function<int(CSelectDgmRootDlg &)>;
    explicit CSelectDgmRootDriver(Function function) : m_function(std::move(function)), m_previous(s_active)
    {
        s_active = this;
    }
    ~CSelectDgmRootDriver() { s_active = m_previous; }
    CSelectDgmRootDriver(const CSelectDgmRootDriver &) = delete;
    CSelectDgmRootDriver &operator=(const CSelectDgmRootDriver &) = delete;
    static CSelectDgmRootDriver *Active() { return s_active; }
    int Run(CSelectDgmRootDlg &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CSelectDgmRootDriver *m_previous = nullptr;
    static inline CSelectDgmRootDriver *s_active = nullptr;
};

class CSelectDgmRootDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSelectDgmRootDlg(QWidget *parent = nullptr);

    // In and out.
    int diagramKind = 0;          // 0 ancestors, 1 descendants, 2 both, 3 all relatives
    int specialKind = 0;          // 0 none, 1 everyone, 3 all relatives + indirect relatives
    // DNA diagram: 7 shared Y chromosome (a male starting person), 8 shared
    // mitochondrial DNA, 9 overlapping X chromosome, 10 shared autosomal DNA;
    // other values none. The root is then always one person.
    int dnaDiagram = 0;
    CIndRec *rootIndividual = nullptr;
    CFamRec *rootFamily = nullptr;
    bool preferPerson = false;
    int generationsUp = 1000;     // 1-999, 1000 all
    int generationsDown = 1000;
    bool countDownFromEach = false;
    CTreeOpts *options = nullptr;   // not owned; takes the generations on OK
    bool noGenerations = false;
    // Hides "More options..." and the language link.
    bool linksHidden = false;
    // Out: the Diagram Options opened from the links were accepted (the
    // options changed even when this dialog is then cancelled).
    bool optionsEdited = false;
    // Runs the Diagram Options on the options at a page (0 General, 8
    // Language); true on OK. Null: the sheet itself, modally.
    std::function<bool(CTreeOpts *, int)> runOptions;
    // Opens a help topic. Null: the program's help.
    std::function<void(const QString &)> showHelp;

    // (kind 0 individuals / 1 families, current choice) -> the choice, or
    // null when the user cancelled.
    std::function<CRecordNode *(int, CRecordNode *)> pickRecord;
    // (person) -> the parent family, or null when the user cancelled.
    std::function<CFamRec *(CIndRec *)> chooseParentFamily;
    // The current record of the program, asked when no root is given.
    std::function<CRecordNode *()> currentRecord;

    // "All" (any case, blanks trimmed) is 1000, else a number 1-999; false
    // for anything else.
    static bool ParseGenerations(const QString &text, int *out);
    static QString GenerationsText(int generations);
    // Reads a generations field into *out: a field that must be checked and
    // does not read gives the range message, takes the focus and answers
    // false; one that need not be keeps *out.
    static bool ReadGenerationsField(QWidget *dialog, QComboBox *field, bool check, int *out);
    // A root person with two or more parent families is asked which (the
    // first one without a chooser) into *family; false when cancelled.
    static bool AskParentFamily(CIndRec *person, const std::function<CFamRec *(CIndRec *)> &choose, CFamRec **family);

    int exec() override;
    void accept() override;

    // For the program's tests.
    QComboBox *RootTypeCombo() const { return m_rootType; }
    QComboBox *UpCombo() const { return m_up; }
    QComboBox *DownCombo() const { return m_down; }
    QLineEdit *RootEdit() const { return m_rootEdit; }
    QPushButton *ChooseButton() const { return m_choose; }
    QPushButton *OkButton() const { return m_ok; }
    CRecordNode *Chosen() const { return m_chosen; }
    void SetChosen(CRecordNode *record);
    QLabel *LanguageLink() const { return m_languageLink; }
    QLabel *MoreOptionsLink() const { return m_moreLink; }
    QLabel *DnaHelpLink() const { return m_dnaLink; }
    // A click on "More options..." (page 0) or the language link (page 8).
    void OpenOptions(int page);
    // A click on the DNA diagrams' help link.
    void OpenDnaHelp();

private:
    void Prepare();
    void OnRootTypeChanged();
    void OnChoose();
    void UpdateRows();
    QString Caption() const;
    QString RootLabel(bool couple) const;
    bool IsDna() const { return dnaDiagram >= 7 && dnaDiagram <= 10; }
    void UpdateLinks();

    QComboBox *m_rootType = nullptr;
    QLabel *m_rootLabel = nullptr;
    QLineEdit *m_rootEdit = nullptr;
    QPushButton *m_choose = nullptr;
    QLabel *m_upLabel = nullptr, *m_downLabel = nullptr, *m_countLabel = nullptr;
    QComboBox *m_up = nullptr, *m_down = nullptr, *m_count = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_languageLink = nullptr, *m_dnaLink = nullptr, *m_moreLink = nullptr;
    CRecordNode *m_chosen = nullptr;
    bool m_prepared = false;
};
