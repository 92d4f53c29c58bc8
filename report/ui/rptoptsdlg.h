#pragma once

// The Report Options sheet: a copy of a report's options edited page by page.
// OK checks every page first: a page whose values cannot be used says why,
// shows itself and keeps the sheet open, and nothing is taken. Each page's
// Restore Defaults takes its group from the report type's shipped definition
// (into the copy only: Cancel afterwards changes nothing). The caller takes
// Options() on OK, stores and applies them. UI thread only.
//
// Pages so far: Page Layout (margins, starting page number, header and
// footer texts), Format, Pictures, Sources, Privacy (private records, facts
// and details), Index and Language; the others are in rptoptspages.h.

#include "report/options/rptsettings.h"

#include <QDialog>

class CNewReport;
class CRptPluginLink;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// One page of the sheet: shows and takes one group of the options.
class CRptPage : public QWidget
{
    Q_OBJECT
public:
    CRptPage(QWidget *parent, int group, const QString &title);
    int Group() const { return m_group; }
    const QString &Title() const { return m_title; }
    // The report type the sheet edits options of (-1 unknown: every row a
    // page has is offered); set before the first Show.
    virtual void SetReportType(int type) { m_reportType = type; }
    int ReportType() const { return m_reportType; }
    // Fills the controls from the options.
    virtual void Show(const CRptSettings &options) = 0;
    // Empty when the controls' values can be taken, else why not.
    virtual QString Validate(const CRptSettings &options) const { return QString(); }
    // Writes the controls' values into the options.
    virtual void Take(CRptSettings &options) const = 0;
    // Restore Defaults: what the page keeps of its current values across the
    // restore of its group (nothing unless a page says so).
    virtual void KeepOnRestore(const CRptSettings &, CRptSettings &) const {}
    // Restore Defaults of a page whose values are not options (a plugin's
    // Main page): true when the page showed its defaults itself.
    virtual bool ShowDefaults() { return false; }
    // After OK took every page: writes what the page keeps outside the options.
    virtual void Commit() {}
    // The control the last refused Validate was about (null: none), for the focus.
    virtual QWidget *RefusedControl() const { return nullptr; }

private:
    int m_group;
    QString m_title;
    int m_reportType = -1;
};

class CRptPageLayout : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPageLayout(QWidget *parent);
    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;

    // The page's width and height in thousandths of an inch (the margins must
    // leave room for text on it).
    void SetPageSize(int widthThousandths, int heightThousandths);

    QDoubleSpinBox *Margin(int side) const { return m_margins[side]; }   // 0 top, 1 left, 2 bottom, 3 right
    QSpinBox *StartingPage() const { return m_startPage; }
    QLineEdit *HeaderText(int i) const { return m_header[i]; }           // 0 left, 1 centre, 2 right
    QLineEdit *FooterText(int i) const { return m_footer[i]; }

private:
    QDoubleSpinBox *m_margins[4] = {};   // children, inches
    QSpinBox *m_startPage = nullptr;
    QLineEdit *m_header[3] = {};
    QLineEdit *m_footer[3] = {};
    int m_pageWidth = 8268, m_pageHeight = 11693;   // A4
};

class CRptPagePriv : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPagePriv(QWidget *parent);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    QCheckBox *ExcludePrivate() const { return m_excludePrivate; }
    QCheckBox *ExcludePrivateFacts() const { return m_excludePrivateFacts; }
    QCheckBox *HideDetails() const { return m_hideDetails; }

private:
    QCheckBox *m_excludePrivate = nullptr;   // children
    QCheckBox *m_excludePrivateFacts = nullptr;
    QCheckBox *m_hideDetails = nullptr;
};

class CRptOptsDlg;

// The owner of a sheet that takes the options while it stays open: told after
// OK and after Apply, once every page's values were taken into the sheet's
// copy (Options()).
class CRptOptsDlgSink
{
public:
    virtual ~CRptOptsDlgSink() = default;
    virtual void OnOptionsChanged(CRptOptsDlg *sheet) {}
};

class CRptOptsDlg : public QDialog
{
    Q_OBJECT
public:
    // reportType: the report type whose options these are (-1 unknown: the
    // pages every type has); subType: for record lists the record kind listed.
    // The type decides the pages: Pictures where it shows pictures, no Sources
    // page for source summaries, lists, record lists and data lists, no
    // Privacy page for source summaries and data lists.
    // A plugin report (type 14) gives its script: the script decides the
    // pages (a Main page for its own options, and the ones it names).
    CRptOptsDlg(QWidget *parent, const CRptSettings &options, const QString &reportName, int reportType = -1,
                int subType = -1, CRptPluginLink *plugin = nullptr);
    // The report whose options these are: a plugin report's script restores
    // its own groups on Restore Defaults (not owned; may be null).
    void SetReport(CNewReport *report) { m_report = report; }
    // Whether a report type has the Sources and the Privacy page.
    static bool HasSourcesPage(int reportType);
    static bool HasPrivacyPage(int reportType);
    int ReportType() const { return m_reportType; }

    // The page size the layout page checks margins against (thousandths of an inch).
    void SetPageSize(int widthThousandths, int heightThousandths);
    // The owner told of OK and Apply (not owned; null: none). With an owner
    // the sheet has an Apply button: the owner takes the options and the
    // sheet stays open.
    void SetSink(CRptOptsDlgSink *sink);
    CRptOptsDlgSink *Sink() const { return m_sink; }
    QPushButton *ApplyButton() const { return m_apply; }
    // Apply: checks and takes every page, then tells the owner; false (the
    // page that refused shown with its message) when nothing was taken.
    bool Apply();
    // Checks and takes every page (and tells the owner); stays open with the
    // message otherwise.
    void accept() override;
    // Restore Defaults of the page shown (or of the page index given).
    void RestorePageDefaults(int page = -1);

    const CRptSettings &Options() const { return m_options; }
    int PageCount() const;
    CRptPage *Page(int index) const;
    QTabWidget *Tabs() const { return m_tabs; }

protected:
    // Opens large enough for its largest page, within the screen's room.
    void showEvent(QShowEvent *event) override;

private:
    // The controls' values of every page into the copy; false (with the
    // message shown and the page selected) when a page refuses them.
    bool TakeAll();

    CRptSettings m_options;
    int m_reportType;
    CNewReport *m_report = nullptr;
    QTabWidget *m_tabs = nullptr;   // child
    CRptPageLayout *m_layout = nullptr;
    CRptOptsDlgSink *m_sink = nullptr;
    QPushButton *m_apply = nullptr;   // child; hidden without an owner
    bool m_sized = false;             // the opening size has been chosen
};
