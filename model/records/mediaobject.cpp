#include "model/records/mediaobject.h"
#include "model/schema/schematypeids.h"

#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordnode.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace {


const char *const kPictureWords[] = {"bmp", "gif", "jpg", "jpeg", "pcx", "png", "psd",
                                     "tif", "tiff", "tga", "wmf", "emf", "pcd"};

bool IsPictureWord(const QString &word)
{
    for (const char *w : kPictureWords) {
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool StartsWithMediaFolder(const QString &stored)
{
    return stored.size() >= 6 && stored.left(5).compare(QLatin1String("Media"), Qt::CaseInsensitive) == 0
        && UtIsPathSeparator(stored.at(5));
}

bool IsUrl(const QString &path)
{
    return path.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive);
}

const CDataNode *FirstFileField(const CDataNode *owner)
{
    return owner ? owner->FindChild(TypeId::FILE) : nullptr;
}

QString NodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetText(out);
    return out;
}

} // namespace

namespace {
CMediaUiSink *g_uiSink = nullptr;   // not owned

// No dialogs: the missing file is left as it is.
class CNoMediaUi final : public CMediaUiSink
{
public:
    int AskFileNotFound(const QString &) override { return Cancel; }
    QString SearchForFile(const QString &, bool *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    QString BrowseForFile(const QString &, const QString &) override { return QString(); }
    void ShowMessage(const QString &) override {}
    void RunCommand(int) override {}
};
} // namespace

void SetMediaUiSink(CMediaUiSink *sink)
{
    g_uiSink = sink;
}

CMediaUiSink &GetMediaUiSink()
{
    static CNoMediaUi none;
    return g_uiSink ? *g_uiSink : none;
}

namespace {

class CNoMediaProject final : public CMediaProjectSink
{
public:
    bool ProjectMode() override { return false; }
    QString ProjectDataFolder() override { return QString(); }
    QString MakeNewMediaFileName(const QString &, const QString &, const QString &) override { return QString(); }
};
CNoMediaProject g_noMediaProject;
CMediaProjectSink *g_mediaProjectSink = &g_noMediaProject;   // not owned

class CPlainMediaDisplay final : public CMediaDisplaySink
{
public:
    void LockThumbnails() override {}
    void UnlockThumbnails() override {}
    void ReleaseThumbnail(CMediaFrame *frame) override { frame->thumbnail.reset(); }
    void ReleaseMedia(CMediaObject *) override {}
    quint32 PictureFrameColour() override { return 0; }
};
CPlainMediaDisplay g_plainMediaDisplay;
CMediaDisplaySink *g_mediaDisplaySink = &g_plainMediaDisplay;   // not owned

} // namespace

void SetMediaProjectSink(CMediaProjectSink *sink)
{
    g_mediaProjectSink = sink ? sink : &g_noMediaProject;
}

CMediaProjectSink &GetMediaProjectSink()
{
    return *g_mediaProjectSink;
}

bool CMediaDisplaySink::DecodePicture(const QString &path, int turn, QImage *out, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (!reader.read(out) || out->isNull()) {
        if (error)
            *error = reader.errorString().trimmed();
        return false;
    }
    if (turn == 90 || turn == 180 || turn == 270) {
        QImage turned = out->transformed(QTransform().rotate(turn));
        if (!turned.isNull()) {
            turned.setDotsPerMeterX(turn == 180 ? out->dotsPerMeterX() : out->dotsPerMeterY());
            turned.setDotsPerMeterY(turn == 180 ? out->dotsPerMeterY() : out->dotsPerMeterX());
            *out = std::move(turned);
        }
    }
    return true;
}

void SetMediaDisplaySink(CMediaDisplaySink *sink)
{
    g_mediaDisplaySink = sink ? sink : &g_plainMediaDisplay;
}

CMediaDisplaySink &GetMediaDisplaySink()
{
    return *g_mediaDisplaySink;
}

CMediaFrame::CMediaFrame() = default;
CMediaFrame::~CMediaFrame() = default;

struct CMediaObject::ScaledCopy
{
    QImage image;
    int refs = 0;
    Rect rect;
    int height = 0;
    ScaledCopy *next = nullptr;
};

CMediaObject::CMediaObject(CDataNode *owner) : m_owner(owner) {}

CMediaObject::~CMediaObject()
{
    // The owner (CObjRec, CObjNode) has released the item from the display
    // in its own destructor, while the item was whole; here it no longer is.
    ClearScaledCopies();
    // The frame list is a chain of owned entries; free it iteratively.
    std::unique_ptr<CMediaFrame> f = std::move(m_frames);
    while (f) {
        std::unique_ptr<CMediaFrame> next(f->next);
        f->next = nullptr;
        f = std::move(next);
    }
}

void CMediaObject::ClearScaledCopies()
{
    while (m_copies) {
        ScaledCopy *next = m_copies->next;
        delete m_copies;
        m_copies = next;
    }
}

bool CMediaObject::HasEmbeddedData() const
{
    const CDataNode *first = m_owner ? m_owner->GetFirstChild() : nullptr;
    return first && first->GetTypeId() == TypeId::BLOB;
}

void CMediaObject::OnFileChanged(bool reload)
{
    m_measured = false;
    m_width = m_height = 0;
    m_xres = m_yres = 96;
    if (reload)
        m_needsReload = true;
}

// ---------------------------------------------------------------------------
// Loading

void CMediaObject::AddLoadRef()
{
    if (++m_loadCount == 1)
        Load();
}

void CMediaObject::ReleaseLoad()
{
    if (m_loadCount <= 0)
        return;
    if (--m_loadCount == 0)
        Unload();
}

void CMediaObject::AttachImage(QImage *image)
{
    std::unique_ptr<QImage> owned(image);
    if (m_kind != KindPicture || m_loadCount > 0) {
        AddLoadRef();
        return;
    }
    m_loadCount = 1;
    m_needsReload = false;
    m_measured = true;
    if (owned && !owned->isNull()) {
        m_width = owned->width();
        m_height = owned->height();
        const int dpi = qRound(owned->dotsPerMeterX() * 0.0254);
        m_xres = dpi > 0 ? dpi : 300;
        const int dpiY = qRound(owned->dotsPerMeterY() * 0.0254);
        m_yres = dpiY > 0 ? dpiY : 300;
        m_image = std::move(owned);
        m_loadFailed = false;
        m_error.clear();
    } else {
        m_error = QStringLiteral("Unable to load object.");
        m_loadFailed = true;
        m_width = m_height = 0;
        m_xres = m_yres = 96;
    }
}

void CMediaObject::Load()
{
    m_needsReload = false;
    m_measured = true;
    m_width = m_height = 0;
    m_xres = m_yres = 96;
    m_loadFailed = false;
    m_error.clear();
    m_image.reset();
    const QString path = GetFilePath();
    if (path.isEmpty())
        return;
    try {
        if (m_kind == KindPicture) {
            QString word = PictureKindOfFile(path, true);
            if (word.isEmpty() && IsPictureWord(GetFormatText()))
                word = GetFormatText().toLower();
            if (word.isEmpty()) {
                m_loadFailed = true;
                m_error = QStringLiteral("Unable to load object.  Object type not recognised.");
                return;
            }
            auto image = std::make_unique<QImage>();
            QString why;
            CMediaDisplaySink &display = GetMediaDisplaySink();
            if (!display.DecodePicture(path, display.PictureTurn(path), image.get(), &why)) {
                m_loadFailed = true;
                if (UtFileExists(path)) {
                    m_error = QStringLiteral("Unable to load object (207).");
                    QString kit = why.trimmed();
                    if (!kit.isEmpty()) {
                        UtCapitaliseFirst(kit);
                        UtEndSentence(kit, false);
                        m_error += QStringLiteral("  ") + kit.trimmed();
                    }
                } else {
                    m_error = QStringLiteral("File not found");
                }
                return;
            }
            m_width = image->width();
            m_height = image->height();
            const int dx = qRound(image->dotsPerMeterX() * 0.0254);
            const int dy = qRound(image->dotsPerMeterY() * 0.0254);
            m_xres = dx > 0 ? dx : 300;
            m_yres = dy > 0 ? dy : 300;
            m_image = std::move(image);
        } else {
            // Other files, and OLE objects (not available on this platform):
            // measured as an icon.
            m_width = m_height = 32;
        }
    } catch (...) {
        m_loadFailed = true;
        m_error = QStringLiteral("An error has occurred (203).  Unable to load object.");
        m_image.reset();
    }
}

void CMediaObject::Unload()
{
    m_image.reset();
    ClearScaledCopies();
}

void CMediaObject::Reload()
{
    m_measured = false;
    if (m_loadCount > 0) {
        Unload();
        Load();
    }
    m_needsReload = false;
}

void CMediaObject::Measure()
{
    if (m_loadCount == 0) {
        AddLoadRef();
        ReleaseLoad();
    }
}

Size CMediaObject::GetSize()
{
    if (!m_measured && m_kind != KindOle) {
        if (m_loadCount == 0)
            Measure();
        else
            Reload();
    }
    if (m_kind == KindOle && !m_measured)
        return Size(32, 32);
    return Size(m_width, m_height);
}

Size CMediaObject::GetResolution()
{
    GetSize();
    if (m_loadFailed)
        return Size(96, 96);
    return Size(m_xres, m_yres);
}

// ---------------------------------------------------------------------------
// Paths and kind

QString CMediaObject::ToFileSystemPath(const QString &stored)
{
    if (IsUrl(stored))
        return stored;
    return UtToSlashes(stored);
}

QString CMediaObject::GetFilePath() const
{
    if (HasEmbeddedData())
        return GetEmbeddedDataPath();
    return ResolveStoredPath(GetStoredPath());
}

QString CMediaObject::ResolveStoredPath(const QString &stored)
{
    if (stored.isEmpty())
        return stored;
    CMediaProjectSink &project = GetMediaProjectSink();
    const bool projectMode = project.ProjectMode();
    const QString folder = project.ProjectDataFolder();
    if (projectMode && StartsWithMediaFolder(stored) && !folder.isEmpty()) {
        // The media folder is "Media" on disk whatever case the stored path uses.
        return QDir::cleanPath(folder + QStringLiteral("/Media/") + ToFileSystemPath(stored.mid(6)));
    }
    if (UtIsRelativePath(stored)) {
        if (folder.isEmpty())
            return ToFileSystemPath(stored);
        QString rest = ToFileSystemPath(stored);
        if (StartsWithMediaFolder(stored))
            rest = QStringLiteral("Media/") + rest.mid(6);
        const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(rest));
        return full.size() >= 999 ? ToFileSystemPath(stored) : full;
    }
    return ToFileSystemPath(stored);
}

