#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtitemio.h"

#include "core/glyphfallback.h"
#include "diagram/engine/rthelpers.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/qkdataexpr.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Context roots the text answers (the data-reference roots of the same names).
constexpr int kTextRootBase = 6, kTextRootDgmRoot = 9, kTextRootDgmRootFam = 10, kTextRootDgmRootCoupleFam = 11;
// The default font: 8 point Tahoma.
const char kTextDefaultFont[] = "160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma";
// Expansions are cut at this many characters, as box texts are.
constexpr int kTextExpandSize = 2048;
// A counted string longer than this is no text a diagram holds.
constexpr qint64 kTextMaxUnits = 1 << 24;

void TextPutZString(QByteArray &out, const QString &s)
{
    for (const QChar c : s) {
        const quint16 le = qToLittleEndian<quint16>(c.unicode());
        out.append(reinterpret_cast<const char *>(&le), 2);
    }
    out.append(2, '\0');
}

// A zero-terminated UTF-16 text at the reader's position; false when the
// image ends before the zero.
bool TextReadZString(RtMemReader &in, QString &out)
{
    const QByteArray &d = in.Data();
    int pos = in.Pos();
    QString s;
    for (;;) {
        if (d.size() - pos < 2)
            return in.Fail(QStringLiteral("The copied items end inside a text."));
        quint16 u;
        std::memcpy(&u, d.constData() + pos, 2);
        pos += 2;
        u = qFromLittleEndian<quint16>(u);
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    in.PosRef() = pos;
    out = s;
    return true;
}

LogFont TextDefaultFont()
{
    LogFont f;
    UtParseLogFont(QString::fromLatin1(kTextDefaultFont), f);
    return f;
}

// Fonts on the Text page: face names compare without regard to case.
bool TextSameFont(const LogFont &a, const LogFont &b)
{
    LogFont x = a, y = b;
    x.lfFaceName = x.lfFaceName.toCaseFolded();
    y.lfFaceName = y.lfFaceName.toCaseFolded();
    return x == y;
}

} // namespace

// ---------------------------------------------------------------------------
// Stored forms

void RtWriteCountedString(QDataStream &out, const QString &text)
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(text.size());
    for (const QChar c : text)
        out << quint16(c.unicode());
}

QString RtReadCountedString(QDataStream &in)
{
    in.setByteOrder(QDataStream::LittleEndian);
    const qint32 count = RtItemRead<qint32>(in);
    if (count < 1)
        return QString();
    const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
    if (count > kTextMaxUnits || qint64(count) * 2 > left)
        throw -1;
    QString s;
    s.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        s.append(QChar(RtItemRead<quint16>(in)));
    return s;
}

void RtWriteLogFont(QDataStream &out, const LogFont &f)
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(f.lfHeight) << qint32(f.lfWidth) << qint32(f.lfEscapement) << qint32(f.lfOrientation)
        << qint32(f.lfWeight) << f.lfItalic << f.lfUnderline << f.lfStrikeOut << f.lfCharSet << f.lfOutPrecision
        << f.lfClipPrecision << f.lfQuality << f.lfPitchAndFamily;
    const QString face = f.lfFaceName.left(kLogFontFaceMax);
    for (int i = 0; i < 32; ++i)
        out << quint16(i < face.size() ? face[i].unicode() : 0);
}

LogFont RtReadLogFont(QDataStream &in)
{
    in.setByteOrder(QDataStream::LittleEndian);
    LogFont f;
    f.lfHeight = RtItemRead<qint32>(in);
    f.lfWidth = RtItemRead<qint32>(in);
    f.lfEscapement = RtItemRead<qint32>(in);
    f.lfOrientation = RtItemRead<qint32>(in);
    f.lfWeight = RtItemRead<qint32>(in);
    f.lfItalic = RtItemRead<quint8>(in);
    f.lfUnderline = RtItemRead<quint8>(in);
    f.lfStrikeOut = RtItemRead<quint8>(in);
    f.lfCharSet = RtItemRead<quint8>(in);
    f.lfOutPrecision = RtItemRead<quint8>(in);
    f.lfClipPrecision = RtItemRead<quint8>(in);
    f.lfQuality = RtItemRead<quint8>(in);
    f.lfPitchAndFamily = RtItemRead<quint8>(in);
    QString face;
    bool ended = false;
    for (int i = 0; i < 32; ++i) {
        const quint16 u = RtItemRead<quint16>(in);
        if (u == 0)
            ended = true;
        if (!ended && face.size() < kLogFontFaceMax)
            face.append(QChar(u));
    }
    f.lfFaceName = face;
    return f;
}

