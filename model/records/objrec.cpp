#include "model/records/objrec.h"
#include "model/tree/recordkind.h"
#include "model/records/recordhelpers_p.h"
#include "model/schema/schematypeids.h"

#include "core/utblob.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "model/tree/datatree.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/records/filenode.h"
#include "model/records/recordexportoptions.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/tree/undolog.h"
#include "model/stream/gedcomstream.h"
#include "model/records/linking.h"
#include "model/records/medialinknode.h"
#include "model/records/srcrec.h"
#include "model/records/noterec.h"
#include "model/schema/schema.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kTypeKeywords = 3153;
constexpr int kTypeDate = 3134;
constexpr int kTypeFlags = 3149;
constexpr int kTypeMediaLink = 3088;
constexpr int kTypeObjNode = 3089;
constexpr int kTypeNoteLink = 3084;
constexpr int kTypeNote = 3085;
constexpr int kTypeFrame = 3171;
constexpr int kTypeFrameId = 3172;

constexpr int kLinesInRecord = 125;
constexpr int kLinesInContinuation = 380;
constexpr int kBlobLineLength = 72;

// Atomic: file readers make records on several threads at once.
std::atomic<int> g_mediaRecordCount{0};

using RecordDetail::TextOf;

int FrameIdOf(const CDataNode *frame)
{
    auto *id = frame ? dynamic_cast<const CNumberNode *>(frame->FindChild(kTypeFrameId)) : nullptr;
    return id && id->HasValue() ? id->GetNumber() : 0;
}

// Adds a child during reading or an upgrade pass: no undo item, no change mark.
CDataNode *AddQuiet(CDataNode *parent, int typeId)
{
    return parent->AddChildOfType(typeId, false, nullptr, false, false);
}

// The record a continuation link points at: through the link class when it
// resolves links, else by the "@O5@" text.
CObjRec *LinkedMediaRecord(const CDataNode *link)
{
    if (!link)
        return nullptr;
    if (auto *r = dynamic_cast<CObjRec *>(link->GetLinkedRecord()))
        return r;
    QString text = TextOf(link).trimmed();
    if (text.size() < 3 || !text.startsWith(u'@') || !text.endsWith(u'@'))
        return nullptr;
    text = text.mid(1, text.size() - 2);
    int start = 0;
    while (start < text.size() && !text.at(start).isDigit())
        ++start;
    bool ok = false;
    const int id = text.mid(start).toInt(&ok);
    if (!ok)
        return nullptr;
    // Search the list the link's record belongs to (the record tree or a
    // second tree read beside it).
    const CDataNode *record = link->GetOwnerRecord();
    const CDataNode *root = record ? record->GetParent() : nullptr;
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        auto *rec = dynamic_cast<CObjRec *>(r);
        if (rec && rec->GetRecordId() == id)
            return rec;
    }
    return nullptr;
}

QChar MediaLetter(const CRecordNode *record)
{
    const CTypeNode *type = record->GetFieldType();
    const int row = type ? type->GetRecordTableIndex() : -1;
    const CSchema *schema = type && type->Schema() ? type->Schema() : &CSchema::Global();
    return row >= 0 ? QChar(schema->Row(row).letter) : QChar(u'O');
}

} // namespace

MediaLoadState &GetMediaLoadState()
{
    static MediaLoadState state;
    return state;
}

// ---------------------------------------------------------------------------
// CBlobNode

CBlobNode::~CBlobNode()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool CBlobNode::SetFromGedcomValue(const QString &value)
{
    if (!value.isEmpty())
        m_chunks.append(value);
    return true;
}

bool CBlobNode::AppendContinuation(const QString &value, int /*kind*/)
{
    if (!value.isEmpty())
        m_chunks.append(value);
    return true;
}

bool CBlobNode::CopyValueFrom(const CDataNode *other)
{
    // The data file belongs to one node only (it is deleted with the node), so
    // only the undecoded chunks are copied.
    auto *b = dynamic_cast<const CBlobNode *>(other);
    if (!b || b == this)
        return false;
    m_chunks = b->m_chunks;
    return true;
}

bool CBlobNode::MakeTempFileName(const QString &extension)
{
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        m_path.clear();
    }
    // The extension comes from the file read (the media format): only letters
    // and digits, so that it cannot move the file out of the temporary folder.
    QString ext;
    for (QChar c : extension) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            ext += c;
    }
    m_path = UtGetTempFileName(ext.isEmpty() ? QStringLiteral("tmp") : ext.left(16));
    return !m_path.isEmpty();
}

// ---------------------------------------------------------------------------
// CObjRec: life

CObjRec::CObjRec() : CMediaObject(this)
{
    ++g_mediaRecordCount;
}

CObjRec::CObjRec(const CTypeNode *type) : CRecordNode(type), CMediaObject(this)
{
    ++g_mediaRecordCount;
}

CObjRec::~CObjRec()
{
    // The thumbnail worker reads the record (its path, through virtual calls)
    // under the loader's lock: the record leaves the loader while it is still
    // whole, not from the media base's destructor.
    if (GetFirstFrame())
        GetMediaDisplaySink().ReleaseMedia(this);
    if (!IsDeleted())
        --g_mediaRecordCount;
}

int CObjRec::GetMediaRecordCount()
{
    return g_mediaRecordCount.load(std::memory_order_relaxed);
}

void CObjRec::OnDeleteNotify(bool applies)
{
    CRecordNode::OnDeleteNotify(applies);
    g_mediaRecordCount += applies ? -1 : 1;
    // Media links in other records would point at a freed record.
    if (applies)
        DeleteMediaLinksTo(this);
}

int CObjRec::GetDisplayText(QString &out, int mode) const
{
    CMediaObject::GetDisplayText(out, mode != 0);
    return int(out.size());
}

// ---------------------------------------------------------------------------
// CMediaObject operations

