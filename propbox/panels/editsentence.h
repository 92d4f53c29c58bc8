#pragma once

// CQkEditSentence: the narrative-sentence line of the Facts tab and the
// witnesses window. A multi-line edit with a narrow menu button at its right
// edge; the edit is tinted while it shows a sentence made from a template
// and plain white while it shows the record's own sentence. The control
// knows nothing of facts: it tells its owner (CQkEditSentenceSink) when the
// edit gains or loses the focus, when the user changes the text and when
// the button is clicked, and the owner decides what the text means.
//
// Ownership: the edit and the button are child widgets; the sink is not
// owned. UI thread only.

#include "ui/editmulti.h"

#include <QWidget>

class CQkEditSentence;
class QToolButton;

class CQkEditSentenceSink
{
public:
    virtual ~CQkEditSentenceSink() = default;
    virtual void OnSentenceBeginEdit(CQkEditSentence *) {}
    virtual void OnSentenceCommit(CQkEditSentence *) {}
    virtual void OnSentenceChanged(CQkEditSentence *) {}
    virtual void OnSentenceButton(CQkEditSentence *) {}
};

class CQkEditSentence : public QWidget, private CQkEditFocusSink
{
    Q_OBJECT
public:
    explicit CQkEditSentence(QWidget *parent = nullptr);

    CQkEditMulti *Edit() const { return m_edit; }
    QToolButton *MenuButton() const { return m_button; }

    // The shown text; setting it never reports a change to the sink.
    QString Text() const;
    void SetText(const QString &text);

    // Own sentence (plain) or generated (tinted); a repeated value changes
    // nothing.
    void SetOwnLook(bool own);
    bool OwnLook() const { return m_ownLook; }
    // Enables or disables the control, the edit and the button together.
    void EnableAll(bool enable);
    // The edit's background while enabled and while disabled.
    QColor EditBackground(bool enabled) const;
    // The height that shows lines lines of the text whole: the frame, the
    // edit's margins and the lines in the edit's font.
    int HeightForLines(int lines) const;

    // Milliseconds since the epoch when the owner's menu last closed; the
    // owner ignores a second click within 500 ms of it.
    qint64 lastMenuTime = 0;
    CQkEditSentenceSink *sink = nullptr;   // not owned

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void OnEditFocusGained(CQkEditMulti *edit) override;
    void OnEditFocusLost(CQkEditMulti *edit) override;
    void ApplyColours();
    void LayoutChildren();

    CQkEditMulti *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    bool m_ownLook = false;
    bool m_settingText = false;
};