QString CMediaObject::GetThumbnailSource(int *recordNumber) const
{
    if (recordNumber) {
        *recordNumber = 0;
        if (!HasEmbeddedData() && m_owner && m_owner->IsRecord())
            *recordNumber = static_cast<const CRecordNode *>(m_owner)->GetRecordId();
    }
    return GetFilePath();
}

bool CMediaObject::IsInMediaFolder() const
{
    return GetMediaProjectSink().ProjectMode() && StartsWithMediaFolder(GetStoredPath());
}

QString CMediaObject::GetOwnStoredPath() const
{
    return HasEmbeddedData() ? QString() : GetStoredPath();
}

void CMediaObject::SetKindFromFormat(const QString &format)
{
    Unload();
    m_kind = KindOther;
    if (format.isEmpty())
        return;
    const QChar first = format.at(0);
    if (first < QLatin1Char('b') || first > QLatin1Char('w'))
        return;
    if (IsPictureWord(format))
        m_kind = KindPicture;
    else if (format.compare(QLatin1String("ole"), Qt::CaseInsensitive) == 0)
        m_kind = KindOle;
}

QString CMediaObject::GetFormatText() const
{
    const CDataNode *file = FirstFileField(m_owner);
    return file ? NodeText(file->FindChild(TypeId::FORM)) : QString();
}

