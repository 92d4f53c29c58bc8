#pragma once

// The accent popup of text fields: holding a letter or punctuation key in a
// sub-edit (ui/subedit.cpp) opens CUtAccentDlg above the typed character
// with up to 11 alternatives from the accent list file ("accent.dat": the
// user's copy in the Preferences folder, else the program's); a digit, the
// arrows with Enter, or a click chooses one, which replaces the typed
// character. RegisterAccentPopup makes it the sub-edits' CAccentPopupSink.

#include <QDialog>
#include <QPoint>
#include <QRect>

class QToolButton;
class CUtAccentDlg;

inline constexpr int kAccentMaxCells = 11;
// The font settings of the popup's numbers and characters.
inline constexpr int kAccentNumberFont = 15;
inline constexpr int kAccentCharacterFont = 16;

// The accent list key of a hold key ("le", "UE", "space", "pound" ...);
// empty for a key that has none.
QString AccentKeyName(QChar held);
// The accent list file in use: the user's copy when it exists, else the program's.
QString AccentListFile();
// The alternatives of a hold key: the first printing characters of its list,
// at most 11.
QString LoadAccentList(QChar held, const QString &file);
// Where the popup goes: above the anchor (the typed character's top-left),
// centred on it, kept wholly inside the screen area.
QRect AccentPopupRect(const QPoint &anchor, int count, int cellWidth, int numberRowHeight, int accentRowHeight,
                      int toolBarWidth, const QRect &screenArea);

// The grid: a row of numbers over a row of characters.
class CUtAccentCtl : public QWidget
{
    Q_OBJECT
public:
    explicit CUtAccentCtl(CUtAccentDlg *popup);
    // The accent-row cell under the point, or -1.
    int HitTest(const QPoint &point) const;
    int Current() const { return m_current; }
    void SetDigitHeldAtOpen(bool held) { m_digitHeldAtOpen = held; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    CUtAccentDlg *m_popup;
    int m_current = 0;
    int m_pressed = -1;
    int m_under = -1;
    bool m_digitHeldAtOpen = false;
    bool m_digitChosen = false;
};

class CUtAccentDlg : public QDialog
{
    Q_OBJECT
public:
    // held: the character typed; anchor: its top-left on the screen.
    CUtAccentDlg(QWidget *parent, QChar held, const QPoint &anchor, const QString &listFile = QString());

    void LoadAccents();
    void PlaceWindow();
    void Reload();
    void Choose(int cell);
    void CancelPopup();
    // The options button: the accent options; after OK the lists are read again.
    void OpenOptions();

    const QString &Accents() const { return m_accents; }
    QChar Chosen() const { return m_chosen; }
    int CellWidth() const { return m_cellWidth; }
    int NumberRowHeight() const { return m_numberRow; }
    int AccentRowHeight() const { return m_accentRow; }
    CUtAccentCtl *Grid() const { return m_grid; }
    QToolButton *OptionsButton() const { return m_options; }
    QFont NumberFont() const { return m_numberFont; }
    QFont AccentFont() const { return m_accentFont; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QChar m_held;
    QPoint m_anchor;
    QString m_listFile;
    QString m_accents;
    QChar m_chosen;
    int m_cellWidth = 0;
    int m_accentRow = 0;
    int m_numberRow = 0;
    int m_toolBarWidth = 0;
    bool m_keepOpen = false;
    QFont m_numberFont;
    QFont m_accentFont;
    bool m_fontsMissing = false;
    CUtAccentCtl *m_grid = nullptr;
    QWidget *m_toolBar = nullptr;
    QToolButton *m_options = nullptr;
};

// Registers the popup with the sub-edits (ui/accentpopup.h).
void RegisterAccentPopup();
