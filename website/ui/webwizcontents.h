#pragma once

// Step 4 of the website wizard, the table of contents: a list of the item
// kinds that can be added (reports, picture, link to page, link to website,
// download, index) beside the contents in their order, with add, edit,
// remove and reorder; the item dialogs of each kind; and the picture size
// selector shared with step 5.

#include "recordlists/ui/taggridsink.h"

#include <QComboBox>
#include <QDialog>
#include <QWizardPage>

#include <functional>
#include <memory>

class CNewReport;
class CWebPackageSettings;
class CWebTocItem;
class CWebTocRpt;
class CWebTocPic;
class CWebTocInt;
class CWebTocExt;
class CWebTocDnl;
class CWebWizSheet;
class CTagGrid;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The picture size selector: "Default", "Original", a chosen "%d x %d pixels"
// and "Choose...". The picture it measures comes from the owner.
class CWebPicSizeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CWebPicSizeCombo(QWidget *parent = nullptr);
    std::function<QString()> picturePath;
    void Show(int mode, int width, int height);
    // mode 0 Default, 1 Original (0 x 0), 2 the chosen size.
    void Read(int &mode, int &width, int &height) const;
    int ChosenWidth() const { return m_width; }

private:
    void OnActivated(int index);
    void SetChosen(int width, int height);
    int m_previous = 0;
    int m_width = 640;
    int m_height = 480;
};

class CWebWizPage3 : public QWizardPage
{
    Q_OBJECT
public:
    enum : int { kAddId = 1537, kRemoveId = 1544, kEditId = 1713, kCommonOnlyId = 2274, kUpId = 1022, kDownId = 1023 };
    enum Kind : int { kReportStd = 1, kReportCustom = 2, kPicture = 3, kLinkPage = 4, kLinkSite = 5, kDownload = 6,
                      kIndex = 7, kReportPlugin = 8 };
    explicit CWebWizPage3(CWebWizSheet *sheet);
    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    void FillAvailable();
    void FillContents();
    // Adds the available row (by its text in the first column).
    bool AddAvailable(int row);
    int FindAvailable(const QString &firstColumn) const;
    void EditSelected();
    void RemoveSelected();
    void Move(bool up);
    // The settings' item list in row order (at Finish).
    void StoreOrder();

    QTreeWidget *Available() const { return m_available; }
    QListWidget *Contents() const { return m_contents; }
    QCheckBox *CommonOnly() const { return m_common; }
    CWebTocItem *RowItem(int row) const;

private:
    void AppendRow(CWebTocItem *item, const QString &text);
    CWebWizSheet *m_sheet;
    QTreeWidget *m_available = nullptr;
    QListWidget *m_contents = nullptr;
    QCheckBox *m_common = nullptr;
    QPushButton *m_edit = nullptr;
    bool m_askedEmpty = false;
};

// Report entry: entry text (and, in full mode, its records).
class CWebTocRptDlg : public QDialog, public CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 529, kEntryId = 2257, kNameId = 2258, kOptionsId = 1555, kSelectId = 1390,
                 kGridId = 2259 };
    CWebTocRptDlg(QWidget *parent, CWebTocRpt *item, bool entryOnly, const QString &reportName);
    ~CWebTocRptDlg() override;
    QString entryText;
    QLineEdit *EntryEdit() const { return m_entry; }
    // Full mode: the records the report is about (null for a report of no
    // record kind, and in entry-only mode).
    CTagGrid *Grid() const { return m_grid; }
    QPushButton *OptionsButton() const { return m_options; }
    // Full mode: why the item's report could not be opened (the dialog is
    // then not shown).
    const QString &OpenError() const { return m_openError; }
    // The dialog's own report object (full mode); the options sheet works on it.
    CNewReport *Report() const { return m_report.get(); }
    void OnSelect();
    void OnOptions();
    void accept() override;

private:
    CWebTocRpt *m_item;   // not owned (the settings' item, or null while adding)
    bool m_entryOnly;
    bool m_optionsChosen = false;   // the Options sheet was left with OK
    QLineEdit *m_entry = nullptr;
    CTagGrid *m_grid = nullptr;            // child
    QPushButton *m_options = nullptr;      // child
    std::unique_ptr<CNewReport> m_report;  // lives as long as the dialog
    QString m_openError;
};

class CWebTocPicDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 530, kEntryId = 2257, kTitleId = 1319, kPictureId = 1538, kSelectId = 1390,
                 kCaptionId = 1540, kSizeId = 1998 };
    CWebTocPicDlg(QWidget *parent, CWebTocPic *item);
    CWebTocPic *Item() const { return m_item; }
    QLineEdit *Edit(int id) const;
    CWebPicSizeCombo *SizeCombo() const { return m_size; }
    void OnSelect();
    void accept() override;

private:
    CWebTocPic *m_item;   // the item edited, or the new one made at OK (owned by the caller)
    QLineEdit *m_entry = nullptr, *m_title = nullptr, *m_picture = nullptr, *m_caption = nullptr;
    CWebPicSizeCombo *m_size = nullptr;
};

class CWebTocIntDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 535, kEntryId = 2257, kPersonId = 1496, kSelectId = 1390 };
    CWebTocIntDlg(QWidget *parent, CWebTocInt *item, const QString &entryText);
    CWebTocInt *Item() const { return m_item; }
    QLineEdit *EntryEdit() const { return m_entry; }
    void SetPerson(int recordId);
    void OnSelect();
    void accept() override;

private:
    CWebTocInt *m_item;
    QLineEdit *m_entry = nullptr, *m_person = nullptr;
    int m_recordId = -1;
};

class CWebTocExtDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 531, kEntryId = 2257, kAddressId = 2258 };
    CWebTocExtDlg(QWidget *parent, CWebTocExt *item);
    CWebTocExt *Item() const { return m_item; }
    QLineEdit *Edit(int id) const;
    void accept() override;

private:
    CWebTocExt *m_item;
    QLineEdit *m_entry = nullptr, *m_address = nullptr;
};

class CWebTocDnlDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 532, kEntryId = 2257, kFileId = 2262, kSelectId = 1390 };
    CWebTocDnlDlg(QWidget *parent, CWebTocDnl *item);
    CWebTocDnl *Item() const { return m_item; }
    QLineEdit *Edit(int id) const;
    void OnSelect();
    void accept() override;

private:
    CWebTocDnl *m_item;
    QLineEdit *m_entry = nullptr, *m_file = nullptr;
};