QString CObjRec::GetEmbeddedDataPath() const
{
    auto *blob = dynamic_cast<const CBlobNode *>(GetFirstChild());
    return blob ? blob->GetDataPath() : QString();
}

bool CObjRec::IsFileChanged() const
{
    const CDataNode *file = FindChild(TypeId::FILE);
    return (file && file->IsChanged()) || IsChanged();
}

QString CObjRec::GetStoredPath() const
{
    return TextOf(FindChild(TypeId::FILE));
}

QList<Rect> CObjRec::GetLinkFrameRects() const
{
    QList<Rect> rects;
    for (const CDataNode *link : m_backLinks) {
        if (auto *r = dynamic_cast<const CRectNode *>(link->FindChild(TypeId::FrameRect)))
            rects.append(r->GetRect());
    }
    return rects;
}

void CObjRec::OnFileChanged(bool reload)
{
    CMediaObject::OnFileChanged(reload);
    if (reload)
        GetDataTreeFlags().mediaFilesChanged = true;
}

// ---------------------------------------------------------------------------
// File item

bool CObjRec::IsEmbedded() const
{
    return GetFirstChild() && GetFirstChild()->GetTypeId() == TypeId::BLOB;
}

CDataNode *CObjRec::GetFileField(bool create)
{
    CDataNode *file = FindChild(TypeId::FILE);
    if (!file && create)
        file = AddChildOfType(TypeId::FILE);
    return file;
}

bool CObjRec::AddFileItem(const QString &path, bool readKindFromContents, CDataNode *linkRecord,
                          const QString &caption, const QString &title)
{
    CDataNode *file = AddChildOfType(TypeId::FILE);
    if (!file)
        return false;
    if (auto *f = dynamic_cast<CEditNode *>(file))
        f->SetText(path);
    if (CDataNode *t = file->AddChildOfType(TypeId::TITL)) {
        const QString name = title.isEmpty() ? UtGetFileNameOfPath(UtToSlashes(path), true) : title;
        t->SetTextValue(name);
    }
    QString format;
    if (readKindFromContents)
        format = PictureKindOfFile(ResolveStoredPath(path), true);
    if (format.isEmpty())
        format = UtGetFileExtension(path).toLower();
    if (auto *fmt = dynamic_cast<CFormatNode *>(file->AddChildOfType(TypeId::FORM)))
        fmt->SetFormat(format);
    if (GetKind() == KindUnknown)
        CMediaObject::SetKindFromFormat(format);
    if (linkRecord)
        LinkRecordToMedia(linkRecord, caption);
    if (autogenKeywords)
        SetTypeKeyword();
    return true;
}

CDataNode *CObjRec::LinkRecordToMedia(CDataNode *record, const QString &caption)
{
    CDataNode *link = record ? record->AddChildOfType(kTypeMediaLink) : nullptr;
    if (!link)
        return nullptr;
    // The media link class puts the link into this record's chain of frame links.
    auto *media = dynamic_cast<CMediaAnnotLinkNode *>(link);
    if (!media || media->LinkToRecord(this) != 1) {
        record->DeleteChild(link);
        return nullptr;
    }
    // A caption is the link's note, and the link says so (pictures in
    // reports and diagrams then show that note as their caption).
    if (!caption.isEmpty()) {
        if (CDataNode *note = link->AddChildOfType(kTypeFrame)) {
            note->SetTextValue(caption);
            if (CDataNode *flag = link->AddChildOfType(TypeId::MediaCaption)) {
                if (auto *e = dynamic_cast<CEnumNode *>(flag))
                    e->SetIndex(0);
                else
                    flag->SetTextValue(QStringLiteral("Y"));
            }
        }
    }
    return link;
}

void CObjRec::SetFilePath(const QString &path)
{
    if (auto *f = dynamic_cast<CEditNode *>(GetFileField(true)))
        f->SetText(path);
}

void CObjRec::SetFileTitle(const QString &title)
{
    CDataNode *file = GetFileField(true);
    CDataNode *t = file ? file->FindChild(TypeId::TITL) : nullptr;
    if (file && !t)
        t = file->AddChildOfType(TypeId::TITL);
    if (t)
        t->SetTextValue(title);
}

void CObjRec::SetFormatFromExtension()
{
    const QString ext = UtGetFileExtension(UtToSlashes(GetStoredPath())).toLower();
    if (ext.isEmpty())
        return;
    CDataNode *file = GetFileField(true);
    CDataNode *fmt = file ? file->FindChild(TypeId::FORM) : nullptr;
    if (file && !fmt)
        fmt = file->AddChildOfType(TypeId::FORM);
    if (auto *f = dynamic_cast<CFormatNode *>(fmt))
        f->SetFormat(ext);
    else if (fmt)
        fmt->SetTextValue(ext);
    if (GetKind() == KindUnknown)
        CMediaObject::SetKindFromFormat(ext);
}

void CObjRec::SetTypeKeyword()
{
    CDataNode *field = FindChild(kTypeKeywords);
    if (!field)
        field = AddChildOfType(kTypeKeywords);
    if (!field || !field->IsEmpty())
        return;
    QString word;
    switch (GetKind()) {
    case KindPicture:
        word = QStringLiteral("Picture");
        break;
    case KindOle:
        word = QStringLiteral("OLE Object");
        break;
    case KindOther: {
        const QString ext = UtGetFileExtension(UtToSlashes(GetStoredPath())).toUpper();
        if (ext == QLatin1String("AVI") || ext == QLatin1String("MPG") || ext == QLatin1String("MPEG"))
            word = QStringLiteral("Video");
        else if (ext == QLatin1String("DOC") || ext == QLatin1String("DOCX") || ext == QLatin1String("RTF")
                 || ext == QLatin1String("TXT") || ext == QLatin1String("WRI"))
            word = QStringLiteral("Document");
        else if (ext == QLatin1String("MP3") || ext == QLatin1String("WAV"))
            word = QStringLiteral("Audio");
        break;
    }
    default:
        break;
    }
    if (!word.isEmpty())
        field->SetTextValue(word);
}

