#pragma once

// CInfoSidePanel: the Citation Window's side panel. Shows, read-only, how
// the shown citation reads when formatted: its footnote, its short footnote
// and its source's bibliography entry, each under a bold heading; with the
// window's "Show Formats in Side Panel" each text is followed by the format
// it was made from (grey, shown literally), and the bibliography by the
// source's title format as well.
//
// The panel reads the window's current field (the citation) and record (the
// cited source). Owned by the window (a child widget). UI thread only.

#include "propbox/scrollablepanel.h"

class CQkRichEditCtrl;

class CInfoSidePanel : public CPropBoxSidePanel
{
    Q_OBJECT
public:
    explicit CInfoSidePanel(QWidget *parent = nullptr);
    ~CInfoSidePanel() override;

    // The markup the panel shows for a citation (empty without a citation
    // or without its source).
    static QString BuildText(CDataNode *citation, bool showFormats);
    // What the panel shows now, as markup.
    const QString &Text() const { return m_text; }
    CQkRichEditCtrl *Edit() const { return m_edit; }

    // CPropBoxSidePanel
    void Refresh() override;
    bool IsFloating() override { return false; }
    void OnUpdate(void *sender, int hint, void *object) override;
    void CommitEdits() override {}
    void SetRecord(CDataNode *record) override;
    CDataNode *GetRecord() override { return nullptr; }
    void SetCurrentField(CDataNode *, CDataNode *, CDataRefPath *, bool, bool) override {}
    void SetInitialField(CDataNode *, CDataNode *, CDataRefPath *) override {}
    CDataNode *GetSelectedCitation() override { return nullptr; }
    int GetPreferredWidth() override { return 0; }
    int GetPreferredHeight() override { return 0; }
    void UpdateToolbarState() override {}
    void UpdateCaption() override {}

private:
    CQkRichEditCtrl *m_edit = nullptr;   // child widget
    QString m_text;
};
