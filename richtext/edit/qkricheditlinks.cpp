// The rich edit control's context menu, link clicks, dropped records and
// citation tool tips.

#include "richtext/edit/qkricheditctrl.h"

#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richlinkdlgs.h"
#include "richtext/edit/rtfstream.h"
#include "richtext/kwttortf.h"

#include "richtext/richlink.h"

#include "core/json.h"
#include "model/records/autocitation.h"
#include "model/records/filenode.h"
#include "model/records/srcrec.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "ui/clipformats.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QTextCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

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

    // Paste Citation needs a copied citation, links in this value and a
    // field to put the citations in.
    CDataNode *target = nullptr;
    int typeA = 0, typeB = 0;
    GetCitationTarget(&target, &typeA, &typeB);
    QString citationTip;
    if (CopiedCitationCount() == 0)
        citationTip = QStringLiteral("No citation has been copied.");
    else if (!m_linksAllowed || !editable)
        citationTip = QStringLiteral("This text cannot hold citations.");
    else if (!target)
        citationTip = QStringLiteral("This text has no field to put citations in.");
    AddCommand(menu, QStringLiteral("Paste Citation"), kCmdPasteCitation, citationTip.isEmpty(), citationTip);

    // The spelling items for the word at the caret come right after pasting.
    if (m_owner && editable)
        m_owner->AddSpellingItems(menu);
    // Links are added at a caret, in a text that may hold them.
    if (editable && m_linksAllowed && !hasSelection) {
        menu->addSeparator();
        QMenu *addLink = CreateAddLinkMenu(menu);
        addLink->setTitle(QStringLiteral("Add Link"));
        menu->addMenu(addLink);
    }

    // The table at the caret, for a window that edits tables; elsewhere the
    // item shows greyed, so that the user learns where tables are modified.
    if (m_owner && editable) {
        menu->addSeparator();
        int row = 0, column = 0, rows = 0, columns = 0;
        QMenu *table = IsSelectionInTable() ? CreateTableMenu(false, row, column, rows, columns, menu) : nullptr;
        if (table) {
            menu->addMenu(table);
        } else {
            QMenu *none = menu->addMenu(QStringLiteral("Modify Table"));
            none->setEnabled(false);
            none->menuAction()->setToolTip(QStringLiteral("Put the caret in a table cell to modify its table."));
        }
    }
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
    if (m_owner && m_owner->OnSpellingCommand(command))
        return;
    if (command >= kTableRowsAbove && command <= kTableDeleteColumn) {
        int row = 0, column = 0, rows = 0, columns = 0;
        if (m_owner && GetTableCellPosition(row, column, rows, columns))
            m_owner->ModifyTable(command, row, column);
        return;
    }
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
    case kCmdPasteCitation: {
        CDataNode *target = nullptr;
        int typeA = 0, typeB = 0;
        GetCitationTarget(&target, &typeA, &typeB);
        PasteCitation(target, typeA, typeB);
        break;
    }
    case kCmdLookupDictionary:
    case kCmdLookupThesaurus: {
        const QString address = LookupAddress(command, GetLookupWord());
        if (!address.isEmpty())
            OpenWebAddress(this, address);
        break;
    }
    default:
        OnAddLinkCommand(command);
        break;
    }
}

