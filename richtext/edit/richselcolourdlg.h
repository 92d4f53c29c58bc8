#pragma once

// CRichSelColourDlg: the Note Window's colour pop-up under the Text Colour and
// Highlight Colour buttons: a palette of five columns, "Automatic" (colour 0)
// and "Other..." (the colour chooser with the user's custom colours). A
// choice goes to the window (ApplyColour), then the pop-up closes and tells
// the window (OnPopupClosed). UI thread only.

#include "core/geometry.h"

#include <QFrame>

class CQkRichEditDlg;
class QToolButton;

class CRichSelColourDlg : public QFrame
{
    Q_OBJECT
public:
    enum : int { kColumns = 5, kIdAutomatic = 1000, kIdOther = 1001 };
    // current: the selection's colour, framed in the palette (0: automatic).
    CRichSelColourDlg(CQkRichEditDlg *owner, ColorRef current, const QString &title);
    ~CRichSelColourDlg() override;

    static const QList<ColorRef> &Palette();
    // Chooses a colour as a click would (0: automatic).
    void Choose(ColorRef colour);
    // Other...: the colour chooser, then the colour.
    void ChooseOther();
    // Closes without a choice.
    void Dismiss();
    ColorRef Current() const { return m_current; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    CQkRichEditDlg *m_owner;   // not owned: the pop-up's parent
    ColorRef m_current;
    bool m_done = false;
};
