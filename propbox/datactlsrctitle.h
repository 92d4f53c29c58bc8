#pragma once

// CDataCtlSrcTitle: a source's title. When the source follows a template
// with a title format, the title may be made from the template (automatic):
// the field then shows the cue "auto" when empty and a tinted background,
// and typing makes the title hand-entered at once. The button offers a menu:
// "Autogenerate Record Title" (checked while automatic; greyed when the
// source has no template title) and "Edit in Popup Window...".
//
// The record is the host's (GetRecordContext).
//
// Threads: user-interface thread only.

#include "propbox/datactledit.h"

class CSrcRec;

class CDataCtlSrcTitle : public CDataCtlEditMulti
{
    Q_OBJECT
public:
    enum MenuCommand : int { CmdAutoTitle = 2001, CmdEditInPopup = 2002 };

    CDataCtlSrcTitle();

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetText(const QString &text) override;
    bool OnAltButtonClicked() override;

    bool IsAutoTitle() const { return m_auto; }
    // Reads the automatic state from the record and shows it.
    void UpdateAutoState();
    // Makes the record's title hand-entered (the user typed into it).
    void EndAutoTitle();
    // Runs a command of the button menu.
    void RunMenuCommand(int command);
    // The popup text editor; a changed text is committed.
    void EditInPopup();

    // The source whose template gives the title, or null (no host, no
    // record, not a source, no template, empty title format).
    CSrcRec *TemplatedSource() const;

    // Answers the button menu: gets the first item's state, returns the
    // chosen command (0 for none).
    using MenuHook = int (*)(bool autoEnabled, bool autoChecked);
    static void SetMenuHook(MenuHook hook);

private:
    void ShowAutoState();

    bool m_auto = false;
    bool m_busy = false;
};
