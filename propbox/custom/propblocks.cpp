#include "propbox/custom/propblocks.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "propbox/datactl.h"
#include "propbox/datactlassoc.h"
#include "propbox/datactledit.h"
#include "propbox/datactlfactory.h"
#include "propbox/datactlrich.h"
#include "propbox/panels/spousetab.h"
#include "ui/separator.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr int kBlockLabelId = 99999;
constexpr int kBlockLinkGap = 3;

ColorRef BlockColour(const QColor &c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

void BlockMove(QWidget *w, const QRect &r, bool measureOnly)
{
    if (w && !measureOnly && w->geometry() != r)
        w->setGeometry(r);
}

void BlockShow(QWidget *w, bool show)
{
    if (w && w->isVisibleTo(w->parentWidget()) != show)
        w->setVisible(show);
}

} // namespace

int CQkPropPageBlockSink::GetValueColumn(int x)
{
    const int origin = GetColumnOrigin();
    const int step = std::max(1, GetColumnStep());
    const int wanted = x + GetSmallGap();
    int column = origin;
    for (int i = 0; i < 100 && column < wanted; ++i)
        column += step;
    return column;
}

// ---- CQkPropItemField ----

CQkPropItemField::~CQkPropItemField()
{
    if (control) {
        control->SetSink(nullptr);
        delete control;
    }
    delete label;
}

void CQkPropItemField::Create(const CQkPropPartDef &def, CQkPropPageBlockSink *host, QWidget *parent, int *nextId,
                              CDataCtlSink *ctlSink, int context, const CTypeNode *contextType, int *left, int top)
{
    present = !def.absent;
    if (def.absent)
        return;
    fixedWidth = def.fixedWidth;
    percent = def.percent;
    height = def.height;
    weight = def.weight;
    labelAbove = def.labelAbove;
    if (context == PropBlockContext::CitationBar && height == CQkPropPartDef::MultiLine) {
        height = CQkPropPartDef::SingleLine;
        weight = 0;
    }
    const QFont font = host->GetFont();
    if (!def.label.isEmpty()) {
        label = new QLabel(def.label, parent);
        label->setFont(font);
        label->setProperty("controlId", kBlockLabelId);
        labelWidth = QFontMetrics(font).horizontalAdvance(def.label);
        label->setGeometry(*left, top + host->GetLabelOffset(), labelWidth, host->GetRowHeight());
        label->show();
    }
    minWidth = host->DluToPixelsX(def.minWidth);
    if (def.dataRef.isEmpty())
        return;
    auto path = std::make_unique<CDataRefPath>();
    if (!path->Parse(def.dataRef, contextType))
        return;
    const CTypeNode *type = path->GetLastFieldType();
    if (!type || type->IsHidden())
        return;   // a label without a control
    CDataCtl *ctl = CreateDataCtlByClass(type->ControlClassName());
    if (!ctl)
        return;   // no control for this kind of field yet
    // The control in the style the row asks: a multi-line text on a row of
    // several lines shows its line breaks as lines (no pilcrows) and wraps;
    // a rich text takes the panel form; a record link gets the page's
    // background as its read-only colour and the one-button menu.
    int style = CDataCtl::StyleNormal;
    if (type->ValueType() == kVtMultiLine && height != CQkPropPartDef::SingleLine
        && dynamic_cast<CDataCtlEditMulti *>(ctl))
        style = CDataCtl::StyleMultiLine;
    if (auto *rich = dynamic_cast<CDataCtlEditRich *>(ctl))
        rich->SetPanelForm(true);
    if (auto *link = dynamic_cast<CDataCtlAssoc *>(ctl)) {
        link->SetReadOnlyColours(parent ? parent->palette().color(QPalette::Window)
                                        : QApplication::palette().color(QPalette::Window));
        // The menu serves a link to one kind of record.
        if (type->LinkTarget())
            link->SetOneButtonForm(true);
    }
    const int x = host->GetValueColumn(labelWidth);
    const Rect rect{x, top, x + std::max(1, minWidth), top + host->GetRowHeight()};
    const int id = nextId ? (*nextId)++ : 0;
    const bool readOnly = path->IsReadOnly();
    const QString refText = def.dataRef;
    if (!ctl->Create(true, rect, parent, nullptr, id, &font, ctlSink, path.release(), style)) {
        delete ctl;
        return;
    }
    control = ctl;
    // A place on the tabs holds a usual place name whatever width its layout
    // definition gives it; a page too narrow for it scrolls sideways.
    if (context == PropBlockContext::Tabs && type->Tag() == QLatin1String("PLAC"))
        minWidth = std::max(minWidth, PropPlaceMinWidth(font));
    // The least width is room for the value; the control's buttons come on top.
    minWidth += ctl->GetSideButtonsWidth();
    control->setObjectName(refText);
    control->Clear();
    control->show();
    if (readOnly)
        control->SetReadOnly(true);
    if (label)
        label->setBuddy(control->GetEditWnd() ? control->GetEditWnd() : control);
    *left = control->geometry().right() + 1;
}

