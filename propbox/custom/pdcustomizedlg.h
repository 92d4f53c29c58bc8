#pragma once

#include <QRect>

// The Customize Property Box dialog: per record kind, which items the main
// tab and the user's tabs show and in which order; new, renamed, deleted,
// enabled and placed tabs; the installed layout restored. It works on its
// own copy of the tabs of all twelve record kinds and writes the layout file
// of every kind it changed on OK (proplayoutfile.h).
//
// CPdCustNewTabDlg asks a tab's name; CPdCustAreaDlg asks which area of a
// main tab a separator goes into. Both answer a test's CUtDialogScript
// instead of opening (the name, or the area as a number; empty is Cancel).
//
// Controls carry their dialog ids as object names ("1537" adds, "1544"
// removes, "1022"/"1023" move up/down, "1514" restores the defaults).
//
// Threads: user-interface thread only.

#include "propbox/custom/proplayoutfile.h"
#include "ui/qkdialogex.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CPdCustNewTabDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 606;
    explicit CPdCustNewTabDlg(QWidget *parent = nullptr);
    // In and out: the tab's name (trimmed after OK).
    QString name;
    int DoModal() override;
public slots:
    void accept() override;

private:
    QLineEdit *m_edit = nullptr;
};

class CPdCustAreaDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 607;
    // The source form offers the main and the citation area.
    CPdCustAreaDlg(QWidget *parent, int recordKind);
    // After OK: 0 main, 1 spouse details, 2 shared details, 3 citation details.
    int area = 0;
    int DoModal() override;
public slots:
    void accept() override;

private:
    bool m_source = false;
    QRadioButton *m_buttons[3] = {};
};

class CPdCustomizeDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 603;
    // Area tags of the rows.
    enum Area : int { AreaMain = 0, AreaSpouse = 1, AreaShared = 2, AreaCitation = 3 };

    // recordKind -1 selects the first kind; tabId -1 the first tab.
    CPdCustomizeDlg(QWidget *parent, int recordKind, int tabId, bool usesTemplate, bool citationMode);
    ~CPdCustomizeDlg() override;

    // The folder of the user's layout files and of the installed ones
    // (empty: the application folders).
    void SetFolders(const QString &shared, const QString &program);

    // Reads every kind's tabs and fills the controls; false when nothing
    // could be read. DoModal calls it.
    bool Initialise();
    int DoModal() override;

    // The controls' actions (the buttons call them; tests may too).
    void SelectKind(int recordKind);
    void SelectTabIndex(int index);
    bool AddSelected();
    bool RemoveSelected();
    bool MoveSelected(bool up);
    // View/Edit... (or a double click on a selected row): the custom item
    // dialog on a copy of the row's item (read-only for separators, template
    // fields and unset items); OK puts the edited copy in its place.
    bool ViewEditSelected();
    bool NewTab();
    bool RenameTab();
    bool DeleteTab();
    bool RestoreDefaults();
    // More Tab Tasks' Import Tab... and Export Tab...: the tab file asked
    // for, or the one given. A successful import selects the imported tab
    // and marks its kind changed; failures are reported.
    bool ImportTab();
    bool ImportTabFile(const QString &file);
    bool ExportTab();
    bool ExportTabFile(const QString &file);
    // A tab file installed when the dialog opens (the application's ".qkpbt"
    // install): a refused or cancelled import ends the dialog with Cancel.
    void SetImportFile(const QString &file) { m_importFile = file; }
    // Old Versions: the copies of the kind's layout in the Old Versions
    // folder (names without extension), and one of them restored after the
    // question (written on OK).
    void SetOldVersionsFolder(const QString &folder) { m_oldFolder = folder; }
    QStringList OldVersions() const;
    bool RestoreOldVersion(const QString &name);
    void SetPosition(int position);
    void SetEnabledTab(bool enabled);

    int CurrentKind() const { return m_kind; }
    CQkPropTabDef *CurrentTab();
    const CQkPropTabDefs &Tabs(int recordKind) const { return m_tabs[size_t(recordKind)]; }
    bool IsChanged(int recordKind) const { return m_changed[size_t(recordKind)]; }
    QListWidget *AvailableList() const { return m_available; }
    QListWidget *SelectedList() const { return m_selected; }
    QComboBox *TabCombo() const { return m_tabCombo; }
    // The rectangle the dialog had when it last closed (kept while the
    // program runs, not stored): the next one opens there. Empty at first.
    static QRect KeptRect();

public slots:
    void accept() override;
    void done(int result) override;

private:
    QString SharedFile(int recordKind) const;
    QString ProgramFile(int recordKind, bool mostCommon) const;
    void FillKindCombo();
    void FillTabCombo(int selectIndex);
    void FillAvailable();
    void FillSelected(const CQkPropItemDef *select = nullptr);
    // Adds a row for def (owned from here) unless a row of the area shows the same text.
    void AddAvailable(CQkPropItemDef *def, int area);
    bool AvailableHas(const QString &text, int area) const;
    void AddFacts(int area, bool individual, const QString &prefix);
    void UpdateButtons();
    bool EditableTab();
    void MarkChanged() { m_changed[size_t(m_kind)] = true; }
    bool AskArea(int *area);
    // The record kind the custom item dialog checks references for.
    int ItemDialogKind(int area) const;
    static constexpr int kHeaderKind = 11;
    void TabTasksMenu();
    void OldVersionsMenu();
    QString OldVersionsFolder() const;

    int m_kind = 0;
    int m_initialTab = -1;
    bool m_usesTemplate = false;
    bool m_citationMode = false;
    bool m_mostCommon = true;
    bool m_filling = false;
    QString m_sharedFolder;
    QString m_programFolder;
    QString m_oldFolder;
    QString m_importFile;
    QPushButton *m_oldVersions = nullptr;
    std::array<CQkPropTabDefs, 12> m_tabs;
    std::array<bool, 12> m_changed{};
    std::vector<std::unique_ptr<CQkPropItemDef>> m_availableDefs;

    QComboBox *m_kindCombo = nullptr;
    QComboBox *m_tabCombo = nullptr;
    QSpinBox *m_position = nullptr;
    QCheckBox *m_enabled = nullptr;
    QPushButton *m_tabTasks = nullptr;
    QListWidget *m_available = nullptr;
    QCheckBox *m_mostCommonCheck = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QListWidget *m_selected = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_viewEdit = nullptr;
};
