#pragma once

// The Query Window's six fonts: the Result Set grid on screen, and the
// printed (and PDF) main title, subtitle, column headings, rows and small
// text (page numbers, the end-of-report line). One record for the program,
// kept in the application profile's section "Query Window Options"; heights
// are in tenths of a point. The Query Window loads it when it is first made;
// the "Fonts" sheet that the preferences' Query Window page opens edits a
// copy and, on OK or Apply, saves it and tells every window (FontsChanged).
// UI thread only.

#include "core/geometry.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

struct CQryFonts
{
    enum : int { kResults, kMainTitle, kSubtitle, kHeading, kRow, kSmall, kCount };

    LogFont fonts[kCount];
    bool loaded = false;

    CQryFonts() { RestoreDefaults(); }
    // Reads the six fonts (a missing key gives that font's default) and marks the record loaded.
    void Load();
    bool Save() const;
    void RestoreDefaults();

    // The program's record; Loaded() reads it first when it is not loaded yet.
    static CQryFonts &Global();
    static const CQryFonts &Loaded();
    // The profile key and the row label of a font.
    static QString KeyOf(int index);
    static QString LabelOf(int index);
    static QString DefaultTextOf(int index);
};

// The "Fonts" property sheet with its one page, "Format": the six fonts in a
// list, Edit... (also a double click) and Restore Defaults.
class CQryOptsDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kPageTemplateId = 405, kListId = 1449, kEditId = 1713, kRestoreId = 1617, kApplyId = 12321 };

    CQryOptsDlg(const QString &title, QWidget *parent);

    CQryFonts working;   // the sheet's copy

    QTreeWidget *List() const { return m_list; }
    // The list's rows from the working copy.
    void FillList();
    // Edit...: the font chooser on the selected row's font.
    bool EditSelected();
    void RestoreDefaults();
    // OK and Apply: the copy becomes the program's fonts, saved and announced.
    void Apply();
    void accept() override;

private:
    void UpdateButtons();

    QTreeWidget *m_list = nullptr;   // children
    QPushButton *m_edit = nullptr;
    QPushButton *m_apply = nullptr;
};
