// The record editor window's tabs: the standard and customised tab rows of
// the record kinds, their item lists, the pages behind them and the tab strip.

#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppageall.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/pages/proppageobjlinks.h"
#include "propbox/pages/proppageobjmain.h"
#include "propbox/pages/proppagesrcmain.h"
#include "propbox/proppage.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "ui/cloudiconwnd.h"
#include "ui/picturestrips.h"
#include "ui/uiimages.h"
#include "recordlists/ui/nodeimages.h"

#include <QPainter>
#include <QPixmap>
#include <map>
#include <memory>

namespace {

// The standard tabs of the record kinds, in order (record kind, tab number,
// page kind, caption, image). Tabs whose pages are not built yet are left out
// of the row. Images below 100 are record pictures (1 + the record kind, as
// in the record lists), 100 and above the box's own tab pictures.
struct PropStdTab
{
    int recordKind;
    int tabNumber;
    int pageKind;
    const char *caption;
    int image;
};
const PropStdTab kPropStdTabs[] = {
    {0, 1, kPropPageIndMain, "Main", 1},   {0, 2, kPropPageFacts, "Facts", 102},
    {0, 3, kPropPageNotes, "Notes", 103},  {0, 4, kPropPageMedia, "Media", 104},
    {1, 1, kPropPageGeneric, "Main", 2},   {1, 2, kPropPageFacts, "Facts", 102},
    {1, 3, kPropPageNotes, "Notes", 103},  {1, 4, kPropPageMedia, "Media", 104},
    {2, 1, kPropPageGeneric, "Main", 3},   {3, 1, kPropPageSrcMain, "Main", 4},
    {3, 3, kPropPageSrcText, "Text from Source", 112},
    {3, 4, kPropPageNotes, "Notes", 103},  {3, 5, kPropPageMedia, "Media", 104},
    {4, 1, kPropPageGeneric, "Main", 5},   {4, 2, kPropPageNotes, "Notes", 103},
    {5, 1, kPropPageGeneric, "Main", 6},   {6, 1, kPropPageGeneric, "Main", 7},
    {7, 1, kPropPageObjMain, "Main", 8},   {7, 2, kPropPageObjLinks, "Links", 105},
    {7, 3, kPropPageNotes, "Notes", 103},  {8, 1, kPropPageGeneric, "Main", 9},
    {8, 2, kPropPageNotes, "Notes", 103},  {8, 3, kPropPageMedia, "Media", 104},
    {9, 1, kPropPageGeneric, "Main", 10},  {10, 1, kPropPageGeneric, "Main", 11},
    {11, 1, kPropPageGeneric, "Main", 12},
};

// The box's tab pictures by image number (propbox-tabs.svg).
int PropTabPictureCell(int image)
{
    switch (image) {
    case CPropertyDlg::kTabImageFacts: return PropboxTabsPicture::Facts;
    case CPropertyDlg::kTabImageNotes: return PropboxTabsPicture::Notes;
    case CPropertyDlg::kTabImageMedia: return PropboxTabsPicture::Media;
    case CPropertyDlg::kTabImageLinks: return PropboxTabsPicture::Links;
    case CPropertyDlg::kTabImageAll: return PropboxTabsPicture::All;
    case CPropertyDlg::kTabImageCustom: return PropboxTabsPicture::CustomTab;
    case CPropertyDlg::kTabImageCitation: return PropboxTabsPicture::Citation;
    case CPropertyDlg::kTabImagePrepared: return PropboxTabsPicture::PreparedCitation;
    case CPropertyDlg::kTabImageSourceText: return PropboxTabsPicture::TextFromSource;
    default: return -1;
    }
}

// Page kinds whose pages exist.
bool PropPageKindBuilt(int pageKind)
{
    switch (pageKind) {
    case kPropPageGeneric:
    case kPropPageAll:
    case kPropPageFacts:
    case kPropPageIndMain:
    case kPropPageObjMain:
    case kPropPageSrcMain:
    case kPropPageNotes:
    case kPropPageSrcText:
    case kPropPageMedia:
    case kPropPageObjLinks:
        return true;
    default:
        return false;
    }
}

int PropTabValue(int tabNumber, int pageKind)
{
    return (pageKind << 16) | (tabNumber & 0xffff);
}

// The cached item lists of the tabs: (file, tab number) -> list.
std::map<std::pair<QString, int>, std::unique_ptr<CQkPropItemList>> &PropTabLayoutCache()
{
    static std::map<std::pair<QString, int>, std::unique_ptr<CQkPropItemList>> cache;
    return cache;
}

} // namespace

