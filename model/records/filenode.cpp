#include "model/records/filenode.h"

#include "core/json.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "model/values/valueeditor.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomexport.h"
#include "model/records/recordexportoptions.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/records/noterec.h"
#include "model/records/reprec.h"
#include "model/records/resnoterec.h"
#include "model/records/srtrec.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/records/srcrec.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <atomic>

namespace {

constexpr int kTypeFile = 3060;
constexpr int kTypeBlob = 3021;
constexpr int kTypeTitle = 3127;
constexpr int kTypeFrameRect = 3133;
constexpr quint32 kAlwaysWriteNumber = 0x2;   // flag bit 1

CMediaObject *MediaItemOf(CDataNode *node)
{
    return node ? dynamic_cast<CMediaObject *>(node) : nullptr;
}

// Runs f under the thumbnail loader's lock (when the application gave one).
template <class F>
void UnderThumbnailLock(F f)
{
    CMediaDisplaySink &display = GetMediaDisplaySink();
    display.LockThumbnails();
    f();
    display.UnlockThumbnails();
}

void SkipBlanks(const QString &text, int &i)
{
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
}

// The C integer conversion at i: optional sign, digits; i moves past them.
int ReadInt(const QString &text, int &i)
{
    SkipBlanks(text, i);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1;
        ++i;
    }
    value = negative ? -value : value;
    return int(qBound<qint64>(qint64(INT_MIN), value, qint64(INT_MAX)));
}

} // namespace

void RegisterFileNodeClasses()
{
    RegisterNodeClass<CFileNode>(QStringLiteral("CFileNode"));
    RegisterNodeClass<CFormatNode>(QStringLiteral("CFormatNode"));
    RegisterNodeClass<CKeywordsNode>(QStringLiteral("CKeywordsNode"));
    RegisterNodeClass<CNumberNode>(QStringLiteral("CNumberNode"));
    RegisterNodeClass<CAutoTitleNode>(QStringLiteral("CAutoTitleNode"));
    RegisterNodeClass<CRectNode>(QStringLiteral("CRectNode"));
    RegisterNodeClass<CObjNode>(QStringLiteral("CObjNode"));
    RegisterNodeClass<CBlobNode>(QStringLiteral("CBlobNode"));
    RegisterNodeClass<CNoteRec>(QStringLiteral("CNoteRec"));
    RegisterNodeClass<CObjRec>(QStringLiteral("CObjRec"));
    RegisterNodeClass<CSrcRec>(QStringLiteral("CSrcRec"));
    RegisterNodeClass<CPlaRec>(QStringLiteral("CPlaRec"));
    RegisterNodeClass<CRepRec>(QStringLiteral("CRepRec"));
    RegisterNodeClass<CResNoteRec>(QStringLiteral("CResNoteRec"));
    RegisterNodeClass<CSrtRec>(QStringLiteral("CSrtRec"));
    RegisterNodeClass<CFieldDefNode>(QStringLiteral("CFieldDefNode"));
    RegisterNodeClass<CSdFieldNode>(QStringLiteral("CSdFieldNode"));
}

// ---------------------------------------------------------------------------
// CFileNode

void CFileNode::InformMediaItem()
{
    CDataNode *parent = GetParent();
    if (CMediaObject *item = MediaItemOf(parent)) {
        if (parent->IsRecord())
            item->OnFileChanged(true);
        else
            UnderThumbnailLock([item] { item->OnFileChanged(true); });
    }
}

void CFileNode::MarkChanged()
{
    InformMediaItem();
    CEditNode::MarkChanged();
}

void CFileNode::MarkChangedNoStamp()
{
    InformMediaItem();
    CEditNode::MarkChangedNoStamp();
}

