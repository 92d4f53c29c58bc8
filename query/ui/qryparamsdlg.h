#pragma once

// The parameter prompts of a query: before a run, CQkQuery::PrepareRun asks
// the registered prompter, which shows CQryParamsDlg ("Enter Query
// Parameters"). The dialog makes one editor per distinct prompt (same value
// kind, record type and wording, compared case-sensitively), stacks the
// editors under each other and, on OK, checks every entry and hands each value
// to every row filter and expression that asked for it. Cancel changes nothing.
//
// The editors (CEd and its subclasses) are plain child windows, each laid out
// from a one-line dialog template: a right-aligned label and the value control.
//
// Tests and the journey drive the real dialog through CUtDialogScript: with a
// script active, each answer is typed into the next editor in order, then OK is
// pressed; a refused entry (or an empty answer) cancels. UI thread only.

#include "query/qkquery.h"
#include "query/qkvalue.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class CDataNode;
class CDlgTemplate;
class CQkComboRec;
class CQkDataExpr;
class CTypeNode;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One prompt's editor. The value control carries the focus for the editor.
class CEd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kEditorId = 291;
    static constexpr int kLabelId = 1176;
    static constexpr int kEditId = 1178;

    explicit CEd(QWidget *parent);

    // Lays the editor out from its one-line template with the font; false
    // when the controls cannot be made.
    bool CreateEditor(const QFont &font);
    virtual void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt);
    // Checks the entry; a refusal shows its message and focuses the value control.
    virtual bool Validate() = 0;
    virtual void GetValue(CQkValue &out) = 0;

    QLabel *Label() const { return m_label; }
    QWidget *ValueControl() const { return m_value; }
    const QString &Prompt() const { return m_prompt; }
    // Puts text into the value control as a user would type or choose it
    // (scripted answers); false when the control cannot take it.
    virtual bool SetEntryText(const QString &text) = 0;

protected:
    // The template's value control: its id, window class and style.
    virtual int ValueId() const { return kEditId; }
    virtual int ValueAtom() const;
    virtual quint32 ValueStyle() const { return 0; }
    // Called once the template's controls exist.
    virtual void OnControlsCreated() {}
    bool Refuse(const QString &message);

    QLabel *m_label = nullptr;   // children
    QWidget *m_value = nullptr;
    QString m_prompt;
};

class CEdText : public CEd
{
    Q_OBJECT
public:
    using CEd::CEd;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    bool Validate() override;
    void GetValue(CQkValue &out) override;
    bool SetEntryText(const QString &text) override;
    QLineEdit *Edit() const;
};

class CEdNumber : public CEdText
{
    Q_OBJECT
public:
    using CEdText::CEdText;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    void GetValue(CQkValue &out) override;
    // The text as a decimal integer: leading blanks and a sign, then digits up
    // to the first other character; 0 without digits.
    static int ReadNumber(const QString &text);

protected:
    void OnControlsCreated() override;
};

class CEdFloat : public CEdText
{
    Q_OBJECT
public:
    using CEdText::CEdText;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    void GetValue(CQkValue &out) override;
    // The leading decimal number of the text; 0 when it does not start with one.
    static double ReadFloat(const QString &text);
};

class CEdDate : public CEd
{
    Q_OBJECT
public:
    static constexpr int kDateId = 4001;
    static constexpr int kPlaceId = 1021;

    using CEd::CEd;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    bool Validate() override;
    void GetValue(CQkValue &out) override;
    bool SetEntryText(const QString &text) override;
    QLineEdit *Edit() const;
    // Reads the entry: a single date (simple, approximate or interpreted)
    // shows in its standard text; anything else empties the field. False when
    // the entry gave no single date.
    bool ParseDate();
    // The message of an entry that is not a single date.
    static QString BadDateText();

protected:
    int ValueId() const override { return kPlaceId; }
    int ValueAtom() const override;
    void OnControlsCreated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenAssistant();

    QPushButton *m_assist = nullptr;   // child
    DTDate m_date;                     // the last parse's date; empty when none
};

// A record prompt: the record chooser (CQkComboRec) with the records at hand,
// the application's current record of the kind asked for and "Browse...".
class CEdRec : public CEd
{
    Q_OBJECT
public:
    static constexpr int kComboId = 1998;

