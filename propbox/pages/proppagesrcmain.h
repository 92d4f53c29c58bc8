#pragma once

// CQkPropPageSrcMain: a source record's main tab. In the Property Box it is
// the source's fields from the layout's first area. In the Citation Window
// the page has two frames: "Source Record [id] - n citations" with the
// source's fields, and "Citation-specific Details" ("Prepared Citation
// Details" for the prepared citation) with the fields of the layout's
// second area, bound to the shown citation ("~SOUR.PAGE" is the PAGE of the
// citation). Every commit in either frame is one undo step.
//
// A source that follows a template shows the layout's template variant
// (tab key 2) with the template's fields in place of "<Template Fields>":
// the source's own fields above, the citation-specific ones in the citation
// frame. A field row's reference is "SOUR.~" and the value's key
// ("SOUR.~TX-AUTHOR"); its value is the source's (or citation's) source-data
// field of that key. The rows are rebuilt when the template or its fields
// change. While the prepared citation is shown, three buttons switch
// automatic citation, copy the citation and offer the Data Entry Assistants.
//
// Owned by the window's tab row (a child widget). UI thread only.

#include "propbox/proppage.h"
#include "ui/utextlink.h"

#include <map>
#include <memory>
#include <vector>

class CFieldDefNode;
class CQkPropItemList;
class CRecordNode;
class QGroupBox;
class QMenu;
class QPushButton;

class CQkPropPageSrcMain : public CQkPropPage, public CUTextLinkSink
{
    Q_OBJECT
public:
    CQkPropPageSrcMain(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageSrcMain() override;

    // The frames' captions as shown (empty outside the Citation Window).
    QString SourceFrameText() const;
    QString CitationFrameText() const;
    // The source frame's caption for a source and a citation count.
    static QString SourceCaption(CDataNode *source, int citations);
    // The controls of the citation frame, in order.
    const std::vector<CDataCtl *> &CitationControls() const { return m_citControls; }
    bool IsCitationControl(const CDataCtl *ctl) const;

    // Copies the item definitions from first on into out, the template's
    // fields (citation-specific ones or the others) in place of the first
    // "<Template Fields>" item, or at the end when there is none. Answers
    // the template when the fields went in at the placeholder (or no
    // template was given), null when they were appended.
    static CRecordNode *BuildTemplateItems(const QFont &font, CRecordNode *templ, const CQkPropItemDef *first,
                                           bool citationFields, CQkPropItemList *out);
    // The template field a row's item stands for; false for other items.
    static bool TemplateFieldOfItem(const CQkPropItemDef *item, int *kind, QString *code);
    // The controls of template fields (source and citation frames).
    std::vector<CDataCtl *> TemplateControls() const;
    // The source's layout variant the rows were built for: 1 plain, 2 template.
    int BuiltTabKey() const { return m_builtTabKey; }

    // The links to the Media tab under the frames ("Source media: n",
    // "Citation media: n"); null outside the Citation Window.
    CUTextLink *SourceMediaLink() const { return m_sourceMediaLink; }
    CUTextLink *CitationMediaLink() const { return m_citationMediaLink; }
    // CUTextLinkSink: the Media tab showing the source's or the citation's media.
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

    // The three buttons of the prepared citation (null outside the window).
    QPushButton *AutoCitationButton() const { return m_autoButton; }
    QPushButton *CopyButton() const { return m_copyButton; }
    QPushButton *AssistantButton() const { return m_assistantButton; }
    // The assistant button's work: the menu (or the install question).
    void RunAssistantMenu();
    // The menu itself, as RunAssistantMenu shows it (ids from 1000 the
    // assistants, 999 learn, 998 browse).
    void BuildAssistantMenu(QMenu *menu, const QStringList &assistants) const;
    void RunAssistantCommand(int id, const QStringList &assistants);
    void ToggleAutoCitation();

    enum : int { kAssistantBrowse = 998, kAssistantLearn = 999, kAssistantFirst = 1000 };

    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    void LayoutBlocks() override;
    void Reload() override;

    // CDataCtlSink
    void OnCtlDestroyed(CDataCtl *ctl) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    // A show that asks for the first field gives the focus to the first name
    // row (or template name field) of the source's blocks that has a control, a name that begins with
    // "/" (a surname first) getting a blank in front, the caret at its start;
    // otherwise the page's own focus.
    void SetInitialFocus() override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;

private:
    struct TemplateField
    {
        int kind = 0;
        QString code;
        bool citation = false;
    };
    // The template's definition of a field (null without one) and a value
    // appended to its list of values.
    CFieldDefNode *TemplateFieldDef(const TemplateField &field) const;
    static void AppendTemplateValue(CFieldDefNode *def, const QString &value);
    void LoadCitationControl(CDataCtl *ctl);
    void UpdateFrames();
    void UpdateButtons();
    void UpdateMediaLinks();
    // Builds the item lists and blocks for the shown source's template;
    // nothing when they were built for the same template and fields.
    bool BuildItemsAndBlocks();
    QString TemplateSignature() const;
    void AddTemplateControls(CQkPropPageBlock *blocks, const CQkPropItemDef *items, bool citation);
    const TemplateField *FindTemplateField(const CDataCtl *ctl) const;
    CDataNode *TemplateFieldOwner(const TemplateField &field) const;
    void LoadTemplateControl(CDataCtl *ctl);
    void CommitTemplateControl(CDataCtl *ctl);
    QString AssistantTemplateName() const;

    bool m_citationMode = false;
    bool m_committingCitation = false;
    QGroupBox *m_sourceFrame = nullptr;              // child widget
    QGroupBox *m_citationFrame = nullptr;            // child widget
    CQkScrollablePanel *m_citPanel = nullptr;        // child widget
    CQkPropPageBlock *m_citBlocks = nullptr;         // owned chain
    std::unique_ptr<CQkPropItemList> m_citItems;
    std::vector<CDataCtl *> m_citControls;           // child widgets
    std::unique_ptr<CQkPropItemList> m_sourceItems;
    std::map<const CDataCtl *, TemplateField> m_templateFields;
    int m_nextId = 0;
    bool m_built = false;
    int m_builtTabKey = 0;
    QString m_builtSignature;
    CUTextLink *m_sourceMediaLink = nullptr;         // child widget
    CUTextLink *m_citationMediaLink = nullptr;       // child widget
    QPushButton *m_autoButton = nullptr;             // child widget
    QPushButton *m_copyButton = nullptr;             // child widget
    QPushButton *m_assistantButton = nullptr;        // child widget
    qint64 m_menuClosedAt = -1;                      // ms of the steady clock
};
