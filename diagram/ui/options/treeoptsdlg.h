#pragma once

// CTreeOptsDlg: the Diagram Options sheet. It edits a working copy of one
// options object (a diagram's, a chart's or the application's defaults): each
// page, when applied, copies its own sections of the working copy into the
// caller's object (the target) and into the applied copy, and tells the caller
// through a CTreeOptsDlgSink what has to be redone (redraw, lay out again or
// rebuild). With "Remember Options" ticked (or when editing the defaults) the
// applied sections also become the defaults of new diagrams.
//
// The tabs stand in for the property sheet's pages; a page is "shown" once its
// tab has been current, and only shown pages are exchanged and applied, in
// page order, on OK and Apply. Modal; user-interface thread only.

#include "diagram/options/treeopts.h"

#include <QDialog>
#include <QString>

#include <vector>

class CRelTreeView;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class CTreeOptsPage;
class CTreePageMain;
class CTreePagePics;
class CTreePageBox;
class CTreePageLine;
class CTreePageProxy;
class CTreePagePrint;
class CTreePageDim;
class CTreePageText;
class CTreePageLanguage;

// What the sheet asks of the owner of the options it edits (the Diagram
// Window, or CSubViewRelTreeDefSink when there is no diagram).
class CTreeOptsDlgSink
{
public:
    virtual ~CTreeOptsDlgSink() = default;
    // The background changed: cached background drawing dropped, repainted.
    virtual void OnBackgroundChanged() = 0;
    // Lay the trees out again from the options (relayout) and repaint, or
    // only mark the repaint as pending (deferPaint).
    virtual void RefreshDiagram(bool relayout, bool deferPaint) = 0;
    // The silhouette pictures changed.
    virtual void OnPicturesChanged() = 0;
    // Build the trees again; without fromScratch the scroll position stays.
    virtual void RebuildDiagram(bool fromScratch) = 0;
    // Only the spouse display option changed.
    virtual void OnSpouseOptionChanged(int oldOption, int newOption) = 0;
    // The fork style of ancestor lines was switched off (or its first-row
    // exception on).
    virtual void OnConnectorStyleChanged() = 0;
    // Lays every tree out again without rebuilding it (not called by the sheet).
    virtual bool RebuildLayout(bool fromScratch) = 0;
    // The application's default options; null when there are none.
    virtual CTreeOpts *GetDefaultOptions() = 0;
};

// The sink when no diagram is involved (Diagram Defaults, the root dialog):
// only the defaults are answered.
class CSubViewRelTreeDefSink : public CTreeOptsDlgSink
{
public:
    void OnBackgroundChanged() override {}
    void RefreshDiagram(bool, bool) override {}
    void OnPicturesChanged() override {}
    void RebuildDiagram(bool) override {}
    void OnSpouseOptionChanged(int, int) override {}
    void OnConnectorStyleChanged() override {}
    bool RebuildLayout(bool) override { return true; }
    CTreeOpts *GetDefaultOptions() override;
};

class CTreeOptsDlg : public QDialog
{
    Q_OBJECT
public:
    // Page numbers (the start page argument).
    enum Page : int {
        kPageMain = 0, kPageText = 1, kPagePics = 2, kPageBox = 3, kPageLine = 4, kPageProxy = 5,
        kPagePrint = 6, kPageDim = 7, kPageLanguage = 8
    };
    enum : int { kRememberBoxId = 34018 };

    CTreeOptsDlg(const QString &caption, CTreeOpts *target, CTreeOptsDlgSink *sink, QWidget *parent,
                 int startPage, bool printOnly, CRelTreeView *window, bool offerRememberBox,
                 bool noApplyButton, bool alwaysRemember, bool reducedPages);
    ~CTreeOptsDlg() override;

    // ---- flags the caller sets after construction ----
    bool careful = false;          // a saved chart: the rebuild warning starts "Careful!"
    bool warnRebuild = false;      // always give the rebuild warning
    bool rebuildNeeded = false;    // worked out by ConfirmApply
    bool applyConfirmed = false;   // the General page's apply test passed
    bool hasTree = false;          // without a tree no relationship descriptions
    bool chartPageMode = false;    // choosing a book's chart page
    bool reducedPages = false;     // General and Print only
    bool lockScaling = false;
    bool lockTree = false;
    bool alwaysRemember = false;   // editing the defaults themselves
    bool offerRememberBox = false;
    // The printable page in diagram units (the Print page wraps its origin into it).
    int pageWidth = 2106, pageHeight = 1440;

    void SetMultipleTrees(bool multiple);
    bool MultipleTrees() const { return m_multipleTrees; }
    bool IsRemembering() const;
    // Copies the sections of every page the sheet shows into the defaults and
    // saves them, when remembering.
    void SaveRememberedDefaults(bool withDimensions);
    // The apply test: box sizes valid, rebuild question answered; false keeps
    // the sheet open with nothing applied.
    bool ConfirmApply();
    void EnablePrintBackground();
    bool IsPrintBackgroundOn() const { return m_work.printBackground != 0; }
    // "Set as defaults..." clicked.
    void OnSetAsDefaults();

    // Exchanges and applies every shown page in page order (OK, Apply);
    // false when a page refused (the sheet stays open).
    bool Apply();

