#include "ui/subedit.h"

#include "core/utstring.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

constexpr char16_t kAccentMarker = 0x25B2;   // black up-pointing triangle

} // namespace

CUSubEdit::CUSubEdit(QWidget *parent, bool multiLine) : QPlainTextEdit(parent), m_multiLine(multiLine)
{
    if (!m_multiLine) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int position) {
        if (m_sink)
            m_sink->VScroll(this, position);
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (m_sink)
            m_sink->VScroll(this, verticalScrollBar()->value());
    });
}

CUSubEdit::~CUSubEdit()
{
    m_sink = nullptr;   // nothing is reported while the edit goes
}

QSize CUSubEdit::sizeHint() const
{
    if (m_multiLine)
        return QPlainTextEdit::sizeHint();
    const int margin = int(document()->documentMargin());
    const int h = fontMetrics().height() + 2 * margin + 2 * frameWidth();
    return QSize(QPlainTextEdit::sizeHint().width(), h);
}

void CUSubEdit::SetFont(const QFont &font, bool, bool redraw)
{
    setFont(font);
    if (!m_multiLine)
        setFixedHeight(sizeHint().height());
    if (redraw)
        viewport()->update();
}

void CUSubEdit::SetTextQuiet(const QString &text)
{
    if (text == toPlainText())
        return;
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
}

void CUSubEdit::AppendText(const QString &text)
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
    insertPlain(text);
}

QString CUSubEdit::GetSelectedText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString CUSubEdit::GetWordAtCaret() const
{
    if (textCursor().hasSelection())
        return GetSelectedText();
    const QString text = toPlainText();
    const int pos = textCursor().position();
    if (pos < 0 || pos > text.size())
        return QString();
    int start = pos;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    int end = pos;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    return text.mid(start, end - start);
}

namespace {
// Start of line n (0-based, counted by line feeds); -1 when there is none.
int lineStart(const QString &text, int n)
{
    if (n < 0)
        return -1;
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        const int lf = text.indexOf(QLatin1Char('\n'), pos);
        if (lf < 0)
            return -1;
        pos = lf + 1;
    }
    return pos;
}
} // namespace

void CUSubEdit::SelectLine(int line)
{
    const QString text = toPlainText();
    const int start = lineStart(text, line);
    if (start < 0)
        return;
    int end = start;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    if (line > 0 && firstVisibleBlock().blockNumber() == line)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
}

void CUSubEdit::GoToLine(int line)
{
    const QString text = toPlainText();
    const int start = lineStart(text, line);
    if (start < 0)
        return;
    QTextCursor c = textCursor();
    c.setPosition(start);
    setTextCursor(c);
    ensureCursorVisible();
    if (line > 0 && firstVisibleBlock().blockNumber() == line)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
}

void CUSubEdit::insertPlain(const QString &text)
{
    QString t = text;
    if (!m_multiLine)
        UtRemoveLineBreaks(t);
    insertPlainText(t);
}

void CUSubEdit::Paste()
{
    paste();
}

void CUSubEdit::notifyPasted()
{
    if (!m_sink)
        return;
    m_sink->Changed(this);
    if (!m_accentShowing) {
        m_sink->KillFocus(this, nullptr, true);
        m_sink->Pasted(this);
    }
}

void CUSubEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    insertPlain(source->text());
    notifyPasted();
}

