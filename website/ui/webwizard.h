#pragma once

// CWebWizSheet: the website wizard of one package, eight steps (privacy,
// featured individuals, report templates, table of contents, home page,
// additional pages, presentation, final details). The package's settings are
// loaded once when the sheet is made and saved only at Finish, which then
// empties the site folder (after asking) and runs the generator behind its
// progress window. The package list reads Generated() after the sheet closes.

#include "website/webpackagesettings.h"

#include <QDialog>
#include <QWizard>

#include <memory>
#include <QWizardPage>

class CNewReport;
class CWebPicSizeCombo;
class CWebWizPage3;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CWebFeaturedModel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CWebWizSheet : public QWizard
{
    Q_OBJECT
public:
    CWebWizSheet(QWidget *parent, const QString &packageName, const QString &packagesFolder);
    ~CWebWizSheet() override;

    CWebPackageSettings &Settings() { return m_settings; }
    const QString &PackageName() const { return m_packageName; }
    QString SettingsPath() const;
    QString SiteFolder() const;
    bool Generated() const { return m_generated; }
    // Step n (0-7) as its page.
    QWizardPage *Step(int n) const { return page(n); }
    CWebWizPage3 *ContentsPage() const { return m_contents; }
    // "%s - Step %d: %s".
    static QString StepCaption(const QString &packageName, int step, const QString &title);

    // Finish: false (and the sheet stays open) when refused, cancelled or failed.
    bool RunFinish();
    void accept() override;

private:
    CWebPackageSettings m_settings;
    QString m_packageName;
    QString m_packagesFolder;
    CWebWizPage3 *m_contents = nullptr;   // owned by the sheet
    bool m_generated = false;
};

// Step 1: privacy options.
class CWebWizPage0 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage0(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    void UpdateControls();
    QComboBox *FlagCombo() const { return m_flag; }
    QCheckBox *Check(int id) const;

private:
    CWebWizSheet *m_sheet;
    QComboBox *m_flag = nullptr;
    QCheckBox *m_omit = nullptr, *m_basic = nullptr, *m_hidePictures = nullptr, *m_hideFacts = nullptr;
    QCheckBox *m_living = nullptr;
};

// Step 2: featured individuals.
class CWebWizPage1 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage1(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    // "Add All": every individual (private ones counted out when omitting
    // them). From ProgressFrom() individuals on, a progress window with
    // Cancel; a cancelled Add All leaves the rows as they were. False when
    // cancelled.
    bool AddAll(bool message = true);
    static int &ProgressFrom();
    // "Select...": the record selector pre-filled with the rows.
    void OnSelect();
    // The rows become these records (private ones counted out when omitting them).
    void SetRows(const QList<int> &ids, bool message);
    QListView *Rows() const { return m_rows; }
    QList<int> RowIds() const;
    QString TotalText() const;

private:
    void UpdateTotal();
    void ExcludedMessage(int excluded);
    CWebWizSheet *m_sheet;
    // The rows hold record ids only; names are fetched for the rows in
    // sight, so featuring 100,000 people fills the list at once.
    QListView *m_rows = nullptr;
    CWebFeaturedModel *m_model = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_note = nullptr;
    bool m_filled = false;
};

// Step 3: the page report templates.
class CWebWizPage2 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage2(CWebWizSheet *sheet);
    ~CWebWizPage2() override;
    void initializePage() override;
    QComboBox *Primary() const { return m_primary; }
    QComboBox *Secondary() const { return m_secondary; }
    // Writes the two names into the settings.
    void Store();
    void OnOptions(bool primary);

    // The report "Options..." opened for a combo's selection (null when none
    // is open) and whether its options were changed there.
    CNewReport *OpenedReport(bool primary) const { return m_report[primary ? 0 : 1].get(); }
    bool OptionsChanged(bool primary) const { return m_optionsChanged[primary ? 0 : 1]; }