    CTreeOpts &Working() { return m_work; }
    CTreeOpts &Applied() { return m_applied; }
    CTreeOpts *Target() const { return m_target; }
    CTreeOptsDlgSink *Sink() const { return m_sink; }
    CRelTreeView *Window() const { return m_window; }
    QTabWidget *Tabs() const { return m_tabs; }
    QCheckBox *RememberBox() const { return m_remember; }
    QLabel *DefaultsLink() const { return m_defaultsLink; }
    QPushButton *ApplyButton() const { return m_applyButton; }
    // Whether the sheet holds the page (an added page), and the page itself.
    bool ShowsPage(int page) const { return PageAt(page) != nullptr; }
    CTreeOptsPage *PageAt(int page) const;
    CTreePageMain *MainPage() const { return m_main; }
    CTreePagePics *PicsPage() const { return m_pics; }
    CTreePageBox *BoxPage() const { return m_box; }
    CTreePageLine *LinePage() const { return m_line; }
    CTreePageProxy *ProxyPage() const { return m_proxy; }
    CTreePagePrint *PrintPage() const { return m_print; }
    CTreePageDim *DimPage() const { return m_dim; }
    CTreePageText *TextPage() const { return m_text; }
    CTreePageLanguage *LanguagePage() const { return m_language; }
    // Makes a page current (shown), as clicking its tab would.
    void ShowPage(int page);
    // Initialises the start page once the caller has set the flags (done when
    // the sheet is shown or first applied).
    void Start();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AddPage(CTreeOptsPage *page, const QString &caption);
    void OnTabChanged(int index);
    // The help context of the page at the tab index (the "templateId" property).
    void SetHelpContext(int index);

    CTreeOpts *m_target;           // not owned
    CTreeOptsDlgSink *m_sink;      // not owned
    CRelTreeView *m_window;        // not owned; may be null
    CTreeOpts m_work;
    CTreeOpts m_applied;
    bool m_multipleTrees = false;
    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_remember = nullptr;
    QLabel *m_defaultsLink = nullptr;
    QPushButton *m_applyButton = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    std::vector<CTreeOptsPage *> m_pages;   // children, in page order
    CTreePageMain *m_main = nullptr;
    CTreePagePics *m_pics = nullptr;
    CTreePageBox *m_box = nullptr;
    CTreePageLine *m_line = nullptr;
    CTreePageProxy *m_proxy = nullptr;
    CTreePagePrint *m_print = nullptr;
    CTreePageDim *m_dim = nullptr;
    CTreePageText *m_text = nullptr;
    CTreePageLanguage *m_language = nullptr;
    int m_lastTab = -1;
};

// The base of the sheet's pages: controls are found by their control id (the
// object name), a change marks the page modified and refreshes its control
// state.
class CTreeOptsPage : public QWidget
{
    Q_OBJECT
public:
    CTreeOptsPage(CTreeOptsDlg *sheet, int pageNumber);

    CTreeOptsDlg *Sheet() const { return m_sheet; }
    CTreeOpts &Work() const { return m_sheet->Working(); }
    int PageNumber() const { return m_pageNumber; }
    bool IsShown() const { return m_shown; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }
    // Made current: the first time the page fills its lists and loads.
    void Activate();

    // Moves the controls into the working copy (save) or back; false when a
    // value is refused (its message shown).
    virtual bool Exchange(bool save) = 0;
    // OK / Apply: copies the page's sections and notifies the sink; false
    // keeps the sheet open.
    virtual bool ApplyPage() = 0;
    // Enables and shows controls from the current state.
    virtual void UpdateState() {}
    // The page became current again (after its first showing).
    virtual void OnSetActive() {}

    template <class T> T *Ctl(int id) const { return findChild<T *>(QString::number(id)); }
    bool Checked(int id) const;
    void SetChecked(int id, bool on);

protected:
    virtual void InitPage();
    // Loads the controls without counting it as a change.
    void Load();
    void Changed();

    QCheckBox *MakeCheck(int id, const QString &text);
    QRadioButton *MakeRadio(int id, const QString &text);
    QComboBox *MakeCombo(int id, bool editable, const QStringList &items = {});
    QLineEdit *MakeMeasure(int id);
    QPushButton *MakeButton(int id, const QString &text);
    QLabel *MakeLabel(int id, const QString &text);
    // A button whose dialog is not part of the program yet: disabled, with a tip.
    static void MarkUnavailable(QWidget *control, const QString &what);

    void DdxCheck(bool save, int id, int &value);
    void DdxCheck(bool save, int id, bool &value);
    void DdxMeasure(bool save, int id, int &value);
    void DdxComboIndex(bool save, int id, int &value);

    bool m_loading = false;

private:
    CTreeOptsDlg *m_sheet;
    int m_pageNumber;
    bool m_shown = false;
    bool m_modified = false;
};

// The tip of a control whose dialog is not part of this version.
QString TreeOptsUnavailableTip(const QString &what);
// Colours between the options (QRgb) and the choosers (COLORREF order).
quint32 TreeOptsToColorRef(QRgb colour);
QRgb TreeOptsFromColorRef(quint32 colour);