bool CFileNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, GetValue(), done);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        if (text == GetValue())
            return true;
        CValueEdit bracket;
        CUndoLog::RecordNodeEdit(this);
        // A file path replaces embedded data.
        if (!text.isEmpty()) {
            if (auto *record = dynamic_cast<CObjRec *>(GetParent()))
                record->RemoveEmbeddedData();
        }
        AssignValue(text);
        CValueEdit::FinishEditorSave(this, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

bool CFileNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const RecordExportOptions ex = CurrentRecordExportOptions();
    if (!ex.running || !ex.conversionsActive)
        return CEditNode::WriteGedcom(stream, level);
    const QString path = GetValue();
    if (path.isEmpty() && !GetFirstChild())
        return true;
    QString tag = ValueNode::GedcomTag(GetFieldType());
    if ((ex.fileTagSetting == 0 || ex.fileTagSetting == 2)
        && tag.compare(QLatin1String("_FILE"), Qt::CaseInsensitive) == 0)
        tag = QStringLiteral("FILE");
    QString value = path;
    const bool relative = !path.isEmpty() && path.at(0) != u'\\' && path.at(0) != u'/'
        && !(path.size() > 1 && path.at(1) == u':');
    // The project's data folder and the path, both with "/".
    const auto fullPath = [&path, relative] {
        if (!relative)
            return path;
        QString folder = UtToSlashes(GetMediaProjectSink().ProjectDataFolder());
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder + UtToSlashes(path);
    };
    if (ex.mediaRecordsOption == 1 && !path.isEmpty()) {
        // A copy beside the export file, named relative to it.
        if (const QString copy = GedcomExportMediaCopy(fullPath()); !copy.isEmpty())
            value = copy;
    } else if (ex.pathSetting == 1 && relative) {
        value = fullPath();
    }
    if (!stream.writeLine(level, {}, tag, value))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

// ---------------------------------------------------------------------------
// CFormatNode

void CFormatNode::InformMediaItem()
{
    CDataNode *file = GetParent();
    CDataNode *owner = file ? file->GetParent() : nullptr;
    CMediaObject *item = MediaItemOf(owner);
    if (!item)
        return;
    const QString format = GetValue().toLower();
    if (owner->IsRecord()) {
        item->SetKindFromFormat(format);
        item->OnFileChanged(true);
    } else {
        UnderThumbnailLock([item, format] {
            item->SetKindFromFormat(format);
            item->OnFileChanged(true);
        });
    }
}

void CFormatNode::MarkChanged()
{
    InformMediaItem();
    CEditNode::MarkChanged();
}

void CFormatNode::MarkChangedNoStamp()
{
    InformMediaItem();
    CEditNode::MarkChangedNoStamp();
}

void CFormatNode::SetFormat(const QString &format)
{
    const QString word = format.toLower().trimmed();
    if (word == GetValue())
        return;
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    AssignValue(word);
    MarkChanged();
}

bool CFormatNode::SetFromGedcomValue(const QString &value)
{
    CEditNode::SetFromGedcomValue(value);
    CDataNode *file = GetParent();
    CDataNode *owner = file ? file->GetParent() : nullptr;
    if (file && file->GetTypeId() == kTypeFile && owner && owner->FindChild(kTypeFile) == file) {
        if (CMediaObject *item = MediaItemOf(owner))
            item->SetKindFromFormat(GetValue().toLower());
    }
    return true;
}

bool CFormatNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (editor->IsBusy())
        return true;
    if (!toNode) {
        editor->SetText(GetValue());
        editor->SelectAll();
        return true;
    }
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        text = text.toLower();
        if (text == GetValue())
            return true;
        CValueEdit bracket;
        CUndoLog::RecordNodeEdit(this);
        AssignValue(text);
        CValueEdit::FinishEditorSave(this, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// CKeywordsNode

QStringList CKeywordsNode::ParseKeywords(const QString &text)
{
    QStringList list;
    int pos = 0;
    QString field;
    while (pos < text.size()) {
        if (!UtNextCommaField(text, pos, field, 40))
            break;
        if (!field.isEmpty() && !list.contains(field))
            list.append(field);
    }
    return list;
}

bool CKeywordsNode::AddKeyword(const QString &keyword)
{
    QString word = keyword;
    UtRemoveLineBreaks(word);
    word = word.trimmed().left(40);
    QStringList list = GetKeywordList();
    if (word.isEmpty() || list.contains(word))
        return false;
    list.append(word);
    SetText(list.join(QStringLiteral(", ")));
    return true;
}

bool CKeywordsNode::RemoveKeyword(const QString &keyword)
{
    QStringList list = GetKeywordList();
    if (!list.removeOne(keyword))
        return false;
    SetText(list.join(QStringLiteral(", ")));
    return true;
}

bool CKeywordsNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, GetValue(), done);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        const QString tidy = ParseKeywords(text).join(QStringLiteral(", "));
        if (tidy != text)
            editor->SetText(tidy);
        if (tidy != GetValue()) {
            CValueEdit bracket;
            CUndoLog::RecordNodeEdit(this);
            AssignValue(tidy);
            CValueEdit::FinishEditorSave(this, editor, commit, false);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// CNumberNode

bool CNumberNode::ParseNumber(const QString &text, int *number)
{
    int i = 0;
    SkipBlanks(text, i);
    if (i >= text.size() || !text.at(i).isDigit() || text.at(i).unicode() >= 128)
        return false;
    *number = ReadInt(text, i);
    return true;
}

bool CNumberNode::SetValue(int number, bool noValue)
{
    if (number == m_number && noValue == m_noValue)
        return true;
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    m_number = number;
    m_noValue = noValue;
    return true;
}

bool CNumberNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    bool done = false;
    CValueEditor *editor =
        ValueNode::EditorToSave(control, toNode, m_noValue ? QString() : QString::number(m_number), done);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        int number = 0;
        const bool noValue = !ParseNumber(text, &number);
        if (noValue == m_noValue && (noValue || number == m_number))
            return true;
        CValueEdit bracket;
        CUndoLog::RecordNodeEdit(this);
        m_noValue = noValue;
        m_number = noValue ? 0 : number;
        CValueEdit::FinishEditorSave(this, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

int CNumberNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    if (!m_noValue)
        out += QString::number(m_number);
    return int(out.size());
}

bool CNumberNode::SetFromGedcomValue(const QString &value)
{
    int number = 0;
    m_noValue = !ParseNumber(value, &number);
    m_number = m_noValue ? 0 : number;
    return true;
}

bool CNumberNode::CopyValueFrom(const CDataNode *other)
{
    if (!other || other == this)
        return false;
    auto *n = dynamic_cast<const CNumberNode *>(other);
    if (!n) {
        // A field of another class (a custom tag read from an older file): its text.
        QString text;
        other->GetText(text);
        return SetFromGedcomValue(text);
    }
    m_noValue = n->m_noValue;
    m_number = n->m_number;
    return true;
}

int CNumberNode::CompareText(const CDataNode *other, int flags) const
{
    auto *n = dynamic_cast<const CNumberNode *>(other);
    if (!n || other->GetFieldType() != GetFieldType())
        return CDataNode::CompareText(other, flags);
    if (m_noValue || n->m_noValue)
        return m_noValue == n->m_noValue ? 0 : (m_noValue ? -1 : 1);
    return m_number < n->m_number ? -1 : (m_number > n->m_number ? 1 : 0);
}

bool CNumberNode::ValueEquals(const CDataNode *other, const CMergeMaps *) const
{
    auto *n = dynamic_cast<const CNumberNode *>(other);
    return n && n->m_noValue == m_noValue && n->m_number == m_number;
}

bool CNumberNode::GetValueElement(CJsonObject &out) const
{
    out.AddString(QStringLiteral("number"), QStringLiteral("%1,%2").arg(QChar(m_noValue ? u'Y' : u'N')).arg(m_number));
    return true;
}

bool CNumberNode::SetValueElement(const CJsonObject &in)
{
    QString text;
    if (!in.GetString(u"number", &text) || text.size() < 2 || text.at(1) != u','
        || (text.at(0) != u'Y' && text.at(0) != u'N'))
        return false;
    int i = 2;
    const int number = ReadInt(text, i);
    return SetValue(number, text.at(0) == u'Y');
}

QString CNumberNode::ValueText() const
{
    return m_noValue ? QString() : QString::number(m_number);
}

bool CNumberNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return false;
    if (m_noValue && !GetFirstChild() && !type->HasFlag(kAlwaysWriteNumber))
        return true;
    const QString line = QString::number(level) + u' ' + ValueNode::GedcomTag(type) + u' ' + ValueText();
    if (!stream.WriteLine(line))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

// ---------------------------------------------------------------------------
// CAutoTitleNode

bool CAutoTitleNode::SetFromGedcomValue(const QString &value)
{
    CNumberNode::SetFromGedcomValue(value);
    m_subKind = 0;
    const int comma = value.indexOf(u',');
    if (!m_noValue && comma >= 0) {
        int i = comma + 1;
        m_subKind = quint8(qBound(0, ReadInt(value, i), 255));
    }
    return true;
}

bool CAutoTitleNode::CopyValueFrom(const CDataNode *other)
{
    if (!CNumberNode::CopyValueFrom(other))
        return false;
    auto *a = dynamic_cast<const CAutoTitleNode *>(other);
    m_subKind = a ? a->m_subKind : 0;
    return true;
}

QString CAutoTitleNode::ValueText() const
{
    QString text = CNumberNode::ValueText();
    if (!m_noValue && m_subKind != 0)
        text += u',' + QString::number(m_subKind);
    return text;
}

// ---------------------------------------------------------------------------
// CRectNode

QString CRectNode::RectToText(const Rect &r)
{
    return QStringLiteral("{%1,%2,%3,%4}").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right);
}

bool CRectNode::ParseRect(const QString &text, Rect &rect)
{
    rect.SetEmpty();
    int i = 0;
    SkipBlanks(text, i);
    if (i >= text.size() || text.at(i) != u'{')
        return false;
    ++i;
    int values[4];
    int count = 0;
    values[count++] = ReadInt(text, i);
    while (count < 4) {
        const int comma = text.indexOf(u',', i);
        if (comma < 0)
            break;
        i = comma + 1;
        values[count++] = ReadInt(text, i);
    }
    if (count < 4)
        return false;
    rect.top = values[0];
    rect.left = values[1];
    rect.bottom = values[2];
    rect.right = values[3];
    return true;
}

void CRectNode::Assign(const Rect &rect)
{
    CRecordNode *record = GetTypeId() == kTypeFrameRect ? GetOwnerRecord() : nullptr;
    auto *media = dynamic_cast<CObjRec *>(record);
    if (media) {
        UnderThumbnailLock([&] {
            if (!m_rect.IsNull()) {
                if (CMediaFrame *frame = media->FindFrame(&m_rect))
                    frame->rect = rect;
                media->OnFileChanged(true);
            }
        });
    }
    m_rect = rect;
}

void CRectNode::SetRect(const Rect &rect)
{
    if (rect == m_rect)
        return;
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    Assign(rect);
    MarkChanged();
}

void CRectNode::SetFromText(const QString &text)
{
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    ParseRect(text, m_rect);
    MarkChanged();
}

int CRectNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += RectToText(m_rect);
    return int(out.size());
}