QString CMediaObject::PictureKindOfFile(const QString &path, bool byContents)
{
    if (byContents) {
        const QByteArray f = QImageReader::imageFormat(path).toLower();
        if (!f.isEmpty()) {
            if (f == "jpeg")
                return QStringLiteral("jpg");
            if (f == "tiff")
                return QStringLiteral("tif");
            if (IsPictureWord(QString::fromLatin1(f)))
                return QString::fromLatin1(f);
        }
    }
    const QString ext = UtGetFileExtension(path).toLower();
    return IsPictureWord(ext) ? ext : QString();
}

// ---------------------------------------------------------------------------
// Texts

QString &CMediaObject::GetDisplayText(QString &out, bool withLabel) const
{
    ValueNode::StartDisplayText(m_owner, out, withLabel);
    const QString title = GetTitle();
    if (!title.isEmpty()) {
        out += title;
    } else if (HasEmbeddedData()) {
        out += QStringLiteral("<no title>");
    } else {
        const QString stored = GetStoredPath().trimmed();
        if (!stored.isEmpty())
            out += QStringLiteral("<file: ") + stored + u'>';
        else
            out += QStringLiteral("<no title>");
    }
    return out;
}

QString CMediaObject::GetTitle() const
{
    const CDataNode *file = FirstFileField(m_owner);
    const CDataNode *title = file ? file->FindChild(TypeId::TITL) : nullptr;
    if (!title && m_owner)
        title = m_owner->FindChild(TypeId::TITL);   // media link nodes keep it beside the file
    return NodeText(title).trimmed();
}