bool CUSubEdit::accentPopupOnChar(QChar c, bool autoRepeat)
{
    CAccentPopupSink *popup = &GetAccentPopupSink();
    if (!popup->OffersPopup() || !IsAccentTrigger(c))
        return false;
    const int mode = Prefs::accentPopup;
    bool repeated = false;
    if (mode == 0) {
        if (m_insertDown)
            return false;
        repeated = c == m_lastChar || autoRepeat;
        if (!repeated) {
            m_lastChar = c;
            return false;
        }
    } else if (mode == 1) {
        if (!m_insertDown)
            return false;
    } else {
        return false;
    }
    QTextCursor cur = textCursor();
    if (cur.hasSelection()) {
        cur.removeSelectedText();
        setTextCursor(cur);
        if (textCursor().hasSelection()) {
            m_lastChar = QChar();
            return true;
        }
    }
    QChar typed = c;
    const QString text = toPlainText();
    const int pos = cur.position();
    if (repeated && pos > 0 && text[pos - 1] == m_lastChar) {
        // The held key re-uses the character typed the first time.
        typed = text[pos - 1];
        cur.setPosition(pos - 1);
        cur.setPosition(pos, QTextCursor::KeepAnchor);
    } else {
        cur.insertText(QString(c));
        cur.setPosition(cur.position() - 1);
        cur.setPosition(cur.position() + 1, QTextCursor::KeepAnchor);
    }
    cur.insertText(QString(QChar(kAccentMarker)));
    cur.setPosition(cur.position() - 1);
    cur.setPosition(cur.position() + 1, QTextCursor::KeepAnchor);
    setTextCursor(cur);
    // The marker's top-left: the popup sits above the typed character.
    QTextCursor markerStart = cur;
    markerStart.setPosition(cur.selectionStart());
    const QPoint at = viewport()->mapToGlobal(cursorRect(markerStart).topLeft());
    QChar chosen;
    bool ok = false;
    m_accentShowing = true;
    try {
        ok = popup->ShowAccentPopup(this, at, typed, &chosen);
    } catch (...) {
        ok = false;
    }
    m_accentShowing = false;
    QTextCursor marker = textCursor();
    marker.insertText(QString(ok && !chosen.isNull() ? chosen : typed));
    setTextCursor(marker);
    setFocus();
    m_lastChar = QChar();
    return true;
}

bool CUSubEdit::OnChar(QChar c, QKeyEvent *event)
{
    if (!(m_accentAllowed && c != QLatin1Char('\b') && accentPopupOnChar(c, event->isAutoRepeat())))
        QPlainTextEdit::keyPressEvent(event);
    if (m_sink)
        m_sink->Changed(this);
    return true;
}

bool CUSubEdit::event(QEvent *event)
{
    // Tab would move the focus before the key handling sees it; the owner
    // gets it first when it ends the edit.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && m_sink && !m_keysToEdit) {
            keyPressEvent(key);
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CUSubEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (key == Qt::Key_Insert)
        m_insertDown = true;

    // Keys the edit sees before its own key handling.
    if (key == Qt::Key_Escape) {
        if (m_sink)
            m_sink->Escape(this);
        if (m_escapeConsumed)
            return;
    }
    if (m_clipboardShortcuts) {
        if (ctrl && (key == Qt::Key_Insert || key == Qt::Key_C)) {
            copy();
            return;
        }
        if (shift && key == Qt::Key_Insert) {
            Paste();
            return;
        }
        if (ctrl && key == Qt::Key_V) {
            Paste();
            if (m_sink)
                m_sink->Changed(this);
            return;
        }
        if ((shift && key == Qt::Key_Delete) || (ctrl && key == Qt::Key_X)) {
            cut();
            return;
        }
    }
    if (m_ctrlA && ctrl && key == Qt::Key_A) {
        selectAll();
        ensureCursorVisible();
        return;
    }

    if (m_sink && !m_sink->KeyDown(this, key, event->isAutoRepeat() ? 2 : 1, int(mods)))
        return;

    int endKey = 0;
    if (key == Qt::Key_Tab)
        endKey = 9;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        endKey = 13;
    else if (key == Qt::Key_Escape)
        endKey = 27;
    if (endKey) {
        if (m_sink && !m_keysToEdit) {
            m_sink->EndKey(this, endKey);
            return;
        }
        if (endKey == 27 || (endKey == 13 && !m_multiLine)) {
            event->ignore();
            return;
        }
        if (endKey == 9 && !m_multiLine) {
            event->ignore();
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        if (m_sink)
            m_sink->Changed(this);
        return;
    }
    if (ctrl && key == Qt::Key_Space)
        return;
    const QString text = event->text();
    if (key == Qt::Key_Backspace) {
        OnChar(QLatin1Char('\b'), event);
        return;
    }
    if (!text.isEmpty() && text[0].isPrint() && !(ctrl && !(mods & Qt::AltModifier))) {
        OnChar(text[0], event);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    if (key == Qt::Key_Delete && m_sink)
        m_sink->Changed(this);
}

void CUSubEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && !event->isAutoRepeat())
        m_insertDown = false;
    if (!event->isAutoRepeat())
        m_lastChar = QChar();
    if (!m_accentShowing)
        QPlainTextEdit::keyReleaseEvent(event);
}