bool CRectNode::SetFromGedcomValue(const QString &value)
{
    ParseRect(value, m_rect);
    return true;
}

bool CRectNode::CopyValueFrom(const CDataNode *other)
{
    if (!other || other == this)
        return false;
    Rect rect;
    if (auto *r = dynamic_cast<const CRectNode *>(other)) {
        rect = r->m_rect;
    } else {
        // A field of another class (a custom tag read from an older file): its text.
        QString text;
        other->GetText(text);
        ParseRect(text, rect);
    }
    Assign(rect);
    return true;
}

bool CRectNode::ValueEquals(const CDataNode *other, const CMergeMaps *) const
{
    auto *r = dynamic_cast<const CRectNode *>(other);
    return r && r->m_rect == m_rect;
}

bool CRectNode::GetValueElement(CJsonObject &out) const
{
    out.AddString(QStringLiteral("rect"), RectToText(m_rect));
    return true;
}

bool CRectNode::SetValueElement(const CJsonObject &in)
{
    QString text;
    Rect rect;
    if (!in.GetString(u"rect", &text) || !ParseRect(text, rect))
        return false;
    SetRect(rect);
    return true;
}

bool CRectNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const QString line = QString::number(level) + u' ' + ValueNode::GedcomTag(GetFieldType()) + u' '
        + RectToText(m_rect);
    if (!stream.WriteLine(line))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

