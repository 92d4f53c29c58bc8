#include "propbox/datactldate.h"

#include "core/utstring.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"
#include "model/ui/agedlg.h"
#include "model/ui/datedlg.h"
#include "model/ui/fixdatedlg.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"
#include "ui/cloudiconwnd.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

// The application-wide mouse watch of the date controls: one at a time.
class CDateMouseWatch : public QObject
{
public:
    explicit CDateMouseWatch(CDataCtlDate *owner) : m_owner(owner) {}
    CDataCtlDate *Owner() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || !m_owner)
            return false;
        // Clicks on the control itself (its edit, its button) pass.
        if (target == m_owner || m_owner->isAncestorOf(target))
            return false;
        return m_owner->OnWatchedClick();
    }

private:
    CDataCtlDate *m_owner;   // not owned
};

namespace {

CDateMouseWatch *g_dateWatch = nullptr;   // owned; at most one
bool g_dateWarnings = true;
CDataCtlDate::FixDateHook g_fixDateHook = nullptr;
CDataCtlDate::AssistantHook g_assistantHook = nullptr;
CDataCtlAge::AgeDialogHook g_ageDialogHook = nullptr;

bool IsQuotedOrEmpty(const QString &text)
{
    return text.isEmpty() || UtIsQuoted(text);
}

// The fact type and its id that a date control's field belongs to.
void FactOfDateField(const CDataCtl *ctl, const CTypeNode *hostFactType, const CFactType **factType,
                     int *factTypeId)
{
    *factType = nullptr;
    *factTypeId = 0;
    const CTypeNode *type = nullptr;
    if (const CDataNode *node = ctl->GetNode()) {
        if (const CDataNode *parent = node->GetParent())
            type = parent->GetFieldType();
    } else if (const CDataRefPath *path = ctl->GetRefPath(); path && path->GetStepCount() == 3) {
        type = path->GetStepType(1);
    }
    if (!type || !type->FactType())
        type = hostFactType;
    if (type && type->FactType()) {
        *factType = type->FactType();
        *factTypeId = type->TypeId();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// CDataCtlDate

CDataCtlDate::CDataCtlDate() = default;

CDataCtlDate::~CDataCtlDate()
{
    if (!m_tip.isEmpty())
        UiHideTrackingTip(this);
    RemoveMouseWatch();
}

void CDataCtlDate::SetDateWarnings(bool on)
{
    g_dateWarnings = on;
}

bool CDataCtlDate::DateWarnings()
{
    return g_dateWarnings;
}

void CDataCtlDate::SetFixDateHook(FixDateHook hook)
{
    g_fixDateHook = hook;
}

void CDataCtlDate::SetAssistantHook(AssistantHook hook)
{
    g_assistantHook = hook;
}

bool CDataCtlDate::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                          const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlDate"));
    if (style != StyleNormal)
        m_options |= kOptShortForm;
    return true;
}

void CDataCtlDate::Clear()
{
    m_showingText = true;
    CDataCtlButtonEdit::Clear();
    m_showingText = false;
    m_confirmed = false;
    RemoveMouseWatch();
}

void CDataCtlDate::SetDateNode(const CDateNode *node)
{
    QString text;
    if (node && !node->IsEmpty())
        node->CDateValue::GetDisplayText(text, DisplayCode());
    m_showingText = true;
    SetTextQuiet(text);
    m_showingText = false;
    m_confirmed = false;
    RemoveMouseWatch();
}

void CDataCtlDate::SetDate(const DTDate *date)
{
    QString text;
    if (date && !date->empty) {
        CDateValue value;
        value.SetSimple(date);
        value.ToGedcom(text);
    }
    m_showingText = true;
    SetTextQuiet(text);
    m_showingText = false;
    m_confirmed = false;
    RemoveMouseWatch();
}

const DTDate *CDataCtlDate::GetDate()
{
    static thread_local CDateValue work;
    work.Clear();
    const QString text = LineEdit()->text().trimmed();
    if (text.isEmpty() || !work.ParseText(text, false))
        return nullptr;
    const int kind = work.GetKind();
    if (kind != CDateValue::KindSimple && kind != CDateValue::KindApprox && kind != CDateValue::KindInterpreted)
        return nullptr;
    QString shown;
    work.GetDisplayText(shown, DisplayCode());
    m_showingText = true;
    LineEdit()->setText(shown);
    m_showingText = false;
    return &work.GetFirstDate();
}

bool CDataCtlDate::IsDateValid() const
{
    const QString text = LineEdit()->text().trimmed();
    if (IsQuotedOrEmpty(text))
        return true;
    CDateValue date;
    if (!date.ParseText(text, false) || date.GetKind() == CDateValue::KindPhrase)
        return false;
    QString message;
    return date.Validate(message);
}

bool CDataCtlDate::Validate()
{
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    if (GetSink())
        GetSink()->GetRecordContext(this, &record, &factType);
    return CheckDate(record, GetRefPath(), factType);
}

bool CDataCtlDate::CheckDate(CDataNode *, const CDataRefPath *, const CTypeNode *)
{
    RemoveMouseWatch();
    const QString text = LineEdit()->text().trimmed();
    if (IsQuotedOrEmpty(text))
        return true;
    CDateValue date;
    date.ParseText(text, false);
    if (OfferFixDate(date, text))
        return false;
    QString warning;
    if (GetDateWarning(text, warning))
        OfferWarning(warning);
    return true;
}

void CDataCtlDate::OfferWarning(const QString &warning)
{
    if (GetSink() && GetSink()->ShowCtlTip(this, warning))
        return;
    m_tip = warning;
    QPointer<CDataCtlDate> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->ShowOwnTip();
    }, Qt::QueuedConnection);
}

