// The family panel's record-hint marks (the badge of possible matches found
// by the record-hint services, bottom right of a box or child row) and the
// pictures of its boxes and rows.

#include "focus/ui/rsfamilywnd.h"

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rspicture.h"
#include "core/ui/utdraw.h"
#include "hints/wdclient.h"
#include "hints/wdlookupsink.h"
#include "hints/wdrecord.h"
#include "media/thumbloader.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QToolTip>

// The title box's placeholder of a picture not there yet (focustitlebox.cpp).
void DrawPicturePlaceholder(QPainter &p, const QRect &rect, bool loading);

namespace {

enum : int { kHintColLink = 44, kHintColFill = 46 };

QColor HintColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

struct HintLoaderLock
{
    HintLoaderLock() { CThumbLoader::Lock(); }
    ~HintLoaderLock() { CThumbLoader::Unlock(); }
    HintLoaderLock(const HintLoaderLock &) = delete;
    HintLoaderLock &operator=(const HintLoaderLock &) = delete;
};

// The person's first picture: a picture link's media record or an own media
// field, with the link's frame.
CMediaObject *PrimaryPicture(CIndRec *person, Rect *frame)
{
    for (CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling())
        if (CMediaObject *media = RsFieldPicture(c, frame))
            return media;
    return nullptr;
}

bool ThumbReady(const CMediaFrame *thumb)
{
    return thumb && thumb->loaderState == CThumbLoader::kReady && thumb->thumbnail && !thumb->thumbnail->isNull()
           && thumb->thumbnail->height() > 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Boxes

bool CRsBox::HasHintToShow() const
{
    if (!hintEntry || !AreRecordHintsEnabled())
        return false;
    switch (hintEntry->state) {
    case CWdRec::kAnswered: return hintEntry->CountShownMatches() > 0;
    case CWdRec::kRefreshPending: return true;
    case CWdRec::kLookupPending: return Prefs::wdFwProminence == 1;
    default: return false;
    }
}

bool CRsBox::OnHintNotify(BroadcastHint hint, void *object)
{
    switch (hint) {
    case BroadcastHint::RecordHintsStopping:
        if (hintEntry)
            CWdRec::Release(hintEntry);
        hintEntry = nullptr;
        hintPending = false;
        return false;
    case BroadcastHint::RecordHintsRestarted:
        if (record && !hintEntry && AreRecordHintsEnabled()) {
            hintEntry = CWdRec::Acquire(record);
            hintPending = false;
        }
        return false;
    case BroadcastHint::RecordHintItemChanged: return hintEntry && hintEntry == object;
    default: return false;
    }
}

int CountIconKinds()
{
    return (Prefs::fwIconPossProblem ? 1 : 0) + (AreRecordHintsEnabled() ? 1 : 0);
}

void CRsFamilyWnd::ReleaseBox(CRsBox &box)
{
    if (box.hintEntry)
        CWdRec::Release(box.hintEntry);
    if (box.thumb) {
        HintLoaderLock lock;
        CThumbLoader::ReleaseEntry(box.picture, box.thumb);
    }
    box.hintEntry = nullptr;
    box.hintPending = box.hintHighlight = false;
    box.picture = nullptr;
    box.thumb = nullptr;
    box.crop = Rect();
    box.picturePending = false;
}

void CRsFamilyWnd::LoadBoxPicture(CRsBox &box)
{
    Rect frame;
    CMediaObject *media = box.record ? PrimaryPicture(box.record, &frame) : nullptr;
    if (!media)
        return;
    HintLoaderLock lock;
    box.picture = media;
    box.crop = frame;
    box.thumb = CThumbLoader::GetEntry(media, frame.IsEmpty() ? nullptr : &frame, false);
    box.picturePending = box.thumb && !ThumbReady(box.thumb);
}

void CRsFamilyWnd::SetBoxRecord(CRsBox &box, CIndRec *record, bool pictures)
{
    if (record != box.record) {
        ReleaseBox(box);
        box.record = record;
        box.hintPending = record && AreRecordHintsEnabled();
        if (record && pictures)
            LoadBoxPicture(box);
        return;
    }
    if (!record)
        return;
    // The same person: a picture whose media record went, or (when he
    // changed) another first picture, is taken again.
    const auto *pictureNode = dynamic_cast<const CDataNode *>(box.picture);
    bool reload = pictureNode && pictureNode->IsDeleted();
    if (!reload && (record->IsChanged() || !pictures != !box.picture)) {
        Rect frame;
        CMediaObject *media = pictures ? PrimaryPicture(record, &frame) : nullptr;
        reload = media != box.picture || !(frame == box.crop);
    }
    if (reload) {
        if (box.thumb) {
            HintLoaderLock lock;
            CThumbLoader::ReleaseEntry(box.picture, box.thumb);
        }
        box.picture = nullptr;
        box.thumb = nullptr;
        box.crop = Rect();
        box.picturePending = false;
        if (pictures)
            LoadBoxPicture(box);
        m_changed = true;
    }
}

const CRsBox *CRsFamilyWnd::Box(int slot) const
{
    return const_cast<CRsFamilyWnd *>(this)->MutableBox(slot);
}

CRsBox *CRsFamilyWnd::MutableBox(int slot)
{
    if (slot >= 0 && slot < 6)
        return &m_boxes[size_t(slot)];
    if (slot >= kSlotFirstChild && slot - kSlotFirstChild < int(m_rows.size()))
        return &m_rows[size_t(slot - kSlotFirstChild)];
    return nullptr;
}

int CRsFamilyWnd::CountBoxIcons(int slot) const
{
    const CRsBox *box = Box(slot);
    if (!box || !box->record)
        return 0;
    // Individuals carry no possible-problem flag yet: that mark never shows.
    return AreRecordHintsEnabled() && box->HasHintToShow() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Entries

bool CRsFamilyWnd::AcquireNextHint()
{
    const auto take = [this](int slot) {
        CRsBox *box = MutableBox(slot);
        if (!box || !box->hintPending)
            return false;
        box->hintPending = false;
        if (!box->record || box->hintEntry)
            return false;
        box->hintEntry = CWdRec::Acquire(box->record);
        if (box->hintEntry && (box->hintEntry->state == CWdRec::kAnswered || Prefs::wdFwProminence == 1))
            InvalidateSlot(slot);
        return true;
    };
    for (int slot : {4, 5, 0, 1, 2, 3})
        if (take(slot))
            return true;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (take(kSlotFirstChild + i))
            return true;
    return false;
}

bool CRsFamilyWnd::HasRecordHintWork() const
{
    for (const CRsBox &box : m_boxes)
        if (box.hintPending)
            return true;
    for (const CRsBox &row : m_rows)
        if (row.hintPending)
            return true;
    return false;
}

void CRsFamilyWnd::OnHintUpdate(BroadcastHint hint, void *object)
{
    bool any = false;
    std::vector<int> holders;
    for (int slot : {4, 5, 0, 1, 2, 3})
        if (m_boxes[size_t(slot)].OnHintNotify(hint, object))
            holders.push_back(slot);
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].OnHintNotify(hint, object))
            holders.push_back(kSlotFirstChild + i);
    if (hint == BroadcastHint::RecordHintsStopping) {
        update();
        return;
    }
    for (int slot : holders) {
        const QRect r = GetIconsRect(slot, true);
        const int grow = qMax(0, m_metrics->iconSize - m_iconSize);
        update(r.adjusted(-grow, -grow, grow, grow));
        any = true;
    }
    Q_UNUSED(any);
}

bool CRsFamilyWnd::MarkNewHints(bool flash)
{
    bool highlighted = false;
    const auto mark = [&](CRsBox &box, int slot) {
        box.hintHighlight = false;
        if (box.hintEntry && box.hintEntry->changed && box.hintEntry->state == CWdRec::kAnswered) {
            InvalidateSlot(slot);
            if (flash && !box.hintEntry->firstResult) {
                box.hintHighlight = true;
                highlighted = true;
            }
        }
    };
    for (int slot = 0; slot < 6; ++slot)
        mark(m_boxes[size_t(slot)], slot);
    for (int i = 0; i < int(m_rows.size()); ++i)
        mark(m_rows[size_t(i)], kSlotFirstChild + i);
    return highlighted;
}

void CRsFamilyWnd::InvalidateSlot(int slot)
{
    QRect r;
    if (GetSlotRect(slot, &r))
        update(r);
}

// ---------------------------------------------------------------------------
// Where the icons are

QRect CRsFamilyWnd::GetIconRect(int slot) const
{
    const CRsBox *box = Box(slot);
    QRect slotRect;
    if (!box || !box->record || !GetSlotRect(slot, &slotRect))
        return QRect();
    const int s = m_iconSize;
    int right = slotRect.right() + 1;   // exclusive
    if (slot >= kSlotFirstChild) {
        int nameW = 0, birthW = 0, deathW = 0;
        bool extra = false;
        ChildColumns(slotRect.width(), &nameW, &birthW, &deathW, &extra);
        right = m_buttonColumn + nameW;
    } else if (const QRect pic = PictureRect(slot); !pic.isEmpty()) {
        right = pic.left();
    }
    const int bottom = slotRect.bottom() + 1;
    return QRect(right - s - m_iconMargin, bottom - s - m_iconMargin, s, s);
}

QRect CRsFamilyWnd::GetIconsRect(int slot, bool allKinds) const
{
    QRect r = GetIconRect(slot);
    if (r.isEmpty())
        return r;
    const int n = allKinds ? CountIconKinds() : CountBoxIcons(slot);
    if (n > 1)
        r.setLeft(r.left() - (n - 1) * (m_iconSize + m_iconSize));
    return r;
}

int CRsFamilyWnd::HitTestIcon(const QPoint &point, int *slotOut) const
{
    if (slotOut)
        *slotOut = -1;
    const int slot = HitTestSlot(point);
    if (slot < 0 || slot == kSlotStatus || slot == kSlotAddRow)
        return 0;
    const QRect first = GetIconRect(slot);
    if (first.isEmpty() || point.y() < first.top() || point.y() > first.bottom() + 1)
        return 0;
    // The first position and up to two further ones to the left are icon
    // places; only the first one is a hit.
    const int step = m_iconSize + m_iconMargin;
    if (point.x() < first.left() - 2 * step || point.x() > first.right() + 1)
        return 0;
    if (point.x() < first.left())
        return 0;
    const CRsBox *box = Box(slot);
    int kind = 0;
    if (AreRecordHintsEnabled() && box->HasHintToShow())
        kind = kIconHint;
    if (kind && slotOut)
        *slotOut = slot;
    return kind;
}

int CRsFamilyWnd::HitTestHintIcon(const QPoint &point) const
{
    int slot = -1;
    if (HitTestIcon(point, &slot) != kIconHint)
        return -1;
    const CRsBox *box = Box(slot);
    return box && box->hintEntry && box->hintEntry->CountShownMatches() > 0 ? slot : -1;
}

// ---------------------------------------------------------------------------
// Drawing

void CRsFamilyWnd::DrawIcons(QPainter &p, int slot, const QRect &boxRect)
{
    Q_UNUSED(boxRect);
    const CRsBox *box = Box(slot);
    if (!box || !box->record || !AreRecordHintsEnabled() || !box->HasHintToShow())
        return;
    const QRect r = GetIconRect(slot);
    const bool highlighted = box->hintHighlight || (m_hot.kind == kIconHint && m_hot.slot == slot)
                             || m_popupSlot == slot;
    switch (box->hintEntry->state) {
    case CWdRec::kAnswered:
        DrawHintBadge(p, QRectF(r), box->hintEntry->CountShownMatches(), highlighted, CWdRec::kAnswered);
        break;
    case CWdRec::kRefreshPending:
        DrawHintBadge(p, QRectF(r), 0, highlighted, CWdRec::kRefreshPending);
        break;
    case CWdRec::kLookupPending: {
        // The progress sign: three dots in a ring.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = HintColour(kHintColLink, QColor(0, 121, 0));
        p.setPen(QPen(ink, 1.0));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawEllipse(ring);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const double d = ring.width() / 8.0;
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(ring.center().x() + i * ring.width() / 4.0, ring.center().y()), d, d);
        p.restore();
        break;
    }
    default: break;
    }
}