    using CEd::CEd;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    bool Validate() override;
    void GetValue(CQkValue &out) override;
    // A listed entry by its text, else a record of the kind by its display
    // text or its identifier ("@I12@" or "I12").
    bool SetEntryText(const QString &text) override;
    CQkComboRec *Combo() const;
    // Puts the record at the top (once) and selects it.
    void AddRecord(CDataNode *record);
    // The selected entry's record; null when none is selected or it was deleted.
    CDataNode *SelectedRecord() const;

protected:
    int ValueId() const override { return kComboId; }
    int ValueAtom() const override;
    quint32 ValueStyle() const override { return 3; }   // drop-down list
    void OnControlsCreated() override;

private:
    int m_kind = -1;   // record kind asked for; -1 any
};

class CEdEnum : public CEd
{
    Q_OBJECT
public:
    static constexpr int kComboId = 1179;

    using CEd::CEd;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    bool Validate() override;
    void GetValue(CQkValue &out) override;
    bool SetEntryText(const QString &text) override;
    QComboBox *Combo() const;

protected:
    int ValueId() const override { return kComboId; }
    int ValueAtom() const override;
    quint32 ValueStyle() const override { return 3; }

private:
    bool m_yesNo = false;   // no type: "True" / "False"
};

// A named list (CEdList) or a record flag (CEdFlag): any typed name is taken.
class CEdList : public CEd
{
    Q_OBJECT
public:
    static constexpr int kComboId = 2022;

    using CEd::CEd;
    void Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt) override;
    bool Validate() override;
    void GetValue(CQkValue &out) override;
    bool SetEntryText(const QString &text) override;
    QComboBox *Combo() const;

protected:
    int ValueId() const override { return kComboId; }
    int ValueAtom() const override;
    quint32 ValueStyle() const override { return 2; }   // editable drop-down
    virtual QStringList Names() const;
};

class CEdFlag : public CEdList
{
    Q_OBJECT
public:
    using CEdList::CEdList;

protected:
    QStringList Names() const override;
};

// Makes and initialises the editor for a value kind; null for a kind without
// one or when its controls cannot be made.
CEd *CreateParamEditor(QWidget *dialog, int valueKind, const CTypeNode *recordType, const CQkValue &value,
                       const QString &prompt);

class CQryParamsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 217;

    CQryParamsDlg(QWidget *parent, CQkQuery &query);
    ~CQryParamsDlg() override;

    // Builds the editors and their targets (done by the constructor).
    void OnInitDialog();
    // Checks every editor and hands the values out; closes with OK when all were taken.
    void OnOK();
    CEd *GetOrCreateEditor(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt);
    void LayOutEditors();

    int EditorCount() const { return int(m_editors.size()); }
    CEd *Editor(int index) const { return m_editors[size_t(index)].editor; }
    int TargetCount() const { return int(m_targets.size()); }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    // Prompts without an editor were met (the error message was shown).
    bool HadErrors() const { return m_errors > 0; }

    // Fills the editors with the script's answers in order and presses OK:
    // true when the dialog closed with OK.
    bool RunScripted(const QStringList &answers);

private:
    struct EdRec
    {
        CEd *editor = nullptr;   // child of the dialog
        int valueKind = 0;
        const CTypeNode *recordType = nullptr;
        CQkValue value;
        QString prompt;
    };
    struct EdXRef
    {
        CEd *editor = nullptr;
        int targetKind = 0;              // 1 a row filter, 2 an expression's parameter
        CQkFilter *filter = nullptr;     // kind 1
        CQkDataExpr *holder = nullptr;   // kind 2
        int index = 0;
    };
    void AddExpressionTargets(const CQkDataExpr *holder);

    CQkQuery &m_query;
    std::vector<EdRec> m_editors;
    std::vector<EdXRef> m_targets;
    QPushButton *m_ok = nullptr;       // children
    QPushButton *m_cancel = nullptr;
    QPoint m_firstPos;                 // where the first editor goes
    int m_editorGap = 0;
    int m_bottomGap = 0;
    int m_errors = 0;
};

// The prompter CQkQuery::PrepareRun asks: shows CQryParamsDlg over the active
// window (scripted under CUtDialogScript; cancelled on a platform without a
// screen and without a script).
class CQryParamPrompter : public CQkParameterPrompter
{
public:
    bool AskParameters(CQkQuery &query) override;
};
// Registers the prompter with the query library (once).
void InstallQueryParameterPrompter();