void CQkRichEditCtrl::ShowContextMenu(const QPoint &globalPos)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu(nullptr));
    const QPointer<CQkRichEditCtrl> self(this);
    const int command = RunRichEditMenu(menu.get(), globalPos);
    if (command && self)
        RunContextCommand(command);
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
    AddCommand(menu, text, command, !isReadOnly());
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
        if (isReadOnly())
            return true;
        const QPoint docPos = viewport()->mapFromGlobal(globalPos)
                              + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int position = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
        if (kind == 'r') {
            bool autoNamed = false;
            const int id = LinkIdOf(href, &autoNamed);
            CRichLink *link = id > 0 ? m_links.FindLinkById(kRichRecLinks, id) : nullptr;
            if (link)
                EditRecordLinkAt(globalPos, static_cast<CRichRecLink *>(link), autoNamed, position);
        } else if (kind == 'w') {
            EditWebLinkAt(globalPos, WebAddressOf(href), position);
        }
        return true;   // a citation takes the click and shows nothing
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
        if (!m_sink || m_sink->OnRichEditRecordLink(this))
            GetRichEditAppSink().ShowRecordInPropertyBox(link->target);
        return true;
    }
    if (kind == 'c') {
        if (m_constrained) {
            ShowRichEditMessage(this, kConstrainedMessage);
            return false;
        }
        const int id = LinkIdOf(href);
        auto *link = id > 0 ? static_cast<CRichCitLink *>(m_links.FindLinkById(kRichCitLinks, id)) : nullptr;
        if (link && link->citation && !GetRichEditAppSink().OpenCitationWindow(link->citation))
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
    // A right click outside the selection puts the caret where it was made,
    // so that the menu's word (its spelling, its look-ups) is the one clicked.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QTextCursor sel = textCursor();
        const QTextCursor at = cursorForPosition(event->pos());
        if (!sel.hasSelection() || at.position() < sel.selectionStart() || at.position() > sel.selectionEnd())
            setTextCursor(at);
    }
    if (m_owner) {
        // The Note Window's menu, with the window's spelling and table items;
        // none on a read-only text.
        if (!isReadOnly())
            ShowContextMenu(event->globalPos());
        return;
    }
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

// ---- link menus and link commands ----

namespace {

struct AddLinkItem
{
    int command;
    int kind;
    const char *text;
};

// In the order of the Add More Links menu.
const AddLinkItem kAddLinkItems[] = {
    {CQkRichEditCtrl::kCmdLinkIndividual, 0, "Add Link to Individual Record..."},
    {CQkRichEditCtrl::kCmdLinkFamily, 1, "Add Link to Family Record..."},
    {CQkRichEditCtrl::kCmdLinkNote, 2, "Add Link to Note Record..."},
    {CQkRichEditCtrl::kCmdLinkSource, 3, "Add Link to Source Record..."},
    {CQkRichEditCtrl::kCmdLinkRepository, 4, "Add Link to Repository Record..."},
    {CQkRichEditCtrl::kCmdLinkResearchNote, 9, "Add Link to Research Note..."},
    {CQkRichEditCtrl::kCmdLinkSubmitter, 5, "Add Link to Submitter Record..."},
    {CQkRichEditCtrl::kCmdLinkSubmission, 6, "Add Link to Submission Record..."},
    {CQkRichEditCtrl::kCmdLinkMedia, 7, "Add Link to Media Record..."},
    {CQkRichEditCtrl::kCmdLinkPlace, 8, "Add Link to Place Record..."},
};

bool HoldsBreakOrTab(const QString &text)
{
    for (const QChar ch : text)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t' || ch == QChar::ParagraphSeparator
            || ch == QChar::LineSeparator)
            return true;
    return false;
}

// The selection with a start and an end that a dialog in between may not
// keep (a host may store its text when the focus leaves).
struct SavedRange
{
    int start;
    int end;
};

} // namespace

int CQkRichEditCtrl::AddLinkRecordKind(int command)
{
    for (const AddLinkItem &item : kAddLinkItems)
        if (item.command == command)
            return item.kind;
    return -1;
}

QMenu *CQkRichEditCtrl::CreateAddLinkMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    AddCommand(menu, QString::fromLatin1(kAddLinkItems[0].text), kCmdLinkIndividual, true);
    menu->addSeparator();
    AddCommand(menu, QStringLiteral("Add Web Link..."), kCmdAddWebLink, true);
    menu->addSeparator();
    QMenu *more = menu->addMenu(QStringLiteral("Add More Links"));
    for (size_t i = 1; i < std::size(kAddLinkItems); ++i)
        AddCommand(more, QString::fromLatin1(kAddLinkItems[i].text), kAddLinkItems[i].command, true);
    more->addSeparator();
    AddCommand(more, QStringLiteral("Add Link to any Record..."), kCmdLinkAnyRecord, true);
    return menu;
}