void CDataCtlDate::DropTip()
{
    m_tip.clear();
    UiHideTrackingTip(this);
}

void CDataCtlDate::ShowOwnTip()
{
    if (m_tip.isEmpty() || !GetSink() || IsEnding())
        return;
    UiShowTrackingTip(this, m_tip);
}

bool CDataCtlDate::GetDateWarning(const QString &text, QString &warning)
{
    warning.clear();
    if (IsQuotedOrEmpty(text) || !g_dateWarnings)
        return false;
    CDateValue date;
    date.ParseText(text, false);
    if (date.IsEmpty() || date.GetFirstDate().empty || date.GetKind() == CDateValue::KindPhrase)
        return false;
    // A year below 100 is a typing slip unless written with three digits.
    auto early = [&text](const DTDate *d) {
        return d && !d->empty && d->year < 100 && !d->dual
               && !text.contains(QString::asprintf("%03d", int(d->year)));
    };
    const int kind = date.GetKind();
    if (early(&date.GetFirstDate())
        || ((kind == CDateValue::KindPeriod || kind == CDateValue::KindRange) && early(date.GetSecondDate()))) {
        warning = QStringLiteral("Date is before 100 A.D.");
        return true;
    }
    CDataNode *record = nullptr;
    const CTypeNode *hostFactType = nullptr;
    if (GetSink())
        GetSink()->GetRecordContext(this, &record, &hostFactType);
    if (!record)
        return false;
    const CFactType *factType = nullptr;
    int factTypeId = 0;
    FactOfDateField(this, hostFactType, &factType, &factTypeId);
    int counter = 0;
    if (auto *ind = dynamic_cast<CIndRec *>(record))
        return ind->CheckDatePlausibility(factType, factTypeId, date, &warning, &counter);
    if (auto *fam = dynamic_cast<CFamRec *>(record)) {
        CIndRec *first = nullptr;
        CIndRec *second = nullptr;
        fam->GetPartners(&first, &second);
        if (first && first->CheckDatePlausibility(factType, factTypeId, date, &warning, &counter))
            return true;
        counter = 0;
        if (second && second->CheckDatePlausibility(factType, factTypeId, date, &warning, &counter))
            return true;
    }
    warning.clear();
    return false;
}