// ---------------------------------------------------------------------------
// CObjNode

namespace {
// File readers make media links on several threads at once: the flag is only
// ever set here (cleared before a read, read after it), through an atomic view.
void NoteMediaLinkMade()
{
    std::atomic_ref<bool> flag(GetDataTreeFlags().inRecordMedia);
    if (!flag.load(std::memory_order_relaxed))
        flag.store(true, std::memory_order_relaxed);
}
} // namespace

CObjNode::CObjNode() : CMediaObject(this)
{
    NoteMediaLinkMade();
}

CObjNode::CObjNode(const CTypeNode *type) : CComplexNode(type), CMediaObject(this)
{
    NoteMediaLinkMade();
}

CObjNode::~CObjNode()
{
    // The thumbnail worker reads the item (its path, through virtual calls)
    // under the loader's lock: the item leaves the loader while it is still
    // whole, not from the media base's destructor.
    if (GetFirstFrame())
        GetMediaDisplaySink().ReleaseMedia(this);
}

int CObjNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    QString title;
    if (const CDataNode *t = FindChild(kTypeTitle))
        t->GetText(title);
    title = title.trimmed();
    if (!title.isEmpty()) {
        out += title;
    } else {
        const QString file = GetStoredPath().trimmed();
        out += file.isEmpty() ? QStringLiteral("<no title>") : QStringLiteral("<file:") + file + u'>';
    }
    return int(out.size());
}

