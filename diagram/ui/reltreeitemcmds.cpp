// The Diagram Window's view: the commands on drawn items. Tool choice,
// inserting a picture, grouping, stacking order, the Format sheet, copying
// and pasting items through the clipboard, and deleting items, trees or the
// records behind selected boxes. Every change a chart would store marks the
// diagram edited.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"

#include "core/ui/appmodal.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/ui/confirmdeletedlg.h"
#include "diagram/ui/rtformatdlg.h"
#include "diagram/ui/rtfmtpagetext.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <unordered_set>

namespace {

const char kTextNeedsRoot[] =
    "Text box references the diagram root.  This diagram has no root.  Do you wish to set one now?";

constexpr quint32 kItemsMagic = 0x2E83D6CDu;
constexpr int kItemsVersion = 1;
// Items are offered to other programs under this type only once a copy has
// been made in this run.
bool g_itemFormatRegistered = false;

QString ItemMimeType()
{
    return QStringLiteral("Lindorel Diagram");
}

void PutInt(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

struct ToolCommand
{
    int id;
    int mode;
};
constexpr ToolCommand kToolCommands[] = {
    {CommandId::DrawTextBox, CRelTreeView::kToolTextBox},
    {CommandId::DrawLine, CRelTreeView::kToolLine},
    {CommandId::DrawMultiSegmentLine, CRelTreeView::kToolMultiLine},
    {CommandId::DrawFreehand, CRelTreeView::kToolFreehand},
    {CommandId::DrawPolygon, CRelTreeView::kToolPolygon},
    {CommandId::DrawRectangle, CRelTreeView::kToolRectangle},
    {CommandId::DrawEllipse, CRelTreeView::kToolEllipse},
    {CommandId::DrawPieShape, CRelTreeView::kToolPie},
    {CommandId::DrawPieShapeWithText, CRelTreeView::kToolTextPie},
    {CommandId::DrawRoundedRectangle, CRelTreeView::kToolRoundRect},
    {CommandId::DrawArrow, CRelTreeView::kToolArrow},
};

} // namespace

int CRelTreeItemCommands::ToolModeOfCommand(int id)
{
    for (const ToolCommand &t : kToolCommands)
        if (t.id == id)
            return t.mode;
    return 0;
}

bool CRelTreeItemCommands::IsItemCommand(int id)
{
    if (ToolModeOfCommand(id))
        return true;
    switch (id) {
    case CommandId::DrawImage:
    case CommandId::DiagramMenuPicture1:
    case CommandId::DiagramMenuPicture2:
    case CommandId::DiagramMenuPicture3:
    case CommandId::DiagramMenuPicture4:
    case CommandId::DiagramMenuPicture5:
    case CommandId::DiagramMenuPicture6:
    case CommandId::EditCopy:
    case CommandId::EditPaste:
    case CommandId::EditDelete: return true;
    default: return false;
    }
}

std::vector<int> CRelTreeView::ItemAndBoxCommands()
{
    std::vector<int> ids;
    for (const ToolCommand &t : kToolCommands)
        ids.push_back(t.id);
    for (int id : {CommandId::DrawImage, CommandId::DiagramMenuPicture1, CommandId::DiagramMenuPicture2,
                   CommandId::DiagramMenuPicture3, CommandId::DiagramMenuPicture4, CommandId::DiagramMenuPicture5,
                   CommandId::DiagramMenuPicture6, CommandId::EditCopy, CommandId::EditPaste, CommandId::EditDelete})
        ids.push_back(id);
    for (int id : CRelTreeBoxCommands::BoxCommands())
        ids.push_back(id);
    return ids;
}

bool CRelTreeView::OnItemCommand(int id)
{
    if (const int mode = CRelTreeItemCommands::ToolModeOfCommand(id)) {
        ToggleToolMode(mode);
        return true;
    }
    switch (id) {
    case CommandId::DrawImage: {
        // Asked through the program's one file prompt (a test's script answers it).
        QString path;
        if (askPictureFile)
            path = askPictureFile(this);
        else
            AppPromptOpenFile(this, QStringLiteral("Insert picture"),
                              QStringLiteral("Image Files (*.bmp *.gif *.jpg *.jpeg *.pcx *.wmf *.png *.tga *.tif "
                                             "*.tiff)|*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf;*.png;*.tga;*.tif;*.tiff|"
                                             "All Files (*.*)|*.*||"),
                              QString(), &path);
        if (!path.isEmpty())
            m_itemCommands->InsertPictureFile(path);
        return true;
    }
    case CommandId::DiagramMenuPicture5: m_itemCommands->GroupSelectedItems(); return true;
    case CommandId::DiagramMenuPicture6: m_itemCommands->UngroupSelectedItems(); return true;
    case CommandId::DiagramMenuPicture1: m_itemCommands->ChangeStackingOrder(0); return true;
    case CommandId::DiagramMenuPicture2: m_itemCommands->ChangeStackingOrder(1); return true;
    case CommandId::DiagramMenuPicture3: m_itemCommands->ChangeStackingOrder(2); return true;
    case CommandId::DiagramMenuPicture4: m_itemCommands->ChangeStackingOrder(3); return true;
    case CommandId::DiagramFormat:
        // Boxes are the box commands' (the box features dialog).
        if (!m_selBoxes.empty() || m_selection->SelectedItems().empty())
            return false;
        m_itemCommands->FormatSelectedItems();
        return true;
    case CommandId::EditCopy:
        if (m_selection->SelectedItems().empty())
            return false;
        m_itemCommands->CopyItems();
        return true;
    case CommandId::EditPaste: m_itemCommands->PasteItems(); return true;
    case CommandId::EditDelete: m_itemCommands->DeleteSelection(); return true;
    default: return false;
    }
}

bool CRelTreeView::OnUpdateItemCommand(int id, bool *enabled, bool *checked) const
{
    *checked = false;
    if (const int mode = CRelTreeItemCommands::ToolModeOfCommand(id)) {
        *enabled = true;
        *checked = m_selection->m_toolMode == mode;
        return true;
    }
    const bool someBox = !m_selBoxes.empty();
    const bool someItem = !m_selection->SelectedItems().empty();
    switch (id) {
    case CommandId::DrawImage: *enabled = true; return true;
    case CommandId::DiagramMenuPicture5: *enabled = m_itemCommands->CanGroup(); return true;
    case CommandId::DiagramMenuPicture6: *enabled = m_itemCommands->CanUngroup(); return true;
    case CommandId::DiagramMenuPicture1:
    case CommandId::DiagramMenuPicture2:
    case CommandId::DiagramMenuPicture3:
    case CommandId::DiagramMenuPicture4:
    case CommandId::EditDelete: *enabled = someBox || someItem; return true;
    case CommandId::DiagramFormat: *enabled = someBox != someItem; return true;
    case CommandId::EditCopy:
        if (!someItem)
            return false;
        *enabled = true;
        return true;
    case CommandId::EditPaste: *enabled = m_itemCommands->CanPasteItems(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// The layer list

std::vector<CRtLayer *> CRelTreeItemCommands::CollectSelectedLayers(int *treeCount)
{
    ClearTreeLayerFlags();
    int trees = 0;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        const bool holds = std::any_of(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(), [&](CRtNode *b) {
            return b->tree && b->tree->group == l.get();
        });
        if (holds) {
            l->SetSelected(true);
            ++trees;
        }
    }
    std::vector<CRtLayer *> out;
    for (const auto &l : m_view.m_layers)
        if (l->IsSelected())
            out.push_back(l.get());
    ClearTreeLayerFlags();
    if (treeCount)
        *treeCount = trees;
    return out;
}

void CRelTreeItemCommands::ClearTreeLayerFlags()
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            l->SetSelected(false);
}

CRtLayer *CRelTreeItemCommands::InsertLayerBefore(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference)
{
    if (!layer)
        return nullptr;
    CRtLayer *raw = layer.get();
    auto it = std::find_if(m_view.m_layers.begin(), m_view.m_layers.end(), [&](const auto &l) { return l.get() == reference; });
    if (reference && it != m_view.m_layers.end())
        m_view.m_layers.insert(std::next(it), std::move(layer));
    else
        m_view.m_layers.insert(m_view.m_layers.begin(), std::move(layer));
    m_view.Geometry().m_scrollDirty = true;
    return raw;
}

void CRelTreeItemCommands::DeleteLayer(CRtLayer *layer)
{
    if (!layer)
        return;
    if (layer->Kind() == kLayerTreeGroup) {
        // Its boxes leave the selection first.
        std::erase_if(m_view.m_selBoxes, [&](CRtNode *b) {
            if (b->tree && b->tree->group != layer)
                return false;
            b->selected = false;
            return true;
        });
        if (m_view.Drag().m_fixedPointBox && m_view.Drag().m_fixedPointBox->tree && m_view.Drag().m_fixedPointBox->tree->group == layer)
            m_view.Drag().m_fixedPointBox = nullptr;
    }
    std::unique_ptr<CRtLayer> gone = m_view.BoxCommands().UnlinkLayer(layer);
    if (gone && gone.get() == m_view.m_mainTree)
        m_view.m_mainTree = nullptr;
}

bool CRelTreeItemCommands::CanGroup() const
{
    bool seen = false;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() == kLayerTreeGroup || !l->IsSelected())
            continue;
        if (l->Kind() != kLayerGroup || seen)
            return true;
        seen = true;
    }
    return false;
}

