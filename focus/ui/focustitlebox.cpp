// The Focus Window's title box: the focus person's name, life dates and
// relationship to the file's root, and his pictures to the right of it.

#include "focus/ui/focuswnd.h"

#include "focus/ui/rspagewnd.h"
#include "focus/ui/rspicture.h"

#include "core/utstring.h"
#include "media/thumbloader.h"
#include "model/records/filenode.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/relations/relcache.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

enum : int { kTbFontHeading = 0, kTbFontText = 1 };
enum : int { kTbColTitleFill = 29, kTbColTitleSelected = 30, kTbColTitleLine = 31, kTbColInactive = 35,
             kTbColThumbText = 85 };
constexpr int kTbMaxPictures = 30;

QColor TbColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

QFont TbFont(int setting, const QFont &base, bool heading)
{
    if (const QFont *f = GetPrefFont(setting))
        return *f;
    QFont f = base;
    if (heading) {
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
    }
    return f;
}

// Holds the loader lock for a scope.
struct TbLoaderLock
{
    TbLoaderLock() { CThumbLoader::Lock(); }
    ~TbLoaderLock() { CThumbLoader::Unlock(); }
    TbLoaderLock(const TbLoaderLock &) = delete;
    TbLoaderLock &operator=(const TbLoaderLock &) = delete;
};

class CTbThumbSink : public CThumbCacheSink
{
public:
    explicit CTbThumbSink(CFocusWnd *owner) : m_owner(owner) {}
    void ThumbnailsReady() override { m_owner->OnThumbnailsReady(); }

private:
    CFocusWnd *m_owner;
};

} // namespace

// A white box framed in "Thumbnail Viewer Text": crossed when the picture is
// missing or cannot be made, an empty frame while it loads.
void DrawPicturePlaceholder(QPainter &p, const QRect &rect, bool loading)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(rect.left() + 0.5, rect.top() + 0.5, rect.width() - 2, rect.height() - 2);
    p.fillRect(r, Qt::white);
    p.setPen(QPen(TbColour(kTbColThumbText, QColor(62, 62, 62)), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    if (!loading) {
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    p.restore();
}

void CFocusWnd::ReleaseTitlePictures()
{
    if (m_pictures.empty())
        return;
    TbLoaderLock lock;
    for (TitlePicture &pic : m_pictures)
        if (pic.entry && pic.media)
            CThumbLoader::ReleaseEntry(pic.media, pic.entry);
    m_pictures.clear();
}

void CFocusWnd::BuildTitleBox()
{
    ReleaseTitlePictures();
    m_titleName.clear();
    m_titleDates.clear();
    m_caption.clear();
    const QFont heading = TbFont(kTbFontHeading, font(), true);
    const QFont text = TbFont(kTbFontText, font(), false);
    const QFontMetrics hm(heading);
    const QFontMetrics tm(text);
    int textWidth = 0;
    if (m_focus) {
        // The whole name: every given name, not only the first.
        m_focus->GetDisplayText(m_titleName, 0);
        if (m_titleName.isEmpty())
            m_titleName = QStringLiteral("[unnamed person]");
        // With record ids shown, the title says the id as the boxes below do.
        if (Prefs::fwRecIds && m_focus->GetRecordId() > 0)
            m_titleName += QStringLiteral(" [%1]").arg(m_focus->GetRecordId());
        m_titleDates = m_focus->GetLifeDatesText();
        textWidth = qMax(hm.horizontalAdvance(m_titleName), tm.horizontalAdvance(m_titleDates));
        // The relationship to the root as the file stores it (no fallback to
        // the first individual).
        auto *root = dynamic_cast<CIndRec *>(GetStoredRootIndividual());
        if (root && !root->IsDeleted()) {
            if (root == m_focus) {
                m_caption = QStringLiteral("Root Person");
            } else {
                QString rootName = root->GetName(23);
                if (rootName.isEmpty())
                    rootName = QStringLiteral("Root Person");
                QString relation = DescribeRelationship(root, m_focus);
                if (relation.isEmpty()) {
                    m_caption = QStringLiteral("No direct relationship to ") + rootName;
                } else {
                    UtCapitaliseFirst(relation);
                    m_caption = relation + QStringLiteral(" of  ") + rootName;
                }
            }
            textWidth = qMax(textWidth, tm.horizontalAdvance(m_caption));
        }
    }
    // Two pixels spare: advances are rounded and the name must not be elided.
    const int w = 2 * m_hGap + 2 + textWidth;
    const int width = w > m_maxTitleWidth ? m_maxTitleWidth : qMax(w, 200);
    const int height = hm.height() + 2 * (tm.height() + m_vPad + m_lineGap);
    m_titleRect = QRect(10, 10, width, height);
    if (!m_focus) {
        UpdateThumbnailSink();
        return;
    }

    FillTitlePictures(height);
    UpdateThumbnailSink();
}

void CFocusWnd::FillTitlePictures(int height)
{
    // The focus person's picture links in order.
    const int wanted = qBound(0, Prefs::fwMaxRootPics, kTbMaxPictures);
    TbLoaderLock lock;
    for (CDataNode *c = m_focus->GetFirstChild(); c && int(m_pictures.size()) < wanted; c = c->GetNextSibling()) {
        Rect frame;
        CMediaObject *media = RsFieldPicture(c, &frame);
        if (!media)
            continue;
        TitlePicture pic;
        pic.link = c;
        pic.media = media;
        pic.frameLeft = frame.left;
        pic.frameTop = frame.top;
        pic.frameRight = frame.right;
        pic.frameBottom = frame.bottom;
        pic.entry = CThumbLoader::GetEntry(media, frame.IsEmpty() ? nullptr : &frame, false);
        if (pic.entry && pic.entry->loaderState == CThumbLoader::kReady && pic.entry->thumbnail
            && pic.entry->thumbnail->height() > 0) {
            pic.width = qMax(1, pic.entry->thumbnail->width() * height / pic.entry->thumbnail->height());
        } else {
            pic.width = 3 * height / 4;
            pic.placeholder = true;
        }
        m_pictures.push_back(pic);
    }
}

QRect CFocusWnd::TitlePictureRect(int index) const
{
    if (index < 0 || index >= int(m_pictures.size()))
        return QRect();
    int left = m_titleRect.right() + 1 + m_hGap;
    for (int i = 0; i < index; ++i)
        left += m_pictures[size_t(i)].width + m_hGap;
    return QRect(left, m_titleRect.top(), m_pictures[size_t(index)].width, m_titleRect.height());
}

void CFocusWnd::PaintTitleBox(QPainter &p)
{
    p.save();
    QColor fill = TbColour(kTbColTitleFill, Qt::white);
    if (m_titleSelected)
        fill = m_hasFocus ? TbColour(kTbColTitleSelected, QColor(163, 185, 205))
                          : TbColour(kTbColInactive, QColor(190, 206, 220));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(TbColour(kTbColTitleLine, QColor(157, 157, 161)), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(m_titleRect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!m_focus) {
        p.restore();
        return;
    }
    const QFont heading = TbFont(kTbFontHeading, font(), true);
    const QFont text = TbFont(kTbFontText, font(), false);
    const QFontMetrics hm(heading);
    const QFontMetrics tm(text);
    QRect r(m_titleRect.left() + m_hGap, m_titleRect.top() + m_vPad, m_titleRect.width() - 2 * m_hGap, hm.height());
    p.setPen(Qt::black);
    p.setFont(heading);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               hm.elidedText(m_titleName, Qt::ElideRight, r.width()));
    r.translate(0, m_lineGap + hm.height());
    r.setHeight(tm.height());
    p.setFont(text);
    if (!m_titleDates.isEmpty()) {
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   tm.elidedText(m_titleDates, Qt::ElideRight, r.width()));
        r.translate(0, m_lineGap + tm.height());
    }
    if (!m_caption.isEmpty())
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   tm.elidedText(m_caption, Qt::ElideRight, r.width()));
    {
        TbLoaderLock lock;
        for (int i = 0; i < int(m_pictures.size()); ++i) {
            const TitlePicture &pic = m_pictures[size_t(i)];
            const QRect pr = TitlePictureRect(i);
            if (pic.entry && pic.entry->thumbnail && !pic.entry->thumbnail->isNull())
                pic.entry->DrawAligned(p, Rect(pr.left(), pr.top(), pr.right() + 1, pr.bottom() + 1), 0);
            else
                DrawPicturePlaceholder(p, pr, pic.entry && pic.entry->loaderState == CThumbLoader::kWanted);
        }
    }
    if (m_titleSelected && !m_hasFocus) {
        p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_titleRect.adjusted(2, 2, -3, -3));
    }
    p.restore();
}

