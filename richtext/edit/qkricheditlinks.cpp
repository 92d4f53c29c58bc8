// The rich edit control's context menu, link clicks, dropped records and
// citation tool tips.

#include "richtext/edit/qkricheditctrl.h"

#include "richtext/edit/richeditapp.h"
#include "richtext/edit/rtfstream.h"
#include "richtext/kwttortf.h"

#include "model/records/srcrec.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "ui/clipformats.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QUrl>

#include <memory>

namespace {

const char *const kNotYetTip = "Not available yet: the link dialogs come with the Note Window.";

// The id after "rec:" or "cit:" (blanks and tabs skipped); 0 when none.
int LinkIdOf(const QString &href, bool *autoNamed = nullptr)
{
    qsizetype i = 4;
    while (i < href.size() && (href[i] == u' ' || href[i] == u'\t'))
        ++i;
    qsizetype j = i;
    while (j < href.size() && j - i < 9 && href[j].isDigit())
        ++j;
    if (autoNamed)
        *autoNamed = j < href.size() && href[j] == u'a';
    return j > i ? href.mid(i, j - i).toInt() : 0;
}

QString WebAddressOf(const QString &href)
{
    return href.mid(4).trimmed();
}

QAction *AddCommand(QMenu *menu, const QString &text, int command, bool enabled, const QString &tip = QString())
{
    QAction *action = menu->addAction(text);
    action->setData(command);
    action->setEnabled(enabled);
    if (!tip.isEmpty())
        action->setToolTip(tip);
    return action;
}

const QString kConstrainedMessage = QStringLiteral(
    "Clicking on record and citation links does nothing in the current context (constrained mode).  "
    "See Help for details.");

} // namespace

// ---- dropped records ----

bool CQkRichEditCtrl::InsertDroppedRecordLinks(const QList<CRecordNode *> &records)
{
    if (isReadOnly())
        return false;
    try {
        ExtendSelectionOverLink();
        bool before = false, after = false;
        if (!textCursor().hasSelection())
            NeedsSpacesAround(textCursor().position(), before, after);
        // Only the records that get a link (a target) are written; the
        // blanks go before the first written and after the last.
        struct Entry { int id; QString display; };
        std::vector<Entry> entries;
        for (CRecordNode *record : records) {
            if (!record || !record->IsRecord())
                continue;
            CRichRecLink *link = m_links.GetRecLinkFor(record);
            if (!link || !link->target)
                continue;
            QString display;
            record->GetDisplayText(display, 0);
            if (display.isEmpty())
                display = QStringLiteral("(Unnamed record)");
            entries.push_back({link->linkId, display});
        }
        if (entries.empty())
            return false;
        QByteArray rtf, piece;
        RecLinkToRtf(0, QString(), true, piece, 1, false, false);
        rtf += piece;
        rtf += "{\\ul0 ";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0)
                rtf += ", ";
            RecLinkToRtf(entries[i].id, entries[i].display, true, piece, 2, before && i == 0,
                         after && i + 1 == entries.size());
            rtf += piece;
        }
        rtf += '}';
        RecLinkToRtf(0, QString(), true, piece, 3, false, false);
        rtf += piece;
        return InsertRtf(rtf);
    } catch (...) {
        return false;
    }
}

// ---- context menu ----

QString CQkRichEditCtrl::GetLookupWord() const
{
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    QString word = c.selectedText();
    word.remove(QChar::ObjectReplacementCharacter);
    word = word.trimmed();
    for (const QChar ch : word)
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator
            || ch == QChar::LineSeparator)
            return QString();
    return word;
}

QString CQkRichEditCtrl::LookupAddress(int command, const QString &word)
{
    const QString &pattern = command == kCmdLookupDictionary ? Prefs::lookupDictionary : Prefs::lookupThesaurus;
    const qsizetype at = pattern.indexOf(QLatin1String("{word}"));
    if (pattern.isEmpty() || at < 0 || word.isEmpty())
        return QString();
    QString address = pattern;
    address.replace(at, 6, QString::fromLatin1(QUrl::toPercentEncoding(word)));
    return address;
}

