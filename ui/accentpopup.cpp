#include "ui/accentpopup.h"

#include "prefs/prefvalues.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRect>
#include <QVariant>

namespace {
CAccentPopupSink *g_accentSink = nullptr;   // not owned

class CNoAccentPopup final : public CAccentPopupSink
{
public:
    bool OffersPopup() const override { return false; }
    bool ShowAccentPopup(QWidget *, const QPoint &, QChar, QChar *) override { return false; }
};
} // namespace

void SetAccentPopupSink(CAccentPopupSink *sink)
{
    g_accentSink = sink;
}

CAccentPopupSink &GetAccentPopupSink()
{
    static CNoAccentPopup none;
    return g_accentSink ? *g_accentSink : none;
}

bool IsAccentTrigger(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    switch (u) {
    case ' ': case '!': case '"': case '$': case '\'': case ',': case '-': case '.': case '/': case '?':
    case 0x00A3:
        return true;
    default:
        return false;
    }
}

AccentTrigger AccentPopupTrigger(QChar typed, bool autoRepeat, QChar lastTyped, bool insertHeld,
                                 Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        !GetAccentPopupSink().OffersPopup() || !IsAccentTrigger(typed))
        return AccentTrigger::None;
    if (Prefs::accentPopup == 0)
        return !insertHeld && (typed == lastTyped || autoRepeat) ? AccentTrigger::Repeat : AccentTrigger::None;
    return Prefs::accentPopup == 1 && insertHeld ? AccentTrigger::Insert : AccentTrigger::None;
}

namespace {

constexpr char16_t kLineAccentMarker = 0x25B2;   // black up-pointing triangle, as in the sub-edits

class CLineEditAccentHook final : public QObject
{
public:
    explicit CLineEditAccentHook(QLineEdit *edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || m_showing)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Insert)
                m_insertDown = false;
            else if (!key->isAutoRepeat())
                m_lastChar = QChar();
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            m_insertDown = false;
            m_lastChar = QChar();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert) {
            m_insertDown = true;
            return false;
        }
        return OnChar(key);
    }

private:
    bool OnChar(QKeyEvent *key)
    {
        const QString text = key->text();
        if (text.size() != 1 || m_edit->isReadOnly()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            m_lastChar = QChar();
            return false;
        }
        const QChar c = text.at(0);
        CAccentPopupSink &popup = GetAccentPopupSink();
        const AccentTrigger trigger = AccentPopupTrigger(c, key->isAutoRepeat(), m_lastChar, m_insertDown,
                                                         key->modifiers());
        if (trigger == AccentTrigger::None) {
            m_lastChar = popup.OffersPopup() && IsAccentTrigger(c) && !m_insertDown ? c : QChar();
            return false;
        }
        const bool repeated = trigger == AccentTrigger::Repeat;
        if (m_edit->hasSelectedText())
            m_edit->del();
        QChar typed = c;
        int pos = m_edit->cursorPosition();
        const QString current = m_edit->text();
        if (repeated && pos > 0 && current.at(pos - 1) == m_lastChar) {
            // The held key re-uses the character typed the first time.
            typed = current.at(pos - 1);
            --pos;
            m_edit->setSelection(pos, 1);
        }
        m_edit->insert(QString(QChar(kLineAccentMarker)));
        if (m_edit->text().size() <= pos || m_edit->text().at(pos) != QChar(kLineAccentMarker)) {
            // No room for the marker (the edit is full): the key does nothing more.
            m_lastChar = QChar();
            return true;
        }
        // The marker's top-left: the popup sits above the typed character.
        m_edit->setCursorPosition(pos);
        const QRect caret = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = m_edit->mapToGlobal(caret.topLeft());
        m_edit->setSelection(pos, 1);
        QChar chosen;
        bool ok = false;
        m_showing = true;
        try {
            ok = popup.ShowAccentPopup(m_edit, at, typed, &chosen);
        } catch (...) {
            ok = false;
        }
        m_showing = false;
        m_edit->setSelection(pos, 1);
        m_edit->insert(QString(ok && !chosen.isNull() ? chosen : typed));
        m_edit->setFocus();
        m_lastChar = QChar();
        return true;
    }

    QLineEdit *m_edit;
    QChar m_lastChar;
    bool m_insertDown = false;
    bool m_showing = false;
};

} // namespace

void InstallAccentPopup(QLineEdit *edit)
{
    if (edit)
        new CLineEditAccentHook(edit);
}