void CQkPropItemField::Refresh(CDataNode *record)
{
    if (!control)
        return;
    CDataNode *node = (record && control->GetRefPath()) ? control->GetRefPath()->Evaluate(record) : nullptr;
    control->SetNode(node);
    if (node)
        node->LoadEditor(control, false, false);
    else
        control->Clear();
    control->update();
    control->RefreshState();
}

void CQkPropItemField::ApplyShowState(bool show)
{
    BlockShow(label, show);
    BlockShow(control, show);
}

// ---- field blocks ----

void CQkPropPageBlock_Std::Refresh(CDataNode *record)
{
    part1.Refresh(record);
    part2.Refresh(record);
}

void CQkPropPageBlock_Std::ApplyShowState()
{
    part1.ApplyShowState(visible && placed);
    part2.ApplyShowState(visible && placed);
}

int CQkPropPageBlock_Std::GetHeight(CQkPropPageBlockSink *host) const
{
    const int row = host->GetRowHeight();
    auto partHeight = [&](const CQkPropItemField &p) {
        if (!p.present)
            return 0;
        int h = row;
        if (p.height == CQkPropPartDef::MultiLine)
            h = std::max(row, row + host->GetLineHeight() * (std::max(1, p.weight) - 1));
        return h;
    };
    int h = std::max(partHeight(part1), partHeight(part2));
    if (part1.present && part1.labelAbove && part1.label)
        h += host->GetLineHeight() + host->GetLabelOffset();
    return std::max(h, row);
}

bool CQkPropPageBlock_Std::OwnsWindow(const QWidget *w) const
{
    return w && (w == part1.label || w == part1.control || w == part2.label || w == part2.control);
}

int CQkPropPageBlock_Std::Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right,
                                 int remainingHeight, int totalWeight, bool measureOnly)
{
    const int row = host->GetRowHeight();
    const int line = host->GetLineHeight();
    const int labelOffset = host->GetLabelOffset();
    const int gap = bigGap ? host->GetBigPartGap() : host->GetPartGap();
    const int rowTop = *top;
    int extent = 0;
    auto valueHeight = [&](const CQkPropItemField &p, bool allowVariable) {
        if (p.height == CQkPropPartDef::MultiLine)
            return std::max(row, row + line * (std::max(1, p.weight) - 1));
        if (allowVariable && p.height == CQkPropPartDef::Variable && totalWeight > 0)
            return std::max(row, remainingHeight * std::max(1, p.weight) / totalWeight);
        return row;
    };
    int bottom = rowTop + row;
    // Part 1.
    if (part1.present) {
        part1.labelRect = QRect(left + indent, rowTop + labelOffset, part1.labelWidth, line);
        int valueTop = rowTop;
        int start = left + columns[valueGroup1];
        if (part1.labelAbove && part1.label) {
            valueTop += line + labelOffset;
            start = left + indent;
        }
        int end;
        if (part1.fixedWidth)
            end = start + part1.minWidth;
        else if (part2.present)
            end = left + columns[labelGroup2] - gap;
        else
            end = right;
        end = std::max(end, start + part1.minWidth);
        const int h = valueHeight(part1, true);
        part1.valueRect = QRect(start, valueTop, end - start, h);
        extent = std::max(extent, start + part1.minWidth);
        bottom = std::max(bottom, valueTop + h);
        if (part1.label)
            BlockMove(part1.label, part1.labelRect, measureOnly);
        if (part1.control)
            BlockMove(part1.control, part1.valueRect, measureOnly);
    }
    // Part 2.
    if (part2.present) {
        const int partTop = rowTop;
        part2.labelRect = QRect(left + columns[labelGroup2], partTop + labelOffset, part2.labelWidth, line);
        const int start = left + columns[valueGroup2];
        int end = part2.fixedWidth ? start + part2.minWidth : std::max(right, start + part2.minWidth);
        const int h = valueHeight(part2, false);
        part2.valueRect = QRect(start, partTop, end - start, h);
        extent = std::max(extent, start + part2.minWidth);
        bottom = std::max(bottom, partTop + h);
        if (part2.label)
            BlockMove(part2.label, part2.labelRect, measureOnly);
        if (part2.control)
            BlockMove(part2.control, part2.valueRect, measureOnly);
    }
    *top = bottom + host->GetRowGap();
    return extent;
}