bool CRelTreeItemCommands::CanUngroup() const
{
    return std::any_of(m_view.m_layers.begin(), m_view.m_layers.end(), [](const auto &l) {
        return l->Kind() == kLayerGroup && l->IsSelected()
               && static_cast<const CRtItemGroup &>(*l).CountChildren() > 0;
    });
}

void CRelTreeItemCommands::GroupSelectedItems()
{
    CRtItemGroup *group = nullptr;
    for (size_t i = 0; i < m_view.m_layers.size();) {
        CRtLayer *l = m_view.m_layers[i].get();
        if (l->Kind() == kLayerTreeGroup || !l->IsSelected()) {
            ++i;
            continue;
        }
        if (!group) {
            auto made = std::make_unique<CRtItemGroup>();
            group = made.get();
            m_view.m_layers.insert(m_view.m_layers.begin() + std::ptrdiff_t(i), std::move(made));
            ++i;
        }
        l->SetSelected(false);
        std::unique_ptr<CRtLayer> item = std::move(m_view.m_layers[i]);
        m_view.m_layers.erase(m_view.m_layers.begin() + std::ptrdiff_t(i));
        group->AppendChild(std::move(item));
    }
    if (!group)
        return;
    group->SetSelected(true);
    group->ClearCachedExtent();
    m_view.m_edited = true;
    m_view.InvalidateDiagram();
    m_view.Selection().NotifySelectionChanged();
}