bool CObjRec::MatchesFilter(const QString &title, const QString &keyword, int fromYear, int toYear) const
{
    if (!title.isEmpty()) {
        const CDataNode *file = FindChild(TypeId::FILE);
        const CDataNode *t = file ? file->FindChild(TypeId::TITL) : nullptr;
        if (!t || !UtContainsWordNoCase(title, TextOf(t)))
            return false;
    }
    if (!keyword.isEmpty()) {
        const CDataNode *k = FindChild(kTypeKeywords);
        if (!k || !UtContainsWordNoCase(keyword, TextOf(k)))
            return false;
    }
    if (fromYear > 0 || toYear > 0) {
        auto *date = dynamic_cast<const CDateNode *>(FindChild(kTypeDate));
        const int year = date ? date->GetYear() : 0;
        if (year == 0 || (fromYear > 0 && year < fromYear) || (toYear > 0 && year > toYear))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Keywords

bool CObjRec::HasKeyword(const QString &word) const
{
    const QStringList list = CKeywordsNode::ParseKeywords(TextOf(FindChild(kTypeKeywords)));
    return list.contains(word, Qt::CaseInsensitive);
}

int CObjRec::GetKeywordCount() const
{
    return int(CKeywordsNode::ParseKeywords(TextOf(FindChild(kTypeKeywords))).size());
}

QString CObjRec::GetKeyword(int index) const
{
    const QStringList list = CKeywordsNode::ParseKeywords(TextOf(FindChild(kTypeKeywords)));
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

bool CObjRec::AddKeyword(const QString &word)
{
    CDataNode *field = FindChild(kTypeKeywords);
    if (!field)
        field = AddChildOfType(kTypeKeywords);
    auto *k = dynamic_cast<CKeywordsNode *>(field);
    return k && k->AddKeyword(word);
}

bool CObjRec::RemoveKeyword(const QString &word)
{
    auto *k = dynamic_cast<CKeywordsNode *>(FindChild(kTypeKeywords));
    return k && k->RemoveKeyword(word);
}

// ---------------------------------------------------------------------------
// Frames

CDataNode *CObjRec::AddFrame(const Rect *rect)
{
    const int id = NextFrameId() + 1;
    CDataNode *frame = AddChildOfType(kTypeFrame);
    if (!frame)
        return nullptr;
    if (auto *n = dynamic_cast<CNumberNode *>(frame->AddChildOfType(kTypeFrameId)))
        n->SetValue(id, false);
    if (rect) {
        if (auto *r = dynamic_cast<CRectNode *>(frame->AddChildOfType(TypeId::FrameRect)))
            r->SetRect(*rect);
    }
    return frame;
}

int CObjRec::NextFrameId() const
{
    int highest = 0;
    for (const CDataNode *link : m_backLinks)
        highest = qMax(highest, FrameIdOf(link));
    for (const CDataNode *f = FindChild(kTypeFrame); f; f = FindChild(kTypeFrame, f))
        highest = qMax(highest, FrameIdOf(f));
    return highest;
}

QList<CDataNode *> CObjRec::CollectFrames(bool linkFrames, bool ownFrames) const
{
    QList<CDataNode *> list;
    auto add = [&list](CDataNode *frame) {
        const int id = FrameIdOf(frame);
        if (id > 0) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (FrameIdOf(list.at(i)) > id) {
                    list.insert(i, frame);
                    return;
                }
            }
        }
        list.append(frame);
    };
    if (linkFrames) {
        for (CDataNode *link : m_backLinks)
            add(link);
    }
    if (ownFrames) {
        for (CDataNode *f = FindChild(kTypeFrame); f; f = FindChild(kTypeFrame, f))
            add(f);
    }
    return list;
}

CDataNode *CObjRec::GetNextFrame(const CDataNode *frame) const
{
    QList<CDataNode *> all = m_backLinks;
    for (CDataNode *f = FindChild(kTypeFrame); f; f = FindChild(kTypeFrame, f))
        all.append(f);
    if (!frame)
        return all.isEmpty() ? nullptr : all.first();
    const qsizetype i = all.indexOf(const_cast<CDataNode *>(frame));
    return i >= 0 && i + 1 < all.size() ? all.at(i + 1) : nullptr;
}

int CObjRec::GetFrameLinkIndex(const CDataNode *link) const
{
    return int(m_backLinks.indexOf(const_cast<CDataNode *>(link)) + 1);
}

CDataNode *CObjRec::FindNextNote(const CDataNode *after, bool includeNoteLinks, bool skipEmpty,
                                 int *typeId) const
{
    CDataNode *c = after ? after->GetNextSibling() : GetFirstChild();
    for (; c; c = c->GetNextSibling()) {
        const int id = c->GetTypeId();
        if ((id == kTypeNote || (includeNoteLinks && id == kTypeNoteLink)) && !(skipEmpty && c->IsEmpty())) {
            if (typeId)
                *typeId = id;
            return c;
        }
    }
    if (typeId)
        *typeId = 0;
    return nullptr;
}

void CObjRec::AddBackLink(CDataNode *link)
{
    // A load adds each link once; searching the chain there would make a much
    // linked picture cost the square of its links.
    if (link && (!GetDataTreeFlags().changeTracking || !m_backLinks.contains(link)))
        m_backLinks.prepend(link);
}

CDataNode *CObjRec::RemoveBackLink(CDataNode *link)
{
    if (m_backLinks.isEmpty())
        return link;
    const qsizetype i = m_backLinks.indexOf(link);
    if (i < 0)
        return nullptr;
    m_backLinks.removeAt(i);
    return i < m_backLinks.size() ? m_backLinks.at(i) : nullptr;
}

CDataNode *CObjRec::FindNextLinkFrameOf(const CDataNode *after, const CDataNode *holder) const
{
    qsizetype i = after ? m_backLinks.indexOf(const_cast<CDataNode *>(after)) + 1 : 0;
    if (after && i == 0)
        return nullptr;
    for (; i < m_backLinks.size(); ++i) {
        if (m_backLinks.at(i)->GetParent() == holder)
            return m_backLinks.at(i);
    }
    return nullptr;
}

bool CObjRec::AnyFrameLinkChanged() const
{
    return std::any_of(m_backLinks.begin(), m_backLinks.end(),
                       [](const CDataNode *l) { return l->IsChanged(); });
}

bool CObjRec::IsLinkedFromFlaggedIndividual(int flagA, int flagB) const
{
    for (const CDataNode *link : m_backLinks) {
        const CRecordNode *owner = link->GetOwnerRecord();
        if (!owner || owner->GetRecordKind() != 0)
            continue;
        for (const CDataNode *flags = owner->FindChild(kTypeFlags); flags; flags = owner->FindChild(kTypeFlags, flags)) {
            if ((flagA > 0 && flags->FindChild(flagA)) || (flagB > 0 && flags->FindChild(flagB)))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Embedded data

CBlobNode *CObjRec::GetBlobField() const
{
    return dynamic_cast<CBlobNode *>(FindChild(TypeId::BLOB));
}

void CObjRec::AppendBlobChunks(CObjRec *other)
{
    CBlobNode *theirs = other ? other->GetBlobField() : nullptr;
    if (!theirs)
        return;
    CBlobNode *mine = GetBlobField();
    if (!mine)
        mine = dynamic_cast<CBlobNode *>(AddQuiet(this, TypeId::BLOB));
    if (!mine)
        return;
    mine->Chunks().append(theirs->Chunks());
    theirs->Chunks().clear();
}

int CObjRec::DecodeBlobToFile(const QByteArray *extra)
{
    CBlobNode *blob = GetBlobField();
    if (!blob && extra)
        blob = dynamic_cast<CBlobNode *>(AddQuiet(this, TypeId::BLOB));
    if (!blob)
        return 0;
    if (!blob->MakeTempFileName(GetFormatText().toLower()))
        return 0;
    QFile file(blob->GetDataPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const bool lowFirst = GetMediaLoadState().lowFirstBlobs;
    // Lines of other programs need not hold whole groups of four characters:
    // a group cut by a line end is completed from the next chunk.
    QString carry;
    bool ok = true;
    for (const QString &chunk : std::as_const(blob->Chunks())) {
        QString text = carry + chunk;
        const qsizetype whole = text.size() - text.size() % 4;
        carry = text.mid(whole);
        text.truncate(whole);
        const std::optional<QByteArray> bytes = lowFirst ? UtBlobDecodeLowFirst(text) : UtBlobDecode(text);
        if (!bytes)
            continue;   // a chunk that does not decode is skipped
        if (file.write(*bytes) != bytes->size()) {
            ok = false;
            break;
        }
    }
    // A last group cut short still holds whole bytes: two characters carry one
    // byte, three carry two. Completed with the zero character, its complete
    // bytes are kept (a single character holds no whole byte).
    if (ok && carry.size() >= 2) {
        const qsizetype keep = carry.size() - 1;
        carry.append(QString(4 - carry.size(), u'.'));
        const std::optional<QByteArray> bytes = lowFirst ? UtBlobDecodeLowFirst(carry) : UtBlobDecode(carry);
        if (bytes && bytes->size() >= keep)
            ok = file.write(bytes->constData(), keep) == keep;
    }
    blob->Chunks().clear();
    if (ok && extra && !extra->isEmpty())
        ok = file.write(*extra) == extra->size();
    file.close();
    return ok ? 1 : 0;
}

void CObjRec::MergeChainedBlobs(CDataNode *root)
{
    QSet<const CObjRec *> seen;
    CObjRec *rec = this;
    // Collect the chain first; a chain that loops back stops at the repeat.
    QList<CObjRec *> chain;
    while (rec && !seen.contains(rec)) {
        seen.insert(rec);
        chain.append(rec);
        rec = LinkedMediaRecord(rec->FindChild(kTypeMediaLink));
    }
    if (chain.size() < 2) {
        if (CDataNode *link = FindChild(kTypeMediaLink))
            DeleteChild(link);   // a link to nothing, or to itself
        return;
    }
    // From the last continuation back: each record takes the decoded data of
    // the one after it.
    QByteArray tail;
    bool haveTail = false;
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        CObjRec *r = chain.at(i);
        if (haveTail) {
            if (CDataNode *link = r->FindChild(kTypeMediaLink))
                r->DeleteChild(link);
            CObjRec *next = chain.at(i + 1);
            if (root && next->GetParent() == root)
                root->DeleteChild(next);
            else if (next->GetParent())
                next->GetParent()->DeleteChild(next);
        }
        CBlobNode *blob = r->GetBlobField();
        const bool decoded = blob && blob->Chunks().isEmpty() && !blob->GetDataPath().isEmpty();
        if (haveTail) {
            if (decoded) {
                // Decoded before: its own bytes come first.
                QByteArray combined = UtLoadFileToMemory(blob->GetDataPath()) + tail;
                r->DecodeBlobToFile(&combined);
            } else {
                r->DecodeBlobToFile(&tail);
            }
        } else if (!decoded) {
            r->DecodeBlobToFile(nullptr);
        }
        if (i > 0) {
            blob = r->GetBlobField();
            tail = blob ? UtLoadFileToMemory(blob->GetDataPath()) : QByteArray();
            haveTail = true;
        }
    }
}

bool CObjRec::SaveEmbeddedData(const QString &path) const
{
    const QString data = GetEmbeddedDataPath();
    if (data.isEmpty() || !UtFileExists(data))
        return false;
    return UtSaveMemoryToFile(path, UtLoadFileToMemory(data));
}

void CObjRec::RemoveEmbeddedData()
{
    if (DeleteFieldsOfType(TypeId::BLOB) > 0)
        OnFileChanged(true);
}

bool CObjRec::ConvertBlobToMediaFile()
{
    const QString data = GetEmbeddedDataPath();
    if (data.isEmpty() || !UtFileExists(data))
        return false;
    CDataNode *file = FindChild(TypeId::FILE);
    // The title comes from the file read: it names the new file, so it must
    // not lead out of the media folder.
    QString title = file ? TextOf(file->FindChild(TypeId::TITL)) : QString();
    UtMakeValidFileName(title);
    while (title.startsWith(u'.'))
        title.remove(0, 1);
    QString ext = UtGetFileExtension(data);
    if (ext.isEmpty() || ext.compare(QLatin1String("tmp"), Qt::CaseInsensitive) == 0)
        ext = GetFormatText();
    const QString picture = PictureKindOfFile(data, true);
    const QString base = picture.isEmpty() ? QStringLiteral("item-") : QStringLiteral("image-");
    if (ext.isEmpty())
        ext = picture;
    if (!ext.isEmpty() && !ext.startsWith(u'.'))
        ext.prepend(u'.');
    QString valid = ext;
    UtMakeValidFileName(valid);
    const QString target = GetMediaProjectSink().MakeNewMediaFileName(base, valid, title);
    if (target.isEmpty())
        return false;
    bool copied = false;
    for (int attempt = 0; attempt <= copyRetries; ++attempt) {
        if (UtCopyFile(data, target, false)) {
            copied = true;
            break;
        }
        if (attempt < copyRetries)
            QThread::msleep(copyRetryDelayMs);
    }
    if (!copied)
        return false;
    // Stored form, shared with other systems: "Media/" and the file name.
    const QString stored = QStringLiteral("Media/") + QFileInfo(target).fileName();
    DeleteFieldsOfType(TypeId::BLOB);
    file = FindChild(TypeId::FILE);
    if (!file)
        file = AddChildOfType(TypeId::FILE);
    if (auto *f = dynamic_cast<CEditNode *>(file))
        f->SetText(stored);
    if (file) {
        CDataNode *fmt = file->FindChild(TypeId::FORM);
        if (!fmt)
            fmt = file->AddChildOfType(TypeId::FORM);
        if (fmt && fmt->IsEmpty()) {
            if (auto *f = dynamic_cast<CFormatNode *>(fmt))
                f->SetFormat(ext.mid(1));
            else
                fmt->SetTextValue(ext.mid(1));
        }
    }
    if (UtFileExists(data))
        TryRemoveFile(data);
    MarkChanged();
    return true;
}

bool CObjRec::CopyFileIntoProject(bool copy, const QString &mediaFolder, const QString &sourceFolder)
{
    if (IsEmbedded())
        return ConvertBlobToMediaFile();
    const QString stored = GetStoredPath();
    if (stored.isEmpty())
        return false;
    QString full = ToFileSystemPath(stored);
    if (UtIsRelativePath(stored))
        full = QDir::cleanPath(QDir(sourceFolder).absoluteFilePath(full));
    const bool exists = UtFileExists(full);
    if (!copy) {
        if (exists)
            SetFilePath(full);
        return true;
    }
    if (!exists)
        return false;
    QString below;
    if (!sourceFolder.isEmpty() && UtIsPathWithin(full, sourceFolder)) {
        below = QDir(sourceFolder).relativeFilePath(full);
        if (below.startsWith(QLatin1String("Media/"), Qt::CaseInsensitive))
            below = below.mid(6);
    } else {
        below = QFileInfo(full).fileName();
    }
    QString target = QDir::cleanPath(ToFileSystemPath(mediaFolder) + u'/' + below);
    if (!UtCopyFileUnique(full, &target))
        return false;
    const QString rel = QDir(ToFileSystemPath(mediaFolder)).relativeFilePath(target);
    SetFilePath(QStringLiteral("Media/") + rel);
    return true;
}

// ---------------------------------------------------------------------------
// Upgrades after reading

void CObjRec::UpgradeFormAndTitle(CDataNode *item)
{
    if (!item)
        return;
    CDataNode *form = item->FindChildByTag(QStringLiteral("FORM"));
    CDataNode *title = item->IsRecord() ? item->FindChildByTag(QStringLiteral("TITL")) : nullptr;
    if (title && title->GetTypeId() == TypeId::TITL && !item->IsRecord())
        title = nullptr;
    CDataNode *file = item->FindChild(TypeId::FILE);
    if (!file)
        file = AddQuiet(item, TypeId::FILE);
    if (!file)
        return;
    if (form) {
        const QString value = TextOf(form);
        form->Unlink();
        delete form;
        CDataNode *fmt = file->FindChild(TypeId::FORM);
        if (!fmt)
            fmt = AddQuiet(file, TypeId::FORM);
        if (fmt && fmt->IsEmpty())
            fmt->SetFromGedcomValue(value);
    }
    if (title) {
        const QString value = TextOf(title);
        title->Unlink();
        delete title;
        CDataNode *t = file->FindChild(TypeId::TITL);
        if (!t)
            t = AddQuiet(file, TypeId::TITL);
        if (t && t->IsEmpty())
            t->SetFromGedcomValue(value);
    }
}

void CObjRec::MoveNoteSubFields(CDataNode *from, CDataNode *to)
{
    for (CDataNode *c = from->GetFirstChild(); c; c = c->GetNextSibling()) {
        const int id = c->GetTypeId();
        const QString tag = c->GetFieldType() ? c->GetFieldType()->Tag() : QString();
        if (tag == QLatin1String("_ASID") || id == TypeId::SOUR || (id >= 3159 && id <= 3169))
            continue;
        CDataNode::CopySubtreeTo(c, to, false);
    }
}

void CObjRec::UpgradeOldNotes()
{
    int count = 0;
    CDataNode *note = FindChild(kTypeNote);
    while (note) {
        CDataNode *next = FindChild(kTypeNote, note);
        ++count;
        const int asid = note->GetAsidValue();
        CDataNode *target = nullptr;
        if (asid > 0) {
            for (CDataNode *link : m_backLinks) {
                if (link->GetAsidValue() == asid) {
                    target = link->FindChild(kTypeFrame);
                    if (!target && !note->IsEmpty())
                        target = AddQuiet(link, kTypeFrame);
                    break;
                }
            }
        }
        if (!target) {
            target = AddQuiet(this, kTypeFrame);
        }
        if (target) {
            if (!note->IsEmpty())
                target->SetFromGedcomValue(TextOf(note));
            MoveNoteSubFields(note, target);
            if (target->GetTypeId() == kTypeFrame && target->GetParent() == this && FrameIdOf(target) == 0) {
                if (CDataNode *id = AddQuiet(target, kTypeFrameId))
                    id->SetFromGedcomValue(QString::number(count));
            }
            note->Unlink();
            delete note;
        }
        note = next;
    }
    // Old "_NOTE" fields (unknown tag): value, _CONT and _CONC joined.
    while (CDataNode *old = FindChildByTag(QStringLiteral("_NOTE"))) {
        if (!old->GetFieldType() || !old->GetFieldType()->IsCustomTag())
            break;
        QString text = TextOf(old);
        for (CDataNode *c = old->GetFirstChild(); c; c = c->GetNextSibling()) {
            const QString tag = c->GetFieldType() ? c->GetFieldType()->Tag() : QString();
            if (tag == QLatin1String("_CONT"))
                text += QChar(10) + TextOf(c);
            else if (tag == QLatin1String("_CONC"))
                text += TextOf(c);
        }
        if (CDataNode *n = AddQuiet(this, kTypeNote))
            n->SetFromGedcomValue(text);
        old->Unlink();
        delete old;
    }
    for (CDataNode *link : m_backLinks) {
        while (CDataNode *asid = link->FindChildByTag(QStringLiteral("_ASID"))) {
            asid->Unlink();
            delete asid;
        }
    }
}

// ---------------------------------------------------------------------------
// Matching

int CObjRec::GetMatchScore(const CRecordNode *other, void * /*context*/) const
{
    auto *o = dynamic_cast<const CObjRec *>(other);
    if (!o || other->GetFieldType() != GetFieldType())
        return -10000;
    if (GetKind() != o->GetKind())
        return -500;
    if (IsEmbedded() != o->IsEmbedded())
        return -250;
    if (!IsEmbedded())
        return GetStoredPath().compare(o->GetStoredPath(), Qt::CaseInsensitive) == 0 ? 200 : 0;
    const QString mine = GetEmbeddedDataPath();
    const QString theirs = o->GetEmbeddedDataPath();
    if (mine.isEmpty() && theirs.isEmpty())
        return 0;
    if (mine.isEmpty() || theirs.isEmpty())
        return -100;
    const bool sizesAllow = (m_dataSize == -1 || (m_dataSize != 0 && (o->m_dataSize == -1 || o->m_dataSize == m_dataSize)))
        && o->m_dataSize != 0;
    if (!sizesAllow)
        return -100;
    const QByteArray a = UtLoadFileToMemory(mine);
    if (a.isNull()) {
        m_dataSize = 0;
        return -100;
    }
    m_dataSize = int(a.size());
    const QByteArray b = UtLoadFileToMemory(theirs);
    o->m_dataSize = b.isNull() ? 0 : int(b.size());
    return !b.isNull() && a == b ? 500 : -100;
}

// ---------------------------------------------------------------------------
// Writing

QByteArray CObjRec::ItemBytes() const
{
    const QString path = IsEmbedded() ? GetEmbeddedDataPath() : GetFilePath();
    if (path.isEmpty())
        return QByteArray();
    bool empty = false;
    QByteArray data = UtLoadFileToMemory(path, nullptr, false, false, &empty);
    if (data.isNull() && empty)
        data = QByteArray("");   // an empty file: the BLOB line alone
    return data;
}

bool CObjRec::WriteBlobLines(GedcomStream &stream, int level, const QString &encoded, QChar letter)
{
    if (!stream.WriteLine(QString::number(level + 1) + QStringLiteral(" BLOB")))
        return false;
    const QString cont = QString::number(level + 2) + QStringLiteral(" CONT ");
    qsizetype pos = 0;
    for (int line = 0; line < kLinesInRecord && pos < encoded.size(); ++line, pos += kBlobLineLength) {
        if (!stream.WriteLine(cont + encoded.mid(pos, kBlobLineLength)))
            return false;
    }
    int &counter = GetMediaLoadState().continuationCounter;
    while (pos < encoded.size()) {
        // The next number that no media record uses.
        do {
            ++counter;
        } while (CDataTree::LookupRecord(int(RecordKind::Media), counter));
        const QString xref = u'@' + letter + QString::number(counter) + u'@';
        if (!stream.WriteLine(QString::number(level + 1) + QStringLiteral(" OBJE ") + xref))
            return false;
        if (!stream.WriteLine(QStringLiteral("0 ") + xref + QStringLiteral(" OBJE")))
            return false;
        if (!stream.WriteLine(QStringLiteral("1 BLOB")))
            return false;
        for (int line = 0; line < kLinesInContinuation && pos < encoded.size(); ++line, pos += kBlobLineLength) {
            if (!stream.WriteLine(QStringLiteral("2 CONT ") + encoded.mid(pos, kBlobLineLength)))
                return false;
        }
    }
    return true;
}

bool CObjRec::WriteGedcom(GedcomStream &stream, int level) const
{
    const RecordExportOptions ex = CurrentRecordExportOptions();
    if (ex.running && ex.oldMediaLayout) {
        if (!WriteOldFormat(stream, level))
            return false;
    } else {
        if (!stream.WriteLine(RecordHeadLine(this)))
            return false;
        const CDataNode *stamp = nullptr;
        for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() == TypeId::CHAN) {
                if (!stamp)
                    stamp = c;
                continue;
            }
            if (!c->WriteGedcom(stream, level + 1))
                return false;
        }
        if (!WriteChangeStamp(stream, level + 1, stamp))
            return false;
    }
    const bool embed = IsEmbedded() || (ex.running && ex.rewriting && ex.mediaRecordsOption == 2);
    if (!embed)
        return true;
    const QByteArray bytes = ItemBytes();
    if (bytes.isNull())
        return true;
    return WriteBlobLines(stream, level, UtBlobEncode(bytes), MediaLetter(this));
}

bool CObjRec::WriteOldFormat(GedcomStream &stream, int level) const
{
    if (!stream.WriteLine(RecordHeadLine(this)))
        return false;
    const CDataNode *stamp = nullptr;
    const QString lv1 = QString::number(level + 1);
    for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
        const int id = c->GetTypeId();
        if (id == TypeId::CHAN) {
            if (!stamp)
                stamp = c;
            continue;
        }
        if (id == kTypeFrame)
            continue;
        if (id == kTypeNote) {
            if (!SplitLongTextForGedcom(stream, TextOf(c), level + 1, lv1 + QStringLiteral(" _NOTE "), 1, false))
                return false;
            if (!ValueNode::WriteChildren(c, stream, level + 2))
                return false;
            continue;
        }
        if (!c->WriteGedcom(stream, level + 1))
            return false;
    }
    const QList<CDataNode *> frames = CollectFrames(true, true);
    for (const CDataNode *f : frames) {
        const bool own = f->GetParent() == this && f->GetTypeId() == kTypeFrame;
        if (own) {
            if (!SplitLongTextForGedcom(stream, TextOf(f), level + 1, lv1 + QStringLiteral(" NOTE "), 1, false))
                return false;
            for (const CDataNode *c = f->GetFirstChild(); c; c = c->GetNextSibling()) {
                if (c->GetTypeId() != kTypeFrameId && !c->WriteGedcom(stream, level + 2))
                    return false;
            }
            continue;
        }
        const CDataNode *note = f->FindChild(kTypeFrame);
        if (note) {
            if (!SplitLongTextForGedcom(stream, TextOf(note), level + 1, lv1 + QStringLiteral(" NOTE "), 1, false))
                return false;
            if (!ValueNode::WriteChildren(note, stream, level + 2))
                return false;
        } else if (!stream.WriteLine(lv1 + QStringLiteral(" NOTE"))) {
            return false;
        }
        for (const CDataNode *c = f->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c == note || c->GetTypeId() == kTypeFrameId)
                continue;
            if (!c->WriteGedcom(stream, level + 2))
                return false;
        }
        const int place = GetFrameLinkIndex(f);
        if (place > 0 && !stream.WriteLine(QStringLiteral("%1 _ASID %2").arg(level + 2).arg(place)))
            return false;
    }
    return WriteChangeStamp(stream, level + 1, stamp);
}