void CQkPropPageBlock_Std::PlaceNameRow(CQkPropPageBlockSink *host, int left, int rowTop, int start, int end,
                                        bool measureOnly)
{
    part1.labelRect = QRect(left + indent, rowTop + host->GetLabelOffset(), part1.labelWidth, host->GetLineHeight());
    part1.valueRect = QRect(start, rowTop, end - start, host->GetRowHeight());
    if (part1.label)
        BlockMove(part1.label, part1.labelRect, measureOnly);
    if (part1.control)
        BlockMove(part1.control, part1.valueRect, measureOnly);
}

// ---- name block ----

CQkPropPageBlock_Nam::~CQkPropPageBlock_Nam()
{
    delete link;
}

int CQkPropPageBlock_Nam::Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right,
                                 int remainingHeight, int totalWeight, bool measureOnly)
{
    const int row = host->GetRowHeight();
    const int rowTop = *top;
    const int linkWidth = link ? link->width() : 0;
    const int linkHeight = link ? link->height() : 0;
    const int start = left + columns[valueGroup1];
    int linkLeft = right - linkWidth;
    int end = linkLeft - kBlockLinkGap;
    if (end < start + part1.minWidth) {
        end = start + part1.minWidth;
        linkLeft = end + kBlockLinkGap;
    }
    PlaceNameRow(host, left, rowTop, start, end, measureOnly);
    if (link)
        BlockMove(link, QRect(linkLeft, rowTop + (row - linkHeight) / 2, linkWidth, linkHeight), measureOnly);
    *top = rowTop + row + host->GetRowGap();
    return start + part1.minWidth + kBlockLinkGap + linkWidth;
}

void CQkPropPageBlock_Nam::Refresh(CDataNode *record)
{
    CQkPropPageBlock_Std::Refresh(record);
    RefreshLink(record);
}

void CQkPropPageBlock_Nam::RefreshLink(CDataNode *record)
{
    if (!link || !record)
        return;
    bool more = false;
    if (CDataNode *name = record->FindChild(3078)) {
        for (int id : {3086, 3087, 3082, 3140}) {
            QString text;
            if (CDataNode *part = name->FindChild(id))
                part->GetText(text);
            more = more || !text.isEmpty();
        }
        more = more || record->FindChild(3078, name) != nullptr;
    }
    more = more || record->FindChild(3127) != nullptr;
    link->SetText(more ? QStringLiteral("more (+)...") : QStringLiteral("more..."), true, true);
}

void CQkPropPageBlock_Nam::ApplyShowState()
{
    CQkPropPageBlock_Std::ApplyShowState();
    BlockShow(link, visible && placed);
}

bool CQkPropPageBlock_Nam::OwnsWindow(const QWidget *w) const
{
    return CQkPropPageBlock_Std::OwnsWindow(w) || (w && w == link);
}

void CQkPropPageBlock_Nam::OnLinkClicked(CUTextLink *, int, int, int)
{
    if (!host || !link || !link->IsClickable())
        return;
    host->CommitEdits(true);
    host->ShowNamesDialog();
}

// ---- spouse name block ----

CQkPropPageBlock_Lnk::~CQkPropPageBlock_Lnk()
{
    delete button;
}

int CQkPropPageBlock_Lnk::Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right,
                                 int remainingHeight, int totalWeight, bool measureOnly)
{
    const int row = host->GetRowHeight();
    const int rowTop = *top;
    const int start = left + columns[valueGroup1];
    const int room = kButtonWidth + kBlockLinkGap;
    const int end = std::max(right - room, start + part1.minWidth);
    PlaceNameRow(host, left, rowTop, start, end, measureOnly);
    if (button)
        BlockMove(button, QRect(end + kBlockLinkGap, rowTop + (row - kButtonHeight) / 2, kButtonWidth, kButtonHeight),
                  measureOnly);
    *top = rowTop + row + host->GetRowGap();
    return start + room + part1.minWidth;
}

