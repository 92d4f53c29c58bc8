// The Note Window's spelling marks: a red wave under each misspelt word, as
// extra selections of the editor, so that they are never undo steps and never
// reach the saved markup. Their cursors follow the edits of the text.

#include "richtext/edit/qkricheditdlg.h"

#include "richtext/edit/richeditapp.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QChar(0x2019);
}

bool IsApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Characters that make a stretch more than one plain word for the menu.
bool HasMenuBreaker(const QString &word)
{
    static const QString breakers = QStringLiteral(" \n\r\t.,;!?#");
    for (QChar c : word)
        if (breakers.contains(c) || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            return true;
    return false;
}

QTextEdit::ExtraSelection MakeMark(QTextDocument *doc, int start, int end)
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(doc);
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(end, QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.format.setUnderlineColor(QColor(255, 0, 0));
    return mark;
}

} // namespace

bool CQkRichEditDlg::IsSpellingActive() const
{
    return m_editable && GetRichEditAppSink().IsSpellingActive();
}

void CQkRichEditDlg::ShowSpellingMarks()
{
    m_rich->setExtraSelections(m_spellMarks);
}

QList<QPair<int, int>> CQkRichEditDlg::SpellingMarks() const
{
    QList<QPair<int, int>> out;
    for (const QTextEdit::ExtraSelection &m : m_spellMarks)
        if (m.cursor.hasSelection())
            out.append({m.cursor.selectionStart(), m.cursor.selectionEnd()});
    std::sort(out.begin(), out.end());
    return out;
}

int CQkRichEditDlg::MarkIndexAt(int start, int end) const
{
    for (int i = 0; i < m_spellMarks.size(); ++i) {
        const QTextCursor &c = m_spellMarks.at(i).cursor;
        if (c.selectionStart() < end && c.selectionEnd() > start)
            return i;
    }
    return -1;
}

bool CQkRichEditDlg::WordAt(int position, int *start, int *end) const
{
    const QTextBlock block = m_rich->document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    int at = position - block.position();
    if (at > 0 && (at >= text.size() || !IsWordChar(text.at(at))) && IsWordChar(text.at(at - 1)))
        --at;   // the caret right after a word
    if (at < 0 || at >= text.size() || !IsWordChar(text.at(at)))
        return false;
    int s = at, e = at + 1;
    while (s > 0 && IsWordChar(text.at(s - 1)))
        --s;
    while (e < text.size() && IsWordChar(text.at(e)))
        ++e;
    while (s < e && IsApostrophe(text.at(s)))
        ++s;
    while (e > s && IsApostrophe(text.at(e - 1)))
        --e;
    if (s >= e)
        return false;
    *start = block.position() + s;
    *end = block.position() + e;
    return true;
}

void CQkRichEditDlg::RestartSpelling()
{
    m_spellResume = 0;
    m_spellLowest = -1;
    m_rich->SetNeedsSpellCheck(true);
    ScheduleSpelling();
}

void CQkRichEditDlg::ScheduleSpelling()
{
    if (m_spellTimer && IsSpellingActive() && !m_spellTimer->isActive())
        m_spellTimer->start();
}

void CQkRichEditDlg::OnSpellIdle()
{
    if (!CheckSpelling(false, kSpellWordsPerIdle))
        m_spellTimer->stop();
}