QString CPropertyDlg::LayoutFile(int recordKind) const
{
    return m_layoutFolder.isEmpty() ? PropLayoutFileForBox(recordKind)
                                    : MakePropLayoutFileNameIn(m_layoutFolder, recordKind, false);
}

std::vector<CPropertyDlg::TabEntry> CPropertyDlg::LoadCustomTabList(int recordKind) const
{
    std::vector<TabEntry> tabs;
    CQkPropTabDefs defs = ReadPropTabDefs(recordKind, LayoutFile(recordKind), true);
    int last = 1;
    for (const CQkPropTabDef &def : defs) {
        // A disabled tab keeps its number; a tab without items is never shown.
        if (!def.IsCustom() || !def.enabled || !def.items || !def.items->First())
            continue;
        const int position = std::max(def.position, last + 1);
        last = position;
        tabs.push_back({def.name, def.id, kPropPageGeneric, position, kTabImageCustom});
    }
    return tabs;
}

std::vector<CPropertyDlg::TabEntry> CPropertyDlg::GetTabLayout(int recordKind) const
{
    std::vector<TabEntry> tabs;
    for (const PropStdTab &t : kPropStdTabs) {
        if (t.recordKind != recordKind || !PropPageKindBuilt(t.pageKind))
            continue;
        // A main tab without items would be an empty page.
        if (t.tabNumber == 1 && t.pageKind != kPropPageObjMain) {
            const CQkPropItemList *items = GetTabItems(recordKind, 1);
            if (!items || !items->First())
                continue;
        }
        QString caption = tr(t.caption);
        int image = t.image;
        if (m_citationMode && t.tabNumber == 1) {
            caption = m_prepared ? tr("Prepared Citation") : tr("Citation");
            image = kTabImageCitation;
        }
        tabs.push_back({caption, t.tabNumber, t.pageKind, 0, image});
    }
    if (!m_citationMode)
        tabs.push_back({tr("All"), kPropAllTabNumber, kPropPageAll, 0, kTabImageAll});
    for (const TabEntry &custom : LoadCustomTabList(recordKind)) {
        const size_t at = size_t(std::clamp(custom.position - 1, 1, int(tabs.size())));
        tabs.insert(tabs.begin() + std::ptrdiff_t(std::min(at, tabs.size())), custom);
    }
    return tabs;
}

const CQkPropItemList *CPropertyDlg::GetTabItems(int recordKind, int tabNumber) const
{
    const QString file = LayoutFile(recordKind);
    if (file.isEmpty())
        return nullptr;
    auto &cache = PropTabLayoutCache();
    const auto key = std::make_pair(file, tabNumber);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::unique_ptr<CQkPropItemList> items(ReadPropItemList(recordKind, file, tabNumber, 1, false));
        it = cache.emplace(key, std::move(items)).first;
    }
    return it->second.get();
}

void CPropertyDlg::FreeTabCaches()
{
    PropTabLayoutCache().clear();
}

void CPropertyDlg::BuildTabs(int tabIndex)
{
    m_pagesKind = PropRecordKind(m_record);
    if (m_pagesKind < 0)
        return;   // a record kind without tabs
    for (const TabEntry &tab : GetTabLayout(m_pagesKind))
        m_tabs->AddTab(tab.name, PropTabValue(tab.id, tab.pageKind), nullptr, 0, false, tab.image);
    if (m_tabs->Count() == 0)
        return;
    const int select = (tabIndex >= 0 && tabIndex < m_tabs->Count()) ? tabIndex : 0;
    m_tabs->SetCurSel(select, true, 0);
    m_tabs->update();
    FitTabFont();
}