QString CMediaObject::GetKindNoun(bool lowerCase) const
{
    QString noun = m_kind == KindPicture ? QStringLiteral("Picture") : QStringLiteral("Media item");
    if (lowerCase)
        noun[0] = noun.at(0).toLower();
    return noun;
}

QString CMediaObject::GetKindDescription() const
{
    switch (m_kind) {
    case KindPicture:
        return QStringLiteral("Picture");
    case KindOle:
        return QStringLiteral("OLE Object");
    case KindOther: {
        QString ext;
        if (!HasEmbeddedData()) {
            const QString stored = GetStoredPath();
            const int dot = stored.lastIndexOf(u'.');
            if (dot >= 0 && dot > UtLastPathSeparator(stored))
                ext = stored.mid(dot + 1);
        }
        if (ext.isEmpty())
            ext = GetFormatText();
        ext = ext.toUpper();
        if (ext == QLatin1String("AVI") || ext == QLatin1String("MPG") || ext == QLatin1String("MPEG"))
            return QStringLiteral("Video");
        if (ext == QLatin1String("GIF"))
            return QStringLiteral("GIF Picture");
        if (ext == QLatin1String("WAV"))
            return QStringLiteral("Sound");
        if (ext == QLatin1String("DOC") || ext == QLatin1String("TXT") || ext == QLatin1String("RTF")
            || ext == QLatin1String("WRI") || ext == QLatin1String("PDF"))
            return QStringLiteral("Document");
        QString text = QStringLiteral("Other Media");
        if (!ext.isEmpty())
            text += QStringLiteral(" (") + ext + u')';
        return text;
    }
    default:
        return QStringLiteral("<Unknown> ");
    }
}