void CRelTreeItemCommands::UngroupSelectedItems()
{
    bool any = false;
    for (CRtLayer *layer : CollectSelectedLayers()) {
        if (layer->Kind() != kLayerGroup)
            continue;
        auto *group = static_cast<CRtItemGroup *>(layer);
        group->ClearCachedExtent();
        const CRtLayer *previous = group;
        while (std::unique_ptr<CRtLayer> member = group->DetachFirstChild()) {
            CRtLayer *raw = member.get();
            raw->selected = false;
            InsertLayerBefore(std::move(member), previous);
            raw->SetSelected(true);
            previous = raw;
        }
        DeleteLayer(group);
        any = true;
    }
    if (!any)
        return;
    m_view.m_edited = true;
    m_view.InvalidateDiagram();
    m_view.Selection().NotifySelectionChanged();
}

void CRelTreeItemCommands::ChangeStackingOrder(int how)
{
    const std::vector<CRtLayer *> list = CollectSelectedLayers();
    if (list.empty())
        return;
    const auto indexOf = [&](const CRtLayer *l) {
        for (size_t i = 0; i < m_view.m_layers.size(); ++i)
            if (m_view.m_layers[i].get() == l)
                return i;
        return m_view.m_layers.size();
    };
    switch (how) {
    case 0:   // to the front, in their order
    case 1:   // to the back, in their order
        std::stable_partition(m_view.m_layers.begin(), m_view.m_layers.end(), [&](const auto &l) {
            const bool in = std::find(list.begin(), list.end(), l.get()) != list.end();
            return how == 0 ? in : !in;
        });
        break;
    case 2: {   // one step forward, never past the selected layer handled before
        const CRtLayer *handled = nullptr;
        for (CRtLayer *l : list) {
            const size_t i = indexOf(l);
            if (i > 0 && i < m_view.m_layers.size() && m_view.m_layers[i - 1].get() != handled)
                std::swap(m_view.m_layers[i], m_view.m_layers[i - 1]);
            handled = l;
        }
        break;
    }
    default: {   // one step backward, the mirror image
        const CRtLayer *handled = nullptr;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const size_t i = indexOf(*it);
            if (i + 1 < m_view.m_layers.size() && m_view.m_layers[i + 1].get() != handled)
                std::swap(m_view.m_layers[i], m_view.m_layers[i + 1]);
            handled = *it;
        }
        break;
    }
    }
    m_view.m_edited = true;
    m_view.InvalidateDiagram();
}