bool CDataCtlDate::OfferFixDate(CDateValue &date, const QString &text)
{
    if (!m_checkDates || text.isEmpty() || m_assistantOpen)
        return false;
    QString message;
    const bool phrase = date.GetKind() == CDateValue::KindPhrase;
    if (!phrase && (m_confirmed || date.Validate(message)))
        return false;
    if (phrase)
        message.clear();
    UiHideTrackingTip(this);
    SetKeepAlive(true);
    m_inFixDate = true;
    QPointer<CDataCtlDate> self(this);
    QString newText = text;
    bool ok = false;
    if (g_fixDateHook) {
        ok = g_fixDateHook(message, newText);
    } else {
        CFixDateDlg dlg(window());
        dlg.dateText = text;
        dlg.message = message;
        ok = dlg.exec() == QDialog::Accepted;
        newText = dlg.dateText;
    }
    if (!self)
        return true;
    bool warn = false;
    if (ok) {
        CDateNode work;
        work.CDateValue::ParseText(newText, false);
        if (IsQuotedOrEmpty(newText.trimmed())) {
            // A quoted phrase is kept as typed.
            m_showingText = true;
            SetTextQuiet(newText.trimmed());
            m_showingText = false;
        } else {
            SetDateNode(&work);
        }
        ClearModified();
        m_confirmed = true;
        if (GetSink())
            GetSink()->OnCtlCommit(this, nullptr, true, false);
        QString warning;
        warn = self && GetDateWarning(LineEdit()->text().trimmed(), warning);
    } else {
        ClearModified();
        if (GetSink())
            GetSink()->OnCtlCommit(this, nullptr, true, true);
    }
    if (!self)
        return true;
    m_inFixDate = false;
    SetKeepAlive(false);
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (warn) {
        QMetaObject::invokeMethod(this, [self, ok] {
            if (self)
                self->AfterFixDate(ok);
        }, Qt::QueuedConnection);
    }
    return true;
}

void CDataCtlDate::AfterFixDate(bool ok)
{
    if (QCoreApplication::closingDown() || !isVisible() || !LineEdit()->hasFocus())
        return;
    SetModified(true);
    if (ok)
        m_confirmed = true;
    if (!g_dateWatch)
        StartMouseWatch();
}

void CDataCtlDate::OnTextEdited()
{
    if (m_showingText || !m_checkDates || g_dateWatch)
        return;
    m_confirmed = false;
    StartMouseWatch();
}

void CDataCtlDate::StartMouseWatch()
{
    if (g_dateWatch || !m_checkDates)
        return;
    g_dateWatch = new CDateMouseWatch(this);
    qApp->installEventFilter(g_dateWatch);
}

void CDataCtlDate::RemoveMouseWatch()
{
    if (!g_dateWatch || g_dateWatch->Owner() != this)
        return;
    qApp->removeEventFilter(g_dateWatch);
    delete g_dateWatch;
    g_dateWatch = nullptr;
}

bool CDataCtlDate::IsWatchingMouse() const
{
    return g_dateWatch && g_dateWatch->Owner() == this;
}

CDataCtlDate *CDataCtlDate::MouseWatchOwner()
{
    return g_dateWatch ? g_dateWatch->Owner() : nullptr;
}

bool CDataCtlDate::CheckWatchedDateBeforeClose()
{
    CDataCtlDate *ctl = MouseWatchOwner();
    if (!ctl || ctl->IsDateValid())
        return true;
    ctl->m_pendingChecks = 0;
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    if (ctl->GetSink())
        ctl->GetSink()->GetRecordContext(ctl, &record, &factType);
    return ctl->CheckDate(record, ctl->GetRefPath(), factType);
}

bool CDataCtlDate::OnWatchedClick()
{
    if (m_assistantOpen || m_inFixDate)
        return false;
    RemoveMouseWatch();
    // A field no longer shown (another record, another tab) asks nothing.
    if (!isVisible() || IsEnding())
        return false;
    const QString text = LineEdit()->text().trimmed();
    if (IsQuotedOrEmpty(text))
        return false;
    if (!m_confirmed && !IsDateValid()) {
        PostCheck();
        return true;
    }
    QString warning;
    if (GetDateWarning(text, warning))
        OfferWarning(warning);
    return false;
}