// ---------------------------------------------------------------------------
// Load passes

namespace MediaLoad {

void SetKindFromStoredFormat(CMediaObject *item)
{
    QString word = item->GetFormatText().trimmed().toLower();
    if (word.isEmpty())
        word = UtGetFileExtension(UtToSlashes(item->GetStoredPath())).toLower();
    item->SetKindFromFormat(word);
}

// The node after n in r's subtree, in tree order; null past its end. Tree
// order leaves a record's fields only for the records after it, so only a
// record needs the ancestry test (a walk over millions of fields then reads
// no parent chains).
static CDataNode *NextInRecord(const CDataNode *n, const CDataNode *r)
{
    CDataNode *next = n->NextInTree();
    return next && next->IsRecord() && !next->IsDescendantOf(r) ? nullptr : next;
}

void SetItemKinds(CDataNode *const roots[12])
{
    for (int kind = 0; roots && kind < 12; ++kind) {
        if (kind == int(RecordKind::Media))
            continue;
        for (CDataNode *r = roots[kind] ? roots[kind]->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            for (CDataNode *n = r->GetFirstChild(); n; n = NextInRecord(n, r)) {
                if (n->GetTypeId() != kTypeObjNode)
                    continue;
                if (auto *item = dynamic_cast<CObjNode *>(n); item && item->GetKind() == CMediaObject::KindUnknown)
                    SetKindFromStoredFormat(item);
            }
        }
    }
}

bool IsLowFirstSource(const QString &source, const QString &version)
{
    const int major = ProgramMajorVersion(source, version);
    return major == 2 || major == 3;
}

int ProgramMajorVersion(const QString &source, const QString &version)
{
    if (source.trimmed().compare(QLatin1String(kGedcomProgramSource), Qt::CaseInsensitive) != 0)
        return 0;
    const QString v = version.trimmed();
    qsizetype end = 0;
    while (end < v.size() && v.at(end).isDigit())
        ++end;
    return v.left(end).toInt();
}

int DecodeAll(CDataNode *root, bool lowFirst)
{
    if (!root)
        return 0;
    GetMediaLoadState().lowFirstBlobs = lowFirst;
    // Records that continue another are merged through the record they continue.
    QSet<const CDataNode *> continuations;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        if (CObjRec *next = LinkedMediaRecord(r->FindChild(kTypeMediaLink)))
            continuations.insert(next);
    }
    QList<CObjRec *> heads;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        auto *rec = dynamic_cast<CObjRec *>(r);
        if (rec && !continuations.contains(rec))
            heads.append(rec);
    }
    for (CObjRec *rec : heads) {
        if (rec->FindChild(kTypeMediaLink)) {
            rec->MergeChainedBlobs(root);
        } else if (CBlobNode *blob = rec->GetBlobField()) {
            if (blob->GetDataPath().isEmpty() || !blob->Chunks().isEmpty())
                rec->DecodeBlobToFile(nullptr);
        }
    }
    // What a looping chain left behind is decoded where it stands; the kind
    // follows the format read (the format node was filled before it was
    // linked under its record).
    int highest = 0;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        auto *rec = dynamic_cast<CObjRec *>(r);
        if (!rec)
            continue;
        if (rec->GetKind() == CMediaObject::KindUnknown)
            SetKindFromStoredFormat(rec);
        highest = qMax(highest, rec->GetRecordId());
        CBlobNode *blob = rec->GetBlobField();
        if (blob && !blob->Chunks().isEmpty())
            rec->DecodeBlobToFile(nullptr);
    }
    GetMediaLoadState().lowFirstBlobs = false;
    return highest;
}

