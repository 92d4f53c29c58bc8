#pragma once

// CInternetSearchDlg: the modeless "Search the Internet" dialog. Lists the
// standard search sites and the user's bookmarks, searches the selected site
// for a person by filling its search template with given names, surname and
// years, opens sites in the Web Search window or the desktop browser, edits
// bookmarks, hides and shows sites and checks the maker's site for a newer
// standard site list. At most one exists (Instance()); Close destroys it.

#include "ui/colbox.h"

#include <QDialog>

class CCloudIconFollower;
class CCloudIconWnd;
class CIndRec;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CInternetSearchDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    // person: the individual to fill the search details with (may be null).
    explicit CInternetSearchDlg(QWidget *parent = nullptr, CIndRec *person = nullptr);
    ~CInternetSearchDlg() override;

    // The open dialog, or null.
    static CInternetSearchDlg *Instance();

    // Adds a bookmark row at the end of the list (a bookmark made elsewhere).
    void AddBookmarkRow(int number, const QString &name);
    // Fills the search details from the individual.
    void SetSearchPerson(CIndRec *person);

    void FillSiteList();
    void UpdateControls(int number);
    void OnSearchNow();
    void OnGoToSite();
    void OnMoreLess();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void SetSelectedHidden(bool hide);
    void OnCheckForUpdates();
    void OnSelChanged();

    bool IsExpanded() const { return m_expanded; }
    CColBox *SiteList() const { return m_list; }
    // Item numbers of the selected rows, in list order.
    QList<int> SelectedNumbers() const;
    // Selects the row of the item number alone; false when there is none.
    bool SelectNumber(int number);
    // The saved window rectangle always has the expanded width.
    int PanelWidth() const { return m_panelWidth; }
    // The floating-window mark beside the caption buttons (null before the
    // dialog was first shown).
    CCloudIconWnd *FloatIcon() const;

    // CColBoxSink
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void ShowEditButtons();
    void StoreLayout();
    void OpenAddress(const QString &address);
    bool ShowHidden() const;
    int SelectedCount() const;
    CTreeBoxItem *SingleSelected() const;
    void RefreshRowText(CTreeBoxItem *row);

    CColBox *m_list = nullptr;                // child "2247"
    QComboBox *m_show = nullptr;              // "2764"
    QCheckBox *m_external = nullptr;          // "2302"
    QPlainTextEdit *m_desc = nullptr;         // "2299"
    QGroupBox *m_details = nullptr;           // "2301"
    QLineEdit *m_given = nullptr;             // "2291"
    QLineEdit *m_surname = nullptr;           // "1536"
    QLineEdit *m_yearStart = nullptr;         // "1537"
    QLineEdit *m_yearEnd = nullptr;           // "2292"
    QLabel *m_givenLabel = nullptr, *m_surnameLabel = nullptr, *m_yearStartLabel = nullptr, *m_yearEndLabel = nullptr;
    QPushButton *m_searchNow = nullptr;       // "2297"
    QPushButton *m_goToSite = nullptr;        // "3"
    QPushButton *m_close = nullptr;           // "2"
    QPushButton *m_moreLess = nullptr;        // "4"
    QWidget *m_panel = nullptr;               // the right-hand edit panel
    QPushButton *m_new = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_showButton = nullptr,
                *m_hide = nullptr, *m_check = nullptr;   // 1702, 1713, 1704, 1705, 1706, 1707
    QCheckBox *m_showHidden = nullptr;        // "2813"
    int m_panelWidth = 0;
    bool m_expanded = false;
    bool m_initialising = true;
    bool m_versionCaption = false;
    CCloudIconFollower *m_floatIcon = nullptr;   // child
};
