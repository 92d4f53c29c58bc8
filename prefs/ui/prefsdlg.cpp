#include "prefs/ui/prefsdlg.h"

#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

// ---- Caption bar ----

CSAPrefsStatic::CSAPrefsStatic(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CSAPrefsStatic::sizeHint() const
{
    return QSize(200, qMax(m_height, fontMetrics().height()) + 10);
}

void CSAPrefsStatic::SetText(const QString &text)
{
    m_text = text;
    update();
}

void CSAPrefsStatic::resizeEvent(QResizeEvent *event)
{
    m_background = QPixmap();
    QWidget::resizeEvent(event);
}

void CSAPrefsStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    if (m_background.isNull()) {
        // Each channel falls off with the square of the distance from the right
        // edge: face - face * d^2 / w^2, black at the left edge.
        m_background = QPixmap(size());
        QPainter bp(&m_background);
        const QColor face = palette().color(QPalette::Button);
        const int band = w < 256 ? 1 : qMax(1, w / 128);
        const double ww = double(w) * double(w);
        for (int x = 0; x < w; x += band) {
            const double d = double(w - x);
            const double f = ww > 0 ? 1.0 - d * d / ww : 1.0;
            bp.fillRect(x, 0, band, h, QColor(int(face.red() * f), int(face.green() * f), int(face.blue() * f)));
        }
        if (!m_constant.isEmpty()) {
            QFont big(m_face);
            big.setPixelSize(18);
            big.setBold(true);
            bp.setFont(big);
            const QRect r(0, 0, w - 5, h);
            bp.setPen(palette().color(QPalette::Light));
            bp.drawText(r.translated(1, 1), Qt::AlignRight | Qt::AlignVCenter, m_constant);
            bp.setPen(palette().color(QPalette::Dark));
            bp.drawText(r, Qt::AlignRight | Qt::AlignVCenter, m_constant);
        }
    }
    p.drawPixmap(0, 0, m_background);
    QFont f = font();
    if (!m_face.isEmpty()) {
        f = QFont(m_face);
        f.setPixelSize(m_height);
        f.setWeight(m_weight >= 700 ? QFont::Bold : QFont::Normal);
    }
    p.setFont(f);
    p.setPen(palette().color(QPalette::Button));
    p.drawText(QRect(5, 0, w - 10, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

// ---- The dialog ----

CPrefsDlg::CPrefsDlg(int openAt, QWidget *parent)
    : CPrefsDlg(openAt, parent, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
{
}

CPrefsDlg::CPrefsDlg(int openAt, QWidget *parent, bool advanced) : QDialog(parent), m_advanced(advanced)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Preferences"));
    init(openAt);
}

CPrefsDlg::~CPrefsDlg() = default;

void CPrefsDlg::init(int openAt)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("2696"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setMouseTracking(true);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->installEventFilter(this);

    m_captionBar = new CSAPrefsStatic(this);
    m_captionBar->setObjectName(QStringLiteral("2698"));
    m_captionBar->SetFontFace(QStringLiteral("Verdana"));
    m_captionBar->SetFontWeight(700);
    m_captionBar->SetFontHeight(14);
    m_captionBar->SetConstantText(QString());
    // The caption keeps its height; a tall page never squeezes it.
    m_captionBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("2697"));
    auto *areaLayout = new QVBoxLayout(m_pageArea);
    areaLayout->setContentsMargins(2, 6, 2, 2);

    auto makeButton = [this](int id, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        return b;
    };
    m_ok = makeButton(1, QStringLiteral("OK"));
    m_cancel = makeButton(2, QStringLiteral("Cancel"));
    m_apply = makeButton(4, QStringLiteral("Apply"));
    m_help = makeButton(3, QStringLiteral("Help"));
    m_ok->setDefault(true);
    m_ok->installEventFilter(this);
    for (QPushButton *b : {m_cancel, m_apply, m_help})
        b->setAutoDefault(false);
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &CPrefsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPrefsDlg::reject);
    connect(m_apply, &QPushButton::clicked, this, &CPrefsDlg::Apply);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (CPrefsPage *page = GetCurrentPage())
            GetPrefsUiSink().ShowHelp(0x20000 + page->TemplateId());
    });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    buttons->addSpacing(12);
    buttons->addWidget(m_help);
    buttons->addStretch(1);

    auto *middle = new QVBoxLayout;
    middle->addWidget(m_captionBar);
    middle->addWidget(m_pageArea, 1);

    auto *top = new QHBoxLayout(this);
    top->addWidget(m_tree);
    top->addLayout(middle, 1);
    top->addLayout(buttons);
    m_tree->setFixedWidth(170);

    // The pages, in tree order, with the numbers callers open them by.
    struct PageDef
    {
        CPrefsPage *page;
        int number;
    };
    const PageDef pages[] = {
        {NewPrefsPageGen(), kPageGeneral},
        {NewPrefsPageNav(), kPageDisplay},
        {NewPrefsPageStartup(), kPageStartup},
        {NewPrefsPageFocusWin(), kPageFocusWindow},
        {NewPrefsPageInternet(), kPageInternet},
        {NewPrefsPageProp(), kPagePropertyBox},
        {NewPrefsPageNote(), kPageNotes},
        {NewPrefsPageSources(), kPageSources},
        {NewPrefsPageDgm(), kPageDiagrams},
        {NewPrefsPageRec(), kPageRecordsWindow},
        {NewPrefsPageMedia(), kPageMedia},
        {NewPrefsPageMapWin(), kPageMapWindow},
        {NewPrefsPageWebSearchWin(), kPageWebSearch},
        {NewPrefsPageQueryWin(), kPageQueryWindow},
        {NewPrefsPageFile(), kPageFile},
        {NewPrefsPageWorkspace(), kPageWorkspaces},
        {NewPrefsPageEst(), kPageEstimates},
        {NewPrefsPageLists(), kPageNamedLists},
        {NewPrefsPageBackup(), kPageBackup},
        {NewPrefsPageInternational(), kPageInternational},
        {NewPrefsPageServices(), kPageServices},
    };
    for (const PageDef &def : pages) {
        RegisterPage(def.page, def.page->Caption());
        m_entries.back().number = def.number;
    }
    // Owned, never registered in the tree: asking for it opens no page.
    m_familySearchPage = NewPrefsPageFamilySearch();
    m_familySearchPage->setParent(m_pageArea);
    m_familySearchPage->hide();
    m_familySearchPage->SetOwner(this);

    if (openAt == kPageFamilySearch) {
        m_noPage = true;
    } else {
        for (int i = 0; i < int(m_entries.size()); ++i) {
            if (m_entries[size_t(i)].number == openAt)
                m_initial = i;
        }
    }

    for (Entry &entry : m_entries) {
        entry.item = new QTreeWidgetItem(m_tree, QStringList(entry.caption));
    }
    m_itemsMade = true;
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CPrefsDlg::onTreeSelection);

    if (!m_noPage) {
        const int start = m_initial >= 0 ? m_initial : 0;
        m_switching = true;
        if (ShowPage(start, false))
            m_current = start;
        m_switching = false;
    }
    // Wide enough for the widest page, so switching pages never resizes it.
    // Pages are built when first shown; the Map Window page is the widest at
    // the usual fonts (its map type names), so a copy of it is built now and
    // measured, and the page area keeps that width from the start.
    {
        std::unique_ptr<CPrefsPage> probe(NewPrefsPageMapWin());
        probe->hide();
        probe->setParent(m_pageArea);
        probe->Create();
        const QMargins margins = areaLayout->contentsMargins();
        m_pageArea->setMinimumWidth(probe->minimumSizeHint().width() + margins.left() + margins.right());
    }
    resize(std::max(860, minimumSizeHint().width()), 560);
}

