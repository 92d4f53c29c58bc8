#include "ui/subeditatom.h"

#include "core/utstring.h"
#include "prefs/prefvalues.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace {
const QChar kPilcrow(0x00B6);

QString toLines(QString text)
{
    text.replace(kPilcrow, QLatin1Char('\n'));
    return text;
}

QString toPilcrows(QString text)
{
    UtNormaliseToLf(text);
    text.replace(QLatin1Char('\n'), kPilcrow);
    return text;
}
} // namespace

bool CUSubEditAtom::complete(QChar typed)
{
    if (!Prefs::enableAutoComplete || !m_source)
        return false;
    QTextCursor cur = textCursor();
    const QString text = toPlainText();
    const int start = cur.selectionStart();
    if (cur.selectionEnd() != text.size() || start >= kMaxCompletion)
        return false;
    QString prefix = text.left(start) + typed;
    const bool lines = m_listId == kAddressList;
    if (lines)
        prefix = toLines(prefix);
    QString value = m_source->FindPrefix(prefix, m_remembered);
    if (value.isEmpty() || value.size() >= kMaxCompletion)
        return false;
    if (lines)
        value = toPilcrows(value);
    // The typed part keeps the user's spelling; the rest is the value's.
    const QString completed = text.left(start) + typed + value.mid(start + 1);
    const bool wasSetting = m_settingText;
    m_settingText = false;
    cur.setPosition(start);
    cur.setPosition(text.size(), QTextCursor::KeepAnchor);
    cur.insertText(completed.mid(start));
    cur.setPosition(start + 1);
    cur.setPosition(int(completed.size()), QTextCursor::KeepAnchor);
    setTextCursor(cur);
    m_settingText = wasSetting;
    return true;
}

bool CUSubEditAtom::OnChar(QChar c, QKeyEvent *event)
{
    if (isReadOnly())
        return true;
    bool handled = c != QLatin1Char('\b') && m_accentAllowed && accentPopupOnChar(c, event->isAutoRepeat());
    if (!handled && c != QLatin1Char('\b') && !(event->modifiers() & Qt::KeypadModifier))
        handled = complete(c);
    if (!handled) {
        ensureCursorVisible();
        QPlainTextEdit::keyPressEvent(event);
    }
    if (m_atomSink)
        m_atomSink->Typed(this);
    if (m_sink)
        m_sink->Changed(this);
    return true;
}

void CUSubEditAtom::focusOutEvent(QFocusEvent *event)
{
    QTextCursor cur = textCursor();
    const QString text = toPlainText();
    if (m_source && cur.hasSelection() && cur.selectionEnd() == text.size()) {
        const bool lines = m_listId == kAddressList;
        QString value = m_source->FindExact(lines ? toLines(text) : text);
        if (lines)
            value = toPilcrows(value);
        if (!value.isEmpty() && value != text && value.compare(text, Qt::CaseInsensitive) == 0) {
            const int anchor = cur.anchor();
            const int position = cur.position();
            m_settingText = true;
            setPlainText(value);
            m_settingText = false;
            QTextCursor restored = textCursor();
            restored.setPosition(anchor);
            restored.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(restored);
        }
    }
    CUSubEdit::focusOutEvent(event);
}
