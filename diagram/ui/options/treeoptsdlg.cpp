#include "diagram/ui/options/treeoptsdlg.h"

#include "diagram/ui/options/treepages.h"
#include "diagram/ui/textschemes/treepagetext.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"

#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

QString TreeOptsUnavailableTip(const QString &what)
{
    return QStringLiteral("Not available yet: this needs %1, which is not part of this version.").arg(what);
}

quint32 TreeOptsToColorRef(QRgb c)
{
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}

QRgb TreeOptsFromColorRef(quint32 c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

CTreeOpts *CSubViewRelTreeDefSink::GetDefaultOptions()
{
    return &GetDefaultTreeOptions();
}

// ---------------------------------------------------------------------------
// The sheet

CTreeOptsDlg::CTreeOptsDlg(const QString &caption, CTreeOpts *target, CTreeOptsDlgSink *sink, QWidget *parent,
                           int startPage, bool printOnly, CRelTreeView *window, bool offerRemember,
                           bool noApplyButton, bool alwaysRememberFlag, bool reduced)
    : QDialog(parent), m_target(target), m_sink(sink), m_window(window)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("CTreeOptsDlg"));
    reducedPages = reduced || (window && window->CountTreeLayers() == 0);
    alwaysRemember = alwaysRememberFlag;
    offerRememberBox = offerRemember;
    // The working and applied copies first: the pages read them.
    m_work = *target;
    m_applied = *target;
    m_work.LoadGenerations();
    m_applied.LoadGenerations();
    if (window) {
        pageWidth = window->PageLogWidth() > 0 ? window->PageLogWidth() : pageWidth;
        pageHeight = window->Geometry().PageLogHeight() > 0 ? window->Geometry().PageLogHeight() : pageHeight;
    }

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    if (printOnly) {
        AddPage(m_print = new CTreePagePrint(this), QStringLiteral("Print"));
    } else if (reducedPages) {
        AddPage(m_main = new CTreePageMain(this), QStringLiteral("General"));
        AddPage(m_print = new CTreePagePrint(this), QStringLiteral("Print"));
    } else {
        AddPage(m_main = new CTreePageMain(this), QStringLiteral("General"));
        AddPage(m_text = new CTreePageText(this), QStringLiteral("Text"));
        AddPage(m_pics = new CTreePagePics(this), QStringLiteral("Pictures"));
        AddPage(m_box = new CTreePageBox(this), QStringLiteral("Boxes"));
        AddPage(m_line = new CTreePageLine(this), QStringLiteral("Lines"));
        AddPage(m_proxy = new CTreePageProxy(this), QStringLiteral("Proxies"));
        AddPage(m_print = new CTreePagePrint(this), QStringLiteral("Print"));
        AddPage(m_dim = new CTreePageDim(this), QStringLiteral("Dimensions"));
        AddPage(m_language = new CTreePageLanguage(this), QStringLiteral("Language"));
    }

    // The button row: the remember box or the defaults link at the left.
    auto *row = new QHBoxLayout;
    if (offerRememberBox) {
        m_remember = new QCheckBox(QStringLiteral("Remember Options"), this);
        m_remember->setObjectName(QString::number(kRememberBoxId));
        m_remember->setChecked(Prefs::dgmRememberOpts);
        connect(m_remember, &QCheckBox::toggled, this, [](bool on) { Prefs::dgmRememberOpts = on; });
        row->addWidget(m_remember);
    } else if (!alwaysRemember) {
        m_defaultsLink = new QLabel(QStringLiteral("<a href=\"#\">Set as defaults...</a>"), this);
        m_defaultsLink->setObjectName(QStringLiteral("defaultsLink"));
        m_defaultsLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(m_defaultsLink, &QLabel::linkActivated, this, [this] { OnSetAsDefaults(); });
        row->addWidget(m_defaultsLink);
    }
    row->addStretch(1);
    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (!noApplyButton)
        buttons |= QDialogButtonBox::Apply;
    m_buttons = new QDialogButtonBox(buttons, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CTreeOptsDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if ((m_applyButton = m_buttons->button(QDialogButtonBox::Apply)))
        connect(m_applyButton, &QPushButton::clicked, this, [this] { Apply(); });
    row->addWidget(m_buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(row);

    // The start page; one the sheet does not hold opens the first.
    int start = 0;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->PageNumber() == startPage)
            start = int(i);
    m_tabs->setCurrentIndex(start);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CTreeOptsDlg::OnTabChanged);
    m_lastTab = start;
    SetHelpContext(start);
}

void CTreeOptsDlg::SetHelpContext(int index)
{
    // F1 opens the help of the page in front: each page has its own section
    // of the options' help page, found by the page's template id.
    static const int templates[] = {121, 22, 314, 474, 489, 453, 225, 111, 121};
    const int page = index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)]->PageNumber() : kPageMain;
    setProperty("templateId", page >= 0 && page < int(std::size(templates)) ? templates[page] : templates[0]);
}