void CDataCtlDate::PostCheck()
{
    ++m_pendingChecks;
    QPointer<CDataCtlDate> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->m_pendingChecks > 0) {
            self->m_pendingChecks = 0;
            self->RunCheck();
        }
    }, Qt::QueuedConnection);
}

void CDataCtlDate::RunCheck()
{
    if (IsEnding() || !isVisible())
        return;
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    if (GetSink())
        GetSink()->GetRecordContext(this, &record, &factType);
    CheckDate(record, GetRefPath(), factType);
}

void CDataCtlDate::HandleFocusIn()
{
    m_confirmed = false;
    if (!m_tip.isEmpty()) {
        UiHideTrackingTip(this);
        m_tip.clear();
    }
    if (m_assistantOpen) {
        ShowCellButton(true);
        return;
    }
    CDataCtlButtonEdit::HandleFocusIn();
}

void CDataCtlDate::HandleFocusOut()
{
    if (m_inFixDate || IsKeptAlive() || IsEnding())
        return;
    if (IsWatchingMouse()) {
        RemoveMouseWatch();
        if (IsBusyFlag() || m_assistantOpen)
            return;
        // The check runs now; a queued one is dropped.
        m_pendingChecks = 0;
        CDataNode *record = nullptr;
        const CTypeNode *factType = nullptr;
        if (GetSink())
            GetSink()->GetRecordContext(this, &record, &factType);
        if (!CheckDate(record, GetRefPath(), factType))
            return;
    }
    if (IsBusyFlag() || m_assistantOpen)
        return;
    if (GetStyle() == StyleInCell && Button() && !Button()->underMouse())
        ShowCellButton(false);
    const QString text = LineEdit()->text().trimmed();
    if (!IsQuotedOrEmpty(text) && IsModified()) {
        CDateNode work;
        work.CDateValue::SetFromText(text);
        const bool modified = IsModified();
        SetDateNode(&work);
        SetModified(modified);
    }
    ReportFocusLost();
}

