#include "report/ui/rptoptsdlg.h"

#include "core/ui/messageservice.h"
#include "report/ui/rptcontspages.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpluginpage.h"

#include "report/engine/newreport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A page's scroller asks for the whole page: the sheet opens large enough to
// show its largest page without scroll bars, within the window's own limit
// to the screen; a smaller sheet scrolls.
class CRptPageScroller : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const QWidget *page = widget();
        if (!page)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return page->sizeHint() + QSize(frame, frame);
    }
};

}   // namespace

// ---------------------------------------------------------------------------
// CRptPage

CRptPage::CRptPage(QWidget *parent, int group, const QString &title)
    : QWidget(parent), m_group(group), m_title(title)
{
}

// ---------------------------------------------------------------------------
// Page Layout

CRptPageLayout::CRptPageLayout(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupLayout, QStringLiteral("Page Layout"))
{
    auto *layout = new QVBoxLayout(this);
    auto *margins = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    auto *grid = new QGridLayout(margins);
    const char *names[4] = {"&Top:", "&Left:", "&Bottom:", "&Right:"};
    for (int side = 0; side < 4; ++side) {
        m_margins[side] = new QDoubleSpinBox(margins);
        m_margins[side]->setDecimals(2);
        m_margins[side]->setRange(0.0, 20.0);
        m_margins[side]->setSingleStep(0.1);
        auto *label = new QLabel(QString::fromLatin1(names[side]), margins);
        label->setBuddy(m_margins[side]);
        grid->addWidget(label, side / 2, (side % 2) * 2);
        grid->addWidget(m_margins[side], side / 2, (side % 2) * 2 + 1);
    }
    layout->addWidget(margins);

    auto *texts = new QGroupBox(QStringLiteral("Headers and Footers"), this);
    auto *form = new QGridLayout(texts);
    const char *places[3] = {"Left", "Centre", "Right"};
    for (int i = 0; i < 3; ++i)
        form->addWidget(new QLabel(QString::fromLatin1(places[i]), texts), 0, i + 1);
    form->addWidget(new QLabel(QStringLiteral("Header:"), texts), 1, 0);
    form->addWidget(new QLabel(QStringLiteral("Footer:"), texts), 2, 0);
    for (int i = 0; i < 3; ++i) {
        m_header[i] = new QLineEdit(texts);
        m_footer[i] = new QLineEdit(texts);
        form->addWidget(m_header[i], 1, i + 1);
        form->addWidget(m_footer[i], 2, i + 1);
    }
    layout->addWidget(texts);

    auto *numbers = new QFormLayout;
    m_startPage = new QSpinBox(this);
    m_startPage->setRange(0, 99999);
    m_startPage->setMaximumWidth(120);
    numbers->addRow(QStringLiteral("&Starting page number:"), m_startPage);
    layout->addLayout(numbers);
    layout->addStretch(1);
}

void CRptPageLayout::SetPageSize(int widthThousandths, int heightThousandths)
{
    if (widthThousandths > 0 && heightThousandths > 0) {
        m_pageWidth = widthThousandths;
        m_pageHeight = heightThousandths;
    }
}

void CRptPageLayout::Show(const CRptSettings &options)
{
    const int values[4] = {options.marginTop, options.marginLeft, options.marginBottom, options.marginRight};
    for (int side = 0; side < 4; ++side)
        m_margins[side]->setValue(values[side] / 1000.0);
    for (int i = 0; i < 3; ++i) {
        m_header[i]->setText(options.headerTexts[i]);
        m_footer[i]->setText(options.footerTexts[i]);
        // A narrow field shows a text's start ("Produced by ..."), not its end.
        m_header[i]->setCursorPosition(0);
        m_footer[i]->setCursorPosition(0);
    }
    m_startPage->setValue(options.startingPageNo);
}

QString CRptPageLayout::Validate(const CRptSettings &) const
{
    auto thousandths = [this](int side) { return int(std::lround(m_margins[side]->value() * 1000.0)); };
    // Less than a quarter of an inch left for the text is no page.
    constexpr int kMinText = 250;
    if (thousandths(1) + thousandths(3) > m_pageWidth - kMinText)
        return QStringLiteral("The left and right margins leave no room for text on the page.  Please make them "
                              "smaller.");
    if (thousandths(0) + thousandths(2) > m_pageHeight - kMinText)
        return QStringLiteral("The top and bottom margins leave no room for text on the page.  Please make them "
                              "smaller.");
    return QString();
}

void CRptPageLayout::Take(CRptSettings &options) const
{
    int *targets[4] = {&options.marginTop, &options.marginLeft, &options.marginBottom, &options.marginRight};
    for (int side = 0; side < 4; ++side)
        *targets[side] = int(std::lround(m_margins[side]->value() * 1000.0));
    for (int i = 0; i < 3; ++i) {
        options.headerTexts[i] = m_header[i]->text();
        options.footerTexts[i] = m_footer[i]->text();
    }
    options.startingPageNo = m_startPage->value();
}