void CTreeOptsDlg::Start()
{
    const int index = m_tabs->currentIndex();
    if (index >= 0 && index < int(m_pages.size()))
        m_pages[size_t(index)]->Activate();
}

void CTreeOptsDlg::showEvent(QShowEvent *event)
{
    Start();
    QDialog::showEvent(event);
}

CTreeOptsDlg::~CTreeOptsDlg() = default;

void CTreeOptsDlg::AddPage(CTreeOptsPage *page, const QString &caption)
{
    m_pages.push_back(page);
    m_tabs->addTab(page, caption);
}

void CTreeOptsDlg::OnTabChanged(int index)
{
    // Leaving a page moves its values into the working copy; a refused value
    // keeps the page.
    if (m_lastTab >= 0 && m_lastTab < int(m_pages.size()) && m_lastTab != index) {
        CTreeOptsPage *left = m_pages[size_t(m_lastTab)];
        if (left->IsShown() && !left->Exchange(true)) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_lastTab);
            return;
        }
    }
    m_lastTab = index;
    SetHelpContext(index);
    if (index >= 0 && index < int(m_pages.size())) {
        CTreeOptsPage *page = m_pages[size_t(index)];
        if (page->IsShown())
            page->OnSetActive();
        else
            page->Activate();
    }
}

void CTreeOptsDlg::ShowPage(int page)
{
    Start();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->PageNumber() == page)
            m_tabs->setCurrentIndex(int(i));
}

CTreeOptsPage *CTreeOptsDlg::PageAt(int page) const
{
    for (CTreeOptsPage *p : m_pages)
        if (p->PageNumber() == page)
            return p;
    return nullptr;
}

void CTreeOptsDlg::SetMultipleTrees(bool multiple)
{
    m_multipleTrees = multiple;
    m_work.customKind = multiple;
    m_applied.customKind = multiple;
}

bool CTreeOptsDlg::IsRemembering() const
{
    return alwaysRemember || (m_remember && m_remember->isChecked());
}

void CTreeOptsDlg::SaveRememberedDefaults(bool withDimensions)
{
    if (!IsRemembering() || !m_sink)
        return;
    CTreeOpts *defaults = m_sink->GetDefaultOptions();
    if (!defaults)
        return;
    auto keep = [&](int section) {
        defaults->CopySection(m_work, section);
        defaults->SaveProfileSection(section);
    };
    if (m_main) {
        keep(1);
        keep(2);
        // New diagrams start autosized at 100% (the profile keeps the values).
        defaults->fixedLayout = false;
        defaults->scaling = 10000;
    }
    if (m_text)
        keep(5);
    if (m_pics)
        keep(6);
    if (m_box)
        keep(7);
    if (m_line)
        keep(8);
    if (m_proxy)
        keep(9);
    if (m_print)
        keep(3);
    if (m_dim || m_pics || withDimensions)
        keep(10);
    if (m_main)
        keep(4);
    if (m_language)
        keep(11);
}

bool CTreeOptsDlg::ConfirmApply()
{
    if (m_dim && !m_dim->ValidateSizes(true))
        return false;
    if (reducedPages) {
        rebuildNeeded = false;
    } else {
        const int grade = m_work.CompareForRebuild(m_applied);
        rebuildNeeded = (m_dim && m_dim->NeedsRebuild()) || (m_proxy && m_proxy->NeedsRebuild()) ||
                        (m_multipleTrees && !m_work.customKind) || grade == 0 || grade == 1;
    }
    if (m_window && rebuildNeeded) {
        QString text;
        if (careful)
            text += QStringLiteral("Careful!  ");
        if (careful || warnRebuild)
            text += QStringLiteral("The diagram must be rebuilt to apply the options you have chosen.  ");
        if (m_multipleTrees && m_work.special != 1 && m_work.special != 3)
            text += QStringLiteral("Existing trees will be discarded and a new tree will be created.  Other diagram "
                                   "elements (added lines, text boxes, pictures, etc) will be retained.  ");
        if (!text.isEmpty() &&
            UtMessageBox(this, text, QString(), kMbOkCancel | (careful ? kMbIconError : kMbIconWarning)) != kIdOk)
            return false;
    }
    applyConfirmed = true;
    return true;
}

void CTreeOptsDlg::EnablePrintBackground()
{
    m_work.printBackground = 1;
    if (m_print)
        m_print->SetBackgroundCheck();
}

