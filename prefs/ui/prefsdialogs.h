#pragma once

// The small preference dialogs: beginners help message, first-run
// preferences, silhouettes, record filter options, lookup templates, timeline
// facts, and the TMG import options page of the new-project wizard. Each is a
// QDialog (or QWidget page) whose controls carry their control ids as
// objectName. Message boxes go through the message service.
//
// UI thread only.

#include <QDialog>
#include <QImage>
#include <QString>

class CUCheckListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The beginners help message box with "Show this again next time".
class CPrefsOptInfoDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 402;
    CPrefsOptInfoDlg(int messageId, const QString &text, const QString &caption, QWidget *parent = nullptr);

    // After the dialog: false when the user unticked the box and pressed OK.
    bool ShowAgain() const { return m_showAgain; }
    // True when the text made the dialog grow (over 475 characters).
    bool Grown() const { return m_grown; }
    void accept() override;

private:
    int m_messageId;
    bool m_showAgain = true;
    bool m_grown = false;
    QCheckBox *m_check = nullptr;   // child
};

// Registers the beginners help dialog with the preference store's services
// wrapper: shows the message and returns the show-again flag.
bool PrefsShowOptionalInfo(QWidget *parent, int messageNumber, const QString &text, const QString &caption);

// The first-run dialog: record-hint providers and colour scheme.
class CPrefsInitialDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 962;
    explicit CPrefsInitialDlg(QWidget *parent = nullptr);
    void accept() override;
    void reject() override;
    // Closes with Cancel without asking (the program ends).
    CUCheckListBox *Providers() const { return m_providers; }
    QComboBox *Schemes() const { return m_schemes; }

private:
    CUCheckListBox *m_providers = nullptr;   // child
    QComboBox *m_schemes = nullptr;          // child
};

// Shows the first-run dialog when the per-user preferences lack the provider
// choices; false when the user chose to close the program.
bool PrefsRunFirstRunDialog(QWidget *parent = nullptr);
// Test hooks: the answer of the first-run dialog (0 as a person would, 1 OK,
// 2 Cancel) and how often it was shown in this process.
void PrefsScriptFirstRun(int answer);
int PrefsFirstRunShownCount();

// "Choose Silhouettes for Diagrams": the male and female silhouettes, copied
// into the user's folder (36) on OK.
class CPrefsSilhouetteDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 705;
    explicit CPrefsSilhouetteDlg(QWidget *parent = nullptr, const QString &malePath = QString(),
                                 const QString &femalePath = QString());
    void accept() override;
    // The pictures shown (null when none) and the chosen paths.
    const QImage &Image(int sex) const { return m_image[sex]; }
    QString ChosenPath(int sex) const { return m_path[sex]; }
    // Browse for a sex (0 male, 1 female) as the button does.
    void Browse(int sex);
    void RestoreDefaults();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path[2];
    bool m_changed[2] = {false, false};
    QString m_lastFolder;
    QImage m_image[2];
    bool m_firstUse = false;
    QWidget *m_frame[2] = {};   // children
};

// "Filter Options": how typed record filters match.
class CPrefsTgFilterOptsIndDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 768;
    explicit CPrefsTgFilterOptsIndDlg(QWidget *parent = nullptr);
    void accept() override;

private:
    void fill();
    bool m_flags[7] = {};
    int m_matchType = 1;
};

// Puts the dialog behind the record lists' filter bars: their Options...
// button runs it (AppExecDialog) and the list filters again on OK. The
// service list registers it with the preferences and takes it back at
// shut-down (only when it is still the one in place).
void RegisterFilterOptionsDialog();
void UnregisterFilterOptionsDialog();

// "Lookup Templates": the dictionary and thesaurus look-up addresses.
class CPrefsThesaurusDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 970;
    explicit CPrefsThesaurusDlg(QWidget *parent = nullptr);
    void SetTemplates(const QString &dictionary, const QString &thesaurus);
    QString Dictionary() const { return m_dictionary; }
    QString Thesaurus() const { return m_thesaurus; }
    void accept() override;

private:
    QString m_dictionary;
    QString m_thesaurus;
    QLineEdit *m_dicEdit = nullptr;   // child
    QLineEdit *m_thesEdit = nullptr;  // child
};

// "Select Timeline Facts": relatives' facts shown on timelines.
class CTimelineFactsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 766;
    explicit CTimelineFactsDlg(QWidget *parent = nullptr);
    void accept() override;

private:
    void setAll(bool on);
    void restoreDefaults();
    QCheckBox *m_boxes[5][4] = {};
    QComboBox *m_cutoff = nullptr;   // child
    QCheckBox *m_surnames = nullptr; // child
};

// The options the TMG import page hands to the wizard.
struct CTmgImportOptions
{
    QString language;          // upper-cased language code; empty: none
    int languageMode = 0;      // 0 none, 1 one language, 2 all English (U.K.), 3 all English (U.S.)
    int sentenceOption = 0;    // 0-3
    int tagTypeOption = 0;     // 0-3
    int attributeValueOption = 0; // 0-2
    int attributeNoteOption = 1;  // 1: memo unless it duplicates the value
    bool placeCommas = true;
    bool principalRoles = false;
};

// "TMG Import Options": a page of the new-project wizard.
class CProjPageTmg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 947;
    explicit CProjPageTmg(CTmgImportOptions *options, QWidget *parent = nullptr);
    // Next: fills the options; false when the page stays (the question was cancelled).
    bool OnWizardNext();
    // The two code-replacement buttons.
    void EditCodeReplacements();
    void ResetCodeReplacements();

private:
    CTmgImportOptions *m_options;   // not owned
};