// ---------------------------------------------------------------------------
// Privacy

CRptPagePriv::CRptPagePriv(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupPrivacy, QStringLiteral("Privacy"))
{
    auto *layout = new QVBoxLayout(this);
    m_excludePrivate = new QCheckBox(QStringLiteral("E&xclude private records"), this);
    m_excludePrivateFacts = new QCheckBox(QStringLiteral("Exclude private &facts"), this);
    m_hideDetails = new QCheckBox(QStringLiteral("&Hide details of living people"), this);
    layout->addWidget(m_excludePrivate);
    layout->addWidget(m_excludePrivateFacts);
    layout->addWidget(m_hideDetails);
    layout->addStretch(1);
}

void CRptPagePriv::Show(const CRptSettings &options)
{
    m_excludePrivate->setChecked(options.excludePrivate);
    m_excludePrivateFacts->setChecked(options.excPrivateFacts);
    m_hideDetails->setChecked(options.hideDetails);
}

void CRptPagePriv::Take(CRptSettings &options) const
{
    options.excludePrivate = m_excludePrivate->isChecked();
    options.excPrivateFacts = m_excludePrivateFacts->isChecked();
    options.hideDetails = m_hideDetails->isChecked();
}

// ---------------------------------------------------------------------------
// CRptOptsDlg

bool CRptOptsDlg::HasSourcesPage(int reportType)
{
    return reportType != 2 && reportType != 5 && reportType != 6 && reportType != 7;
}

bool CRptOptsDlg::HasPrivacyPage(int reportType)
{
    return reportType != 2 && reportType != 7;
}