QMenu *CQkRichEditCtrl::CreateCitationMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    AddCommand(menu, QStringLiteral("Cite Existing Source..."), kCmdCiteExistingSource, true);
    menu->addSeparator();
    AddCommand(menu, QStringLiteral("Add New Generic Source"), kCmdAddGenericSource, true);
    AddCommand(menu, QStringLiteral("Add New Source from Template..."), kCmdAddSourceFromTemplate, true);
    return menu;
}

bool CQkRichEditCtrl::OnAddLinkCommand(int command)
{
    if (command == kCmdLinkAnyRecord) {
        InsertRecordLinkCmd(nullptr);
        return true;
    }
    if (command == kCmdAddWebLink) {
        InsertWebLinkCmd();
        return true;
    }
    const int kind = AddLinkRecordKind(command);
    if (kind < 0 || !CDataNode::GetRecordRoot(kind))
        return false;
    QString title;
    for (const AddLinkItem &item : kAddLinkItems)
        if (item.command == command)
            title = QString::fromLatin1(item.text).chopped(3);
    const QPointer<CQkRichEditCtrl> self(this);
    CDataNode *picked = GetRichEditAppSink().PickRecordOfKind(this, title, kind);
    if (!self)
        return true;
    if (auto *record = dynamic_cast<CRecordNode *>(picked); record && !record->IsDeleted())
        InsertRecordLinkCmd(record);
    return true;
}