void CQkPropPageBlock_Lnk::ApplyShowState()
{
    CQkPropPageBlock_Std::ApplyShowState();
    BlockShow(button, visible && placed);
}

bool CQkPropPageBlock_Lnk::OwnsWindow(const QWidget *w) const
{
    return CQkPropPageBlock_Std::OwnsWindow(w) || (w && w == button);
}

// ---- separator ----

CQkPropPageBlock_Sep::~CQkPropPageBlock_Sep()
{
    delete line;
}

void CQkPropPageBlock_Sep::ApplyShowState()
{
    BlockShow(line, visible && placed);
}

bool CQkPropPageBlock_Sep::OwnsWindow(const QWidget *w) const
{
    return w && w == line;
}

// ---- the chain ----

void BuildPropPageBlocks(CQkPropPageBlockSink *host, int *nextId, const CQkPropItemDef *first,
                         CQkPropPageBlock **head, QWidget *parent, CDataCtlSink *ctlSink, int context,
                         CQkSpouseTab *spouseTab)
{
    if (!host || !head)
        return;
    CQkPropPageBlock **tail = head;
    while (*tail)
        tail = &(*tail)->next;
    const int rowGap = host->GetRowGap();
    const int sepGap = host->GetSeparatorGap();
    const CTypeNode *contextType = (context == PropBlockContext::CitationArea || context == PropBlockContext::CitationBar)
                                       ? CTypeNode::FindTopLevelType(1018)
                                       : nullptr;
    int top = 0;
    try {
        for (const CQkPropItemDef *item = first; item; item = item->next) {
            if (item->kind == CQkPropItemDef::KindUnset || item->kind == CQkPropItemDef::KindTemplateFields)
                continue;   // template fields come with the source pages
            if (item->kind == CQkPropItemDef::KindSeparator) {
                auto *block = new CQkPropPageBlock_Sep;
                top += sepGap;
                const QPalette pal = parent ? parent->palette() : QApplication::palette();
                block->line = new CUSeparator(parent);
                block->line->Create(parent, BlockColour(pal.color(QPalette::Window)), BlockColour(pal.color(QPalette::Base)),
                                    BlockColour(pal.color(QPalette::Mid)), Rect{0, top - 1, 100, top + 2});
                block->line->show();
                top += sepGap;
                *tail = block;
                tail = &block->next;
                continue;
            }
            CQkPropPageBlock_Std *block = nullptr;
            CQkPropPageBlock_Nam *nameBlock = nullptr;
            CQkPropPageBlock_Lnk *spouseBlock = nullptr;
            if (item->kind == CQkPropItemDef::KindName && spouseTab)
                block = spouseBlock = new CQkPropPageBlock_Lnk;
            else if (item->kind == CQkPropItemDef::KindName)
                block = nameBlock = new CQkPropPageBlock_Nam;
            else
                block = new CQkPropPageBlock_Std;
            *tail = block;
            tail = &block->next;
            int left = 0;
            CQkPropPartDef def1 = item->part1;
            if (context == PropBlockContext::CitationBar)
                def1.labelAbove = false;
            block->part1.Create(def1, host, parent, nextId, ctlSink, context, contextType, &left, top);
            block->indent = host->DluToPixelsX(item->part1.indentOrLabelGroup);
            block->valueGroup1 = item->part1.valueGroup;
            block->labelGroup2 = item->part2.indentOrLabelGroup;
            block->valueGroup2 = item->part2.valueGroup;
            if (spouseBlock) {
                spouseBlock->spouseTab = spouseTab;
                auto *button = new QToolButton(parent);
                spouseBlock->button = button;
                button->setObjectName(QStringLiteral("spouseRecordButton"));
                button->setIcon(QIcon(UiLoadStripCell(QStringLiteral("goto-619.svg"), 0, QSize(8, 11))));
                button->setToolTip(QStringLiteral("Go to the spouse's own record"));
                button->setCursor(Qt::PointingHandCursor);
                // Tab from the spouse's name goes on to the spouse's next
                // field: the button is for the mouse only.
                button->setFocusPolicy(Qt::NoFocus);
                button->setAutoRaise(true);
                button->setGeometry(0, top, CQkPropPageBlock_Lnk::kButtonWidth, CQkPropPageBlock_Lnk::kButtonHeight);
                QObject::connect(button, &QToolButton::clicked, button, [spouseTab] { spouseTab->ShowSpouseRecord(); });
                button->show();
            } else if (nameBlock) {
                nameBlock->host = host;
                nameBlock->link = new CUTextLink(parent);
                nameBlock->link->Create(parent, true, QRect(0, top, 10, host->GetRowHeight()), nameBlock);
                nameBlock->link->SetFonts(host->GetFont(), host->GetLinkFont());
                nameBlock->link->SetText(QStringLiteral("more..."));
                // The box's tabs open the names and titles window; the
                // other hosts of name blocks have none.
                const bool names = context == PropBlockContext::Tabs;
                nameBlock->link->SetClickable(names);
                nameBlock->link->setToolTip(names ? QStringLiteral("Alternate names and titles")
                                                  : QStringLiteral("Not available here"));
                nameBlock->link->show();
            } else if (!item->part2.absent) {
                CQkPropPartDef def2 = item->part2;
                if (context == PropBlockContext::CitationBar)
                    def2.labelAbove = false;
                block->part2.Create(def2, host, parent, nextId, ctlSink, context, contextType, &left, top);
            }
            block->bigGap = item->bigGap;
            top += block->GetHeight(host) + rowGap;
        }
    } catch (...) {
        // The blocks built so far stay.
    }
}