void CPropertyDlg::FitTabFont()
{
    if (!m_tabs || m_tabs->Count() == 0 || m_fittingTabs)
        return;
    PropDlgFlagGuard fitting(m_fittingTabs);
    const int room = m_tabs->Bounds().width();
    QFont font = m_mainFont;
    const qreal least = std::min(font.pointSizeF(), 10.0);
    m_tabs->SetTabFont(font);
    while (m_tabs->NeededWidth() > room && font.pointSizeF() - 1 >= least) {
        font.setPointSizeF(font.pointSizeF() - 1);
        m_tabs->SetTabFont(font);
    }
    m_tabs->EnsureVisible(m_tabs->GetCurSel());
}

QPixmap CPropertyDlg::TabPicture(int image, qreal devicePixelRatio) const
{
    // In the Citation Window the citation's tab shows whether the prepared
    // citation is shown.
    if (m_citationMode && m_prepared && image == kTabImageCitation)
        image = kTabImagePrepared;
    if (image >= 1 && image < 100) {
        const QList<QPixmap> &records = RecordImageList();
        return image <= records.size() ? records.at(image - 1) : QPixmap();
    }
    const int cell = PropTabPictureCell(image);
    return cell < 0 ? QPixmap()
                    : UiLoadStripCell(QString::fromLatin1(PropboxTabsPicture::kFile), cell, QSize(16, 16),
                                      devicePixelRatio);
}

bool CPropertyDlg::DrawTabImage(CUTabCtl *strip, QPainter *painter, const QRect &textRect, const CUTabCtlItem &tab)
{
    const QPixmap picture = TabPicture(tab.image, strip ? strip->devicePixelRatioF() : devicePixelRatioF());
    if (picture.isNull())
        return false;
    // 16 by 16, centred on the text's height.
    painter->drawPixmap(QRect(textRect.x(), textRect.y() + (textRect.height() - 16) / 2, 16, 16), picture);
    return true;
}

CQkPropPage *CPropertyDlg::CreatePage(int tabNumber, int pageKind)
{
    CQkPropPage *page = nullptr;
    switch (pageKind) {
    case kPropPageGeneric:
        page = new CQkPropPage(this, tabNumber, pageKind, m_tabs);
        break;
    case kPropPageSrcMain:
        page = new CQkPropPageSrcMain(this, tabNumber, m_tabs);
        break;
    case kPropPageIndMain:
        page = new CQkPropPageIndMain(this, tabNumber, m_tabs);
        break;
    case kPropPageAll:
        page = new CQkPropPageAll(this, tabNumber, m_tabs);
        break;
    case kPropPageObjMain:
        page = new CQkPropPageObjMain(this, tabNumber, m_tabs);
        break;
    case kPropPageNotes:
    case kPropPageSrcText:
        page = new CQkPropPageNotes(this, tabNumber, pageKind == kPropPageSrcText, m_tabs);
        break;
    case kPropPageMedia:
        page = new CQkPropPageMedia(this, tabNumber, m_tabs);
        break;
    case kPropPageObjLinks:
        page = new CQkPropPageObjLinks(this, tabNumber, m_tabs);
        break;
    case kPropPageFacts:
        page = new CQkPropPageFacts(this, tabNumber, m_tabs);
        break;
    default:
        return nullptr;
    }
    int nextId = 1000 + 1000 * int(m_pages.size());
    const CQkPropItemList *items = GetTabItems(m_pagesKind, tabNumber == kPropAllTabNumber ? 0 : tabNumber);
    page->setFont(m_mainFont);
    page->CreateContent(&nextId, pageKind == kPropPageAll || !items ? nullptr : items->First());
    return page;
}

void CPropertyDlg::TabSelected(CUTabCtl *strip, int index, int value)
{
    if (index < 0 || index >= m_tabs->Count())
        return;
    const int tabNumber = TabNumber(index);
    CQkPropPage *page = TabPage(index);
    if (!page && m_record) {
        page = CreatePage(tabNumber, TabPageKind(index));
        if (!page) {
            if (!m_navigating)
                RecordHistory(false, false);
            return;
        }
        m_pages[tabNumber] = page;
        page->Reload();
    }
    if (!page)
        return;
    QRect pageRect;
    if (m_tabs->GetPageRect(&pageRect))
        page->setGeometry(pageRect);
    page->show();
    page->raise();
    FitPage(page);
    page->Activate();
    // Another page may need another least width or height.
    PageNeedChanged();
    CDataCtl *focusCtl = nullptr;
    if (FindFocus(&focusCtl))
        page->SetInitialFocus();
    if (!m_navigating && !m_showing)
        RecordHistory(false, false);
}

