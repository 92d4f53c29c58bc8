#pragma once

// CQkEditMulti: a multi-line edit with an extra margin on each side painted
// in a plain colour, so the text sits inside a band that matches its
// surroundings (sentence editors). Escape never closes the dialog it is in,
// Ctrl+A selects everything, Tab and Enter stay with the dialog, and the
// owner hears when the edit gains or loses the focus.

#include "core/geometry.h"

#include <QPlainTextEdit>

class CQkEditMulti;

class CQkEditFocusSink
{
public:
    virtual ~CQkEditFocusSink() = default;
    virtual void OnEditFocusGained(CQkEditMulti *edit) {}
    virtual void OnEditFocusLost(CQkEditMulti *edit) {}
};

class CQkEditMulti : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CQkEditMulti(QWidget *parent = nullptr);

    // Applies the four margins (pixels) to the layout.
    void SetMargins(int top, int left, int bottom, int right);
    int marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;
    ColorRef enabledColour;   // defaults: the window background
    ColorRef disabledColour;
    CQkEditFocusSink *owner = nullptr; // not owned

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