int PropPlaceMinWidth(const QFont &font)
{
    return QFontMetrics(font).averageCharWidth() * kPropPlaceMinChars + 8;
}

int PropPageBlocksLeastWidth(CQkPropPageBlockSink *host, CQkPropPageBlock *first)
{
    QRect narrow(0, 0, 1, 10000);
    int need = 0;
    LayoutPropPageBlocks(host, first, &narrow, &need, nullptr, true);
    return need;
}

bool LayoutPropPageBlocksToFit(CQkPropPageBlockSink *host, CQkPropPageBlock *first, QRect *area, int *widest,
                               int *minHeight)
{
    if (!area)
        return false;
    const QRect start = *area;
    int need = 0;
    if (!LayoutPropPageBlocks(host, first, area, &need, minHeight, true))
        return false;
    // Rows that need more than the width given (a place's least width, large
    // text in a narrow box) widen the whole area, so that the fields that
    // stretch end at the same right edge as the widest row.
    QRect wide = start;
    wide.setWidth(std::max(start.width(), need));
    *area = wide;
    return LayoutPropPageBlocks(host, first, area, widest, minHeight, false);
}

bool LayoutPropPageBlocks(CQkPropPageBlockSink *host, CQkPropPageBlock *first, QRect *area, int *widest,
                          int *minHeight, bool measureOnly, CQkPropPageBlock *end)
{
    if (widest)
        *widest = 0;
    if (minHeight)
        *minHeight = 0;
    if (!host || !area)
        return false;
    if (!first || first == end)
        return true;
    const int width = area->width();
    const int labelGap = host->GetLabelGap();
    const int rowGap = host->GetRowGap();
    const int sepGap = host->GetSeparatorGap();
    int columns[kPropAlignGroups] = {};
    int totalWeight = 0;
    auto fieldBlock = [](CQkPropPageBlock *b) {
        return b->kind == CQkPropPageBlock::Separator ? nullptr : static_cast<CQkPropPageBlock_Std *>(b);
    };
    // Label columns.
    for (CQkPropPageBlock *b = first; b && b != end; b = b->next) {
        totalWeight += b->GetWeight();
        CQkPropPageBlock_Std *s = fieldBlock(b);
        if (s && s->part1.present && !s->part1.labelAbove) {
            int &col = columns[s->valueGroup1];
            col = std::max(col, s->part1.labelWidth + labelGap);
        }
    }
    // Value widths.
    for (CQkPropPageBlock *b = first; b && b != end; b = b->next) {
        CQkPropPageBlock_Std *s = fieldBlock(b);
        if (!s)
            continue;
        CQkPropItemField &p1 = s->part1;
        CQkPropItemField &p2 = s->part2;
        const int gap = s->bigGap ? host->GetBigPartGap() : host->GetPartGap();
        const int c = columns[s->valueGroup1];
        if (!p2.present) {
            p1.valueWidth = p1.fixedWidth ? p1.minWidth : std::max(p1.minWidth, width - c);
        } else if (p1.fixedWidth) {
            p1.valueWidth = p1.minWidth;
            p2.valueWidth = p2.fixedWidth ? p2.minWidth
                                          : std::max(p2.minWidth, width - c - p2.labelWidth - p1.valueWidth - gap - labelGap);
        } else if (p2.fixedWidth) {
            p2.valueWidth = p2.minWidth;
            p1.valueWidth = std::max(p1.minWidth, width - c - p2.valueWidth - p2.labelWidth - gap - host->GetPartGap());
        } else {
            const int d = int(std::lround(double(width - gap) * p1.percent / 100.0));
            p1.valueWidth = d - c;
            p2.valueWidth = (width - gap) - p2.labelWidth - d - labelGap;
            if (p1.valueWidth < p1.minWidth) {
                p2.valueWidth -= p1.minWidth - p1.valueWidth;
                p1.valueWidth = p1.minWidth;
                p2.valueWidth = std::max(p2.valueWidth, p2.minWidth);
            } else if (p2.valueWidth < p2.minWidth) {
                p1.valueWidth -= p2.minWidth - p2.valueWidth;
                p2.valueWidth = p2.minWidth;
                p1.valueWidth = std::max(p1.valueWidth, p1.minWidth);
            }
        }
    }
    // Heights: what the fixed rows take, what is left for the variable ones.
    int fixedSum = 0;
    int variableRows = 0;
    CQkPropPageBlock *previous = nullptr;
    for (CQkPropPageBlock *b = first; b && b != end; b = b->next) {
        CQkPropPageBlock_Std *s = fieldBlock(b);
        if (!s) {
            if (previous && previous->kind != CQkPropPageBlock::Separator)
                fixedSum -= rowGap;
            fixedSum += 2 * sepGap;
        } else if (s->IsVariable()) {
            variableRows += host->GetRowHeight();
            fixedSum += rowGap;
            if (s->part1.labelAbove && s->part1.label)
                fixedSum += host->GetLineHeight() + host->GetLabelOffset();
        } else {
            fixedSum += s->GetHeight(host) + rowGap;
        }
        previous = b;
    }
    if (previous && previous->kind != CQkPropPageBlock::Separator)
        fixedSum -= rowGap;
    const int remaining = std::max(0, area->height() - fixedSum);
    if (minHeight)
        *minHeight = fixedSum + variableRows;
    // Part 2 columns, until nothing moves.
    for (bool changed = true; changed;) {
        changed = false;
        for (CQkPropPageBlock *b = first; b && b != end; b = b->next) {
            CQkPropPageBlock_Std *s = fieldBlock(b);
            if (!s || !s->part2.present)
                continue;
            const int gap = s->bigGap ? host->GetBigPartGap() : host->GetPartGap();
            const int label2 = std::max(columns[s->labelGroup2], columns[s->valueGroup1] + s->part1.valueWidth + gap);
            const int value2 = std::max(columns[s->valueGroup2], label2 + labelGap + s->part2.labelWidth);
            if (label2 != columns[s->labelGroup2] || value2 != columns[s->valueGroup2]) {
                columns[s->labelGroup2] = label2;
                columns[s->valueGroup2] = value2;
                changed = true;
            }
        }
    }
    // Placing.
    int top = area->top();
    int extent = 0;
    previous = nullptr;
    for (CQkPropPageBlock *b = first; b && b != end; b = b->next) {
        b->SetPlaced(true);
        if (CQkPropPageBlock_Std *s = fieldBlock(b)) {
            extent = std::max(extent, s->Layout(host, columns, area->left(), &top, area->right() + 1, remaining,
                                                totalWeight, measureOnly));
        } else {
            auto *sep = static_cast<CQkPropPageBlock_Sep *>(b);
            if (previous && previous->kind != CQkPropPageBlock::Separator)
                top -= rowGap;
            top += sepGap;
            sep->lineRect = QRect(area->left() + width / 3, top - 1, width / 3, 3);
            BlockMove(sep->line, sep->lineRect, measureOnly);
            top += sepGap;
        }
        if (!measureOnly)
            b->ApplyShowState();
        previous = b;
    }
    if (widest)
        *widest = extent - area->left();
    area->setTop(top);
    return true;
}

void FreePropPageBlocks(CQkPropPageBlock **head)
{
    if (!head)
        return;
    while (*head) {
        CQkPropPageBlock *next = (*head)->next;
        delete *head;
        *head = next;
    }
}