QMenu *CQkRichEditCtrl::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setToolTipsVisible(true);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const bool hasSelection = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    bool canPaste = false;
    if (editable && mime)
        canPaste = mime->hasFormat(UtClipboardFormatName(kClipKwt))
                   || mime->hasFormat(UtClipboardFormatName(kClipRtf)) || mime->hasHtml()
                   || (mime->hasText() && !CQkRichEditOleCallback::OffersObjects(mime));
    AddCommand(menu, QStringLiteral("Cut"), kCmdCut, hasSelection && editable);
    AddCommand(menu, QStringLiteral("Copy"), kCmdCopy, hasSelection);
    AddCommand(menu, QStringLiteral("Paste"), kCmdPaste, canPaste);
    if (mime && mime->hasHtml())
        AddCommand(menu, QStringLiteral("Paste with Website Link"), kCmdPasteWithWebsiteLink, canPaste);
    AddCommand(menu, QStringLiteral("Paste Unformatted Text"), kCmdPasteUnformatted, canPaste);

    // Paste Citation needs the copied-citations store, links in this value
    // and a field to put the citations in.
    CDataNode *target = nullptr;
    int typeA = 0, typeB = 0;
    GetCitationTarget(&target, &typeA, &typeB);
    const int copied = RichEditAppSink() ? RichEditAppSink()->CopiedCitationCount() : -1;
    QString citationTip;
    if (copied < 0)
        citationTip = QStringLiteral("Not available yet: citations copied in the citation pane cannot be pasted "
                                     "until that pane's copy exists.");
    else if (copied == 0)
        citationTip = QStringLiteral("No citation has been copied.");
    else if (!m_linksAllowed || !editable)
        citationTip = QStringLiteral("This text cannot hold citations.");
    else if (!target)
        citationTip = QStringLiteral("This text has no field to put citations in.");
    else
        citationTip = QStringLiteral("Not available yet: pasting copied citations comes with the citation pane.");
    AddCommand(menu, QStringLiteral("Paste Citation"), kCmdPasteCitation, false, citationTip);

    // Dictionary and thesaurus lookups.
    if (!Prefs::lookupDictionary.isEmpty() || !Prefs::lookupThesaurus.isEmpty()) {
        const QString word = GetLookupWord();
        const QString dictionary = LookupAddress(kCmdLookupDictionary, word);
        const QString thesaurus = LookupAddress(kCmdLookupThesaurus, word);
        if ((!dictionary.isEmpty() || !thesaurus.isEmpty()) && word.size() <= 50 && word.at(0).isLetter()) {
            menu->addSeparator();
            if (!dictionary.isEmpty())
                AddCommand(menu, QStringLiteral("Lookup '%1' in Dictionary...").arg(word), kCmdLookupDictionary,
                           true);
            if (!thesaurus.isEmpty())
                AddCommand(menu, QStringLiteral("Lookup '%1' in Thesaurus...").arg(word), kCmdLookupThesaurus,
                           true);
        }
    }
    return menu;
}

void CQkRichEditCtrl::RunContextCommand(int command)
{
    switch (command) {
    case kCmdCut:
        if (!isReadOnly())
            CutSelection();
        break;
    case kCmdCopy:
        CopySelection();
        break;
    case kCmdPaste:
        Paste();
        break;
    case kCmdPasteWithWebsiteLink:
        PasteWithWebsiteLink();
        break;
    case kCmdPasteUnformatted:
        PasteUnformatted();
        break;
    case kCmdLookupDictionary:
    case kCmdLookupThesaurus: {
        const QString address = LookupAddress(command, GetLookupWord());
        if (!address.isEmpty())
            OpenWebAddress(this, address);
        break;
    }
    default:
        break;
    }
}

void CQkRichEditCtrl::ShowContextMenu(const QPoint &globalPos)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu(nullptr));
    const QPointer<CQkRichEditCtrl> self(this);
    QAction *chosen = menu->exec(globalPos);
    if (chosen && self)
        RunContextCommand(chosen->data().toInt());
}

QMenu *CQkRichEditCtrl::CreateLinkMenu(const QString &href, QWidget *parent)
{
    const char kind = RtfLinkKind(href);
    QString text;
    int command = 0;
    if (kind == 'r') {
        const int id = LinkIdOf(href);
        if (id <= 0 || !m_links.FindLinkById(kRichRecLinks, id))
            return nullptr;
        text = QStringLiteral("Edit Record Link");
        command = kCmdEditRecordLink;
    } else if (kind == 'w') {
        if (WebAddressOf(href).isEmpty())
            return nullptr;
        text = QStringLiteral("Edit Web Link");
        command = kCmdEditWebLink;
    } else {
        return nullptr;
    }
    auto *menu = new QMenu(parent ? parent : this);
    menu->setToolTipsVisible(true);
    AddCommand(menu, text, command, false, QString::fromLatin1(kNotYetTip));
    return menu;
}