QString CMediaObject::GetCaptionText(const QString &prefix, const CDataNode *linked, const CIndRec *individual,
                              bool withDate, bool withAge, bool withTitle) const
{
    QString out = prefix;
    if (auto *family = dynamic_cast<const CFamRec *>(linked)) {
        QString name;
        family->GetDisplayName(name, false, false, false, false, false);
        out += name;
    } else if (linked) {
        QString name;
        linked->GetDisplayText(name, 0);
        out += name;
    }
    auto *date = m_owner ? dynamic_cast<const CDateNode *>(m_owner->FindChild(3134)) : nullptr;
    if (withDate && date && !date->IsEmpty()) {
        QString d;
        date->GetDisplayText(d, 0);
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += d;
    }
    if (withAge && individual && date) {
        const int kind = date->GetKind();
        if (kind == CDateValue::KindSimple || kind == CDateValue::KindApprox || kind == CDateValue::KindInterpreted) {
            bool noBirth = false;
            const int age = individual->GetAgeInYears(date->GetFirstDate(), &noBirth);
            if (!noBirth && age >= 0) {
                QString text = QStringLiteral("age %1").arg(age);
                if (out.isEmpty())
                    text[0] = text.at(0).toUpper();
                else
                    out += QStringLiteral(", ");
                out += text;
            }
        }
    }
    if (withTitle) {
        const QString title = GetTitle();
        if (!title.isEmpty()) {
            if (!out.isEmpty())
                out += QStringLiteral(", ");
            out += title;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Cut-out and scaled copies

Rect CMediaObject::ClampRect(const Rect &rect, int width, int height)
{
    Rect r = rect;
    r.left = qMax(r.left, 0);
    r.top = qMax(r.top, 0);
    r.right = qMin(r.right, width - 1);
    r.bottom = qMin(r.bottom, height - 1);
    r.left = qMin(r.left, r.right);
    r.top = qMin(r.top, r.bottom);
    return r;
}

const QImage *CMediaObject::FindScaledCopy(const Rect &rect, int height) const
{
    for (ScaledCopy *c = m_copies; c; c = c->next) {
        if (c->rect == rect && c->height == height)
            return &c->image;
    }
    return nullptr;
}

const QImage *CMediaObject::GetScaledCopy(const Rect &rect, int height)
{
    if (m_loadCount <= 0 || m_kind != KindPicture || (rect.IsEmpty() && height <= 0))
        return nullptr;
    if (m_needsReload)
        Reload();
    if (!m_image)
        return nullptr;
    for (ScaledCopy *c = m_copies; c; c = c->next) {
        if (c->rect == rect && c->height == height) {
            ++c->refs;
            return &c->image;
        }
    }
    QImage made;
    if (rect.IsEmpty()) {
        if (height <= 0 || height >= m_image->height())
            return nullptr;
        made = m_image->scaled(qMax(1, MulDiv(m_image->width(), height, m_image->height())), height,
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        const Rect r = ClampRect(rect, m_image->width(), m_image->height());
        if (r.IsEmpty())
            return nullptr;
        made = m_image->copy(r.ToQRect());
        if (made.isNull())
            return nullptr;
        if (height > 0 && height < made.height())
            made = made.scaled(qMax(1, MulDiv(made.width(), height, made.height())), height,
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (made.isNull())
        return nullptr;
    auto *copy = new ScaledCopy;
    copy->image = std::move(made);
    copy->refs = 1;
    copy->rect = rect;
    copy->height = height;
    copy->next = m_copies;
    m_copies = copy;
    return &copy->image;
}

void CMediaObject::ReleaseScaledCopy(const Rect &rect, int height)
{
    ScaledCopy *prev = nullptr;
    for (ScaledCopy *c = m_copies; c; prev = c, c = c->next) {
        if (c->rect == rect && c->height == height) {
            if (--c->refs <= 0) {
                (prev ? prev->next : m_copies) = c->next;
                delete c;
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Frames

CMediaFrame *CMediaObject::GetFrameList(bool wholePictureOnly)
{
    CMediaFrame *firstMade = nullptr;
    CMediaFrame *lastMade = nullptr;
    auto noteMade = [&](CMediaFrame *f) {
        if (lastMade)
            lastMade->nextQueued = f;
        else
            firstMade = f;
        lastMade = f;
    };
    if (!m_frames) {
        m_frames = std::make_unique<CMediaFrame>();
        m_frames->owner = this;
        noteMade(m_frames.get());
    }
    if (wholePictureOnly || !m_owner || !m_owner->IsRecord())
        return firstMade;
    const QList<Rect> rects = GetLinkFrameRects();
    for (const Rect &r : rects) {
        if (r.IsNull())
            continue;
        CMediaFrame *tail = m_frames.get();
        bool found = false;
        for (CMediaFrame *f = m_frames->next; f; f = f->next) {
            if (f->rect == r)
                found = true;
            tail = f;
        }
        if (found)
            continue;
        auto *f = new (std::nothrow) CMediaFrame;
        if (!f)
            break;
        f->owner = this;
        f->rect = r;
        tail->next = f;
        noteMade(f);
    }
    return firstMade;
}

CMediaFrame *CMediaObject::FindFrame(const Rect *rect)
{
    if (m_needsReload)
        Reload();
    if (!rect || rect->IsNull())
        return m_frames.get();
    for (CMediaFrame *f = m_frames.get(); f; f = f->next) {
        if (f->rect == *rect)
            return f;
    }
    return nullptr;
}

bool CMediaObject::DropFrameThumbnails()
{
    if (!m_needsReload)
        return false;
    bool any = false;
    for (CMediaFrame *f = m_frames.get(); f; f = f->next) {
        if (!f->thumbnailMade)
            continue;
        f->thumbnailMade = false;
        GetMediaDisplaySink().ReleaseThumbnail(f);
        any = true;
    }
    return any;
}

// ---------------------------------------------------------------------------
// Fitting and drawing

bool CMediaObject::FitIntoRect(Rect &rect, const Rect *frame, bool exactFit, int align, int fitMode) const
{
    if (m_kind != KindPicture || !m_image)
        return false;
    const int W = rect.Width();
    const int H = rect.Height();
    Size src(m_image->width(), m_image->height());
    bool useFrame = false;
    if (frame && !frame->IsEmpty()) {
        const Rect c = ClampRect(*frame, m_image->width(), m_image->height());
        if (!c.IsEmpty()) {
            src = Size(c.Width(), c.Height());
            useFrame = true;
        }
    }
    if (src.cx < 1 || src.cy < 1)
        return false;
    Size size = src;
    const bool frameFits = useFrame && W >= src.cx && H >= src.cy
        && (!exactFit || src.cx == W || src.cy == H);
    if (!frameFits) {
        const bool larger = src.cx > W || src.cy > H;
        const bool exactMiss = exactFit && src.cx != W && src.cy != H;
        if (larger || exactMiss) {
            UtFitSizeToRect(fitMode, size, Rect(0, 0, W, H), exactFit, false);
            size.cx = qMin(size.cx, W);
        }
    }
    int x = rect.left;
    if (align == 1)
        x = rect.left + (W - size.cx) / 2;
    else if (align == 2)
        x = rect.right - size.cx;
    const int y = rect.top + (H - size.cy) / 2;
    rect = Rect(x, y, x + size.cx, y + size.cy);
    return true;
}

namespace {

void DrawShadow(QPainter &painter, const Rect &rect)
{
    QRectF r = rect.ToQRectF().adjusted(-3, -3, 3, 3).translated(1, 1);
    QPainterPath path;
    path.addRoundedRect(r, 3, 3);
    // Transparent at the outer edge, grey over the inner nine tenths.
    QRadialGradient g(r.center(), qMax(r.width(), r.height()) / 2.0);
    g.setColorAt(0.0, QColor(105, 105, 105, 180));
    g.setColorAt(0.9, QColor(105, 105, 105, 180));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, g);
    painter.restore();
}

void DrawBorder(QPainter &painter, const Rect &rect)
{
    const quint32 c = GetMediaDisplaySink().PictureFrameColour();
    painter.save();
    painter.setPen(QPen(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)), 1));
    painter.setBrush(Qt::NoBrush);
    // Covers the rectangle including its right and bottom edges.
    painter.drawRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    painter.restore();
}

} // namespace

bool CMediaObject::Draw(QPainter &painter, const Rect &rect, const Rect *frame, bool exactFit, int align,
                        int fitMode, bool border, bool shadow)
{
    if (m_needsReload)
        Reload();
    if (rect.IsEmpty())
        return true;
    const bool held = m_loadCount > 0;
    if (!held)
        AddLoadRef();
    bool ok = false;
    if (m_kind == KindPicture && m_image) {
        Rect place = rect;
        if (fitMode == 3) {
            place = rect;
        } else {
            FitIntoRect(place, frame, exactFit, align, fitMode);
        }
        QRect source = m_image->rect();
        if (frame && !frame->IsEmpty()) {
            const Rect c = ClampRect(*frame, m_image->width(), m_image->height());
            if (!c.IsEmpty())
                source = c.ToQRect();
        }
        if (shadow)
            DrawShadow(painter, place);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(place.ToQRect(), *m_image, source);
        painter.restore();
        if (border)
            DrawBorder(painter, place);
        ok = true;
    } else if (!GetFilePath().isEmpty()) {
        // Other files (and OLE objects): a plain document symbol of icon size.
        const int w = qMin(32, rect.Width());
        const int h = qMin(32, rect.Height());
        int x = rect.left;
        if (align == 1)
            x += (rect.Width() - w) / 2;
        else if (align == 2)
            x = rect.right - w;
        const int y = rect.Height() >= h ? rect.top + (rect.Height() - h) / 2 : rect.top;
        const Rect place(x, y, x + w, y + h);
        if (shadow)
            DrawShadow(painter, place);
        painter.save();
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRect(QRect(x + w / 6, y, w * 2 / 3 - 1, h - 1));
        painter.restore();
        if (border)
            DrawBorder(painter, place);
        ok = true;
    }
    if (!held)
        ReleaseLoad();
    return ok;
}

bool CMediaObject::DrawInDeviceUnits(QPainter &painter, const Rect &rect, const Rect *frame, bool exactFit,
                                     int align, int fitMode, bool border, bool shadow)
{
    const QRect device = painter.transform().mapRect(rect.ToQRect());
    painter.save();
    painter.resetTransform();
    const bool ok = Draw(painter, Rect::FromQRect(device), frame, exactFit, align, fitMode, border, shadow);
    painter.restore();
    return ok;
}

bool CMediaObject::DrawStretched(QPainter &painter, const Rect &rect)
{
    if (!m_image)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect.ToQRect(), *m_image);
    painter.restore();
    return true;
}

bool CMediaObject::DrawUnscaled(QPainter &painter, const Rect &rect)
{
    if (!m_image)
        return false;
    painter.drawImage(QPoint(rect.left, rect.top), *m_image);
    return true;
}

// ---------------------------------------------------------------------------
// Scaled JPEG copies

bool CMediaObject::ExportScaledJpeg(const QString &folder, const Rect *frame, int maxWidth, int maxHeight,
                                    int *outWidth, int *outHeight, QString &name, bool sizeSuffix,
                                    int resolution, bool force, bool fitBoth)
{
    if (m_kind != KindPicture)
        return false;
    const bool held = m_loadCount > 0;
    if (!held)
        AddLoadRef();
    bool ok = false;
    if (m_image) {
        QImage picture = *m_image;
        if (frame && !frame->IsEmpty()) {
            const Rect c = ClampRect(*frame, m_image->width(), m_image->height());
            if (!c.IsEmpty())
                picture = m_image->copy(c.ToQRect());
        }
        const Size before(picture.width(), picture.height());
        Size size = before;
        if (fitBoth) {
            const int mode = maxWidth <= 0 ? 0 : (maxHeight <= 0 ? 1 : 2);
            UtFitSizeToRect(mode, size, Rect(0, 0, maxWidth, maxHeight), true, false);
        } else {
            if (maxWidth > 0 && (maxWidth < size.cx || force)) {
                size.cy = MulDiv(size.cy, maxWidth, size.cx);
                size.cx = maxWidth;
            }
            if (maxHeight > 0 && (maxHeight < size.cy || force)) {
                size.cx = MulDiv(size.cx, maxHeight, size.cy);
                size.cy = maxHeight;
            }
        }
        if (size.cx != before.cx || size.cy != before.cy)
            picture = picture.scaled(qMax(1, size.cx), qMax(1, size.cy), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
        if (sizeSuffix) {
            if (fitBoth && size != before)
                name += QString::asprintf("-%dx%d-%dx%d.jpg", size.cx, size.cy, before.cx, before.cy);
            else
                name += QString::asprintf("-%dx%d.jpg", size.cx, size.cy);
        }
        name = name.toLower();
        if (size.cx > 0 && size.cy > 0) {
            const QString target = folder + name;
            if (!folder.isEmpty() && UtFileExists(target)) {
                ok = true;
            } else {
                if (resolution > 0) {
                    const int dpm = qRound(resolution / 0.0254);
                    picture.setDotsPerMeterX(dpm);
                    picture.setDotsPerMeterY(dpm);
                }
                QImageWriter writer(target, "jpeg");
                ok = writer.write(picture.convertToFormat(QImage::Format_RGB32));
            }
            if (ok) {
                if (outWidth)
                    *outWidth = size.cx;
                if (outHeight)
                    *outHeight = size.cy;
            }
        }
    }
    if (!held)
        ReleaseLoad();
    return ok;
}

bool CMediaObject::ExportScaledJpegForOutput(const QString &folder, const Rect *frame, int *outWidth,
                                             int *outHeight, QString &name, bool sizeSuffix, int sourceResolution,
                                             int outputResolution, const OutputSizes &sizes)
{
    Size size = GetSize();
    if (frame && !frame->IsEmpty()) {
        const Rect c = ClampRect(*frame, size.cx, size.cy);
        size = Size(c.Width(), c.Height());
    }
    const bool useSecond = (sizes.width1 < 1 && sizes.height1 < 1)
        || ((sizes.width2 < 1 || sizes.width2 < size.cx) && (sizes.height2 < 1 || sizes.height2 < size.cy));
    if (useSecond)
        return ExportScaledJpeg(folder, frame, sizes.width2, sizes.height2, outWidth, outHeight, name, sizeSuffix,
                                outputResolution, false, false);
    if (sizes.width1 > 0 && sizes.width1 < size.cx && size.cx > 0) {
        size.cy = MulDiv(size.cy, sizes.width1, size.cx);
        size.cx = sizes.width1;
    }
    if (sizes.height1 > 0 && sizes.height1 < size.cy && size.cy > 0) {
        size.cx = MulDiv(size.cx, sizes.height1, size.cy);
        size.cy = sizes.height1;
    }
    // Thousandths of an inch at the source resolution, then pixels at the output's.
    const int src = sourceResolution > 0 ? sourceResolution : 96;
    const int w = MulDiv(MulDiv(size.cx, 1000, src), outputResolution, 1000);
    const int h = MulDiv(MulDiv(size.cy, 1000, src), outputResolution, 1000);
    return ExportScaledJpeg(folder, frame, w, h, outWidth, outHeight, name, sizeSuffix, outputResolution, true,
                            false);
}

bool CMediaObject::FixMissingFile()
{
    CMediaUiSink *ui = &GetMediaUiSink();
    if (!m_owner || HasEmbeddedData())
        return false;
    const QString full = GetFilePath();
    const int choice = ui->AskFileNotFound(full);
    if (choice == CMediaUiSink::Cancel)
        return false;
    if (choice == CMediaUiSink::OpenLinksTool) {
        ui->RunCommand(CMediaUiSink::kFileLinksCommand);
        return false;
    }
    const QString name = UtGetFileNameOfPath(full);
    QString path;
    bool browse = choice == CMediaUiSink::SearchManually;
    if (!browse) {
        bool cancelled = false;
        path = ui->SearchForFile(name, &browse, &cancelled);
        if (cancelled && !browse)
            return false;
        if (!browse && path.isEmpty()) {
            ui->ShowMessage(QStringLiteral("File not found"));
            return false;
        }
    }
    if (browse) {
        path = ui->BrowseForFile(full, QStringLiteral("Find File \"") + name + u'"');
        if (path.isEmpty())
            return false;
    }
    // Inside the project's media folder the path is stored in the shared form.
    QString stored = path;
    CMediaProjectSink &project = GetMediaProjectSink();
    const QString folder = project.ProjectDataFolder();
    if (project.ProjectMode() && !folder.isEmpty()) {
        const QString media = QDir::cleanPath(folder + QStringLiteral("/Media"));
        if (UtIsPathWithin(path, media))
            stored = QStringLiteral("Media/") + QDir(media).relativeFilePath(path);
    }
    CDataNode *file = m_owner->FindChild(TypeId::FILE);
    if (!file)
        file = m_owner->AddChildOfType(TypeId::FILE);
    if (!file)
        return false;
    file->SetTextValue(stored);
    if (CDataNode *fmt = file->FindChild(TypeId::FORM))
        fmt->SetTextValue(UtGetFileExtension(path).toLower());
    CDataNode::BroadcastAndCommit();
    return true;
}