void CDataCtlDate::ShowAssistant()
{
    if (IsReadOnly() || m_assistantOpen)
        return;
    UiHideTrackingTip(this);
    const bool wasWatching = IsWatchingMouse();
    RemoveMouseWatch();
    CDataNode *node = nullptr;
    int typeId = 0;
    int subTypeId = 0;
    if (GetSink())
        GetSink()->GetTargetNode(this, &node, &typeId, &subTypeId);
    if (!node)
        node = GetNode();
    int options = m_options;
    if (node && node->GetTypeId() == TypeId::SortDate)
        options |= CDateDlg::kSingleDate | CDateDlg::kGregorianOnly;
    // The fact and its sort date. A date of a fact not made yet (the host
    // names the record, the fact's type and the date) offers the sort date
    // its type allows; the fact is made when a sort date is given.
    CDataNode *fact = nullptr;
    CDataNode *factOwner = nullptr;   // where a missing fact would go
    const CTypeNode *factType = nullptr;
    if (node && node->GetTypeId() == TypeId::DATE) {
        fact = node->GetParent();
    } else if (typeId == TypeId::DATE) {
        fact = node;
    } else if (node && subTypeId == TypeId::DATE) {
        const CDataRefPath *path = GetRefPath();
        fact = path ? path->Evaluate(node, false, 0, nullptr, false, 2) : node->FindChild(typeId);
        if (!fact && node->GetFieldType()) {
            factOwner = node;
            factType = node->GetFieldType()->FindChildById(typeId);
        }
    }
    if (fact)
        factType = fact->GetFieldType();
    auto *sortDate = fact ? dynamic_cast<CDateNode *>(fact->FindChild(TypeId::SortDate)) : nullptr;
    const bool offerSort = (fact || factOwner) && (sortDate || (factType && factType->FindChildById(TypeId::SortDate)));

    QPointer<CDataCtlDate> self(this);
    int result = QDialog::Rejected;
    CDateValue chosen;
    bool sortOn = false;
    CDateValue chosenSort;
    m_assistantOpen = true;
    try {
        CDateDlg dlg(QStringLiteral("Date Entry Assistant"), window(), options);
        dlg.setWindowTitle(QStringLiteral("Date Entry Assistant"));
        dlg.inputDate.ParseText(LineEdit()->text().trimmed(), false);
        dlg.showSortDate = offerSort;
        if (sortDate) {
            dlg.inputSortDate = sortDate->Value();
            dlg.sortDateChecked = !sortDate->IsEmpty();
        }
        dlg.UpdateDateMode();
        result = g_assistantHook ? g_assistantHook(dlg) : dlg.DoModal();
        chosen = dlg.resultDate;
        sortOn = dlg.sortDateChecked;
        chosenSort = dlg.resultSortDate;
    } catch (...) {
        result = QDialog::Rejected;
    }
    if (!self)
        return;
    const bool ok = result == QDialog::Accepted;
    if (ok) {
        if (offerSort) {
            CUndoStep step(CUndoLog::kAutoStep);
            if (sortOn && !fact && factOwner)
                fact = factOwner->AddChildOfType(typeId);
            if (sortOn && fact) {
                auto *sort = sortDate ? sortDate
                                      : dynamic_cast<CDateNode *>(fact->AddChildOfType(TypeId::SortDate));
                if (sort && !sort->Value().IsEqual(chosenSort)) {
                    CUndoLog::RecordNodeEdit(sort);
                    sort->CDateValue::operator=(chosenSort);
                    sort->MarkChanged();
                }
            } else if (sortDate) {
                fact->DeleteChild(sortDate);
            }
            CDataNode::BroadcastAndCommit();
        }
        CDateNode work;
        work.CDateValue::operator=(chosen);
        SetDateNode(&work);
        SetModified(true);
    }
    m_assistantOpen = false;
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (m_checkDates && !g_dateWatch && !GetSink() && (wasWatching || ok))
        StartMouseWatch();
    if (ok && GetSink()) {
        GetSink()->OnCtlCommit(this, nullptr, true, false);
        if (!self)
            return;
        m_confirmed = true;
        m_assistantOpen = true;
        RunCheck();
        m_assistantOpen = false;
        ClearModified();
        m_confirmed = false;
    }
}

// ---------------------------------------------------------------------------
// CDataCtlAge

CDataCtlAge::CDataCtlAge() = default;
CDataCtlAge::~CDataCtlAge() = default;

void CDataCtlAge::SetAgeDialogHook(AgeDialogHook hook)
{
    g_ageDialogHook = hook;
}

bool CDataCtlAge::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                         CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlAge"));
    return true;
}

void CDataCtlAge::ShowAgeText(const QString &text)
{
    SetTextQuiet(TidyAgeText(text));
}

void CDataCtlAge::ShowAgeDialog()
{
    if (IsReadOnly() || m_dialogOpen)
        return;
    QPointer<CDataCtlAge> self(this);
    int result = QDialog::Rejected;
    QString chosen;
    m_dialogOpen = true;
    try {
        CAgeDlg dlg(window());
        dlg.age.Reset();
        ParseAgeText(LineEdit()->text(), &dlg.age);
        result = g_ageDialogHook ? g_ageDialogHook(dlg) : dlg.DoModal();
        chosen = AgeValueText(dlg.age);
    } catch (...) {
        result = QDialog::Rejected;
    }
    if (!self)
        return;
    m_dialogOpen = false;
    const bool ok = result == QDialog::Accepted;
    if (ok) {
        SetTextQuiet(chosen);
        SetModified(true);
    }
    LineEdit()->setFocus(Qt::OtherFocusReason);
    if (ok && GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

void CDataCtlAge::HandleFocusOut()
{
    if (IsBusyFlag() || IsEnding())
        return;
    if (GetStyle() == StyleInCell && !m_dialogOpen)
        ShowCellButton(false);
    const bool modified = IsModified();
    SetTextQuiet(TidyAgeText(LineEdit()->text()));
    SetModified(modified);
    if (!m_dialogOpen)
        ReportFocusLost();
}