void UpgradeAll(CDataNode *const roots[12], bool oldNotes, bool linkNodes)
{
    CDataNode *root = roots ? roots[int(RecordKind::Media)] : nullptr;
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        auto *rec = dynamic_cast<CObjRec *>(r);
        if (!rec)
            continue;
        CObjRec::UpgradeFormAndTitle(rec);
        // The format as the file gives it stays; the file's extension gives
        // one only where it has none.
        const CDataNode *file = rec->GetFileField(false);
        const CDataNode *form = file ? file->FindChild(TypeId::FORM) : nullptr;
        if (!form || form->IsEmpty())
            rec->SetFormatFromExtension();
        if (oldNotes)
            rec->UpgradeOldNotes();
    }
    for (int kind = 0; roots && linkNodes && kind < 12; ++kind) {
        for (CDataNode *r = roots[kind] ? roots[kind]->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            QList<CDataNode *> items;
            for (CDataNode *n = r->GetFirstChild(); n; n = NextInRecord(n, r)) {
                if (n->GetTypeId() == kTypeObjNode && n->FindChild(TypeId::FILE))
                    items.append(n);
            }
            for (CDataNode *n : items)
                CObjRec::UpgradeFormAndTitle(n);
        }
    }
}

int ConvertAllBlobs(CDataNode *root)
{
    int converted = 0;
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        auto *rec = dynamic_cast<CObjRec *>(r);
        if (rec && rec->IsEmbedded() && rec->ConvertBlobToMediaFile())
            ++converted;
    }
    return converted;
}

} // namespace MediaLoad