QString CFocusWnd::PictureTipAt(const QPoint &point) const
{
    if (!m_focus || point.y() < m_titleRect.top() || point.y() > m_titleRect.bottom())
        return QString();
    for (int i = 0; i < int(m_pictures.size()); ++i) {
        const QRect pr = TitlePictureRect(i);
        if (pr.left() > point.x())
            break;
        if (!pr.contains(point) || !m_pictures[size_t(i)].media)
            continue;
        QString tip;
        m_pictures[size_t(i)].media->GetDisplayText(tip, false);
        // The tooltip holds 79 characters.
        return tip.left(79);
    }
    return QString();
}

bool CFocusWnd::PicturesArrived()
{
    bool any = false;
    TbLoaderLock lock;
    for (TitlePicture &pic : m_pictures)
        if (pic.placeholder && pic.entry && pic.entry->loaderState == CThumbLoader::kReady) {
            pic.placeholder = false;
            any = true;
        }
    return any;
}

void CFocusWnd::OnThumbnailsReady()
{
    if (PicturesArrived()) {
        BuildTitleBox();
        Relayout();
        update();
    }
    for (CRsPageWnd *page : m_pages)
        if (page)
            page->OnThumbnailsReady();
    UpdateThumbnailSink();
}

void CFocusWnd::UpdateThumbnailSink()
{
    bool wanted = false;
    {
        TbLoaderLock lock;
        for (const TitlePicture &pic : m_pictures)
            if (pic.entry && pic.placeholder && pic.entry->loaderState == CThumbLoader::kWanted)
                wanted = true;
    }
    for (const CRsPageWnd *page : m_pages)
        if (page && page->WantsThumbnails())
            wanted = true;
    if (wanted == m_listening)
        return;
    if (!m_thumbSink)
        m_thumbSink = std::make_unique<CTbThumbSink>(this);
    if (wanted) {
        CThumbLoader::AddSink(m_thumbSink.get());
        CThumbLoader::Start();
    } else {
        CThumbLoader::RemoveSink(m_thumbSink.get());
    }
    m_listening = wanted;
}