bool CPrefsDlg::RegisterPage(CPrefsPage *page, const QString &caption)
{
    if (m_shown || !page)
        return false;
    page->setParent(m_pageArea);
    page->hide();
    page->SetOwner(this);
    Entry entry;
    entry.page = page;
    entry.caption = caption;
    m_entries.push_back(entry);
    if (m_itemsMade)
        m_entries.back().item = new QTreeWidgetItem(m_tree, QStringList(caption));
    return true;
}

CPrefsPage *CPrefsDlg::PageAt(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)].page : nullptr;
}

CPrefsPage *CPrefsDlg::PageForNumber(int number) const
{
    for (const Entry &e : m_entries) {
        if (e.number == number)
            return e.page;
    }
    return number == kPageFamilySearch ? m_familySearchPage : nullptr;
}

int CPrefsDlg::indexOfPage(const CPrefsPage *page) const
{
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (m_entries[size_t(i)].page == page)
            return i;
    }
    return -1;
}

CPrefsPage *CPrefsDlg::GetCurrentPage() const
{
    return PageAt(m_current);
}

bool CPrefsDlg::ShowPage(int index, bool giveFocus)
{
    m_captionBar->SetText(QString());
    if (m_current >= 0) {
        CPrefsPage *current = PageAt(m_current);
        if (!current)
            return false;
        current->hide();
    }
    CPrefsPage *page = PageAt(index);
    if (!page)
        return false;
    m_captionBar->SetText(m_entries[size_t(index)].caption);
    if (!page->HasWindow()) {
        page->Create();
        m_pageArea->layout()->addWidget(page);
    }
    page->show();
    if (giveFocus)
        page->FocusEdgeControl(true);
    if (QTreeWidgetItem *item = m_entries[size_t(index)].item) {
        m_revertingSelection = true;
        m_tree->setCurrentItem(item);
        m_revertingSelection = false;
    }
    return true;
}