bool CQkRichEditDlg::CheckSpelling(bool removeOnly, int maxWords)
{
    if (!m_rich->NeedsSpellCheck())
        return false;
    QTextDocument *doc = m_rich->document();
    if (removeOnly || !IsSpellingActive()) {
        m_spellMarks.clear();
        ShowSpellingMarks();
        m_rich->SetNeedsSpellCheck(false);
        return false;
    }
    CQkRichEditAppSink &checker = GetRichEditAppSink();
    const QTextCursor sel = m_rich->textCursor();
    const int s0 = sel.selectionStart();
    const bool typing = !sel.hasSelection();
    int position = qMax(0, m_spellResume);
    // Start at the beginning of the word the resume position is in.
    int ws = 0, we = 0;
    if (WordAt(position, &ws, &we))
        position = ws;
    int words = 0;
    bool changed = false;
    QTextBlock block = doc->findBlock(position);
    bool more = false;
    while (block.isValid()) {
        const QString text = block.text();
        int i = position - block.position();
        while (i < text.size()) {
            if (!IsWordChar(text.at(i)) || IsApostrophe(text.at(i))) {
                ++i;
                continue;
            }
            int e = i + 1;
            while (e < text.size() && IsWordChar(text.at(e)))
                ++e;
            int wordEnd = e;
            while (wordEnd > i && IsApostrophe(text.at(wordEnd - 1)))
                --wordEnd;
            const int w0 = block.position() + i, w1 = block.position() + wordEnd;
            if (words >= maxWords) {
                more = true;
                break;
            }
            ++words;
            const QString word = text.mid(i, wordEnd - i);
            i = e;
            m_spellResume = w1;
            if (!word.at(0).isLetter())
                continue;
            // Inside a link, or plainly underlined: left as it is / never marked.
            QTextCursor probe(doc);
            probe.setPosition(w0 + 1);
            const QTextCharFormat f = probe.charFormat();
            if (f.isAnchor() || !f.anchorHref().isEmpty())
                continue;
            const int mark = MarkIndexAt(w0, w1);
            if (f.fontUnderline()) {
                if (mark >= 0) {
                    m_spellMarks.removeAt(mark);
                    changed = true;
                }
                continue;
            }
            const bool correct = checker.SpellWord(word);
            const bool touched = typing && s0 >= w0 && s0 <= w1;
            if (touched) {
                // The word being typed: a correct one loses its mark, a
                // misspelt one waits until the caret leaves it.
                if (correct && mark >= 0) {
                    m_spellMarks.removeAt(mark);
                    changed = true;
                }
                if (!correct || MarkIndexAt(w0, w1) >= 0)
                    m_spellLowest = m_spellLowest < 0 ? qMin(w0, s0) : qMin(m_spellLowest, qMin(w0, s0));
                continue;
            }
            if (correct && mark >= 0) {
                m_spellMarks.removeAt(mark);
                changed = true;
            } else if (!correct && mark < 0) {
                m_spellMarks.append(MakeMark(doc, w0, w1));
                changed = true;
            } else if (!correct) {
                // The old mark may cover a different stretch after edits.
                const QTextCursor &c = m_spellMarks.at(mark).cursor;
                if (c.selectionStart() != w0 || c.selectionEnd() != w1) {
                    m_spellMarks[mark] = MakeMark(doc, w0, w1);
                    changed = true;
                }
            }
        }
        if (more)
            break;
        block = block.next();
        if (block.isValid())
            position = block.position();
    }
    // Marks that lost their text (a word deleted) go.
    for (int i = m_spellMarks.size() - 1; i >= 0; --i)
        if (!m_spellMarks.at(i).cursor.hasSelection()) {
            m_spellMarks.removeAt(i);
            changed = true;
        }
    if (changed)
        ShowSpellingMarks();
    if (!more)
        m_rich->SetNeedsSpellCheck(false);
    return more;
}

bool CQkRichEditDlg::AddSpellingItems(QMenu *menu)
{
    m_menuWordStart = m_menuWordEnd = -1;
    m_menuSuggestions.clear();
    if (!IsSpellingActive() || m_rich->isReadOnly())
        return false;
    const QTextCursor sel = m_rich->textCursor();
    int start = sel.selectionStart(), end = sel.selectionEnd();
    if (!sel.hasSelection() && !WordAt(start, &start, &end))
        return false;
    if (MarkIndexAt(start, end) < 0)
        return false;
    QTextCursor range(m_rich->document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    const QString word = range.selectedText().trimmed();
    if (word.isEmpty() || HasMenuBreaker(word))
        return false;
    m_menuWordStart = start;
    m_menuWordEnd = end;
    m_menuSuggestions = GetRichEditAppSink().SuggestSpellings(word);
    menu->addSeparator();
    QAction *ignore = menu->addAction(QStringLiteral("Ignore Spelling"));
    ignore->setData(int(kSpellIgnore));
    QMenu *suggested = menu->addMenu(QStringLiteral("Suggested Spellings"));
    const int count = qMin<int>(m_menuSuggestions.size(), kSpellLastSuggestion - kSpellFirstSuggestion + 1);
    for (int i = 0; i < count; ++i)
        suggested->addAction(m_menuSuggestions.at(i))->setData(int(kSpellFirstSuggestion) + i);
    if (count == 0) {
        QAction *none = suggested->addAction(QStringLiteral("(no suggestions)"));
        none->setData(int(kSpellFirstSuggestion));
        none->setEnabled(false);
    }
    return true;
}

bool CQkRichEditDlg::OnSpellingCommand(int command)
{
    if (command < kSpellIgnore || command > kSpellLastSuggestion || m_menuWordStart < 0)
        return false;
    const int start = m_menuWordStart, end = m_menuWordEnd;
    m_menuWordStart = m_menuWordEnd = -1;
    QTextCursor range(m_rich->document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    const QString word = range.selectedText();
    if (command == kSpellIgnore) {
        const int mark = MarkIndexAt(start, end);
        if (mark >= 0) {
            m_spellMarks.removeAt(mark);
            ShowSpellingMarks();
        }
        GetRichEditAppSink().AddSpellingWord(word.trimmed());
        return true;
    }
    const int index = command - kSpellFirstSuggestion;
    if (index >= m_menuSuggestions.size())
        return true;
    QString replacement = m_menuSuggestions.at(index);
    for (int i = word.size(); i > 0 && word.at(i - 1) == QLatin1Char(' '); --i)
        replacement += QLatin1Char(' ');
    const int mark = MarkIndexAt(start, end);
    if (mark >= 0)
        m_spellMarks.removeAt(mark);
    // One undo step, in the format of the word's first character.
    range.beginEditBlock();
    QTextCursor first(m_rich->document());
    first.setPosition(start + 1);
    range.insertText(replacement, first.charFormat());
    range.endEditBlock();
    ShowSpellingMarks();
    return true;
}
