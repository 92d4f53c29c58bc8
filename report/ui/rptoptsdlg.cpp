#include "report/ui/rptoptsdlg.h"

#include "report/ui/rptlengthfield.h"

#include "core/ui/messageservice.h"
#include "report/ui/rptcontspages.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpluginpage.h"

#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "report/engine/newreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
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

#include <algorithm>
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

    auto *top = new QHBoxLayout;
    auto *symmetryLabel = new QLabel(QStringLiteral("S&ymmetry:"), this);
    m_symmetry = new QComboBox(this);
    m_symmetry->addItem(QStringLiteral("Use all settings on both odd and even pages"));
    m_symmetry->addItem(QStringLiteral("Mirror margins, headers and footers on even pages"));
    symmetryLabel->setBuddy(m_symmetry);
    top->addWidget(symmetryLabel);
    top->addWidget(m_symmetry);
    top->addSpacing(16);
    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    orientation->setObjectName(QStringLiteral("Orientation"));
    auto *orientationRow = new QHBoxLayout(orientation);
    m_portrait = new QRadioButton(QStringLiteral("&Portrait"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("Lan&dscape"), orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    top->addWidget(orientation);
    top->addStretch(1);
    layout->addLayout(top);

    auto *margins = new QGroupBox(QStringLiteral("Margins"), this);   // each field shows its unit
    auto *grid = new QGridLayout(margins);
    const char *names[4] = {"&Top:", "&Left:", "&Bottom:", "&Right:"};
    for (int side = 0; side < 4; ++side) {
        m_margins[side] = RptLengthField(margins);
        auto *label = new QLabel(QString::fromLatin1(names[side]), margins);
        label->setBuddy(m_margins[side]);
        grid->addWidget(label, side / 2, (side % 2) * 2);
        grid->addWidget(m_margins[side], side / 2, (side % 2) * 2 + 1);
    }
    const char *depths[2] = {"Header Depth:", "Footer Depth:"};
    for (int i = 0; i < 2; ++i) {
        m_depths[i] = RptLengthField(margins);
        auto *label = new QLabel(QString::fromLatin1(depths[i]), margins);
        label->setBuddy(m_depths[i]);
        grid->addWidget(label, 2, i * 2);
        grid->addWidget(m_depths[i], 2, i * 2 + 1);
    }
    layout->addWidget(margins);

    auto *texts = new QGroupBox(QStringLiteral("Headers and Footers"), this);
    auto *form = new QGridLayout(texts);
    const char *places[3] = {"Left", "Centre", "Right"};
    for (int i = 0; i < 3; ++i)
        form->addWidget(new QLabel(QString::fromLatin1(places[i]), texts), 0, i + 1);
    form->addWidget(new QLabel(QStringLiteral("Header:"), texts), 1, 0);
    form->addWidget(new QLabel(QStringLiteral("Font:"), texts), 2, 0);
    form->addWidget(new QLabel(QStringLiteral("Footer:"), texts), 3, 0);
    form->addWidget(new QLabel(QStringLiteral("Font:"), texts), 4, 0);
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        m_header[i] = new QLineEdit(texts);
        m_footer[i] = new QLineEdit(texts);
        m_header[i]->setAlignment(aligns[i]);
        m_footer[i]->setAlignment(aligns[i]);
        form->addWidget(m_header[i], 1, i + 1);
        form->addWidget(m_footer[i], 3, i + 1);
    }
    for (int i = 0; i < 6; ++i) {
        m_fontButtons[i] = new QPushButton(texts);
        m_fontButtons[i]->setObjectName(QStringLiteral("TextFont%1").arg(i));
        form->addWidget(m_fontButtons[i], i < 3 ? 2 : 4, i % 3 + 1);
        connect(m_fontButtons[i], &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    }
    m_headerLine = new QCheckBox(QStringLiteral("Line below &header"), texts);
    m_footerLine = new QCheckBox(QStringLiteral("Line above &footer"), texts);
    form->addWidget(m_headerLine, 5, 1);
    form->addWidget(m_footerLine, 5, 2);
    auto *codes = new QLabel(QStringLiteral("Codes: =Page(), =Date(), =Title() and =Record() put the page number, "
                                            "the date, the report's title and the page's first record into a "
                                            "header or footer."),
                             texts);
    codes->setWordWrap(true);
    form->addWidget(codes, 6, 0, 1, 4);
    layout->addWidget(texts);

    auto *lower = new QHBoxLayout;
    m_indentGroup = new QGroupBox(QStringLiteral("Column Indents"), this);
    auto *indents = new QGridLayout(m_indentGroup);
    for (int i = 0; i < 4; ++i) {
        m_colStarts[i] = RptLengthField(m_indentGroup);
        m_colLabels[i] = new QLabel(QStringLiteral("%1.").arg(i + 1), m_indentGroup);
        m_colLabels[i]->setBuddy(m_colStarts[i]);
        indents->addWidget(m_colLabels[i], i / 2, (i % 2) * 2);
        indents->addWidget(m_colStarts[i], i / 2, (i % 2) * 2 + 1);
    }
    m_colGap = RptLengthField(this);
    m_colGapLabel = new QLabel(QStringLiteral("&Gap:"), this);
    m_colGapLabel->setBuddy(m_colGap);
    indents->addWidget(m_colGapLabel, 2, 0);
    indents->addWidget(m_colGap, 2, 1);
    lower->addWidget(m_indentGroup);

    auto *other = new QFormLayout;
    m_tabWidth = RptLengthField(this);
    other->addRow(QStringLiteral("Tab &Width:"), m_tabWidth);
    m_paraIndent = RptLengthField(this);
    m_paraLabel = new QLabel(QStringLiteral("Para. &Indent:"), this);
    m_paraLabel->setBuddy(m_paraIndent);
    other->addRow(m_paraLabel, m_paraIndent);
    // Numbering widths are in digits (stored in thousandths of a digit).
    for (int i = 0; i < 2; ++i) {
        m_numbering[i] = new QDoubleSpinBox(this);
        m_numbering[i]->setDecimals(3);
        m_numbering[i]->setRange(0.0, 99.0);
        m_numbering[i]->setSingleStep(0.25);
    }
    other->addRow(QStringLiteral("&Main Numbers:"), m_numbering[0]);
    other->addRow(QStringLiteral("S&ource Numbers:"), m_numbering[1]);
    m_startPage = new QSpinBox(this);
    m_startPage->setRange(0, 99999);
    m_startPage->setMaximumWidth(120);
    m_startPageLabel = new QLabel(QStringLiteral("&Start Page Number:"), this);
    m_startPageLabel->setBuddy(m_startPage);
    other->addRow(m_startPageLabel, m_startPage);
    m_recordStart = new QCheckBox(QStringLiteral("Start &records on new page"), this);
    other->addRow(m_recordStart);
    lower->addLayout(other);
    lower->addStretch(1);
    layout->addLayout(lower);
    layout->addStretch(1);
    SetReportType(-1);
}

int CRptPageLayout::ColumnIndentsOfType(int reportType)
{
    switch (reportType) {
    case 0: case 1: return 4;
    case 2: case 5: return 2;
    case 3: return 1;
    case 4: return 0;
    case 6: case 8: case 9: case 10: case 11: return 2;
    case 7: return 3;
    case 12: case 13: case 14: return 0;
    default: return 4;   // unknown
    }
}

bool CRptPageLayout::ParagraphIndentOfType(int reportType)
{
    switch (reportType) {
    case 2: case 5: case 7: case 12: case 13: case 14: return false;
    default: return true;
    }
}

void CRptPageLayout::SetReportType(int type)
{
    CRptPage::SetReportType(type);
    const bool plugin = type == 14 && m_pluginIndents >= 0;
    const int used = plugin ? m_pluginIndents : ColumnIndentsOfType(type);
    m_indentGroup->setEnabled(used > 0);
    for (int i = 0; i < 4; ++i) {
        m_colStarts[i]->setEnabled(i < used);
        m_colLabels[i]->setEnabled(i < used);
    }
    const bool gap = used > 1 || (plugin && m_pluginGap);
    m_colGap->setEnabled(gap);
    m_colGapLabel->setEnabled(gap);
    const bool para = plugin ? m_pluginParagraph : ParagraphIndentOfType(type);
    m_paraIndent->setEnabled(para);
    m_paraLabel->setEnabled(para);
}

void CRptPageLayout::SetPluginLayout(int columnIndents, bool paragraphIndent, bool columnGap)
{
    m_pluginIndents = std::clamp(columnIndents, 0, 4);
    m_pluginParagraph = paragraphIndent;
    m_pluginGap = columnGap;
    SetReportType(ReportType());
}

void CRptPageLayout::SetUse(int use)
{
    if (use != 1)
        return;
    // A book's pages turn with its printer (Printer Setup), it numbers its
    // own pages and its parts start as their items say.
    m_startPage->setEnabled(false);
    if (QWidget *label = m_startPageLabel)
        label->setEnabled(false);
    if (QWidget *orientation = findChild<QWidget *>(QStringLiteral("Orientation")))
        orientation->setEnabled(false);
    m_recordStart->setEnabled(false);
}

QString CRptPageLayout::FontCaption(const LogFont &font)
{
    return QStringLiteral("%1 %2 pt").arg(font.lfFaceName).arg(std::abs(font.lfHeight));
}

void CRptPageLayout::SetTextFont(int index, const LogFont &font, ColorRef colour)
{
    if (index < 0 || index >= 6)
        return;
    m_fonts[index] = font;
    m_colours[index] = colour;
    UpdateFontCaptions();
}

void CRptPageLayout::UpdateFontCaptions()
{
    for (int i = 0; i < 6; ++i)
        m_fontButtons[i]->setText(FontCaption(m_fonts[i]));
}

void CRptPageLayout::ChooseFont(int index)
{
    LogFont font = m_fonts[index];
    ColorRef colour = m_colours[index];
    if (ChooseReportFont(this, font, &colour))
        SetTextFont(index, font, colour);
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
    m_symmetry->setCurrentIndex(options.mirrorPages ? 1 : 0);
    (options.landscape ? m_landscape : m_portrait)->setChecked(true);
    const int values[4] = {options.marginTop, options.marginLeft, options.marginBottom, options.marginRight};
    for (int side = 0; side < 4; ++side)
        RptSetLength(m_margins[side], values[side]);
    RptSetLength(m_depths[0], options.minHeaderDepth);
    RptSetLength(m_depths[1], options.minFooterDepth);
    for (int i = 0; i < 3; ++i) {
        m_header[i]->setText(options.headerTexts[i]);
        m_footer[i]->setText(options.footerTexts[i]);
        // A narrow field shows a text's start ("Produced by ..."), not its end.
        m_header[i]->setCursorPosition(0);
        m_footer[i]->setCursorPosition(0);
        m_fonts[i] = options.headerFonts[i];
        m_colours[i] = options.headerColours[i];
        m_fonts[i + 3] = options.footerFonts[i];
        m_colours[i + 3] = options.footerColours[i];
    }
    UpdateFontCaptions();
    m_headerLine->setChecked(options.headerLine);
    m_footerLine->setChecked(options.footerLine);
    for (int i = 0; i < 4; ++i)
        RptSetLength(m_colStarts[i], options.colStarts[i]);
    RptSetLength(m_colGap, options.colGap);
    RptSetLength(m_tabWidth, options.tabWidth);
    RptSetLength(m_paraIndent, options.paraIndent);
    m_numbering[0]->setValue(options.mainNumberingWidth / 1000.0);   // ems, not a length
    m_numbering[1]->setValue(options.srcNumberingWidth / 1000.0);
    m_startPage->setValue(options.startingPageNo);
    m_recordStart->setChecked(options.recordStart);
}

QString CRptPageLayout::Validate(const CRptSettings &) const
{
    // The page as the chosen orientation turns it.
    int width = m_pageWidth, height = m_pageHeight;
    if (m_landscape->isChecked() != (width > height))
        std::swap(width, height);
    // Less than a quarter of an inch left for the text is no page.
    constexpr int kMinText = 250;
    if (RptLength(m_margins[1]) + RptLength(m_margins[3]) > width - kMinText)
        return QStringLiteral("The left and right margins leave no room for text on the page.  Please make them "
                              "smaller.");
    if (RptLength(m_margins[0]) + RptLength(m_margins[2]) > height - kMinText)
        return QStringLiteral("The top and bottom margins leave no room for text on the page.  Please make them "
                              "smaller.");
    return QString();
}

void CRptPageLayout::Take(CRptSettings &options) const
{
    options.mirrorPages = m_symmetry->currentIndex() == 1;
    options.landscape = m_landscape->isChecked();
    int *targets[4] = {&options.marginTop, &options.marginLeft, &options.marginBottom, &options.marginRight};
    for (int side = 0; side < 4; ++side)
        *targets[side] = RptLength(m_margins[side]);
    options.minHeaderDepth = RptLength(m_depths[0]);
    options.minFooterDepth = RptLength(m_depths[1]);
    for (int i = 0; i < 3; ++i) {
        options.headerTexts[i] = m_header[i]->text();
        options.footerTexts[i] = m_footer[i]->text();
        options.headerFonts[i] = m_fonts[i];
        options.headerColours[i] = m_colours[i];
        options.footerFonts[i] = m_fonts[i + 3];
        options.footerColours[i] = m_colours[i + 3];
    }
    options.headerLine = m_headerLine->isChecked();
    options.footerLine = m_footerLine->isChecked();
    // Column starts never go back: each is at least the one before it.
    for (int i = 0; i < 4; ++i) {
        options.colStarts[i] = RptLength(m_colStarts[i]);
        if (i > 0 && options.colStarts[i] < options.colStarts[i - 1])
            options.colStarts[i] = options.colStarts[i - 1];
    }
    options.colGap = RptLength(m_colGap);
    options.tabWidth = RptLength(m_tabWidth);
    options.paraIndent = RptLength(m_paraIndent);
    options.mainNumberingWidth = int(std::lround(m_numbering[0]->value() * 1000.0));
    options.srcNumberingWidth = int(std::lround(m_numbering[1]->value() * 1000.0));
    options.startingPageNo = m_startPage->value();
    options.recordStart = m_recordStart->isChecked();
}

// ---------------------------------------------------------------------------
// Privacy

CRptPagePriv::CRptPagePriv(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupPrivacy, QStringLiteral("Privacy"))
{
    auto *layout = new QVBoxLayout(this);
    m_excludePrivate = new QCheckBox(QStringLiteral("Omit all references to Individuals flagged 'Private' (doesn't "
                                                    "apply to the Individuals that the report is about)"),
                                     this);
    m_hideDetails = new QCheckBox(QStringLiteral("Show basic details only for Individuals where this flag is set:"),
                                  this);
    m_flag = new QComboBox(this);
    m_flag->setObjectName(QStringLiteral("HideDetailsFlag"));
    m_flag->setEditable(true);
    m_flag->setInsertPolicy(QComboBox::NoInsert);
    QStringList names;
    for (const CTypeNode *t = GetFirstFlagType(); t; t = t->NextSibling())
        if (t->IsRecordFlag() && !t->IsHidden())
            names.append(t->GetDisplayName());
    names.sort(Qt::CaseInsensitive);
    m_flag->addItems(names);
    m_hideLinkedPics = new QCheckBox(
        QStringLiteral("Hide all pictures linked to private or 'basic-details-only' Individuals"), this);
    m_excludePrivateFacts = new QCheckBox(QStringLiteral("Hide all private facts (where the 'Private' flag is set)"),
                                          this);
    layout->addWidget(m_excludePrivate);
    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(m_hideDetails);
    flagRow->addWidget(m_flag, 1);
    layout->addLayout(flagRow);
    m_hideLiving = new QCheckBox(QStringLiteral("Show basic details only for Individuals who are probably living (no "
                                                "death, burial or cremation recorded; born or married within the last "
                                                "100 years)"),
                                 this);
    m_hideLiving->setObjectName(QStringLiteral("HideLiving"));
    layout->addWidget(m_hideLiving);
    layout->addWidget(m_hideLinkedPics);
    layout->addWidget(m_excludePrivateFacts);
    layout->addStretch(1);
    connect(m_excludePrivate, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_hideDetails, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_hideLiving, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    UpdateEnabling();
}

void CRptPagePriv::UpdateEnabling()
{
    m_flag->setEnabled(m_hideDetails->isChecked());
    m_hideLinkedPics->setEnabled(m_excludePrivate->isChecked() || m_hideDetails->isChecked() ||
                                 m_hideLiving->isChecked());
}

void CRptPagePriv::Show(const CRptSettings &options)
{
    m_excludePrivate->setChecked(options.excludePrivate);
    m_excludePrivateFacts->setChecked(options.excPrivateFacts);
    m_hideDetails->setChecked(options.hideDetails);
    m_hideLinkedPics->setChecked(options.hideLinkedPics);
    m_hideLiving->setChecked(options.hideLiving);
    m_flag->setEditText(options.hideDetailsFlag.trimmed());
    UpdateEnabling();
}

QString CRptPagePriv::Validate(const CRptSettings &) const
{
    if (m_hideDetails->isChecked() && m_flag->currentText().trimmed().isEmpty())
        return QStringLiteral("Missing flag name.");
    return QString();
}

QWidget *CRptPagePriv::RefusedControl() const
{
    return m_flag;
}

void CRptPagePriv::Take(CRptSettings &options) const
{
    options.excludePrivate = m_excludePrivate->isChecked();
    options.excPrivateFacts = m_excludePrivateFacts->isChecked();
    options.hideDetails = m_hideDetails->isChecked();
    options.hideLinkedPics = m_hideLinkedPics->isChecked();
    options.hideLiving = m_hideLiving->isChecked();
    options.hideDetailsFlag = m_flag->currentText().trimmed();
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
        if (plugin)
            m_layout->SetPluginLayout(plugin->ColumnIndents(), plugin->UsesParagraphIndent(),
                                      plugin->UsesColumnGap());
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
        auto *format = new CRptPageFormat(m_tabs);
        format->SetSubType(subType);
        pages.append(format);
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
        InsertPage(m_tabs->count(), page);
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
    if (m_layout)
        m_layout->SetPageSize(widthThousandths, heightThousandths);
}

void CRptOptsDlg::KeepPagesOfUse(int use)
{
    if (use == 9)
        return;
    // Sources, Index, Format, Layout, Privacy, Language and the report
    // type's own pages (contents, pictures), by use.
    struct Allowed
    {
        bool sources, index, format, layout, privacy, language, contents;
    };
    Allowed allowed{false, false, false, false, false, false, false};
    switch (use) {
    case 1: allowed = {true, false, true, true, true, true, false}; break;
    case 2: allowed = {false, false, true, false, false, false, true}; break;
    case 3: allowed = {false, true, true, false, false, false, false}; break;
    case 10: allowed = {true, false, true, true, false, false, true}; break;
    case 11: allowed = {false, false, true, false, false, false, false}; break;
    default: break;
    }
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        CRptPage *page = Page(i);
        if (!page)
            continue;
        bool keep = allowed.contents;
        if (qobject_cast<CRptPageSources *>(page))
            keep = allowed.sources;
        else if (qobject_cast<CRptPageIndex *>(page))
            keep = allowed.index;
        else if (auto *format = qobject_cast<CRptPageFormat *>(page)) {
            keep = allowed.format;
            if (keep)
                format->SetUse(use);
        } else if (auto *layout = qobject_cast<CRptPageLayout *>(page)) {
            keep = allowed.layout;
            if (keep)
                layout->SetUse(use);
        }
        else if (qobject_cast<CRptPagePriv *>(page))
            keep = allowed.privacy;
        else if (qobject_cast<CRptPageLanguage *>(page))
            keep = allowed.language;
        if (keep)
            continue;
        if (page == m_layout)
            m_layout = nullptr;
        QWidget *tab = m_tabs->widget(i);
        m_tabs->removeTab(i);
        delete tab;
    }
}

void CRptOptsDlg::InsertPage(int index, CRptPage *page)
{
    // A page wider or taller than the sheet (a large font in a small
    // window) scrolls instead of running past the sheet's edges.
    auto *scroll = new CRptPageScroller(m_tabs);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_tabs->insertTab(index, scroll, page->Title());
}

int CRptOptsDlg::PageCount() const
{
    return m_tabs->count();
}

CRptPage *CRptOptsDlg::Page(int index) const
{
    // Every page sits in a scroll area (a page put in its tab directly is
    // taken as well).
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
    const int group = page->Group();
    // The report shown takes the restored group too, in memory only: its
    // definition file changes only when the sheet is applied, but a Cancel
    // leaves the report with the group restored.
    if (m_report && group > 0)
        m_report->options.RestoreStandardGroup(group);
    // A plugin report's script may reset the group in its definition itself;
    // the report's options are then read back from there.
    const bool scriptReset = m_report && m_report->ResetOptionTab(group);
    QString resetPath;
    if (scriptReset) {
        resetPath = m_report->GetDefinitionPath();
        if (!resetPath.isEmpty())
            m_report->options.Load(resetPath);
    }
    if (page->ShowDefaults())
        return;
    // The other pages' edits stay as they are: only this group changes.
    CRptSettings current = m_options;
    page->Take(current);
    CRptSettings defaults = m_options;
    defaults.RestoreStandardGroup(group);
    if (!resetPath.isEmpty())
        defaults.CopyGroups(m_report->options, group, true);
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