private:
    void Fill(QComboBox *combo, bool primary);
    // A combo's selection changed: changed options of the report opened for
    // the previous selection are given up only when the user agrees (else
    // the previous selection comes back).
    void OnSelectionChanged(bool primary);
    void OnPrimaryChanged();
    CWebWizSheet *m_sheet;
    QComboBox *m_primary = nullptr, *m_secondary = nullptr;
    QLabel *m_secondaryLabel = nullptr;
    QPushButton *m_secondaryOptions = nullptr;
    std::unique_ptr<CNewReport> m_report[2];   // 0 primary, 1 secondary
    bool m_optionsChanged[2] = {false, false};
    int m_shown[2] = {-1, -1};                  // the selection the reports belong to
    bool m_inChange = false;
    bool m_filled = false;
};

// Step 5: the home page.
class CWebWizPage4 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage4(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    // "Select..." of the "<< Select" menu, and "Clear".
    void SelectPicture();
    void ClearPicture();
    void Store();
    void UpdateControls();
    CWebPicSizeCombo *SizeCombo() const { return m_size; }
    QLineEdit *PictureEdit() const { return m_picture; }

private:
    CWebWizSheet *m_sheet;
    QLineEdit *m_title = nullptr, *m_picture = nullptr, *m_caption = nullptr;
    QPlainTextEdit *m_welcome = nullptr;
    QCheckBox *m_centred = nullptr;
    CWebPicSizeCombo *m_size = nullptr;
    QPushButton *m_select = nullptr;
    bool m_filled = false;
};

// Step 6: contact and statistics pages.
class CWebWizPage5 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage5(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    void Store();

private:
    CWebWizSheet *m_sheet;
    QCheckBox *m_contact = nullptr, *m_statistics = nullptr;
    QPlainTextEdit *m_address = nullptr;
    QLineEdit *m_email = nullptr;
    bool m_filled = false;
};

// Step 7: presentation and behaviour.
class CWebWizPage6 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage6(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    void SelectLogo();
    void ChooseColours();
    void Store();
    void UpdateControls();
    QComboBox *ActionCombo() const { return m_action; }
    QComboBox *MaxSizeCombo() const { return m_maxSize; }
    // Shows (and selects) a chosen maximum size.
    void SetChosenMaxSize(int width, int height);

private:
    void OnMaxSizeChanged();
    CWebWizSheet *m_sheet;
    QRadioButton *m_logoDefault = nullptr, *m_logoSpecify = nullptr, *m_logoNone = nullptr;
    QLineEdit *m_logo = nullptr, *m_header = nullptr;
    QPushButton *m_logoSelect = nullptr;
    QComboBox *m_action = nullptr, *m_maxSize = nullptr;
    QCheckBox *m_animate = nullptr;
    int m_lastMaxIndex = 0;
    bool m_warned = false;
    bool m_filled = false;
};

// Step 8: the home page's file name and the Advanced snippets.
class CWebWizPage7 : public QWizardPage
{
    Q_OBJECT
public:
    explicit CWebWizPage7(CWebWizSheet *sheet);
    void initializePage() override;
    void Store();
    void OnAdvanced();
    QLineEdit *HomeName() const { return m_home; }
    // How many individuals the site treats as living, as this step says it.
    QLabel *LivingNote() const { return m_living; }

private:
    CWebWizSheet *m_sheet;
    QLineEdit *m_home = nullptr;
    QLabel *m_living = nullptr;
};

// "Advanced": the user's own HTML for the head and body of every page.
class CWebWizAdvDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 539, kHeadEndId = 1543, kBodyStartId = 1537, kBelowMenuId = 1536, kBodyEndId = 1538,
                 kResetId = 3 };
    explicit CWebWizAdvDlg(QWidget *parent = nullptr);
    QString headEnd, bodyStart, belowMenu, bodyEnd;
    void Prepare();
    void accept() override;
    QPlainTextEdit *Edit(int id) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_prepared = false;
};