void CUSubEdit::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    QPlainTextEdit::focusInEvent(event);
    if (m_sink && !m_accentShowing)
        m_sink->SetFocus(this);
}

void CUSubEdit::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    QPlainTextEdit::focusOutEvent(event);
    if (m_sink && !m_accentShowing) {
        QWidget *getting = QApplication::focusWidget();
        m_sink->KillFocus(this, getting == this ? nullptr : getting, false);
    }
}

void CUSubEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_sink) {
        const QPoint pos = event->position().toPoint();
        if (!m_sink->LButtonDown(this, int(event->buttons()), pos.x(), pos.y()))
            return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void CUSubEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_sink) {
        const QPoint pos = event->position().toPoint();
        if (!m_sink->LButtonDblClk(this, int(event->buttons()), pos.x(), pos.y()))
            return;
    }
    const QString text = toPlainText();
    QTextCursor c = cursorForPosition(event->position().toPoint());
    const int pos = c.position();
    if (!textCursor().hasSelection() && pos < text.size() && isWordChar(text[pos])) {
        int start = pos;
        while (start > 0 && isWordChar(text[start - 1]))
            --start;
        int end = pos;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        setTextCursor(c);
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

bool CUSubEdit::atOrAfterEnd(const QPoint &pos) const
{
    return cursorForPosition(pos).atEnd();
}

void CUSubEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasText()) {
        m_dragAccepted = false;
        event->ignore();
        return;
    }
    m_dragAccepted = true;
    setFocus();
    const QPoint pos = event->position().toPoint();
    if (!m_multiLine) {
        if (m_insertAtPoint && atOrAfterEnd(pos))
            moveCursor(QTextCursor::End);
        else
            selectAll();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CUSubEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_dragAccepted) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_multiLine) {
        setTextCursor(cursorForPosition(pos));
        ensureCursorVisible();
    } else if (m_insertAtPoint) {
        if (atOrAfterEnd(pos))
            moveCursor(QTextCursor::End);
        else
            selectAll();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CUSubEdit::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragAccepted = false;
    viewport()->update();
    event->accept();
}

void CUSubEdit::dropEvent(QDropEvent *event)
{
    if (!m_dragAccepted || !event->mimeData() || !event->mimeData()->hasText()) {
        m_dragAccepted = false;
        event->ignore();
        return;
    }
    QString text = event->mimeData()->text();
    const QPoint pos = event->position().toPoint();
    if (m_multiLine) {
        QTextCursor c = cursorForPosition(pos);
        c.insertText(text);
        setTextCursor(c);
    } else {
        UtRemoveLineBreaks(text);
        if (m_insertAtPoint && atOrAfterEnd(pos)) {
            const QString current = toPlainText();
            if (!current.isEmpty() && !current.endsWith(QLatin1Char(' ')))
                text.prepend(QLatin1Char(' '));
            moveCursor(QTextCursor::End);
            insertPlainText(text);
        } else {
            setPlainText(text);
            moveCursor(QTextCursor::End);
        }
    }
    if (m_sink) {
        m_sink->Changed(this);
        if (!m_accentShowing) {
            m_sink->KillFocus(this, nullptr, true);
            m_sink->Pasted(this);
        }
    }
    m_dragAccepted = false;
    viewport()->update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---------------------------------------------------------------------------

bool CUSubEditNum::OnChar(QChar c, QKeyEvent *event)
{
    const bool accepted = c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('\b')
                          || (m_allowDecimal && c == QLatin1Char('.'));
    if (accepted)
        QPlainTextEdit::keyPressEvent(event);
    return accepted;
}
