#include "richtext/edit/qkricheditctrl.h"

#include "richtext/edit/htmlpaste.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/rtfstream.h"
#include "richtext/kwttortf.h"
#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "richtext/rtfstring.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/textnode.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "ui/clipformats.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QWheelEvent>

#include <vector>

namespace {

// Every live control, for the application's broadcast.
std::vector<CQkRichEditCtrl *> &LiveControls()
{
    static std::vector<CQkRichEditCtrl *> controls;
    return controls;
}

// The RTF types that other programs on the desktop offer besides ours.
const char *const kForeignRtfTypes[] = {"text/rtf", "application/rtf"};

QByteArray RtfFromMime(const QMimeData *mime)
{
    if (!mime)
        return QByteArray();
    QByteArray rtf = mime->data(UtClipboardFormatName(kClipRtf));
    for (const char *type : kForeignRtfTypes)
        if (rtf.isEmpty())
            rtf = mime->data(QLatin1String(type));
    return rtf;
}

bool IsBlankOrBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0 || u == '\t' || u == '\n' || u == '\r' || u == ' ' || c == QChar::ParagraphSeparator
           || c == QChar::LineSeparator;
}

// The value's table tags removed, so that a table pasted into a cell pastes
// its cells as text. The line break after each removed tag goes with it:
// it only lays out the table and would leave empty paragraphs in the cell.
void StripTableTags(QString &markup)
{
    QString out;
    out.reserve(markup.size());
    qsizetype i = 0;
    const qsizetype n = markup.size();
    while (i < n) {
        const QChar c = markup[i];
        if (c == u'\\' && i + 1 < n) {
            out += c;
            out += markup[i + 1];
            i += 2;
            continue;
        }
        if (c == u'<') {
            const QStringView rest = QStringView(markup).mid(i);
            qsizetype len = 0;
            if (rest.startsWith(u"</table>"))
                len = 8;
            else if (rest.startsWith(u"<row>"))
                len = 5;
            else if (rest.startsWith(u"</row>"))
                len = 6;
            else if (rest.startsWith(u"<table=") || rest.startsWith(u"<table>")) {
                // to the tag's end, quoted parameters included
                qsizetype j = i + 6;
                bool quoted = false;
                while (j < n) {
                    const QChar d = markup[j];
                    if (d == u'\\' && quoted) {
                        j += 2;
                        continue;
                    }
                    if (d == u'"')
                        quoted = !quoted;
                    else if (d == u'>' && !quoted)
                        break;
                    ++j;
                }
                len = qMin(n, j + 1) - i;
            }
            if (len > 0) {
                i += len;
                // the line break that the table layout puts after the tag
                if (i < n && markup[i] == u'\r')
                    ++i;
                if (i < n && markup[i] == u'\n')
                    ++i;
                continue;
            }
        }
        out += c;
        ++i;
    }
    markup = out;
}

// The editor font with a size and a face: the conversions both ways must
// agree on them, or every run would come back with size and font tags.
LogFont UsableFont(LogFont font)
{
    if (font.lfHeight <= 0)
        font.lfHeight = 200;
    if (font.lfFaceName.isEmpty())
        font.lfFaceName = QStringLiteral("Tahoma");
    return font;
}

} // namespace

CQkRichEditCtrl::CQkRichEditCtrl(QWidget *parent) : QTextEdit(parent)
{
    LiveControls().push_back(this);
    setAcceptRichText(false);   // other programs' rich text comes in through our RTF road
    InitControl();
}

CQkRichEditCtrl::~CQkRichEditCtrl()
{
    auto &live = LiveControls();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CQkRichEditCtrl::InitControl()
{
    if (m_initialised)
        return;
    m_defaultFont = UsableFont(Prefs::razFont);
    ApplyDefaultFont();
    document()->setIndentWidth(540 / kRtfTwipsPerPixel);
    // Lines break between words only. A table's cells are 800 twips wide when
    // made, narrower than a word such as "Halifax" in a wide face or a large
    // font: a column grows to its widest word instead of breaking it in two.
    setWordWrapMode(QTextOption::WordWrap);
    viewport()->setMouseTracking(true);
    m_initialised = true;
}

bool CQkRichEditCtrl::CreateCtrl(const Rect &rect, QWidget *parent, int id)
{
    if (!parent)
        return false;
    if (parentWidget() != parent)
        setParent(parent);
    setProperty("controlId", id);
    if (!rect.IsEmpty())
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    setFocusPolicy(Qt::StrongFocus);
    InitControl();
    show();
    return true;
}

RtfStreamFont CQkRichEditCtrl::StreamFont() const
{
    return RtfStreamFont::FromLogFont(m_defaultFont);
}

void CQkRichEditCtrl::ApplyDefaultFont()
{
    const RtfStreamFont f = StreamFont();
    QFont font(f.face);
    font.setPointSizeF(f.heightTwips / 20.0);
    setFont(font);
    document()->setDefaultFont(font);
}

// ---- loading ----

void CQkRichEditCtrl::ResetBeforeLoad()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_links.Clear();
}