// ---------------------------------------------------------------------------
// Format

void CRelTreeItemCommands::FormatSelectedItems()
{
    std::vector<CRtLayer *> items = m_view.Selection().FormatTargets();
    bool wanted = false;
    for (CRtLayer *item : items)
        for (int page = kFmtPageText; page <= kFmtPageData; ++page)
            wanted = wanted || item->HasFormatPage(page);
    if (!wanted)
        return;
    CRtFormatDlg dlg(items, &m_view);
    dlg.setWindowTitle(QStringLiteral("Format"));
    // The sheet opens at its first page; with a group among the items the
    // text page comes last.
    const bool group = std::any_of(items.begin(), items.end(), [](const CRtLayer *l) { return l->Kind() == kLayerGroup; });
    if (group && dlg.TextPage())
        dlg.Tabs()->tabBar()->moveTab(dlg.Tabs()->indexOf(dlg.TextPage()), dlg.Tabs()->count() - 1);
    dlg.Tabs()->setCurrentIndex(0);
    dlg.onApplied = [this] { ApplyFormatToSelectedItems(); };
    dlg.exec();
}

void CRelTreeItemCommands::ApplyFormatToSelectedItems()
{
    // The sheet has put its values into the items: the diagram shows them.
    for (CRtLayer *item : m_view.Selection().SelectedItems())
        if (item->Kind() == kLayerGroup)
            static_cast<CRtItemGroup *>(item)->ClearCachedExtent();
    m_view.m_edited = true;
    // A lone text box that reads the diagram root's data shows nothing
    // until the diagram has a root: offer to choose one.
    if (m_view.m_layers.size() == 1 && m_view.m_layers.front()->Kind() == kLayerText && !m_view.m_rootIndividual && !m_view.m_rootFamily) {
        auto *text = static_cast<CRtItemText *>(m_view.m_layers.front().get());
        if (text->basePersonId == 0) {
            text->text.Parse();
            if (text->text.HasTemplate()
                && UtMessageBox(&m_view, QString::fromLatin1(kTextNeedsRoot), QString(), kMbYesNo) == kIdYes)
                m_view.ChooseDiagramRoot();
        }
    }
    // A new font, margin, rotation or line width changes what the item
    // covers: the position and size panes follow.
    m_view.Selection().UpdateSelectionPanes();
    m_view.InvalidateDiagram();
}

// ---------------------------------------------------------------------------
// Copy and paste

QByteArray CRelTreeItemCommands::CopyItemsBlock() const
{
    const std::vector<CRtLayer *> items = m_view.Selection().SelectedItems();
    QByteArray out;
    PutInt(out, kItemsMagic);
    PutInt(out, kItemsVersion);
    PutInt(out, quint32(items.size()));
    for (const CRtLayer *item : items) {
        PutInt(out, quint32(item->Kind()));
        item->WriteToMemory(out);
    }
    return out;
}

void CRelTreeItemCommands::CopyItems()
{
    auto *data = new QMimeData;
    data->setData(ItemMimeType(), CopyItemsBlock());
    QApplication::clipboard()->setMimeData(data);
    g_itemFormatRegistered = true;
}