void CPropertyDlg::TabLeaving(CUTabCtl *strip, int index)
{
    if (CQkPropPage *page = TabPage(index)) {
        if (!m_showing)
            RecordHistory(true, true);
        page->hide();
        // A warning pointing at a field of the page going out of sight goes
        // with it (it stood over the next page's rows).
        if (QWidget *tipControl = UiTrackingTipControl(); tipControl && page->isAncestorOf(tipControl))
            UiHideTrackingTip(tipControl);
    }
}

int CPropertyDlg::TabCount() const
{
    return m_tabs ? m_tabs->Count() : 0;
}

QString CPropertyDlg::TabText(int index) const
{
    return index >= 0 && index < TabCount() ? m_tabs->Tab(index).text : QString();
}

int CPropertyDlg::TabNumber(int index) const
{
    return index >= 0 && index < TabCount() ? (m_tabs->Tab(index).value & 0xffff) : 0;
}

int CPropertyDlg::TabPageKind(int index) const
{
    return index >= 0 && index < TabCount() ? (m_tabs->Tab(index).value >> 16) : 0;
}

CQkPropPage *CPropertyDlg::TabPage(int index) const
{
    const auto it = m_pages.find(TabNumber(index));
    return it == m_pages.end() ? nullptr : it->second;
}

void CPropertyDlg::SelectTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    m_tabs->SetCurSel(index, true, 0);
    m_tabs->update();
}

int CPropertyDlg::FindTabByPageKind(int pageKind) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (TabPageKind(i) == pageKind)
            return i;
    }
    return -1;
}

int CPropertyDlg::FindTabByNumber(int tabNumber) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (TabNumber(i) == tabNumber)
            return i;
    }
    return -1;
}

CQkPropPage *CPropertyDlg::FindPage(int pageKind) const
{
    return TabPage(FindTabByPageKind(pageKind));
}

int CPropertyDlg::FindTabForField(CDataNode *node) const
{
    if (node && m_pagesKind >= 0) {
        CDataRefPath path;
        path.SetFromNode(node);
        const QString text = path.GetCodeText();
        if (!text.isEmpty()) {
            for (int i = 0; i < TabCount(); ++i) {
                const int kind = TabPageKind(i);
                if (kind == kPropPageAll)
                    continue;
                const CQkPropItemList *items = GetTabItems(m_pagesKind, TabNumber(i));
                for (const CQkPropItemDef *item = items ? items->First() : nullptr; item; item = item->next) {
                    if (item->part1.dataRef.compare(text, Qt::CaseInsensitive) == 0
                        || item->part2.dataRef.compare(text, Qt::CaseInsensitive) == 0)
                        return i;
                }
            }
        }
    }
    return FindTabByPageKind(kPropPageAll);
}

int CPropertyDlg::GetBlocksHeight(CQkPropPageBlock *blocks)
{
    CQkPropPage *page = GetCurrentPage();
    if (!page)
        return 0;
    int height = 0;
    bool afterField = false;
    for (CQkPropPageBlock *b = blocks; b; b = b->next) {
        if (b->GetWeight() > 0)
            return -1;
        if (b->kind == CQkPropPageBlock::Separator) {
            if (afterField)
                height -= page->GetRowGap();
            height += 2 * page->GetSeparatorGap();
            afterField = false;
        } else {
            height += b->GetHeight(page) + page->GetRowGap();
            afterField = b->kind == CQkPropPageBlock::Field;
        }
    }
    if (afterField)
        height -= page->GetRowGap();
    return height;
}

void CPropertyDlg::DestroyPages()
{
    // Every page goes first (from the last tab to the first), then the tabs.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
        delete it->second;
    m_pages.clear();
    if (m_tabs)
        m_tabs->DeleteAllTabs();
    m_pagesKind = -1;
    // The docked box's least width followed the pages gone.
    if (m_docked)
        PageNeedChanged();
}