void CRsFamilyWnd::DrawHintBadge(QPainter &p, const QRectF &rect, int count, bool highlighted, int status) const
{
    QColor line = HintColour(kHintColLink, QColor(0, 121, 0));
    QColor fill = HintColour(kHintColFill, QColor(255, 255, 221));
    line.setAlpha(255);
    fill.setAlpha(255);
    if (highlighted)
        std::swap(line, fill);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QPen(line, 1.3));
    p.setBrush(fill);
    p.drawEllipse(rect.adjusted(0.65, 0.65, -0.65, -0.65));
    if (status == CWdRec::kAnswered && count >= 0) {
        const QFont *hintFont = GetPrefFont(FontHint);
        QFont f = hintFont ? *hintFont : QFont(QStringLiteral("Sans Serif"));
        double size = hintFont && hintFont->pointSizeF() > 0 ? hintFont->pointSizeF() : 7.5;
        if (count >= 10 && count <= 99)
            size *= 0.75;
        f.setPointSizeF(size);
        f.setBold(false);
        // A face larger than the badge is made smaller until the text fits.
        const QString shown = count >= 100 ? QStringLiteral("+") : QString::number(count);
        while (size > 4 && QFontMetricsF(f).horizontalAdvance(shown) > rect.width() - 2) {
            size *= 0.9;
            f.setPointSizeF(size);
        }
        p.setFont(f);
        p.setPen(line);
        const QString text = count >= 100 ? QStringLiteral("+") : QString::number(count);
        p.drawText(rect.adjusted(0, 0, 1, 1), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// The popup

QString CRsFamilyWnd::HintTip(int slot) const
{
    const CRsBox *box = Box(slot);
    if (!box || !box->hintEntry)
        return QString();
    QStringList lines;
    const CWdRec *e = box->hintEntry;
    if (WdIsFindmypastEnabled())
        lines << QStringLiteral("Findmypast: %1 possible matches").arg(e->GetFindmypastCount());
    if (WdIsMyHeritageEnabled())
        lines << QStringLiteral("MyHeritage: %1 possible matches").arg(e->GetMyHeritageCount());
    return lines.join(QLatin1Char('\n'));
}

bool CRsFamilyWnd::OpenHintMatchesDirectly(int slot)
{
    const CRsBox *box = Box(slot);
    CWdRecordHintPopup *popup = WdGetRecordHintPopup();
    if (Prefs::wdFwClickAction != 0 || !popup || !box || !box->hintEntry || box->hintEntry->recordId <= 0)
        return false;
    CWdRec *entry = box->hintEntry;
    const bool findmypast = WdIsFindmypastEnabled() && !entry->fmpLink.isEmpty();
    const bool myHeritage = WdIsMyHeritageEnabled() && !entry->mhLink.isEmpty();
    if (findmypast == myHeritage)
        return false;
    popup->Close();
    return popup->OpenServiceMatches(entry, myHeritage);
}

void CRsFamilyWnd::OpenHintPopup(int slot)
{
    const CRsBox *box = Box(slot);
    if (!box || !box->hintEntry || box->hintEntry->CountShownMatches() <= 0)
        return;
    const QRect badge = GetIconRect(slot);
    QRect boxRect;
    GetSlotRect(slot, &boxRect);
    if (m_hot.kind) {
        m_hot = HotItem();
        update();
    }
    const QRect screenBadge(mapToGlobal(badge.topLeft()), badge.size());
    CWdRecordHintPopup *popup = WdGetRecordHintPopup();
    if (!popup) {
        // Without the matches popup the counts show as a tip at the badge.
        QToolTip::showText(screenBadge.bottomLeft(), HintTip(slot), this, badge);
        return;
    }
    const QRect opened = popup->Show(this, box->hintEntry, screenBadge, slot,
                                     QRect(mapToGlobal(boxRect.topLeft()), boxRect.size()),
                                     box->hintEntry->CountShownMatches());
    if (opened.isEmpty())
        return;
    m_popupSlot = slot;
    m_popupArea = QRect(mapFromGlobal(opened.topLeft()), opened.size()).united(badge);
    InvalidateSlot(slot);
}

void CRsFamilyWnd::OnLookupDlgClosed(const QRect &screenRect)
{
    const int slot = m_popupSlot;
    m_popupSlot = -1;
    m_popupArea = QRect();
    if (!screenRect.isEmpty())
        update(QRect(mapFromGlobal(screenRect.topLeft()), screenRect.size()));
    if (slot >= 0)
        InvalidateSlot(slot);
}

// ---------------------------------------------------------------------------
// Pictures

QRect CRsFamilyWnd::PictureRect(int slot) const
{
    const CRsBox *box = Box(slot);
    QRect r;
    if (!box || !box->record || !box->picture || !GetSlotRect(slot, &r))
        return QRect();
    // The focus person's box or row has a frame three pixels wide: the picture
    // sits inside it, whole, instead of being drawn over its edge.
    if (slot == m_rootSlot)
        r.adjust(0, kFocusFrameWidth, -kFocusFrameWidth, -kFocusFrameWidth);
    // The picture at the right of its room, at most maxWidth wide, in its
    // own proportion: as high as the room when that fits, else narrowed to
    // maxWidth and lowered to match, centred on the room's height (drawn
    // squeezed it would look broken). A placeholder is 3:4.
    const auto placed = [box](int right, int top, int height, int maxWidth) {
        int w = qMin(maxWidth, 3 * height / 4);
        int h = height;
        if (ThumbReady(box->thumb) && box->thumb->thumbnail->width() > 0 && box->thumb->thumbnail->height() > 0) {
            const qint64 tw = box->thumb->thumbnail->width(), th = box->thumb->thumbnail->height();
            w = int(tw * height / th);
            if (w > maxWidth) {
                w = maxWidth;
                h = int((th * maxWidth + tw / 2) / tw);
            }
        }
        w = qMax(1, w);
        h = qBound(1, h, height);
        return QRect(right + 1 - w, top + (height - h) / 2, w, h);
    };
    if (slot == kSlotPartner1 || slot == kSlotPartner2)
        return placed(r.right(), r.top(), r.height(), m_couplePicWidth);
    if (slot >= kSlotFirstChild && Prefs::fwPicsChild) {
        int nameW = 0, birthW = 0, deathW = 0;
        bool extra = false;
        ChildColumns(r.width(), &nameW, &birthW, &deathW, &extra);
        if (!extra)
            return QRect();
        const int small = m_metrics->smallGap;
        const int extraLeft = r.left() + m_buttonColumn + nameW + m_sexColumn + birthW + deathW + 5 * small;
        const int extraRight = qMin(r.right() + 1, extraLeft + m_extraColumn);
        const int room = qMin(m_childPicWidth, extraRight - extraLeft);
        if (room < 1)
            return QRect();
        return placed(extraRight - 1, r.top(), r.height(), room);
    }
    return QRect();
}

void CRsFamilyWnd::DrawBoxPicture(QPainter &p, const CRsBox &box, const QRect &rect) const
{
    HintLoaderLock lock;
    if (ThumbReady(box.thumb))
        box.thumb->DrawAligned(p, Rect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1), 0);
    else
        DrawPicturePlaceholder(p, rect, box.thumb && box.thumb->loaderState == CThumbLoader::kWanted);
}

bool CRsFamilyWnd::HasPendingPictures() const
{
    for (const CRsBox &box : m_boxes)
        if (box.picturePending)
            return true;
    for (const CRsBox &row : m_rows)
        if (row.picturePending)
            return true;
    return false;
}

bool CRsFamilyWnd::PollPictures()
{
    bool any = false;
    HintLoaderLock lock;
    const auto poll = [&any](CRsBox &box) {
        if (box.picturePending && ThumbReady(box.thumb)) {
            box.picturePending = false;
            any = true;
        }
    };
    for (CRsBox &box : m_boxes)
        poll(box);
    for (CRsBox &row : m_rows)
        poll(row);
    if (any)
        update();
    return any;
}
