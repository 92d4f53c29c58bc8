#pragma once

// CDataCtlName: a personal name on one line. The stored form marks the
// surname with slashes ("John /Smith/"); with "Surname Slashes" on the field
// shows and takes the name without them, and the name node puts them back
// (the last word of a typed name becomes the surname). An owner may keep the
// slashes shown.
//
// Threads: user-interface thread only.

#include "propbox/datactledit.h"

class CNameNode;

class CDataCtlName : public CDataCtlEdit
{
    Q_OBJECT
public:
    // Every change of the shown text takes the Property Box's highlight off.
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;

    void SetKeepSlashes(bool keep) { m_keepSlashes = keep; }
    bool KeepsSlashes() const { return m_keepSlashes; }
    // The user typed one word (no slash, no blank) with the preference on;
    // the name node reads and clears it after taking the value.
    bool IsSingleWord() const { return m_singleWord; }

    // Shows the node's name in the control's form; clears the modified mark.
    void SetName(const CNameNode *node);

    // Tidies the shown name: trimmed, then as the name node would store it
    // (and without slashes while they are hidden).
    void PrepareCommit() override;
    // A surname alone ("/Smith/") gets a blank in front; the caret goes to
    // the start.
    void OnFocusPlaced() override;

    // CValueEditor
    // The name as the node should store it: a shown form the control made
    // (the loaded name, a tidied typed name) gives its stored form back, so
    // a surname of several words or a suffix keeps its slashes.
    QString GetText() const override;
    void LoadFromNode(const CDataNode *node) override;
    bool TakeRedisplayRequest() override;

private:
    bool ShowsSlashes() const;

    bool m_keepSlashes = false;
    bool m_singleWord = false;
    // Shown forms this control made, with the stored form each stands for.
    QString m_loadedShown, m_loadedStored;
    QString m_tidyShown, m_tidyStored;
};
