#pragma once

// The font chooser: CQkFontPage lists a subset of the font settings (one row
// each: name, face, size, bold, italic, underline) and edits a working copy;
// CQkFontDlg is the sheet that holds the page. On OK the working values go
// into the table, the changed settings' cached fonts (and the underlined link
// font) are taken out, and unless the owner's sink says it refreshed what
// needs it, the application's change broadcast with FontsChanged redraws every
// window; only then are the old fonts deleted. UI thread only.

#include "ui/fontsettings.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QPushButton;
class QTreeWidget;
class CQkFontPage;

class CQkFontPageSink
{
public:
    virtual ~CQkFontPageSink() = default;
    // False keeps the page open.
    virtual bool OnFontsApplying(CQkFontPage *page, const FontSetting *working, int count) { return true; }
    // True: the owner has refreshed what needs it (no broadcast).
    virtual bool OnFontsApplied(CQkFontPage *page) { return false; }
};

class CQkFontPage : public QWidget
{
    Q_OBJECT
public:
    explicit CQkFontPage(QWidget *parent = nullptr);

    // The settings the page edits; a second call is ignored.
    void SetFontSlots(const QList<int> &indexes);
    void SetSink(CQkFontPageSink *sink) { m_sink = sink; }   // not owned
    // OK: false when the sink refused (the page stays open).
    bool Apply();
    // Edit... on the selected row (the system font chooser); true on OK.
    bool EditSelected();
    void RestoreDefaults();

    bool IsChanged() const { return m_changed; }
    const QList<int> &Slots() const { return m_slots; }
    const QList<FontSetting> &Working() const { return m_working; }
    // A sink's correction before the values are taken (the size of the
    // row editing that setting, in twentieths of a point).
    void SetWorkingSize(int setting, int size);
    QTreeWidget *List() const { return m_list; }

private:
    void fill();
    void updateButtons();

    QTreeWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr;
    QList<int> m_slots;
    QList<FontSetting> m_working;
    bool m_slotsSet = false;
    bool m_changed = false;
    CQkFontPageSink *m_sink = nullptr;   // not owned
};

class CQkFontDlg : public QDialog
{
    Q_OBJECT
public:
    CQkFontDlg(const QString &caption, QWidget *parent = nullptr);
    CQkFontPage *Page() const { return m_page; }
    void accept() override;

private:
    CQkFontPage *m_page = nullptr;   // owned through Qt parenting
};