bool CQkRichEditCtrl::SetRichText(const QString *text, const CEditRichNode *node, bool linksAllowed)
{
    try {
        ResetBeforeLoad();
        m_linksAllowed = linksAllowed;
        if (node)
            m_links.LoadFromNode(node);
        else
            m_links.SetMarkup(true);
        return doLoad(text ? *text : QString());
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::SetRichTextAndLinks(const QString *text, const CRichLinkTable *links, bool linksAllowed)
{
    try {
        ResetBeforeLoad();
        m_linksAllowed = linksAllowed;
        if (links)
            m_links.Copy(*links);
        return doLoad(text ? *text : QString());
    } catch (...) {
        return false;
    }
}

void CQkRichEditCtrl::ClearText()
{
    const QString empty;
    SetRichText(&empty, nullptr, m_linksAllowed);
}

bool CQkRichEditCtrl::doLoad(const QString &text)
{
    QByteArray rtf;
    if (!KwtToRtf(m_defaultFont, text, &m_links, &rtf, m_plainWebLinks, false, true) || rtf.isEmpty())
        return false;
    ApplyDefaultFont();
    // The content is built in a document of its own and then swapped in: a
    // document shown in the view is laid out again at every insertion.
    auto *doc = new QTextDocument(this);
    doc->setDefaultFont(font());
    doc->setIndentWidth(document()->indentWidth());
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    if (!RtfStreamIn(cursor, rtf, StreamFont(), true)) {
        delete doc;
        return false;
    }
    doc->setUndoRedoEnabled(true);   // an empty undo buffer
    doc->setModified(false);
    const QPointer<QTextDocument> old = document();
    setDocument(doc);
    if (old && old->parent() == this)
        delete old.data();
    setTextCursor(QTextCursor(doc));
    m_needsSpellCheck = true;
    return true;
}

void CQkRichEditCtrl::ReloadWithCurrentFont()
{
    CRtfReader reader;
    if (!GetRichText(reader))
        return;
    const QString text = reader.Text();
    const CRichLinkTable links(m_links);
    m_defaultFont = UsableFont(Prefs::razFont);
    SetRichTextAndLinks(&text, &links, m_linksAllowed);
}

// ---- reading back ----

bool CQkRichEditCtrl::ConvertRtf(CRtfReader &reader, const QByteArray &rtf)
{
    reader.Reset();
    m_links.ClearReferenceMarks();
    return reader.Convert(m_defaultFont.lfFaceName, m_defaultFont.lfHeight / 10, &m_links, rtf) == kRtfOk;
}

bool CQkRichEditCtrl::GetRichText(CRtfReader &reader)
{
    try {
        reader.Reset();
        m_links.ClearReferenceMarks();
        m_links.SetMarkup(false);
        const QByteArray rtf = RtfStreamOut(*document(), StreamFont());
        if (!ConvertRtf(reader, rtf))
            return false;
        m_links.PurgeUnreferenced();
        if (!reader.MarkupWritten() && reader.Escaped()) {
            QString text = reader.Text();
            if (!KwtUnescape(text))
                return false;
            reader.SetText(text);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::GetRichTextValue(CRichText &out, bool makeRich)
{
    out.text.clear();
    out.links.Clear();
    CRtfReader reader;
    if (!GetRichText(reader))
        return false;
    out.text = reader.Text();
    out.links.Copy(m_links);
    if (makeRich && !out.links.IsMarkup()) {
        KwtEncode(out.text);
        out.links.SetMarkup(true);
    }
    return true;
}

bool CQkRichEditCtrl::StreamOutSelection(QByteArray *rtf) const
{
    if (!rtf)
        return false;
    rtf->clear();
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return false;
    *rtf = RtfStreamOut(*document(), StreamFont(), c.selectionStart(), c.selectionEnd());
    return !rtf->isEmpty();
}

bool CQkRichEditCtrl::GetSelectionRichText(CRichText &out)
{
    out.text.clear();
    out.links.Clear();
    try {
        QByteArray rtf;
        if (!StreamOutSelection(&rtf))
            return false;
        CRtfReader reader;
        if (!ConvertRtf(reader, rtf))
            return false;
        out.text = reader.Text();
        out.links.CopyReferenced(m_links);
        out.links.SetMarkup(reader.MarkupWritten());
        // A selection of plain text is plain text, not escaped markup.
        if (!reader.MarkupWritten() && reader.Escaped())
            KwtUnescape(out.text);
        return true;
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::IsEmpty() const
{
    return document()->isEmpty();
}

bool CQkRichEditCtrl::IsModified() const
{
    return document()->isModified();
}

void CQkRichEditCtrl::SetModified(bool on)
{
    document()->setModified(on);
}

void CQkRichEditCtrl::SetReadOnly(bool on)
{
    if (on == isReadOnly())
        return;
    setReadOnly(on);
    QPalette p = palette();
    p.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Window)
                                  : QApplication::palette().color(QPalette::Base));
    setPalette(p);
}

// ---- inserting ----

bool CQkRichEditCtrl::InsertRtf(const QByteArray &rtf)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const bool ok = RtfStreamIn(c, rtf, StreamFont(), false);
    c.endEditBlock();
    setTextCursor(c);
    m_needsSpellCheck = true;
    return ok;
}

namespace {
int g_textLimit = CQkRichEditCtrl::kTextLimit;
} // namespace

void CQkRichEditCtrl::SetTextLimitForTesting(int limit)
{
    g_textLimit = limit > 0 ? limit : kTextLimit;
}

bool CQkRichEditCtrl::HasRoomFor(qsizetype added)
{
    const QTextCursor c = textCursor();
    const qsizetype kept = qsizetype(document()->characterCount()) - 1 - (c.selectionEnd() - c.selectionStart());
    if (kept + added <= g_textLimit)
        return true;
    GetRichEditAppSink().ShowMessage(this, QStringLiteral("A note can hold at most %1 characters: this would make it "
                                                          "longer, so nothing was added.")
                                               .arg(QLocale(QLocale::English).toString(g_textLimit)));
    return false;
}

bool CQkRichEditCtrl::InsertRichText(const CRichText &value)
{
    // Refused whole when it would pass the limit (said once; nothing else
    // is tried).
    if (!HasRoomFor(value.GetPlainText().size()))
        return true;
    try {
        CRichLinkTable links(value.links);
        m_links.MapLinksFrom(links);
        m_links.SetMarkup(true);
        QByteArray rtf;
        if (!KwtToRtf(m_defaultFont, value.text, &links, &rtf, m_plainWebLinks, true, false) || rtf.isEmpty())
            return false;
        // The insertion and the new citation numbers are one undo step.
        QTextCursor block = textCursor();
        block.beginEditBlock();
        bool ok = InsertRtf(rtf);
        if (ok && links.CitLinks())
            RenumberCitations();
        block.endEditBlock();
        return ok;
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::InsertRecordLink(CRecordNode *record, bool autoNamed, const QString &text,
                                       bool blankAfterAllowed)
{
    try {
        CRichRecLink *link = record ? m_links.GetRecLinkFor(record) : nullptr;
        if (!link || !link->target)
            return false;
        QString display;
        if (autoNamed)
            record->GetDisplayText(display, 0);
        else
            display = text;
        if (display.isEmpty())
            display = QStringLiteral("(Unnamed record)");
        ExtendSelectionOverLink();
        bool before = false, after = false;
        if (!textCursor().hasSelection())
            NeedsSpacesAround(textCursor().position(), before, after);
        QByteArray rtf;
        RecLinkToRtf(link->linkId, display, autoNamed, rtf, 0, before, after && blankAfterAllowed);
        return InsertRtf(rtf);
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::InsertWebLink(const QString &address, const QString &text)
{
    try {
        ExtendSelectionOverLink();
        bool before = false, after = false;
        if (!textCursor().hasSelection())
            NeedsSpacesAround(textCursor().position(), before, after);
        QByteArray rtf;
        WebLinkToRtf(address, text, rtf, before, after);
        return InsertRtf(rtf);
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::InsertCitationLink(CDataNode *citation)
{
    try {
        CRichCitLink *link = citation ? m_links.AddCitLinkForCitation(citation) : nullptr;
        if (!link)
            return false;
        ExtendSelectionOverLink();
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.removeSelectedText();
        setTextCursor(c);
        const int number = RenumberCitations();
        QByteArray rtf;
        CitLinkToRtf(link->linkId, number, rtf);
        RtfStreamIn(c, rtf, StreamFont(), false);
        c.endEditBlock();
        setTextCursor(c);
        RenumberCitations();
        m_needsSpellCheck = true;
        return true;
    } catch (...) {
        return false;
    }
}

int CQkRichEditCtrl::RenumberCitations()
{
    struct Field { int start, end; QString shown; };
    std::vector<Field> fields;
    QTextDocument *doc = document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QString href;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const QString h = cf.isAnchor() ? cf.anchorHref() : QString();
            if (RtfLinkKind(h) == 'c' && h == href && !fields.empty() && fields.back().end == f.position()) {
                fields.back().end += f.length();
                fields.back().shown += f.text();
            } else if (RtfLinkKind(h) == 'c') {
                fields.push_back({f.position(), f.position() + f.length(), f.text()});
            }
            href = h;
        }
    }
    const int caret = textCursor().position();
    int number = 0;
    for (const Field &f : fields)
        if (f.start < caret)
            ++number;
    // From the end, so that the positions before stay right.
    QTextCursor c(doc);
    c.beginEditBlock();
    for (size_t i = fields.size(); i-- > 0;) {
        const QString expected = QString::number(int(i) + 1);
        if (fields[i].shown == expected)
            continue;
        c.setPosition(fields[i].start);
        c.setPosition(fields[i].start + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = c.charFormat();
        c.setPosition(fields[i].end, QTextCursor::KeepAnchor);
        c.insertText(expected, format);
    }
    c.endEditBlock();
    return number + 1;
}

bool CQkRichEditCtrl::InsertRtfWithSpacing(const QByteArray &rtf, int blankBeforeOffset, int blankAfterOffset,
                                           int caretBack)
{
    bool before = false, after = false;
    if (!textCursor().hasSelection())
        NeedsSpacesAround(textCursor().position(), before, after);
    QByteArray text = rtf;
    // The later offset first, so that the earlier one still points right.
    if (after && blankAfterOffset >= 0 && blankAfterOffset <= text.size())
        text.insert(blankAfterOffset, ' ');
    if (before && blankBeforeOffset >= 0 && blankBeforeOffset <= text.size())
        text.insert(blankBeforeOffset, ' ');
    InsertRtf(text);
    if (caretBack > 0) {
        QTextCursor c = textCursor();
        c.setPosition(qMax(0, c.position() - caretBack));
        setTextCursor(c);
    }
    return true;
}

void CQkRichEditCtrl::ExtendSelectionOverLink()
{
    QTextCursor c = textCursor();
    const QTextDocument *doc = document();
    int start = c.selectionStart(), end = c.selectionEnd();
    const QString startHref = AnchorAt(doc, start);
    if (!startHref.isEmpty())
        while (start > 0 && AnchorAt(doc, start - 1) == startHref)
            --start;
    const QString endHref = end > start ? AnchorAt(doc, end - 1) : AnchorAt(doc, end);
    if (!endHref.isEmpty())
        while (end < doc->characterCount() - 1 && AnchorAt(doc, end) == endHref)
            ++end;
    if (start == c.selectionStart() && end == c.selectionEnd())
        return;
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void CQkRichEditCtrl::NeedsSpacesAround(int position, bool &before, bool &after) const
{
    before = after = false;
    const QTextDocument *doc = document();
    if (position > 0)
        before = !IsBlankOrBreak(doc->characterAt(position - 1));
    if (position < doc->characterCount() - 1)
        after = !IsBlankOrBreak(doc->characterAt(position));
}

// ---- formats at the selection ----

void CQkRichEditCtrl::MergeCharFormat(const QTextCharFormat &format)
{
    mergeCurrentCharFormat(format);
    m_needsSpellCheck = true;
}

namespace {

// Clears a character property over the selection (or for the text typed next).
void ClearCharProperty(QTextEdit *edit, int property)
{
    QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f = edit->currentCharFormat();
        f.clearProperty(property);
        edit->setCurrentCharFormat(f);
        return;
    }
    const int from = c.selectionStart(), to = c.selectionEnd();
    QTextDocument *doc = edit->document();
    c.beginEditBlock();
    // Collect the pieces first: changing formats splits fragments.
    struct Piece { int start, end; QTextCharFormat format; };
    std::vector<Piece> pieces;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = qMax(from, f.position()), e = qMin(to, f.position() + f.length());
            if (s < e)
                pieces.push_back({s, e, f.charFormat()});
        }
    for (Piece &p : pieces) {
        p.format.clearProperty(property);
        QTextCursor pc(doc);
        pc.setPosition(p.start);
        pc.setPosition(p.end, QTextCursor::KeepAnchor);
        pc.setCharFormat(p.format);
    }
    c.endEditBlock();
}

} // namespace

void CQkRichEditCtrl::SetSelectionUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::ClearSelectionUnderline()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionStrike(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionColour(const QColor &colour)
{
    if (!colour.isValid()) {
        ClearCharProperty(this, QTextFormat::ForegroundBrush);
        return;
    }
    QTextCharFormat f;
    f.setForeground(colour);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionHighlight(const QColor &colour)
{
    if (!colour.isValid()) {
        ClearCharProperty(this, QTextFormat::BackgroundBrush);
        return;
    }
    QTextCharFormat f;
    f.setBackground(colour);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionFontSize(double points)
{
    if (points <= 0) {
        ClearCharProperty(this, QTextFormat::FontPointSize);
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(points);
    MergeCharFormat(f);
}

void CQkRichEditCtrl::SetSelectionFontFace(const QString &face)
{
    if (face.isEmpty() || face.compare(m_defaultFont.lfFaceName, Qt::CaseInsensitive) == 0) {
        ClearCharProperty(this, QTextFormat::FontFamilies);
        return;
    }
    QTextCharFormat f;
    f.setFontFamilies({face});
    MergeCharFormat(f);
}

namespace {

int LeftTwips(const QTextBlockFormat &bf)
{
    return bf.hasProperty(kRtfPropLeftTwips) ? bf.intProperty(kRtfPropLeftTwips)
                                             : int(bf.leftMargin() * kRtfTwipsPerPixel + 0.5);
}

// The indent level of a paragraph (720 twips a level; bullets add 540).
int IndentLevel(const QTextBlock &block)
{
    const int left = LeftTwips(block.blockFormat());
    const int bulletPart = block.textList() || block.blockFormat().intProperty(kRtfPropFirstTwips) == -270 ? 540 : 0;
    return qMax(0, left - bulletPart) / 720;
}

void SetParagraphIndent(QTextCursor &c, int level, bool bullet)
{
    QTextBlockFormat bf = c.blockFormat();
    bf.setProperty(kRtfPropLeftTwips, level * 720 + (bullet ? 540 : 0));
    bf.setProperty(kRtfPropFirstTwips, bullet ? -270 : 0);
    bf.setLeftMargin(level * 720 / kRtfTwipsPerPixel);
    bf.setTextIndent(0);
    c.setBlockFormat(bf);
}

} // namespace

void CQkRichEditCtrl::SetSelectionBullets(bool on)
{
    QTextCursor sel = textCursor();
    QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(sel.selectionStart());
    const QTextBlock last = doc->findBlock(sel.selectionEnd());
    sel.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextCursor c(b);
        const int level = IndentLevel(b);
        QTextList *list = b.textList();
        if (on && !list) {
            SetParagraphIndent(c, level, true);
            const QTextBlock previous = b.previous();
            QTextList *previousList = previous.isValid() ? previous.textList() : nullptr;
            if (previousList && IndentLevel(previous) == level)
                previousList->add(b);
            else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(1);
                c.createList(lf);
            }
        } else if (!on && list) {
            list->remove(b);
            SetParagraphIndent(c, level, false);
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            bf.setObjectIndex(-1);
            c.setBlockFormat(bf);
        }
        if (b == last)
            break;
    }
    sel.endEditBlock();
    m_needsSpellCheck = true;
}

void CQkRichEditCtrl::SetSelectionAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
}

void CQkRichEditCtrl::SetSelectionIndentLevel(int level)
{
    QTextCursor sel = textCursor();
    QTextDocument *doc = document();
    const QTextBlock last = doc->findBlock(sel.selectionEnd());
    sel.beginEditBlock();
    for (QTextBlock b = doc->findBlock(sel.selectionStart()); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        SetParagraphIndent(c, qMax(0, level), b.textList() != nullptr);
        if (b == last)
            break;
    }
    sel.endEditBlock();
}

int CQkRichEditCtrl::SelectionIndentLevel() const
{
    return IndentLevel(document()->findBlock(textCursor().selectionStart()));
}

bool CQkRichEditCtrl::IsSelectionInTable() const
{
    return textCursor().currentTable() != nullptr;
}

void CQkRichEditCtrl::CutSelection()
{
    if (!textCursor().hasSelection())
        return;
    CopySelection();
    textCursor().removeSelectedText();
    m_needsSpellCheck = true;
}

void CQkRichEditCtrl::GetLineText(int line, QString &out, int &firstChar) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    out = block.isValid() ? block.text() : QString();
    firstChar = block.isValid() ? block.position() : -1;
}

void CQkRichEditCtrl::PlaceCaretAfterHeadingLabel()
{
    QString line;
    int first = 0;
    GetLineText(0, line, first);
    if (line.count(u':') != 1 || !(line.endsWith(u':') || line.endsWith(QStringLiteral(": "))))
        return;
    QTextCursor c(document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    setTextCursor(c);
}

void CQkRichEditCtrl::GetCitationTarget(CDataNode **node, int *typeA, int *typeB)
{
    *node = nullptr;
    *typeA = *typeB = 0;
    if (m_owner)
        m_owner->GetTarget(node, typeA, typeB);
    else if (m_sink)
        m_sink->GetRichEditCitationTarget(node, typeA, typeB);
}

void CQkRichEditCtrl::StartMouseTracking()
{
    if (!m_sink || m_mouseTracking || m_inLeaveNotification)
        return;
    m_mouseTracking = true;
    m_sink->OnRichEditMouseHover(1, false);
}

// ---- clipboard ----

QMimeData *CQkRichEditCtrl::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    const QTextCursor c = textCursor();
    QString text = c.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    mime->setText(text);
    QByteArray rtf;
    if (StreamOutSelection(&rtf))
        mime->setData(UtClipboardFormatName(kClipRtf), rtf);
    // The program's own document: the markup with its links, which a paste
    // in this process and project session takes back with the links.
    // (Reading the selection only touches the links' scratch marks.)
    CRichText value;
    if (const_cast<CQkRichEditCtrl *>(this)->GetSelectionRichText(value)) {
        value.MakeRich();   // the document's text is always read as markup
        QString json;
        value.WriteClipboardJson(json);
        mime->setData(UtClipboardFormatName(kClipKwt), json.toUtf8());
    }
    return mime;
}

void CQkRichEditCtrl::CopySelection()
{
    if (!textCursor().hasSelection())
        return;
    QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

bool CQkRichEditCtrl::PasteRichText(CRichText &value, bool unformatted)
{
    const bool inTable = IsSelectionInTable();
    if (unformatted) {
        const QString plain = value.GetPlainText();
        value.SetPlain(plain);
    } else if (inTable && value.IsMarkup()) {
        StripTableTags(value.text);
    }
    m_needsSpellCheck = true;
    return InsertRichText(value);
}

bool CQkRichEditCtrl::PasteProgramFormats(bool unformatted)
{
    return PasteMimeProgramFormats(QApplication::clipboard()->mimeData(), unformatted);
}

bool CQkRichEditCtrl::PasteMimeProgramFormats(const QMimeData *mime, bool unformatted)
{
    if (isReadOnly() || !mime)
        return false;
    try {
        const QString kwt = UtClipboardFormatName(kClipKwt);
        if (mime->hasFormat(kwt)) {
            CRichText value;
            value.ReadClipboardJson(QString::fromUtf8(mime->data(kwt)));
            if (!value.text.isEmpty())
                return PasteRichText(value, unformatted);
        }
        const QByteArray rtf = RtfFromMime(mime);
        if (!rtf.isEmpty()) {
            CRichText value;
            // RTF the reader rejects is skipped and the next format tried.
            if (RtfToRichText(m_defaultFont.lfFaceName, m_defaultFont.lfHeight / 10, &value, rtf))
                return PasteRichText(value, unformatted);
        }
        CRichText value;
        if (GetClipboardHtmlAsRichText(mime, value, false)) {
            value.text.replace(QChar(0xA0), u' ');
            return PasteRichText(value, unformatted);
        }
    } catch (...) {
    }
    return false;
}

bool CQkRichEditCtrl::PasteWithWebsiteLink()
{
    if (isReadOnly())
        return false;
    try {
        CRichText value;
        if (!GetClipboardHtmlAsRichText(QApplication::clipboard()->mimeData(), value, true))
            return false;
        value.text.replace(QChar(0xA0), u' ');
        return PasteRichText(value, false);
    } catch (...) {
        return false;
    }
}

bool CQkRichEditCtrl::PasteDataObject(int from, int to, const QMimeData *data)
{
    const QByteArray rtf = data ? data->data(UtClipboardFormatName(kClipRtf)) : QByteArray();
    if (rtf.isEmpty())
        return false;
    const int last = document()->characterCount() - 1;
    QTextCursor c(document());
    c.setPosition(qBound(0, from, last));
    c.setPosition(qBound(0, to, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    return InsertRtf(rtf);
}

bool CQkRichEditCtrl::Paste()
{
    if (isReadOnly())
        return true;
    try {
        if (!PasteProgramFormats(false)) {
            m_pasting = true;
            paste();
            m_pasting = false;
        }
    } catch (...) {
        m_pasting = false;
    }
    m_needsSpellCheck = true;
    return true;
}

bool CQkRichEditCtrl::PasteUnformatted()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasText() && !isReadOnly()) {
        LeaveLinkFormat();
        insertPlainText(mime->text());
    } else {
        PasteProgramFormats(true);
    }
    m_needsSpellCheck = true;
    return true;
}

bool CQkRichEditCtrl::canInsertFromMimeData(const QMimeData *source) const
{
    return m_callback.QueryAcceptData(source, false) != CQkRichEditOleCallback::Accept::Refuse;
}

void CQkRichEditCtrl::insertFromMimeData(const QMimeData *source)
{
    // Drops and the default paste: the callback decides what comes in.
    switch (m_callback.QueryAcceptData(source, true)) {
    case CQkRichEditOleCallback::Accept::Refuse:
    case CQkRichEditOleCallback::Accept::Handled:
        return;
    case CQkRichEditOleCallback::Accept::InsertRtf:
        if (!m_pasting) {
            const QByteArray rtf = RtfFromMime(source);
            CRichText value;
            if (!rtf.isEmpty() && RtfToRichText(m_defaultFont.lfFaceName, m_defaultFont.lfHeight / 10, &value, rtf)
                && PasteRichText(value, false))
                return;
        }
        break;
    case CQkRichEditOleCallback::Accept::InsertText:
        break;
    }
    if (!source->hasText() || !HasRoomFor(source->text().size()))
        return;
    LeaveLinkFormat();
    QTextEdit::insertFromMimeData(source);
    m_needsSpellCheck = true;
}

// ---- keyboard and mouse ----

void CQkRichEditCtrl::LeaveLinkFormat()
{
    const QTextCursor c = textCursor();
    QTextCharFormat f = currentCharFormat();
    if (!f.isAnchor())
        return;
    // Inside a link (the next character belongs to it) typing extends it.
    if (!c.hasSelection() && c.position() < document()->characterCount() - 1
        && AnchorAt(document(), c.position()) == f.anchorHref())
        return;
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    f.clearProperty(QTextFormat::ForegroundBrush);
    f.clearProperty(QTextFormat::TextVerticalAlignment);
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    f.clearProperty(QTextFormat::TextUnderlineStyle);
    f.clearProperty(QTextFormat::FontUnderline);
    setCurrentCharFormat(f);
}

void CQkRichEditCtrl::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (ctrl) {
            CopySelection();
            return;
        }
        if (shift) {
            if (!isReadOnly())
                Paste();
            return;
        }
        m_insertHeld = true;   // "Accent Popup" 1: keys typed while it is held
        return;
    case Qt::Key_Delete:
        if (shift) {
            if (!isReadOnly())
                CutSelection();
            else
                CopySelection();
            return;
        }
        break;
    case Qt::Key_B:
    case Qt::Key_I:
    case Qt::Key_U:
        if (ctrl && !alt && m_owner) {
            m_owner->OnOwnerCommand(event->key() == Qt::Key_B   ? kCmdBold
                                    : event->key() == Qt::Key_I ? kCmdItalic
                                                                : kCmdUnderline);
            return;
        }
        break;
    case Qt::Key_F:
        if (ctrl && !alt && m_owner) {
            m_owner->OpenFindDialog();
            return;
        }
        break;
    case Qt::Key_C:
        if (ctrl) {
            CopySelection();
            return;
        }
        break;
    case Qt::Key_V:
        if (ctrl) {
            if (isReadOnly() || PasteProgramFormats(false)) {
                m_needsSpellCheck = true;
                return;
            }
            m_pasting = true;
            paste();
            m_pasting = false;
            m_needsSpellCheck = true;
            return;
        }
        break;
    case Qt::Key_X:
        if (ctrl) {
            if (!isReadOnly())
                CutSelection();
            return;
        }
        break;
    default:
        break;
    }
    if (!isReadOnly() && ProtectLinks(event))
        return;
    if (!isReadOnly() && !event->text().isEmpty() && event->text().at(0).isPrint() && !HasRoomFor(1))
        return;
    if (!OnChar(event))
        return;
    QTextEdit::keyPressEvent(event);
}

bool CQkRichEditCtrl::ProtectLinks(QKeyEvent *event)
{
    const int key = event->key();
    const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const QString typed = event->text();
    const bool types = (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                        || (!typed.isEmpty() && typed.at(0).isPrint()))
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!erase && !types)
        return false;
    QTextCursor c = textCursor();
    const QTextDocument *doc = document();
    if (c.hasSelection()) {
        // A selection that cuts into a link takes the whole link with it.
        ExtendSelectionOverLink();
        c = textCursor();
        if (erase)
            return false;
        bool touchesLink = false;
        for (int p = c.selectionStart(); p < c.selectionEnd() && !touchesLink; ++p)
            touchesLink = !AnchorAt(doc, p).isEmpty();
        if (!touchesLink)
            return false;
        QTextCursor first(document());
        first.setPosition(c.selectionStart() + 1);
        // Typed over a link: the text replaces it without the link's format,
        // in one undo step (a format change of the selection first would
        // leave the text unlinked after an undo).
        QTextCharFormat f = first.charFormat();
        f.setAnchor(false);
        f.clearProperty(QTextFormat::AnchorHref);
        f.clearProperty(QTextFormat::ForegroundBrush);
        f.clearProperty(QTextFormat::TextVerticalAlignment);
        f.clearProperty(QTextFormat::TextUnderlineStyle);
        f.clearProperty(QTextFormat::FontUnderline);
        c.beginEditBlock();
        c.removeSelectedText();
        if (!typed.isEmpty() && typed.at(0).isPrint())
            c.insertText(typed, f);
        else
            c.setCharFormat(f);
        c.endEditBlock();
        setTextCursor(c);
        m_needsSpellCheck = true;
        return typed.isEmpty() || typed.at(0).isPrint();   // Return and Tab go on
    }
    const int pos = c.position();
    const int last = doc->characterCount() - 1;
    const QString before = pos > 0 ? AnchorAt(doc, pos - 1) : QString();
    const QString at = pos < last ? AnchorAt(doc, pos) : QString();
    if (types)
        return !before.isEmpty() && before == at;   // inside a link: refused
    const QString &href = key == Qt::Key_Backspace ? before : at;
    if (href.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return false;
    // The whole link goes, as one undo step.
    int start = key == Qt::Key_Backspace ? pos - 1 : pos;
    int end = start + 1;
    while (start > 0 && AnchorAt(doc, start - 1) == href)
        --start;
    while (end < last && AnchorAt(doc, end) == href)
        ++end;
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.beginEditBlock();
    c.removeSelectedText();
    c.endEditBlock();
    setTextCursor(c);
    m_needsSpellCheck = true;
    return true;
}

// The character part of a key: false when it is dropped.
bool CQkRichEditCtrl::OnChar(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Space && ctrl)
        return false;
    int character = 0;
    if (key == Qt::Key_Tab)
        character = '\t';
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        character = '\r';
    else if (key == Qt::Key_Escape)
        character = 27;
    if (character) {
        m_needsSpellCheck = true;
        if (m_sink && !m_sink->OnRichEditKey(this, character, event->count(), event->modifiers()))
            return false;
        if (key == Qt::Key_Escape)
            return false;   // the control wants every key; the sink has had its say
        if (key == Qt::Key_Tab)
            LeaveLinkFormat();
        return true;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        m_needsSpellCheck = true;
        // The accent popup first ("Accent Popup": a held key, or a key
        // typed with Insert held); it takes the key when it comes up.
        if (!isReadOnly() && text.size() == 1) {
            const AccentTrigger trigger = AccentPopupTrigger(text.at(0), event->isAutoRepeat(), QChar(m_lastChar),
                                                             m_insertHeld, event->modifiers());
            if (trigger != AccentTrigger::None) {
                ShowAccentPopupFor(text.at(0), trigger == AccentTrigger::Repeat);
                return false;
            }
        }
        m_lastChar = text.at(0).unicode();
        if (!isReadOnly())
            LeaveLinkFormat();
    }
    return true;
}

void CQkRichEditCtrl::ShowAccentPopupFor(QChar typed, bool repeated)
{
    QTextCursor c = textCursor();
    QChar shown = typed;
    if (repeated && !c.hasSelection() && c.position() > 0) {
        // The held key re-uses the character it typed the first time.
        const QChar before = document()->characterAt(c.position() - 1);
        if (before == QChar(m_lastChar)) {
            shown = before;
            c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
    }
    const QPoint at = viewport()->mapToGlobal(cursorRect(c).topLeft());
    QChar chosen;
    bool ok = false;
    m_accentPopupUp = true;
    try {
        ok = GetAccentPopupSink().ShowAccentPopup(this, at, shown, &chosen);
    } catch (...) {
        ok = false;
    }
    m_accentPopupUp = false;
    LeaveLinkFormat();
    textCursor().insertText(QString(ok && !chosen.isNull() ? chosen : shown));
    setFocus();
    m_lastChar = 0;
}

void CQkRichEditCtrl::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_needsSpellCheck = true;
        break;
    default:
        break;
    }
    if (event->key() == Qt::Key_Insert)
        m_insertHeld = false;
    // A held key's repeats come as releases too: only a real release ends it.
    if (!event->isAutoRepeat())
        m_lastChar = 0;
    if (!m_accentPopupUp)
        QTextEdit::keyReleaseEvent(event);
}

void CQkRichEditCtrl::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    QTextEdit::focusInEvent(event);
    // A menu over the text (its context menu) does not end the edit, so its
    // closing does not start one either.
    if (m_sink && !m_accentPopupUp && event->reason() != Qt::PopupFocusReason)
        m_sink->OnRichEditSetFocus(this);
}

void CQkRichEditCtrl::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    if (!m_accentPopupUp)
        m_insertHeld = false;
    QTextEdit::focusOutEvent(event);
    if (m_sink && !m_accentPopupUp && event->reason() != Qt::PopupFocusReason)
        m_sink->OnRichEditKillFocus(this, QApplication::focusWidget(), 0);
}

void CQkRichEditCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_sink) {
        const QPoint p = event->position().toPoint();
        if (!m_sink->OnRichEditDblClk(this, event->modifiers(), p.x(), p.y()))
            return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void CQkRichEditCtrl::mousePressEvent(QMouseEvent *event)
{
    // A link is followed when the button comes up on it (once per click).
    m_pressHref = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : QString();
    m_pressPos = event->position().toPoint();
    QTextEdit::mousePressEvent(event);
    m_needsSpellCheck = true;
}

void CQkRichEditCtrl::mouseMoveEvent(QMouseEvent *event)
{
    m_inLeaveNotification = false;
    StartMouseTracking();
    QTextEdit::mouseMoveEvent(event);
}

void CQkRichEditCtrl::leaveEvent(QEvent *event)
{
    m_mouseTracking = false;
    m_inLeaveNotification = true;
    if (m_sink)
        m_sink->OnRichEditMouseHover(1, true);
    m_inLeaveNotification = false;
    QTextEdit::leaveEvent(event);
}

void CQkRichEditCtrl::wheelEvent(QWheelEvent *event)
{
    // A turn the text cannot follow (at its end, or nothing to scroll) goes
    // to the enclosing panel, so that a form of several fields scrolls on.
    const int delta = event->angleDelta().y();
    const QScrollBar *bar = verticalScrollBar();
    const bool canScroll = bar && bar->maximum() > bar->minimum();
    if (delta != 0 && parentWidget()
        && (!canScroll || (delta < 0 && bar->value() >= bar->maximum()) || (delta > 0 && bar->value() <= 0))) {
        // Handed straight to the nearest scrolling area that holds the
        // text (the Property Box page's panel), which scrolls by it.
        QAbstractScrollArea *area = nullptr;
        for (QWidget *w = parentWidget(); w && !area; w = w->isWindow() ? nullptr : w->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area) {
            event->ignore();
            return;
        }
        QWidget *target = area->viewport();
        const QPointF at = target->mapFromGlobal(event->globalPosition());
        QWheelEvent handed(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                           event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(target, &handed);
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

// ---- broadcast ----

void CQkRichEditCtrl::OnAppBroadcast(BroadcastHint hint)
{
    if (hint == BroadcastHint::DataChanged && !CDataNode::NoPendingDeletes())
        m_links.DropDeletedTargets();
    if (m_owner)
        m_owner->OnOwnerBroadcast(hint);
}

void QkRichEditCtrlsBroadcast(BroadcastHint hint)
{
    // A copy: a control may be destroyed by what another one does.
    const std::vector<CQkRichEditCtrl *> controls = LiveControls();
    for (CQkRichEditCtrl *c : controls)
        if (std::find(LiveControls().begin(), LiveControls().end(), c) != LiveControls().end())
            c->OnAppBroadcast(hint);
}