bool CQkRichEditCtrl::InsertRecordLinkCmd(CRecordNode *record)
{
    if (isReadOnly())
        return false;
    QTextCursor c = textCursor();
    const SavedRange range{c.selectionStart(), c.selectionEnd()};
    QString selected = c.selectedText();
    CRichRecLinkDlg dialog(this);
    dialog.m_insertMode = 1;
    dialog.m_record = record;
    dialog.m_recordKind = record ? record->GetRecordKind() : -1;
    dialog.m_text = HoldsBreakOrTab(selected) ? QString() : selected;
    dialog.m_autoNamed = !c.hasSelection();
    const QPointer<CQkRichEditCtrl> self(this);
    if (dialog.DoModal() != QDialog::Accepted || !self)
        return false;
    auto *chosen = dynamic_cast<CRecordNode *>(dialog.m_record);
    if (!chosen)
        return false;
    const int last = document()->characterCount() - 1;
    c = textCursor();
    c.setPosition(qMin(range.start, last));
    c.setPosition(qMin(range.end, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
    return InsertRecordLink(chosen, dialog.m_autoNamed, dialog.m_text, true);
}

bool CQkRichEditCtrl::InsertWebLinkCmd()
{
    if (isReadOnly())
        return false;
    QTextCursor c = textCursor();
    const SavedRange range{c.selectionStart(), c.selectionEnd()};
    const QString selected = c.selectedText();
    CRichWebLinkDlg dialog(this);
    dialog.m_insertMode = true;
    const bool isAddress = selected.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
                           || selected.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
                           || selected.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    const QString clean = HoldsBreakOrTab(selected) ? QString() : selected;
    (isAddress ? dialog.m_webAddress : dialog.m_displayText) = clean;
    const QPointer<CQkRichEditCtrl> self(this);
    if (dialog.DoModal() != QDialog::Accepted || !self || dialog.m_webAddress.isEmpty())
        return false;
    const int last = document()->characterCount() - 1;
    c = textCursor();
    c.setPosition(qMin(range.start, last));
    c.setPosition(qMin(range.end, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
    return InsertWebLink(dialog.m_webAddress, dialog.m_displayText);
}

bool CQkRichEditCtrl::SelectLinkRange(const QString &href, int position)
{
    const QTextDocument *doc = document();
    const int last = doc->characterCount() - 1;
    int at = -1;
    if (position >= 0 && position < last && AnchorAt(doc, position) == href) {
        at = position;
    } else {
        for (QTextBlock block = doc->begin(); block.isValid() && at < 0; block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat cf = it.fragment().charFormat();
                if (cf.isAnchor() && cf.anchorHref() == href) {
                    at = it.fragment().position();
                    break;
                }
            }
    }
    if (at < 0)
        return false;
    int start = at, end = at + 1;
    while (start > 0 && AnchorAt(doc, start - 1) == href)
        --start;
    while (end < last && AnchorAt(doc, end) == href)
        ++end;
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

void CQkRichEditCtrl::EditRecordLinkAt(const QPoint &globalPos, CRichRecLink *link, bool autoNamed, int position)
{
    if (!link || isReadOnly())
        return;
    // The href of that link: the one at the position, else the first naming its id.
    QString href = AnchorAt(document(), position);
    if (RtfLinkKind(href) != 'r' || LinkIdOf(href) != link->linkId) {
        href = QStringLiteral("rec:%1%2").arg(link->linkId).arg(autoNamed ? QStringLiteral("a") : QString());
        position = -1;
    }
    if (!SelectLinkRange(href, position))
        return;
    const SavedRange range{textCursor().selectionStart(), textCursor().selectionEnd()};
    const QString visible = textCursor().selectedText();
    std::unique_ptr<QMenu> menu(CreateLinkMenu(href, nullptr));
    const QPointer<CQkRichEditCtrl> self(this);
    if (!menu || RunRichEditMenu(menu.get(), globalPos) != kCmdEditRecordLink || !self)
        return;
    CRichRecLinkDlg dialog(this);
    dialog.m_record = link->target;
    // The target's own kind; the link's type only for a link without one.
    dialog.m_recordKind = link->target ? link->target->GetRecordKind() : link->GetTypeIndex();
    dialog.m_autoNamed = autoNamed;
    dialog.m_text = visible;
    CRichRecLink *const edited = link;
    if (dialog.DoModal() != QDialog::Accepted || !self)
        return;
    auto *record = dynamic_cast<CRecordNode *>(dialog.m_record);
    if (!record)
        return;
    // The table may have changed while the dialog was up: find the link again.
    CRichLink *same = m_links.FindLinkById(kRichRecLinks, edited->linkId);
    CRichRecLink *use = same && same->target == record ? static_cast<CRichRecLink *>(same)
                                                       : m_links.GetRecLinkFor(record);
    if (!use || !use->target)
        return;
    QString display;
    if (dialog.m_autoNamed)
        record->GetDisplayText(display, 0);
    else
        display = dialog.m_text;
    if (display.isEmpty())
        display = QStringLiteral("(Unnamed record)");
    QByteArray rtf;
    RecLinkToRtf(use->linkId, display, dialog.m_autoNamed, rtf, 0, false, false);
    if (!SelectLinkRange(href, range.start))
        return;
    InsertRtf(rtf);
    setFocus(Qt::OtherFocusReason);
}

void CQkRichEditCtrl::EditWebLinkAt(const QPoint &globalPos, const QString &address, int position)
{
    if (address.isEmpty() || isReadOnly())
        return;
    QString href = AnchorAt(document(), position);
    if (RtfLinkKind(href) != 'w' || WebAddressOf(href) != address) {
        href = QStringLiteral("web:") + address;
        position = -1;
    }
    if (!SelectLinkRange(href, position))
        return;
    const int start = textCursor().selectionStart();
    const QString visible = textCursor().selectedText();
    std::unique_ptr<QMenu> menu(CreateLinkMenu(href, nullptr));
    const QPointer<CQkRichEditCtrl> self(this);
    if (!menu || RunRichEditMenu(menu.get(), globalPos) != kCmdEditWebLink || !self)
        return;
    CRichWebLinkDlg dialog(this);
    dialog.m_insertMode = false;
    dialog.m_webAddress = address;
    dialog.m_displayText = visible != address ? visible : QString();
    if (dialog.DoModal() != QDialog::Accepted || !self || dialog.m_webAddress.isEmpty())
        return;
    QByteArray rtf;
    if (!WebLinkToRtf(dialog.m_webAddress, dialog.m_displayText, rtf, false, false))
        return;
    if (!SelectLinkRange(href, start))
        return;
    InsertRtf(rtf);
    setFocus(Qt::OtherFocusReason);
}

// ---- pasting copied citations ----

namespace {

constexpr int kCitationType = 3115;
constexpr int kCitationLinkIdType = 3170;
constexpr int kPasteCitationUndoKind = 253;

// The field's child of the type, made when missing; null for type 0.
CDataNode *FindOrAddChild(CDataNode *node, int typeId)
{
    if (!node || !typeId)
        return nullptr;
    CDataNode *child = node->FindChild(typeId);
    return child ? child : node->AddChildOfType(typeId, true);
}

} // namespace

int CQkRichEditCtrl::CopiedCitationCount()
{
    const CJsonValue &clip = GetCitationClipboard();
    return clip.IsArray() ? clip.GetElementCount() : 0;
}

int CQkRichEditCtrl::CitationLinkIdOf(const CDataNode *citation)
{
    const CDataNode *id = citation ? citation->FindChild(kCitationLinkIdType) : nullptr;
    if (!id)
        return 0;
    if (auto *number = dynamic_cast<const CNumberNode *>(id))
        return number->HasValue() ? number->GetNumber() : 0;
    QString text;
    id->GetText(text);
    return text.trimmed().toInt();
}

bool CQkRichEditCtrl::SetCitationLinkId(CDataNode *citation, int id)
{
    CDataNode *node = citation ? citation->AddChildOfType(kCitationLinkIdType) : nullptr;
    if (!node)
        return false;
    if (auto *number = dynamic_cast<CNumberNode *>(node))
        return number->SetValue(id, false) || number->GetNumber() == id;
    return node->SetTextValue(QString::number(id));
}

int CQkRichEditCtrl::NextCitationLinkId(const CDataNode *field) const
{
    int highest = 0;
    if (field)
        for (const CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == kCitationType)
                highest = std::max(highest, CitationLinkIdOf(c));
    for (const CRichLink *l = m_links.CitLinks(); l; l = l->next)
        highest = std::max(highest, l->linkId);
    return highest + 1;
}

bool CQkRichEditCtrl::PasteCitation(CDataNode *node, int typeA, int typeB)
{
    if (!node || CopiedCitationCount() <= 0 || !m_linksAllowed || isReadOnly())
        return false;
    const QPointer<CQkRichEditCtrl> self(this);
    std::vector<CDataNode *> pasted;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct RestoreCursor
        {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restoreCursor;
        CUndoStep step(kPasteCitationUndoKind);
        CDataNode *field = nullptr;
        if (m_owner) {
            field = m_owner->FindOrCreateCitationField();
        } else {
            field = typeA ? FindOrAddChild(node, typeA) : node;
            if (field && typeB)
                field = FindOrAddChild(field, typeB);
        }
        auto *rich = dynamic_cast<CEditRichNode *>(field);
        if (!rich) {
            CDataNode::BroadcastAndCommit();
            return false;
        }
        // The commit must not reload this text over the numbers still to come.
        const bool noReload = rich->GetNoReload();
        rich->SetNoReload(true);
        const CJsonValue &clip = GetCitationClipboard();
        for (int i = 0; i < clip.GetElementCount(); ++i) {
            const CJsonValue *element = clip.GetElement(i);
            const CJsonObject *object = element ? element->GetObject() : nullptr;
            if (!object)
                continue;
            CDataNode *citation = rich->AddChildOfType(kCitationType);
            if (!citation)
                break;
            if (!AutoCitation::LoadNodeFromJson(citation, *object)
                || !SetCitationLinkId(citation, NextCitationLinkId(rich))) {
                rich->DeleteChild(citation);
                continue;
            }
            pasted.push_back(citation);
        }
        CDataNode::BroadcastAndCommit();
        rich->SetNoReload(noReload);
    }
    for (CDataNode *citation : pasted) {
        if (!self)
            break;
        if (!citation->IsDeleted())
            InsertCitationLink(citation);
    }
    return true;
}