bool CObjNode::ValueEquals(const CDataNode *other, const CMergeMaps *) const
{
    auto *o = dynamic_cast<const CObjNode *>(other);
    if (!o)
        return false;
    const auto embedded = [](const CDataNode *n) {
        return n->GetFirstChild() && n->GetFirstChild()->GetTypeId() == kTypeBlob;
    };
    return embedded(this) == embedded(o) && GetKind() == o->GetKind()
        && GetFilePath().compare(o->GetFilePath(), Qt::CaseInsensitive) == 0;
}

bool CObjNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!stream.writeLine(level, {}, ValueNode::GedcomTagView(GetFieldType())))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

QString CObjNode::GetEmbeddedDataPath() const
{
    auto *blob = dynamic_cast<const CBlobNode *>(GetFirstChild());
    return blob ? blob->GetDataPath() : QString();
}

bool CObjNode::IsFileChanged() const
{
    const CDataNode *file = FindChild(kTypeFile);
    return (file && file->IsChanged()) || IsChanged();
}

QString CObjNode::GetStoredPath() const
{
    QString out;
    if (const CDataNode *file = FindChild(kTypeFile))
        file->GetText(out);
    return out;
}

void CObjNode::OnFileChanged(bool reload)
{
    CMediaObject::OnFileChanged(reload);
}

void CObjNode::SetStoredPath(const QString &path)
{
    if (path.isEmpty())
        return;
    CDataNode *file = FindChild(kTypeFile);
    if (!file)
        file = AddChildOfType(kTypeFile);
    if (auto *edit = dynamic_cast<CEditNode *>(file))
        edit->SetText(path);
}