bool CRelTreeItemCommands::CanPasteItems() const
{
    if (!g_itemFormatRegistered)
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(ItemMimeType());
}

void CRelTreeItemCommands::PasteItems()
{
    if (!CanPasteItems())
        return;
    const QByteArray block = QApplication::clipboard()->mimeData()->data(ItemMimeType());
    PasteItemsBlock(block);
}

int CRelTreeItemCommands::PasteItemsBlock(const QByteArray &block)
{
    RtMemReader in(block);
    qint32 magic = 0, version = 0, count = 0;
    if (!in.Int32(magic) || quint32(magic) != kItemsMagic || !in.Int32(version) || version != kItemsVersion
        || !in.Int32(count) || count < 0)
        return 0;
    std::vector<CRtLayer *> pasted;
    for (qint32 n = 0; n < count; ++n) {
        qint32 kind = 0;
        if (!in.Int32(kind))
            break;
        std::unique_ptr<CRtLayer> layer = CreateDiagramItem(kind);
        if (!layer || !layer->ReadFromMemory(in))
            break;   // what came before stays
        if (auto *r = dynamic_cast<CRtLayerRect *>(layer.get()))
            r->quality = m_view.m_logicalDpi;
        pasted.push_back(InsertLayerBefore(std::move(layer), pasted.empty() ? nullptr : pasted.back()));
    }
    if (pasted.empty())
        return 0;
    m_view.Selection().ClearSelection();
    RtRect block0;
    bool first = true;
    for (CRtLayer *l : pasted) {
        l->SetSelected(true);
        const RtRect b = l->GetRotatedBounds();
        block0.left = first ? b.left : std::min(block0.left, b.left);
        block0.top = first ? b.top : std::max(block0.top, b.top);
        first = false;
    }
    // Moved on while it would lie exactly on an item already there.
    int dx = 0, dy = 0;
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = pasted.size(); i < m_view.m_layers.size(); ++i) {
            const RtRect b = m_view.m_layers[i]->GetRotatedBounds();
            if (b.left == block0.left + dx && b.top == block0.top + dy) {
                dx += 30;
                dy -= 30;
                moved = true;
                break;
            }
        }
    }
    if (dx || dy)
        for (CRtLayer *l : pasted)
            l->Move(dx, dy);
    m_view.m_edited = true;
    m_view.BoxCommands().BringRectIntoView(m_view.m_layers.front()->GetRotatedBounds(), false);
    m_view.InvalidateDiagram();
    m_view.Selection().NotifySelectionChanged();
    return int(pasted.size());
}

// ---------------------------------------------------------------------------
// Delete

