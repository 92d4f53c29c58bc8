#pragma once

// CUSubCombo: the combo box that matches CUSubEdit. It reports selection
// changes (code 0) and the Tab and Enter keys (codes 9 and 13, before the
// key is processed as usual) to a CUSubComboSink, and accepts dropped text
// on its edit part: the drop replaces the whole text, or in insert-at-point
// mode at or after the end is appended (without a separating blank); line
// breaks are removed. The sink is not owned and may be null.

#include <QComboBox>

class CUSubCombo;

class CUSubComboSink
{
public:
    virtual ~CUSubComboSink() = default;
    virtual void Notify(CUSubCombo *combo, int code) {}
};

class CUSubCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CUSubCombo(QWidget *parent = nullptr, bool editable = true);

    void SetSink(CUSubComboSink *sink) { m_sink = sink; }
    void SetInsertAtPoint(bool on) { m_insertAtPoint = on; }
    // True when the focus is on the combo box or its edit part.
    bool HasFocus() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool notifyKey(QKeyEvent *event);

    CUSubComboSink *m_sink = nullptr;   // not owned
    bool m_dragAccepted = false;
    bool m_insertAtPoint = false;
};