CRptOptsDlg::CRptOptsDlg(QWidget *parent, const CRptSettings &options, const QString &reportName, int reportType,
                         int subType, CRptPluginLink *plugin)
    : QDialog(parent), m_options(options), m_reportType(reportType)
{
    setObjectName(QStringLiteral("Report Options"));
    setWindowTitle(reportName.isEmpty() ? QStringLiteral("Report Options")
                                         : QStringLiteral("Report Options - %1").arg(reportName));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_layout = new CRptPageLayout(m_tabs);
    QList<CRptPage *> pages;
    if (reportType == 14) {
        // The script says which pages it uses; Page Layout is always there.
        bool tabs[7] = {};
        if (plugin)
            plugin->GetOptionTabs(tabs);
        if (tabs[0])
            pages.append(new CRptPagePluginMain(m_tabs, plugin));
        if (tabs[1]) {
            auto *pictures = new CRptPagePics(m_tabs, reportType, subType);
            pictures->SetCategoryLabels(plugin->PictureCategories());
            pages.append(pictures);
        }
        if (tabs[2])
            pages.append(new CRptPageSources(m_tabs));
        if (tabs[3])
            pages.append(new CRptPageIndex(m_tabs));
        if (tabs[4]) {
            auto *format = new CRptPageFormat(m_tabs);
            bool fonts[10] = {};
            plugin->GetFontFlags(fonts);
            format->SetPluginStyles(fonts, plugin->HeadingLevels());
            pages.append(format);
        }
        pages.append(m_layout);
        if (tabs[5])
            pages.append(new CRptPagePriv(m_tabs));
        if (tabs[6])
            pages.append(new CRptPageLanguage(m_tabs));
    }
    // The contents first, by report type.
    else if (reportType == 0 || reportType == 13 || reportType == 1)
        pages.append(new CRptPageContsInd(m_tabs, reportType == 1 ? CRptPageContsInd::kTemplateFamily
                                                                  : CRptPageContsInd::kTemplateIndividual));
    else if (reportType == 11) {
        pages.append(new CRptPageContsMedia(m_tabs));
        pages.append(new CRptPageFacts(m_tabs));
    } else if (const int contents = CRptPageContsSrc::TemplateOfType(reportType))
        pages.append(new CRptPageContsSrc(m_tabs, contents));
    if (reportType != 14) {
        pages.append(m_layout);
        pages.append(new CRptPageFormat(m_tabs));
        if (!CRptPagePics::PicturesOfType(reportType, subType).isEmpty())
            pages.append(new CRptPagePics(m_tabs, reportType, subType));
        if (HasSourcesPage(reportType))
            pages.append(new CRptPageSources(m_tabs));
        if (HasPrivacyPage(reportType))
            pages.append(new CRptPagePriv(m_tabs));
        pages.append(new CRptPageIndex(m_tabs));
        pages.append(new CRptPageLanguage(m_tabs));
    }
    for (CRptPage *page : pages) {
        page->SetReportType(m_reportType);
        page->Show(m_options);
        // A page wider or taller than the sheet (a large font in a small
        // window) scrolls instead of running past the sheet's edges.
        auto *scroll = new CRptPageScroller(m_tabs);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        page->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        m_tabs->addTab(scroll, page->Title());
    }
    layout->addWidget(m_tabs, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *restore = buttons->addButton(QStringLiteral("Restore &Defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QStringLiteral("RestoreDefaults"));
    restore->setToolTip(QStringLiteral("Sets the options of this page back to the report type's own."));
    connect(restore, &QPushButton::clicked, this, [this] { RestorePageDefaults(); });
    m_apply = buttons->addButton(QDialogButtonBox::Apply);
    m_apply->setObjectName(QStringLiteral("Apply"));
    m_apply->setToolTip(QStringLiteral("Uses these options now; the sheet stays open."));
    m_apply->hide();
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CRptOptsDlg::showEvent(QShowEvent *event)
{
    // Qt opens a window at no more than two thirds of the screen, which cuts a
    // large font's pages into scroll bars on a screen that has room for them.
    // Unless the owner chose a size, the sheet asks for its whole largest page
    // and takes as much of the screen's free room as that needs; only a screen
    // really too small leaves the pages scrolling. Done before the dialog
    // centres itself over its owner, so it centres at this size.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Resized) && !m_sized) {
        m_sized = true;
        QScreen *where = screen();
        if (parentWidget() && parentWidget()->window()->screen())
            where = parentWidget()->window()->screen();
        if (where) {
            // The window manager's frame comes out of the same room.
            QMargins frame;
            if (windowHandle())
                frame = windowHandle()->frameMargins();
            if (frame.isNull()) {
                const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4;
                frame = QMargins(edge, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + edge, edge,
                                 edge);
            }
            const QSize room = where->availableGeometry().size().shrunkBy(frame);
            const QSize wanted = sizeHint().expandedTo(minimumSizeHint()).expandedTo(size());
            const QSize fitted = wanted.boundedTo(room).expandedTo(minimumSize());
            resize(fitted);
            setAttribute(Qt::WA_Resized, false);
        }
    }
    QDialog::showEvent(event);
}

void CRptOptsDlg::SetPageSize(int widthThousandths, int heightThousandths)
{
    m_layout->SetPageSize(widthThousandths, heightThousandths);
}

int CRptOptsDlg::PageCount() const
{
    return m_tabs->count();
}

CRptPage *CRptOptsDlg::Page(int index) const
{
    // The sheet's own pages sit in scroll areas; a page another sheet adds
    // (a book's settings) may sit in its tab directly.
    QWidget *tab = m_tabs->widget(index);
    if (auto *scroll = qobject_cast<QScrollArea *>(tab))
        return qobject_cast<CRptPage *>(scroll->widget());
    return qobject_cast<CRptPage *>(tab);
}

void CRptOptsDlg::RestorePageDefaults(int index)
{
    CRptPage *page = Page(index < 0 ? m_tabs->currentIndex() : index);
    if (!page)
        return;
    // A plugin report's script may reset the group in its definition itself;
    // the group is then read back from there.
    const bool scriptReset = m_report && m_report->ResetOptionTab(page->Group());
    if (page->ShowDefaults())
        return;
    // The other pages' edits stay as they are: only this group changes.
    CRptSettings current = m_options;
    page->Take(current);
    CRptSettings defaults = m_options;
    defaults.RestoreStandardGroup(page->Group());
    if (scriptReset) {
        const QString path = m_report->GetDefinitionPath();
        if (!path.isEmpty()) {
            CRptSettings stored;
            stored.Load(path);
            defaults.CopyGroups(stored, page->Group(), true);
        }
    }
    page->KeepOnRestore(current, defaults);
    page->Show(defaults);
}

bool CRptOptsDlg::TakeAll()
{
    CRptSettings taken = m_options;
    for (int i = 0; i < PageCount(); ++i) {
        CRptPage *page = Page(i);
        if (!page)
            continue;
        const QString why = page->Validate(taken);
        if (!why.isEmpty()) {
            m_tabs->setCurrentIndex(i);
            UtMessageBox(this, why);
            if (QWidget *control = page->RefusedControl())
                control->setFocus();
            return false;
        }
        page->Take(taken);
    }
    m_options = taken;
    return true;
}

void CRptOptsDlg::SetSink(CRptOptsDlgSink *sink)
{
    m_sink = sink;
    m_apply->setVisible(sink != nullptr);
}

bool CRptOptsDlg::Apply()
{
    if (!TakeAll())
        return false;
    for (int i = 0; i < PageCount(); ++i) {
        if (CRptPage *page = Page(i))
            page->Commit();
    }
    if (m_sink)
        m_sink->OnOptionsChanged(this);
    return true;
}

void CRptOptsDlg::accept()
{
    if (!Apply())
        return;
    QDialog::accept();
}