void CRelTreeItemCommands::DeleteSelection()
{
    if (!m_view.m_selBoxes.empty()) {
        int choice = -1;
        if (m_view.askDeleteType) {
            choice = m_view.askDeleteType(&m_view);
        } else {
            CConfirmDeleteTypeDlg dlg(&m_view);
            if (dlg.exec() == QDialog::Accepted)
                choice = dlg.Result();
        }
        if (choice == 1) {
            DeleteRecordsOfSelectedBoxes();
            return;
        }
        if (choice != 0)
            return;
        std::vector<CRtLayer *> trees;
        for (CRtNode *b : m_view.m_selBoxes) {
            CRtLayer *g = b->tree ? b->tree->group : nullptr;
            if (g && std::find(trees.begin(), trees.end(), g) == trees.end())
                trees.push_back(g);
        }
        if (trees.empty())
            return;
        const int n = int(trees.size());
        const QString text =
            QStringLiteral("Caution: for the purposes of deletion, a tree counts as a single diagram item, and is "
                           "deemed to be selected if any box within the tree is selected.  Consequently, if you "
                           "proceed, %1 diagram tree%2 will be deleted.  Proceed anyway?\n\n(Note: if you only wanted "
                           "to get rid of individual boxes, click 'Cancel' and then select 'Hide Selected Boxes' on "
                           "the Diagram menu).")
                .arg(n)
                .arg(n == 1 ? QString() : QStringLiteral("s"));
        if (UtMessageBox(&m_view, text, QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
            return;
        DeleteLayers(&trees);
        return;
    }
    if (m_view.Selection().SelectedItems().empty())
        return;
    if (UtMessageBox(&m_view, QStringLiteral("Delete selected items?"), QString(), kMbOkCancel) != kIdOk)
        return;
    DeleteLayers(nullptr);
}

void CRelTreeItemCommands::DeleteLayers(const std::vector<CRtLayer *> *list)
{
    if (list)
        for (CRtLayer *l : *list)
            DeleteLayer(l);
    for (size_t i = 0; i < m_view.m_layers.size();) {
        CRtLayer *l = m_view.m_layers[i].get();
        if (l->Kind() != kLayerTreeGroup && l->IsSelected()) {
            l->SetSelected(false);
            DeleteLayer(l);
        } else {
            ++i;
        }
    }
    m_view.m_edited = true;
    m_view.RelayoutTrees();
    m_view.InvalidateDiagram();
    m_view.Selection().NotifySelectionChanged();
}

void CRelTreeItemCommands::DeleteRecordsOfSelectedBoxes()
{
    // Each individual once, however often the diagram shows it.
    std::vector<CIndRec *> records;
    std::unordered_set<const CIndRec *> seen;
    for (CRtNode *b : m_view.m_selBoxes) {
        auto *person = dynamic_cast<CIndRec *>(b->GetRecord());
        if (person && seen.insert(person).second)
            records.push_back(person);
    }
    if (records.empty()) {
        UtMessageBox(&m_view, QStringLiteral("The current selection includes one or more diagram nodes; but there are no "
                                          "records associated with these nodes, so nothing will be deleted."));
        return;
    }
    const int n = int(records.size());
    bool ok = false;
    if (m_view.askDeleteRecords) {
        ok = m_view.askDeleteRecords(&m_view, n);
    } else {
        CConfirmDelDlg dlg(n, &m_view);
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (!ok)
        return;
    // The boxes go with the records: nothing keeps pointing at them.
    m_view.Selection().ClearSelection();
    m_view.Selection().NotifySelectionChanged();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CIndRec *person : records)
        if (!root || !root->DeleteChild(person))
            failed = true;
    CDataNode::BroadcastAndCommit();
    QApplication::restoreOverrideCursor();
    if (failed)
        UtMessageBox(&m_view, QStringLiteral("An error has occurred."));
}

// ---------------------------------------------------------------------------
// Picture

bool CRelTreeItemCommands::InsertPictureFile(const QString &path)
{
    auto pic = std::make_unique<CRtItemPic>();
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = pic->LoadPictureFile(path, &message);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        UtMessageBox(&m_view, message);
        return false;
    }
    // The natural size at the picture's own resolution (at least 300 dpi).
    const QImage &image = pic->Drawable();
    int w = m_view.m_logicalDpi, h = m_view.m_logicalDpi;
    if (!image.isNull()) {
        const int dpiX = std::max(300, int(image.dotsPerMeterX() * 0.0254 + 0.5));
        const int dpiY = std::max(300, int(image.dotsPerMeterY() * 0.0254 + 0.5));
        w = std::max(1, RtMulDiv(image.width(), m_view.m_logicalDpi, dpiX));
        h = std::max(1, RtMulDiv(image.height(), m_view.m_logicalDpi, dpiY));
    }
    const QSize c = m_view.ClientSize();
    const QPoint centre = m_view.ClientToLogical(QPointF(c.width() / 2.0, c.height() / 2.0)).toPoint();
    pic->rect.left = centre.x() - w / 2;
    pic->rect.top = centre.y() + h / 2;
    pic->rect.right = pic->rect.left + w;
    pic->rect.bottom = pic->rect.top - h;
    pic->quality = m_view.m_logicalDpi;
    InsertLayerBefore(std::move(pic), nullptr);
    m_view.m_edited = true;
    m_view.InvalidateDiagram();
    return true;
}

CRelTreeItemCommands::CRelTreeItemCommands(CRelTreeView &view) : m_view(view) {}

CRelTreeItemCommands::~CRelTreeItemCommands() = default;
