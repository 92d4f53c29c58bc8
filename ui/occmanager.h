#pragma once

// CQkOccManager: the dialog font manager. It gives the program's own Property
// Box dialogs the Property Box font. A dialog base sets the one-shot request
// just before it builds a dialog; the next dialog prepared then takes the
// "RAZ Font" preference's face with its point size (stored height / 20), and
// the request is cleared. Dialogs prepared without the request keep their own
// font. One manager per process (GetOccManager); UI thread only.

class QWidget;
class QFont;

class CQkOccManager
{
public:
    void RequestPropertyBoxFont() { m_request = true; }
    bool IsRequested() const { return m_request; }
    // Applies the font when requested (clearing the request); true when it did.
    bool PrepareDialog(QWidget *dialog);
    // The Property Box font of the preference.
    static QFont PropertyBoxFont();

private:
    bool m_request = false;
};

// The process-wide manager.
CQkOccManager &GetOccManager();