void CTreeOptsDlg::OnSetAsDefaults()
{
    CTreeOpts *defaults = m_sink ? m_sink->GetDefaultOptions() : nullptr;
    if (!defaults)
        return;
    Start();
    if (UtMessageBox(this, QStringLiteral("Set the current options to be the new diagram defaults?"), QString(),
                     kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    // The values on the current page count too.
    if (m_lastTab >= 0 && m_lastTab < int(m_pages.size()) && m_pages[size_t(m_lastTab)]->IsShown() &&
        !m_pages[size_t(m_lastTab)]->Exchange(true))
        return;
    defaults->CopySection(m_work, 0);
    UtMessageBox(this, QStringLiteral("Defaults have been updated"));
}

bool CTreeOptsDlg::Apply()
{
    Start();
    // Every shown page's values go into the working copy first (as leaving
    // each page would have done), so the apply test sees them all.
    for (CTreeOptsPage *page : m_pages)
        if (page->IsShown() && !page->Exchange(true)) {
            m_tabs->setCurrentWidget(page);
            return false;
        }
    if (m_main && m_main->IsShown()) {
        if (!ConfirmApply())
            return false;
    } else if (m_dim && m_dim->IsShown() && !m_dim->ValidateSizes(true)) {
        // Box sizes are checked even when the General page was never shown.
        m_tabs->setCurrentWidget(m_dim);
        return false;
    }
    for (CTreeOptsPage *page : m_pages)
        if (page->IsShown() && !page->ApplyPage()) {
            m_tabs->setCurrentWidget(page);
            return false;
        }
    return true;
}

void CTreeOptsDlg::accept()
{
    if (Apply())
        QDialog::accept();
}

// ---------------------------------------------------------------------------
// The page base

CTreeOptsPage::CTreeOptsPage(CTreeOptsDlg *sheet, int pageNumber)
    : QWidget(nullptr), m_sheet(sheet), m_pageNumber(pageNumber)
{
}

void CTreeOptsPage::Activate()
{
    if (m_shown)
        return;
    m_shown = true;
    InitPage();
}

void CTreeOptsPage::InitPage()
{
    Load();
    UpdateState();
    m_modified = false;
}

void CTreeOptsPage::Load()
{
    const bool was = m_loading;
    m_loading = true;
    Exchange(false);
    m_loading = was;
}

void CTreeOptsPage::Changed()
{
    if (m_loading)
        return;
    m_modified = true;
    UpdateState();
}

bool CTreeOptsPage::Checked(int id) const
{
    auto *box = Ctl<QAbstractButton>(id);
    return box && box->isChecked();
}

void CTreeOptsPage::SetChecked(int id, bool on)
{
    if (auto *box = Ctl<QAbstractButton>(id))
        box->setChecked(on);
}

QCheckBox *CTreeOptsPage::MakeCheck(int id, const QString &text)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    return box;
}

QRadioButton *CTreeOptsPage::MakeRadio(int id, const QString &text)
{
    auto *radio = new QRadioButton(text, this);
    radio->setObjectName(QString::number(id));
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Changed();
    });
    return radio;
}

QComboBox *CTreeOptsPage::MakeCombo(int id, bool editable, const QStringList &items)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    combo->setEditable(editable);
    combo->addItems(items);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    if (editable)
        connect(combo, &QComboBox::editTextChanged, this, [this] { Changed(); });
    return combo;
}

QLineEdit *CTreeOptsPage::MakeMeasure(int id)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setMinimumWidth(70);
    edit->setMaximumWidth(110);
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(edit, &QLineEdit::editingFinished, this, [edit] { PrefsDdxOnKillFocus(edit); });
    return edit;
}

QPushButton *CTreeOptsPage::MakeButton(int id, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QLabel *CTreeOptsPage::MakeLabel(int id, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    return label;
}

void CTreeOptsPage::MarkUnavailable(QWidget *control, const QString &what)
{
    control->setEnabled(false);
    control->setProperty("unavailable", true);
    control->setToolTip(TreeOptsUnavailableTip(what));
}

void CTreeOptsPage::DdxCheck(bool save, int id, int &value)
{
    if (save)
        value = Checked(id) ? 1 : 0;
    else
        SetChecked(id, value != 0);
}

void CTreeOptsPage::DdxCheck(bool save, int id, bool &value)
{
    if (save)
        value = Checked(id);
    else
        SetChecked(id, value);
}

void CTreeOptsPage::DdxMeasure(bool save, int id, int &value)
{
    quint32 v = value < 0 ? 0u : quint32(value);
    PrefsDdxMeasure(this, save, id, v);
    if (save)
        value = v > quint32(INT_MAX) ? INT_MAX : int(v);
}

void CTreeOptsPage::DdxComboIndex(bool save, int id, int &value)
{
    auto *combo = Ctl<QComboBox>(id);
    if (!combo)
        return;
    if (save) {
        if (combo->currentIndex() >= 0)
            value = combo->currentIndex();
    } else {
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : 0);
    }
}