namespace {
int g_decodePass = 0;
int g_upgradePass = 0;

} // namespace

void RemoveMediaSourceLoadHooks()
{
    if (!g_decodePass)
        return;
    RemoveGedcomLoadPass(g_decodePass);
    RemoveGedcomLoadPass(g_upgradePass);
    g_decodePass = g_upgradePass = 0;
}

void InstallMediaSourceLoadHooks()
{
    if (g_decodePass)
        return;
    // Note text and media chains are handled by the reader's own record-load
    // sink (it merges a chain itself; the records it deletes are not visited).
    // Media records are decoded by a whole-tree pass: merging a chain deletes
    // the continuation records, which a per-record walk could still be
    // holding.
    GedcomLoadPass decode;
    decode.order = -1000;
    decode.run = [](GedcomLoadContext &context) {
        const GedcomReadResult *result = context.result;
        const bool lowFirst = result && MediaLoad::IsLowFirstSource(result->headerSource, result->headerVersion);
        CDataNode *mediaRoot = context.roots ? context.roots[int(RecordKind::Media)] : nullptr;
        const int highest = MediaLoad::DecodeAll(mediaRoot, lowFirst);
        // An embedded picture is never dropped: with a project's media folder
        // at hand its bytes become a file there and the record links it;
        // otherwise the record keeps its BLOB, which the writer writes back.
        const bool toFolder = !context.secondTree && GetMediaProjectSink().ProjectMode();
        for (CDataNode *r = mediaRoot ? mediaRoot->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            auto *rec = dynamic_cast<CObjRec *>(r);
            if (!rec || !rec->IsEmbedded())
                continue;
            const QString xref = RecordXref(rec);
            if (toFolder && rec->ConvertBlobToMediaFile()) {
                if (context.report)
                    context.report->Note(0, QStringLiteral("Media %1: the embedded picture was saved in the media "
                                                           "folder as %2 and linked")
                                                .arg(xref, rec->GetStoredPath()));
            } else if (context.report) {
                context.report->Note(0, QStringLiteral("Media %1: the embedded picture is kept as embedded data "
                                                       "(BLOB), %2")
                                            .arg(xref, toFolder ? QStringLiteral("as it could not be saved in the media folder")
                                                                : QStringLiteral("as there is no media folder to save it in")));
            }
        }
        // Only media link nodes get a kind: a file without any is not walked.
        if (!result || result->embeddedMedia)
            MediaLoad::SetItemKinds(context.roots);
        if (!context.secondTree)
            GetMediaLoadState().continuationCounter = highest;
    };
    g_decodePass = AddGedcomLoadPass(decode);
    GedcomLoadPass upgrade;
    upgrade.order = -900;
    upgrade.run = [](GedcomLoadContext &context) {
        const GedcomReadResult *result = context.result;
        if (!result || result->versionClass == 1)
            return;   // the current version needs no upgrade
        const int major = MediaLoad::ProgramMajorVersion(result->headerSource, result->headerVersion);
        MediaLoad::UpgradeAll(context.roots, major > 0 && major <= 6, result->embeddedMedia);
        if (result->versionClass == 2 && context.roots) {
            for (CDataNode *r = context.roots[3] ? context.roots[3]->GetFirstChild() : nullptr; r;
                 r = r->GetNextSibling()) {
                if (auto *src = dynamic_cast<CSrcRec *>(r))
                    src->UpgradeTitleMarker();
            }
        }
    };
    g_upgradePass = AddGedcomLoadPass(upgrade);
}