bool CPrefsDlg::SelectPage(CPrefsPage *page)
{
    const int index = indexOfPage(page);
    if (index < 0)
        return false;
    CPrefsPage *current = GetCurrentPage();
    if (current && current != page && current->HasWindow() && !current->Validate())
        return false;
    m_switching = true;
    const bool ok = ShowPage(index, true);
    if (ok)
        m_current = index;
    m_switching = false;
    return ok;
}

void CPrefsDlg::onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_revertingSelection || !current)
        return;
    int index = -1;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (m_entries[size_t(i)].item == current)
            index = i;
    }
    if (index < 0 || index == m_current)
        return;
    // Leaving a page that holds an invalid value is refused: its message was
    // shown and the selection goes back to it.
    CPrefsPage *page = GetCurrentPage();
    if (page && page->HasWindow() && !page->Validate()) {
        QWidget *focus = QApplication::focusWidget();
        m_revertingSelection = true;
        m_tree->setCurrentItem(previous);
        m_revertingSelection = false;
        if (focus)
            focus->setFocus();
        return;
    }
    const bool byKeyboard = m_tree->hasFocus() && !m_tree->underMouse();
    m_switching = true;
    if (ShowPage(index, !byKeyboard)) {
        m_current = index;
        if (byKeyboard)
            m_tree->setFocus();
    }
    m_switching = false;
}

bool CPrefsDlg::ValidateAndCommit()
{
    for (int i = 0; i < int(m_entries.size()); ++i) {
        CPrefsPage *page = m_entries[size_t(i)].page;
        if (page && page->HasWindow() && !page->Validate()) {
            if (i != m_current) {
                // Show the failing page; its control keeps the focus.
                m_switching = true;
                QWidget *focus = QApplication::focusWidget();
                if (ShowPage(i, false))
                    m_current = i;
                if (focus)
                    focus->setFocus();
                m_switching = false;
            }
            return false;
        }
    }
    for (const Entry &entry : m_entries) {
        if (entry.page && entry.page->HasWindow())
            entry.page->OnOK();
    }
    m_apply->setEnabled(false);
    return true;
}

void CPrefsDlg::OnPageModified(bool modified)
{
    if (modified && !m_switching)
        m_apply->setEnabled(true);
}

void CPrefsDlg::FocusFrameControl(bool toOk)
{
    if (toOk)
        m_ok->setFocus(Qt::TabFocusReason);
    else
        m_tree->setFocus(Qt::BacktabFocusReason);
}

void CPrefsDlg::Apply()
{
    ValidateAndCommit();
    m_tree->setFocus();
}

void CPrefsDlg::accept()
{
    if (ValidateAndCommit())
        QDialog::accept();
}

void CPrefsDlg::reject()
{
    for (const Entry &entry : m_entries) {
        if (entry.page && entry.page->HasWindow())
            entry.page->OnCancel();
    }
    QDialog::reject();
}

void CPrefsDlg::showEvent(QShowEvent *event)
{
    m_shown = true;
    QDialog::showEvent(event);
}

void CPrefsDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape never closes the dialog: only Cancel (or the window's close) does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CPrefsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        CPrefsPage *page = GetCurrentPage();
        if (page && watched == m_tree && key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            page->FocusEdgeControl(true);
            return true;
        }
        if (page && watched == m_ok && key->key() == Qt::Key_Backtab) {
            page->FocusEdgeControl(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