// ---- links ----

QString CQkRichEditCtrl::LinkAt(const QPoint &viewportPos) const
{
    const QPoint docPos = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int pos = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (pos < 0)
        return QString();
    return AnchorAt(document(), pos);
}

QString CQkRichEditCtrl::AnchorAt(const QTextDocument *doc, int pos)
{
    const QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        return QString();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.contains(pos)) {
            const QTextCharFormat cf = f.charFormat();
            return cf.isAnchor() ? cf.anchorHref() : QString();
        }
    }
    return QString();
}

bool CQkRichEditCtrl::OnLinkNotify(Qt::MouseButton button, const QString &href, const QPoint &globalPos)
{
    const char kind = RtfLinkKind(href);
    if (!kind)
        return false;
    if (button == Qt::RightButton) {
        // Editing a link comes with the link dialogs; the menu says so.
        std::unique_ptr<QMenu> menu(CreateLinkMenu(href, nullptr));
        if (menu)
            menu->exec(globalPos);
        return true;
    }
    if (button != Qt::LeftButton)
        return false;
    setFocus(Qt::MouseFocusReason);
    if (kind == 'r') {
        const int id = LinkIdOf(href);
        CRichLink *link = id > 0 ? m_links.FindLinkById(kRichRecLinks, id) : nullptr;
        if (!link || !link->target)
            return true;
        if (m_constrained) {
            ShowRichEditMessage(this, kConstrainedMessage);
            return true;
        }
        if ((!m_sink || m_sink->OnRichEditRecordLink(this)) && RichEditAppSink())
            RichEditAppSink()->ShowRecordInPropertyBox(link->target);
        return true;
    }
    if (kind == 'c') {
        if (m_constrained) {
            ShowRichEditMessage(this, kConstrainedMessage);
            return false;
        }
        const int id = LinkIdOf(href);
        auto *link = id > 0 ? static_cast<CRichCitLink *>(m_links.FindLinkById(kRichCitLinks, id)) : nullptr;
        if (link && link->citation
            && !(RichEditAppSink() && RichEditAppSink()->OpenCitationWindow(link->citation)))
            ShowRichEditMessage(this, QStringLiteral("Not available yet: the Citation Window does not exist."));
        return true;
    }
    const QString address = WebAddressOf(href);
    if (!address.isEmpty() && (!m_sink || m_sink->OnRichEditWebLink(this, address)))
        OpenWebAddress(this, address);
    return true;
}

QString CQkRichEditCtrl::CitationToolTipAt(const QPoint &viewportPos)
{
    const QString href = LinkAt(viewportPos);
    if (RtfLinkKind(href) != 'c')
        return QString();
    const int id = LinkIdOf(href);
    auto *link = id > 0 ? static_cast<CRichCitLink *>(m_links.FindLinkById(kRichCitLinks, id)) : nullptr;
    if (!link)
        return QString();
    CRecordNode *source = link->citation ? link->citation->GetLinkedRecord() : link->target;
    auto *src = dynamic_cast<CSrcRec *>(source);
    m_toolTipText = src ? src->GetTitleText(true) : QString();
    return m_toolTipText;
}

// ---- events ----

void CQkRichEditCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QString pressed = m_pressHref;
    m_pressHref.clear();
    if (event->button() != Qt::LeftButton || pressed.isEmpty() || textCursor().hasSelection())
        return;
    const QPoint p = event->position().toPoint();
    if ((p - m_pressPos).manhattanLength() >= QApplication::startDragDistance() || LinkAt(p) != pressed)
        return;
    OnLinkNotify(Qt::LeftButton, pressed, event->globalPosition().toPoint());
}

void CQkRichEditCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    const QString href = event->reason() == QContextMenuEvent::Mouse ? LinkAt(event->pos()) : QString();
    if (!href.isEmpty() && OnLinkNotify(Qt::RightButton, href, event->globalPos()))
        return;
    if (m_owner)
        return;   // the Note Window shows its own menu
    m_callback.GetContextMenu(event->globalPos());
}

void CQkRichEditCtrl::dragMoveEvent(QDragMoveEvent *event)
{
    QTextEdit::dragMoveEvent(event);
    m_callback.GetDragDropEffect(event->position().toPoint());
}

void CQkRichEditCtrl::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_callback.EndDrag();
    QTextEdit::dragLeaveEvent(event);
}

bool CQkRichEditCtrl::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = CitationToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTextEdit::viewportEvent(event);
}