// ---------------------------------------------------------------------------
// The item

CRtItemText::CRtItemText() : CRtLayerRect(kLayerText), font(TextDefaultFont()) {}

CRtLayerList *CRtItemText::ListOf(const CRtLayer *item)
{
    const CRtLayer *top = item;
    while (top->parent)
        top = top->parent;
    return top->owner;
}

RtRect CRtItemText::InnerRect() const
{
    RtRect r = rect;
    r.top -= RtMulDiv(quality, margins[0], 1000);
    r.left += RtMulDiv(quality, margins[1], 1000);
    r.bottom += RtMulDiv(quality, margins[2], 1000);
    r.right -= RtMulDiv(quality, margins[3], 1000);
    return r;
}

QFont CRtItemText::DrawingFont() const
{
    QFont f = UtLogFontToQFont(font);
    f.setPixelSize(std::max(1, RtMulDiv(quality, std::abs(font.lfHeight), 1440)));
    return f;
}

bool CRtItemText::Draw(QPainter &p, const QRect &clip)
{
    (void)clip;
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    p.setPen(OutlinePen(display));
    p.setBrush(FillBrush(RtItemColour(fillColour), filled != 0));
    DrawShape(p);
    const RtRect inner = InnerRect();
    if (inner.Width() > 0 && inner.Height() > 0) {
        const QRectF area(inner.left, -inner.top, inner.Width(), inner.Height());
        const QFont font = DrawingFont();
        p.setFont(font);
        p.setPen(RtItemColour(textColour));
        static const Qt::Alignment kAlign[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        int flags = int(kAlign[std::clamp(alignment, 0, 3)]) | Qt::AlignTop;
        if (wordWrap)
            flags |= Qt::TextWordWrap;
        p.setClipRect(area, Qt::IntersectClip);
        p.drawText(area, flags, UtShowMissingGlyphs(ExpandedText(), font));
    }
    p.restore();
    if (selected && display)
        DrawSelectionHandles(p);
    return true;
}

int CRtItemText::HitTest(CRtHitInfo &hit, QPoint point)
{
    // Handles of an item inside a group are not hit.
    const bool wasSelected = selected;
    if (parent)
        selected = false;
    const int code = CRtLayerRect::HitTest(hit, point);
    selected = wasSelected;
    if (code == 0 && !filled) {
        // An unfilled text is hit on its text area as well as its outline.
        const QPoint q = DiagramToItem(point);
        const RtRect in = InnerRect();
        if (q.x() >= in.left && q.x() <= in.right && q.y() >= in.bottom && q.y() <= in.top)
            return kLayerHitBody;
    }
    return code;
}

CIndRec *CRtItemText::RootPersonOf(const CRtLayer *item)
{
    const CRtLayerList *list = ListOf(item);
    return list && list->rootPersonId > 0 ? FindIndRecById(list->rootPersonId) : nullptr;
}

CDataNode *CRtItemText::RootFamilyOf(const CRtLayer *item)
{
    const CRtLayerList *list = ListOf(item);
    if (!list || list->rootFamilyId <= 0)
        return nullptr;
    return dynamic_cast<CFamRec *>(FindRecordById(int(RecordKind::Family), list->rootFamilyId));
}

CDataNode *CRtItemText::ContextObjectFor(const CRtLayer *item, int basePerson, int rootKind)
{
    switch (rootKind) {
    case kTextRootBase: {
        CIndRec *base = basePerson > 0 ? FindIndRecById(basePerson) : nullptr;
        return base ? base : RootPersonOf(item);
    }
    case kTextRootDgmRoot: return RootPersonOf(item);
    case kTextRootDgmRootFam: return RootFamilyOf(item);
    case kTextRootDgmRootCoupleFam: {
        const CRtLayerList *list = ListOf(item);
        return list && list->rootIsCouple ? RootFamilyOf(item) : nullptr;
    }
    default: return nullptr;
    }
}

CDataNode *CRtItemText::GetContextObject(int rootKind)
{
    return ContextObjectFor(this, basePersonId, rootKind);
}

CIndRec *CRtItemText::EvaluateRelation(CDataNode *start, const QString &relationText)
{
    if (!start || relationText.trimmed().isEmpty())
        return nullptr;
    CQkDataExpr expr;
    if (!expr.Parse(relationText))
        return nullptr;
    CDataNode *found = nullptr;
    if (const CDataRefPath *path = expr.Path()) {
        found = path->Evaluate(start);
    } else if (const CQkExpr *e = expr.Expr()) {
        CQkEvalContext context;
        context.record = start;
        if (!e->TryEvaluateItem(context, found))
            found = nullptr;
    }
    return dynamic_cast<CIndRec *>(found);
}

CDataNode *CRtItemText::GetContextRecord() const
{
    if (!text.HasTemplate())
        return nullptr;
    CDataNode *start = basePersonId > 0 ? static_cast<CDataNode *>(FindIndRecById(basePersonId)) : nullptr;
    if (!start)
        start = RootPerson();
    if (start && !relation.isEmpty())
        start = EvaluateRelation(start, relation);
    return start;
}

QString CRtItemText::ExpandTemplate(const CTemplateString &text, CDataNode *record, CQkExprSink *sink, int limit)
{
    if (!text.HasTemplate())
        return text.Text().left(limit);
    // The template's pieces, each expression evaluated with the item
    // answering the context names.
    const QString &t = text.Text();
    QString out;
    int i = 0;
    while (i < t.size() && out.size() < limit) {
        const QChar c = t[i];
        if (c == u'%' || c == u'=') {
            CQkDataExpr expr;
            int rest = -1;
            if (expr.Parse(t.mid(i), &rest) && rest > 0) {
                out += expr.EvaluateToBuffer(limit, record, sink);
                i += rest;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out.left(limit);
}

QString CRtItemText::ExpandedText() const
{
    if (!text.HasTemplate())
        return text.Text();
    CDataNode *record = GetContextRecord();
    if (!record)
        record = RootFamily();
    return ExpandTemplate(text, record, const_cast<CRtItemText *>(this), kTextExpandSize);
}

bool CRtItemText::RecordsChangedFor(const CRtLayer *item, const CTemplateString &text, int &basePerson)
{
    const CRtLayerList *list = ListOf(item);
    bool changed = false;
    if (basePerson > 0) {
        if (!FindIndRecById(basePerson)) {
            basePerson = 0;
            changed = true;
        }
    } else if (list && list->rootPersonId > 0 && !FindIndRecById(list->rootPersonId)) {
        changed = true;
    }
    // Texts that show record data may read differently now.
    return changed || text.HasTemplate();
}

void CRtItemText::OnRecordsChanged()
{
    if (RecordsChangedFor(this, text, basePersonId))
        if (CRtLayerList *list = List())
            list->relayout = true;
}

void CRtLayerList::OnRecordsChanged()
{
    for (const auto &l : m_layers)
        l->OnRecordsChanged();
}

// ---------------------------------------------------------------------------
// Records

void CRtItemText::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    RtWriteCountedString(out, text.Text());
    RtWriteCountedString(out, relation);
    out << qint32(std::max(0, basePersonId));
    RtWriteLogFont(out, font);
    out << quint32(textColour) << qint32(alignment) << quint8(wordWrap ? 1 : 0);
    for (int m : margins)
        out << qint32(m);
}

void CRtItemText::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    QString t;
    if (version >= 7) {
        CRtLayerRect::ReadFromFile(in, version);
        t = RtReadCountedString(in);
        if (version <= 11)
            UpgradeLegacyExprText(t, 2);
        relation = RtReadCountedString(in);
        basePersonId = std::max(0, RtItemRead<qint32>(in));
        font = RtReadLogFont(in);
        textColour = RtItemRead<quint32>(in);
        alignment = RtItemRead<qint32>(in);
        wordWrap = version >= 15 ? RtItemRead<quint8>(in) != 0 : true;
        for (int &m : margins)
            m = RtItemRead<qint32>(in);
    } else {
        rect.left = RtItemRead<qint32>(in);
        rect.top = RtItemRead<qint32>(in);
        rect.right = RtItemRead<qint32>(in);
        rect.bottom = RtItemRead<qint32>(in);
        t = RtReadCountedString(in);
        font = RtReadLogFont(in);
        textColour = RtItemRead<quint32>(in);
        alignment = RtItemRead<qint32>(in);
        for (int &m : margins)
            m = RtItemRead<qint32>(in);
        lineColour = RtItemRead<quint32>(in);
        lineWidth = RtItemRead<qint32>(in);
        lineStyle = RtItemRead<qint32>(in);
        if (RtItemRead<quint8>(in))
            lineStyle = 2;
        fillColour = RtItemRead<quint32>(in);
        filled = RtItemRead<quint8>(in) ? 0 : 1;
        relation.clear();
        basePersonId = 0;
        wordWrap = true;
    }
    // A damaged value never leaves the range drawing counts on.
    alignment = std::clamp(alignment, 0, 3);
    text.SetText(t);
}

int CRtItemText::GetMemorySize() const
{
    return 44 + 2 * int(text.Text().size() + relation.size() + UtFormatLogFont(font).size()) + 38;
}

void CRtItemText::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    TextPutZString(out, text.Text());
    TextPutZString(out, relation);
    RtItemPut(out, std::max(0, basePersonId));
    TextPutZString(out, UtFormatLogFont(font));
    for (qint32 v : {qint32(textColour), qint32(alignment), qint32(wordWrap ? 1 : 0)})
        RtItemPut(out, v);
    for (int m : margins)
        RtItemPut(out, m);
}

bool CRtItemText::ReadFromMemory(RtMemReader &in)
{
    if (!CRtLayerRect::ReadFromMemory(in))
        return false;
    QString t, rel, fontText;
    qint32 id = 0;
    if (!TextReadZString(in, t) || !TextReadZString(in, rel) || !in.Int32(id) || !TextReadZString(in, fontText))
        return false;
    qint32 v[7];
    for (qint32 &x : v)
        if (!in.Int32(x))
            return false;
    LogFont f = TextDefaultFont();
    if (!UtParseLogFont(fontText, f))
        return in.Fail(QStringLiteral("The copied text item has a damaged font."));
    text.SetText(t);
    relation = rel;
    basePersonId = id > 0 ? id : 0;
    font = f;
    textColour = quint32(v[0]);
    alignment = std::clamp(int(v[1]), 0, 3);
    wordWrap = v[2] != 0;
    std::copy(v + 3, v + 7, margins);
    return true;
}

void CRtItemText::CopyFrom(const CRtLayer &other)
{
    if (&other == this || other.Kind() != Kind())
        return;
    CRtLayerRect::CopyFrom(other);
    const auto &o = static_cast<const CRtItemText &>(other);
    text = o.text;
    relation = o.relation;
    basePersonId = o.basePersonId;
    font = o.font;
    textColour = o.textColour;
    alignment = o.alignment;
    std::copy(o.margins, o.margins + 4, margins);
}

// ---------------------------------------------------------------------------
// The Text page

void CRtItemText::ExchangeTextPage(CRtFmtTextValues &page, bool apply)
{
    if (apply) {
        if (!page.mixedText)
            text.SetText(page.text);
        if (!page.mixedFont)
            font = page.font;
        if (!page.mixedColour)
            textColour = page.colour;
        if (!page.mixedAlignment && page.alignment >= 0 && page.alignment <= 3)
            alignment = page.alignment;
        if (!page.mixedWordWrap && !page.hideWordWrap)
            wordWrap = page.wordWrap;
        for (int k = 0; k < 4; ++k)
            if (!page.mixedMargin[k])
                margins[k] = page.margins[k];
        return;
    }
    if (!page.filledIn) {
        page.text = text.Text();
        page.font = font;
        page.colour = textColour;
        page.alignment = alignment;
        page.wordWrap = wordWrap;
        std::copy(margins, margins + 4, page.margins);
        page.filledIn = true;
        return;
    }
    page.mixedText |= page.text != text.Text();
    page.mixedFont |= !TextSameFont(page.font, font);
    page.mixedColour |= page.colour != textColour;
    page.mixedAlignment |= page.alignment != alignment;
    page.mixedWordWrap |= page.wordWrap != wordWrap;
    for (int k = 0; k < 4; ++k)
        page.mixedMargin[k] |= page.margins[k] != margins[k];
}

void RtPutZString(QByteArray &out, const QString &text)
{
    TextPutZString(out, text);
}

bool RtReadZString(RtMemReader &in, QString &out)
{
    return TextReadZString(in, out);
}

bool RtSameFont(const LogFont &a, const LogFont &b)
{
    return TextSameFont(a, b);
}
