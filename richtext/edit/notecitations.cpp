// The Note Window's Add Source Citation: a citation of an existing source, of
// a new generic source or of a new source made from a template, added to the
// edited field and shown as a numbered citation at the caret.
//
// The citation is a citation field of the note's own text field, with a link
// id one above every id the field's citations and the text's table hold; the
// text's citation link points at it by that id, so the next Apply keeps it
// (and drops it again when its number was deleted from the text).

#include "richtext/edit/qkricheditdlg.h"

#include "richtext/edit/richeditapp.h"
#include "richtext/richlink.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/linking.h"
#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace {

constexpr int kCiteFieldType = 3115;
constexpr int kCiteTemplateLink = 3174;
constexpr int kCiteSourceKind = 3;
constexpr int kCiteTemplateKind = 10;
constexpr int kCiteUndoKind = 253;

bool CiteLinkTo(CDataNode *field, CRecordNode *record)
{
    if (auto *assoc = dynamic_cast<CAssocNode *>(field))
        return assoc->LinkToRecord(record) == 1 || assoc->GetLinkedRecord() == record;
    if (auto *named = dynamic_cast<CGedcomReaderLink *>(field)) {
        named->SetTarget(record);
        return named->GetLinkedRecord() == record;
    }
    return false;
}

// A source made for a citation that could not be added goes again, so a
// failed command leaves no empty record behind.
void CiteDropUnusedSource(CDataNode *root, CDataNode *source)
{
    if (root && source && !source->IsDeleted())
        root->DeleteChild(source);
    CDataNode::BroadcastAndCommit();
}

struct CiteWaitCursor
{
    CiteWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CiteWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

int CQkRichEditDlg::NextCitationLinkId(const CDataNode *target) const
{
    return m_rich->NextCitationLinkId(target);
}

CDataNode *CQkRichEditDlg::FindOrCreateCitationField()
{
    if (!CanAddCitation())
        return nullptr;
    FindOrCreateTarget();
    return m_target;
}

bool CQkRichEditDlg::CanAddCitation() const
{
    return m_editable && !m_constrained && !m_rich->isReadOnly() && m_rich->LinksAllowed() && IsBound()
           && CDataNode::GetRecordRoot(kCiteSourceKind) != nullptr;
}

CDataNode *CQkRichEditDlg::CiteSource(CRecordNode *source)
{
    if (!source || source->IsDeleted() || !CanAddCitation())
        return nullptr;
    const QPointer<CQkRichEditDlg> self(this);
    CDataNode *citation = nullptr;
    {
        CiteWaitCursor wait;
        CUndoStep step(kCiteUndoKind);
        FindOrCreateTarget();
        if (m_target) {
            citation = m_target->AddChildOfType(kCiteFieldType);
            if (citation && (!CiteLinkTo(citation, source) || !CQkRichEditCtrl::SetCitationLinkId(citation, NextCitationLinkId(m_target)))) {
                m_target->DeleteChild(citation);
                citation = nullptr;
            }
        }
        CDataNode::BroadcastAndCommit();
    }
    if (!self || !citation || citation->IsDeleted())
        return nullptr;
    if (!m_rich->InsertCitationLink(citation))
        return nullptr;
    m_rich->setFocus(Qt::OtherFocusReason);
    GetRichEditAppSink().OpenCitationWindow(citation);
    return citation;
}

CDataNode *CQkRichEditDlg::RunCitationCommand(int command)
{
    if (!CanAddCitation())
        return nullptr;
    CQkRichEditAppSink &sink = GetRichEditAppSink();
    const QPointer<CQkRichEditDlg> self(this);
    // The commits below must not reload the text the citation goes into.
    const bool suppressed = m_suppressReload;
    m_suppressReload = true;
    struct Restore
    {
        QPointer<CQkRichEditDlg> window;
        bool was;
        ~Restore()
        {
            if (window)
                window->m_suppressReload = was;
        }
    } restore{self, suppressed};
    switch (command) {
    case CQkRichEditCtrl::kCmdCiteExistingSource: {
        CDataNode *picked = sink.PickRecordOfKind(m_rich, QStringLiteral("Select source..."), kCiteSourceKind);
        if (!self)
            return nullptr;
        auto *source = dynamic_cast<CSrcRec *>(picked);
        return source ? CiteSource(source) : nullptr;
    }
    case CQkRichEditCtrl::kCmdAddGenericSource: {
        CDataNode *root = CDataNode::GetRecordRoot(kCiteSourceKind);
        CUndoStep step(kCiteUndoKind);
        auto *source = dynamic_cast<CRecordNode *>(root ? root->AddChild() : nullptr);
        CDataNode *citation = source ? CiteSource(source) : nullptr;
        if (!citation)
            CiteDropUnusedSource(root, source);
        return citation;
    }
    case CQkRichEditCtrl::kCmdAddSourceFromTemplate: {
        CDataNode *picked = sink.PickRecordOfKind(m_rich, QStringLiteral("Select template..."), kCiteTemplateKind);
        if (!self)
            return nullptr;
        auto *templateRecord = dynamic_cast<CRecordNode *>(picked);
        if (!templateRecord || templateRecord->IsDeleted() || templateRecord->GetRecordKind() != kCiteTemplateKind)
            return nullptr;
        CUndoStep step(kCiteUndoKind);
        CDataNode *root = CDataNode::GetRecordRoot(kCiteSourceKind);
        auto *source = dynamic_cast<CSrcRec *>(root ? root->AddChild() : nullptr);
        CDataNode *citation = nullptr;
        if (source) {
            CDataNode *link = source->AddChildOfType(kCiteTemplateLink);
            if (link && CiteLinkTo(link, templateRecord)) {
                source->UpdateAutoTitle();
                citation = CiteSource(source);
            }
        }
        if (!citation)
            CiteDropUnusedSource(root, source);
        return citation;
    }
    default:
        return nullptr;
    }
}

void CQkRichEditDlg::RunCitationMenu(const QPoint &at)
{
    if (!CanAddCitation())
        return;
    std::unique_ptr<QMenu> menu(m_rich->CreateCitationMenu(nullptr));
    const int chosen = RunRichEditMenu(menu.get(), at);
    menu.reset();
    if (chosen)
        RunCitationCommand(chosen);
}
