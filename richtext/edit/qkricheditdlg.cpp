// The Note Window: binding to a field, writing back, closing, constrained mode.

#include "richtext/edit/qkricheditdlg.h"

#include "richtext/edit/qkricheditfinddlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richselcolourdlg.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/ui/recordcaption.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

const char *const kAskKeepChanges =
    "Do you wish to keep changes to the current text in the Note Window? Click No to discard changes.";
const char *const kErrorOccurred = "An error has occurred.";

bool IsRichType(const CTypeNode *type)
{
    return type && type->ValueType() == kVtRichText;
}

int TypeIdOf(const CDataNode *node)
{
    return node ? node->GetTypeId() : 0;
}

// The node or one above it was deleted (the field goes with its record).
bool IsGone(const CDataNode *node)
{
    for (; node; node = node->GetParent())
        if (node->IsDeleted())
            return true;
    return false;
}

// The nearest record at or above the node.
const CDataNode *RecordAbove(const CDataNode *node)
{
    while (node && !node->IsRecord())
        node = node->GetParent();
    return node;
}

} // namespace

CQkRichEditDlg::CQkRichEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Note"));
    // Its own background, whatever holds it: the format bar never floats
    // over the window behind.
    setAutoFillBackground(true);
    setSizeGripEnabled(true);
    setWindowIcon(UiCommandIcon(CommandId::NoteWindow, devicePixelRatioF()));
    m_rich = new CQkRichEditCtrl(this);
    m_rich->setObjectName(QString::number(kIdText));
    m_rich->SetOwner(this);
    m_rich->SetSink(this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QString::number(kIdOk));
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_apply->setObjectName(QString::number(kIdApply));
    m_close = new QPushButton(QStringLiteral("Cancel"), this);
    m_close->setObjectName(QString::number(kIdClose));
    for (QPushButton *b : {m_ok, m_apply, m_close})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    CreateFormatBar(layout);
    layout->addWidget(m_rich, 1);
    layout->addLayout(buttons);
    resize(640, 420);
    UpdateBarPictures();
    m_spellTimer = new QTimer(this);
    m_spellTimer->setInterval(0);
    connect(m_spellTimer, &QTimer::timeout, this, &CQkRichEditDlg::OnSpellIdle);
    connect(m_ok, &QPushButton::clicked, this, &CQkRichEditDlg::OnOk);
    connect(m_apply, &QPushButton::clicked, this, &CQkRichEditDlg::OnApply);
    connect(m_close, &QPushButton::clicked, this, &CQkRichEditDlg::OnCloseButton);
    connect(m_rich, &QTextEdit::textChanged, this, &CQkRichEditDlg::OnTextChanged);
    ShowEditButtons(false);
    UpdateCaption();
}

CQkRichEditDlg::~CQkRichEditDlg()
{
    m_closing = true;
    ClosePopups();
    CloseFindDialog();
    m_rich->SetOwner(nullptr);
    m_rich->SetSink(nullptr);
}

// ---- state ----

void CQkRichEditDlg::ResetState()
{
    m_owner = nullptr;
    m_target = nullptr;
    m_typeA = m_typeB = 0;
}

bool CQkRichEditDlg::IsLinkableTextField(const CDataNode *field)
{
    if (!field)
        return false;
    if (field->GetTypeId() != TypeId::TEXT)
        return true;
    const int parent = TypeIdOf(field->GetParent());
    return parent == TypeId::NOTE || parent == TypeId::ResearchNote;
}

void CQkRichEditDlg::ShowEditButtons(bool show)
{
    if (!m_editable || m_constrained || show == m_editButtonsShown)
        return;
    m_ok->setVisible(show);
    m_apply->setVisible(show);
    m_close->setText(show ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    m_editButtonsShown = show;
}

void CQkRichEditDlg::UpdateCaption()
{
    if (m_constrained) {
        QString caption = m_caption.isEmpty() ? QStringLiteral("Note") : m_caption;
        if (m_editable)
            caption += QStringLiteral(" (constrained mode)");
        setWindowTitle(caption);
        return;
    }
    if (!IsBound()) {
        setWindowTitle(QStringLiteral("Note Window"));
        m_rich->SetReadOnly(true);
        return;
    }
    const CDataNode *from = m_target ? m_target : m_owner;
    const CDataNode *record = RecordAbove(from);
    // The record's title as the Property Box calls it (its caption template).
    const QString title = RecordCaptionTitle(record);
    QString caption;
    if (record && record->GetTypeId() == TypeId::ResearchNote) {
        caption = title;
        // An untitled note still names what is open, never just the program.
        if (caption.trimmed().isEmpty()) {
            caption = QStringLiteral("Research Note");
            if (const auto *rec = dynamic_cast<const CRecordNode *>(record); rec && rec->GetRecordId() > 0)
                caption += QStringLiteral(" [%1]").arg(rec->GetRecordId());
        }
    } else {
        // The path to the field (its steps' labels), then the record it
        // belongs to.
        CDataRefPath path;
        bool pathMade = false;
        if (m_target) {
            path.SetFromNode(m_target);
            pathMade = path.GetLength() > 0;
        } else if (m_owner) {
            pathMade = path.SetFromNodeRelative(m_owner, m_typeA, m_typeB);
        }
        QString pathText;
        if (pathMade)
            path.GetText(pathText, true);
        if (pathText.trimmed().isEmpty()) {
            const CTypeNode *type = nullptr;
            if (m_target)
                type = m_target->GetFieldType();
            else if (m_owner && m_owner->GetFieldType()) {
                type = m_owner->GetFieldType()->FindChildById(m_typeA);
                if (type && m_typeB)
                    type = type->FindChildById(m_typeB);
            }
            pathText = type ? type->GetDisplayName() : QStringLiteral("Note");
        }
        caption = pathText.trimmed();
        if (record && record->GetTypeId() != TypeId::HEAD && !title.isEmpty())
            caption += QStringLiteral(" for ") + title;
    }
    if (m_editButtonsShown && m_modified)
        caption += QLatin1Char('*');
    setWindowTitle(caption);
}

void CQkRichEditDlg::OnTextChanged()
{
    if (m_loading || !m_editable || m_rich->isReadOnly())
        return;
    // Words from the caret's paragraph on are checked again.
    const int from = m_rich->textCursor().block().position();
    m_spellResume = m_rich->NeedsSpellCheck() ? qMin(m_spellResume, from) : from;
    m_rich->SetNeedsSpellCheck(true);
    ScheduleSpelling();
    if (!m_editButtonsShown || !m_modified) {
        m_modified = true;
        ShowEditButtons(true);
        UpdateCaption();
    }
}

// ---- binding ----

bool CQkRichEditDlg::LoadTarget()
{
    m_loading = true;
    bool ok;
    if (m_target) {
        const auto *multi = dynamic_cast<const CEditMultiNode *>(m_target);
        const QString text = multi ? multi->GetValue() : QString();
        ok = m_rich->SetRichText(&text, dynamic_cast<const CEditRichNode *>(m_target),
                                 IsLinkableTextField(m_target));
    } else {
        const int field = m_typeB ? m_typeB : m_typeA;
        const int parent = m_typeB ? m_typeA : TypeIdOf(m_owner);
        const bool linkable = field != TypeId::TEXT || parent == TypeId::NOTE || parent == TypeId::ResearchNote;
        const QString empty;
        ok = m_rich->SetRichText(&empty, nullptr, linkable);
    }
    m_loading = false;
    if (ok)
        AfterLoad();
    return ok;
}

void CQkRichEditDlg::FailBinding()
{
    ResetState();
    m_loading = true;
    m_rich->ClearText();
    m_loading = false;
    m_rich->SetReadOnly(true);
    m_rich->SetModified(false);
    m_modified = false;
    ShowEditButtons(false);
    UpdateCaption();
    NotifyTargetChanged();
}

bool CQkRichEditDlg::SetData(CDataNode *node, int typeA, int typeB, bool newResearchNote)
{
    if (m_constrained)
        return false;
    m_researchHintPending = newResearchNote;
    if (IsBound() && m_editButtonsShown && m_modified) {
        const int answer = UtMessageBox(this, QString::fromLatin1(kAskKeepChanges), QString(),
                                        kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return false;
        if (answer == kIdYes && !ApplyChanges()) {
            UtMessageBox(this, QString::fromLatin1(kErrorOccurred));
            return false;
        }
    }
    ResetState();
    if (!node) {
        Destroy();
        return true;
    }
    const CTypeNode *nodeType = node->GetFieldType();
    if (!typeA) {
        if (!IsRichType(nodeType)) {
            FailBinding();
            return false;
        }
        m_target = node;
    } else {
        const CTypeNode *a = nodeType ? nodeType->FindChildById(typeA) : nullptr;
        const CTypeNode *b = a && typeB ? a->FindChildById(typeB) : nullptr;
        if (!(typeB ? IsRichType(b) : IsRichType(a))) {
            FailBinding();
            return false;
        }
        CDataNode *childA = node->FindChild(typeA);
        if (!typeB) {
            m_typeA = typeA;
            if (childA)
                m_target = childA;
            else
                m_owner = node;
        } else if (CDataNode *childB = childA ? childA->FindChild(typeB) : nullptr) {
            m_target = childB;
        } else {
            m_owner = node;
            m_typeA = typeA;
            m_typeB = typeB;
        }
    }
    if (m_target) {
        m_typeA = 0;
        m_typeB = 0;
    }
    if (!LoadTarget()) {
        FailBinding();
        return false;
    }
    m_rich->SetReadOnly(!m_editable);
    m_rich->SetModified(false);
    m_modified = false;
    ShowEditButtons(false);
    UpdateCaption();
    if (node->IsRecord() && node->GetTypeId() == TypeId::ResearchNote)
        m_rich->PlaceCaretAfterHeadingLabel();
    ScheduleResearchHint();
    NotifyTargetChanged();
    return true;
}

bool CQkRichEditDlg::IsEditingField(const CDataNode *node, int typeA, int typeB) const
{
    if (!node)
        return false;
    if (m_target) {
        const CDataNode *field = node;
        if (typeA)
            field = field->FindChild(typeA);
        if (field && typeB)
            field = field->FindChild(typeB);
        return field == m_target;
    }
    return m_owner && node == m_owner && typeA == m_typeA && (!m_typeB || typeB == m_typeB);
}

void CQkRichEditDlg::GetTarget(CDataNode **node, int *typeA, int *typeB)
{
    *node = nullptr;
    *typeA = *typeB = 0;
    if (m_constrained)
        return;
    if (m_target) {
        *node = m_target;
    } else if (m_owner) {
        *node = m_owner;
        *typeA = m_typeA;
        *typeB = m_typeB;
    }
}

void CQkRichEditDlg::FindOrCreateTarget()
{
    if (m_target || !m_owner)
        return;
    CDataNode *a = m_owner->FindChild(m_typeA);
    if (!a)
        a = m_owner->AddChildOfType(m_typeA, true);
    if (!a)
        return;
    if (!m_typeB) {
        m_target = a;
        return;
    }
    CDataNode *b = a->FindChild(m_typeB);
    m_target = b ? b : a->AddChildOfType(m_typeB, true);
}

// ---- writing back ----

bool CQkRichEditDlg::ApplyChanges()
{
    if (m_constrained)
        return StoreResult();
    m_suppressReload = true;
    bool ok = true;
    try {
        std::optional<CUndoStep> step;
        if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen())
            step.emplace(kRichUndoKind);
        CRichText value;
        if (m_rich->GetRichTextValue(value, false)) {
            if (value.text.isEmpty()) {
                if (m_target) {
                    CDataNode *parent = m_owner ? m_owner : m_target->GetParent();
                    if (parent) {
                        // The owner remembers where a new field would go.
                        if (!m_owner) {
                            m_owner = parent;
                            m_typeA = m_target->GetTypeId();
                            m_typeB = 0;
                        }
                        parent->DeleteChild(m_target);
                    }
                    m_target = nullptr;
                    step.reset();
                    CDataNode::BroadcastAndCommit();
                }
            } else {
                FindOrCreateTarget();
                if (auto *field = dynamic_cast<CEditMultiNode *>(m_target)) {
                    field->SetText(value.text);
                    ok = value.links.WriteToNode(m_target);
                    m_target->MarkChanged();
                    m_owner = nullptr;
                    m_typeA = m_typeB = 0;
                }
                step.reset();
                CDataNode::BroadcastAndCommit();
            }
            m_rich->SetModified(false);
            m_modified = false;
            UpdateCaption();
        }
    } catch (...) {
        ok = false;
    }
    m_suppressReload = false;
    if (!ok) {
        CDataNode::BroadcastAndCommit();
        UtShowProblem(this);
    }
    return ok;
}

// ---- broadcasts ----

void CQkRichEditDlg::OnOwnerBroadcast(BroadcastHint hint)
{
    if (m_constrained)
        return;
    if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        // The tree goes: the binding with it, without a question.
        ResetState();
        Destroy();
        return;
    }
    if (hint == BroadcastHint::SpellCheckerReady || hint == BroadcastHint::SpellingWordAdded) {
        RestartSpelling();
        return;
    }
    if (hint == BroadcastHint::PropertyBoxFontsChanged) {
        // The note text sizes may have changed (Preferences, or the Options
        // menu of this window, which has already applied them).
        if (!m_applyingTextSize)
            ApplyDefaultTextSize();
        return;
    }
    if (hint == BroadcastHint::SpellCheckerReleasing) {
        m_rich->SetNeedsSpellCheck(true);
        CheckSpelling(true, 0);
        return;
    }
    if (m_suppressReload || hint != BroadcastHint::DataChanged)
        return;
    if (IsGone(m_target) || IsGone(m_owner)) {
        ResetState();
        Destroy();
        return;
    }
    if (m_editButtonsShown)
        return;   // unapplied edits are not overwritten
    if (m_target) {
        const auto *rich = dynamic_cast<const CEditRichNode *>(m_target);
        if (m_target->IsChanged() && !(rich && rich->GetNoReload()) && !LoadTarget())
            FailBinding();
    } else if (m_owner && m_owner->IsChanged()) {
        CDataNode *a = m_owner->FindChild(m_typeA);
        CDataNode *found = a && m_typeB ? a->FindChild(m_typeB) : (m_typeB ? nullptr : a);
        if (found) {
            m_target = found;
            m_owner = nullptr;
            m_typeA = m_typeB = 0;
            if (!LoadTarget())
                FailBinding();
        }
    }
    m_rich->SetModified(false);
}

// ---- closing ----

void CQkRichEditDlg::AfterLoad()
{
    m_spellMarks.clear();
    ShowSpellingMarks();
    m_spellResume = 0;
    m_spellLowest = -1;
    m_rich->SetNeedsSpellCheck(true);
    if (IsSpellingActive() && CheckSpelling(false, kSpellWordsAfterLoad))
        ScheduleSpelling();
    FillSizeList();
    UpdateFormatBar();
}

void CQkRichEditDlg::Destroy()
{
    m_closing = true;
    ClosePopups();
    CloseFindDialog();
    UpdateFloatIcon();
    hide();
    deleteLater();
    NotifyTargetChanged();
}

// The fields shown elsewhere lock while this window edits them and unlock
// when it leaves them (the Property Box refreshes at this broadcast).
void CQkRichEditDlg::NotifyTargetChanged()
{
    if (!m_constrained)
        GetUiAppSink().Broadcast(BroadcastHint::NoteWindowChanged, false);
}

void CQkRichEditDlg::OnOk()
{
    ApplyChanges();
    if (m_constrained) {
        done(QDialog::Accepted);
        return;
    }
    Destroy();
}

void CQkRichEditDlg::OnApply()
{
    ApplyChanges();
}

void CQkRichEditDlg::OnCloseButton()
{
    if (m_constrained) {
        done(QDialog::Rejected);
        return;
    }
    Destroy();
}

void CQkRichEditDlg::reject()
{
}

void CQkRichEditDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_editButtonsShown && m_modified) {
        const int answer = UtMessageBox(this, QStringLiteral("Apply changes?"), QString(),
                                        kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return;
        if (answer == kIdYes) {
            if (!ApplyChanges()) {
                UtMessageBox(this, QString::fromLatin1(kErrorOccurred));
                return;
            }
            if (m_constrained) {
                done(QDialog::Accepted);
                return;
            }
        }
    }
    OnCloseButton();
}

void CQkRichEditDlg::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        // The first show puts the window where it was last left.
        if (!m_layout)
            m_layout = CPrefs::GetWndLayout(kNoteWindowLayout, 0);
        if (m_layout)
            m_layout->ApplyTo(this);
        m_placed = true;
    }
    QDialog::showEvent(event);
    m_rich->setFocus(Qt::OtherFocusReason);
    if (!m_constrained && !m_floatIcon) {
        m_floatIcon = std::make_unique<CCloudIconWnd>();
        m_floatIcon->Create(this, false);
    }
    UpdateFloatIcon();
    ScheduleResearchHint();
}

void CQkRichEditDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    UpdateFloatIcon();
}

void CQkRichEditDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (m_floatIcon)
        m_floatIcon->Reposition(true);
    SaveWindowRect();
}

void CQkRichEditDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_floatIcon)
        m_floatIcon->Reposition(true);
    SaveWindowRect();
}

// Kept in the layout record while the window shows in its normal state (a
// maximised or minimised window keeps the rectangle it had before).
void CQkRichEditDlg::SaveWindowRect()
{
    if (!m_placed || !m_layout || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        || (windowState() & Qt::WindowFullScreen))
        return;
    const QRect g = geometry();
    m_layout->rect = Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void CQkRichEditDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UpdateFloatIcon();
}

// The icon is a window of its own above the caption: it follows the window
// out of sight (hidden, minimised, closing) so that it never floats alone.
void CQkRichEditDlg::UpdateFloatIcon()
{
    if (!m_floatIcon)
        return;
    m_floatIcon->Show(isVisible() && !m_closing && !(windowState() & Qt::WindowMinimized));
}

// ---- the new-research-note hint ----

bool CQkRichEditDlg::IsNewResearchNoteBinding() const
{
    const CDataNode *node = m_target ? m_target : m_owner;
    while (node && !node->IsRecord())
        node = node->GetParent();
    return node && node->GetTypeId() == TypeId::ResearchNote;
}

// Once the window shows (or at once, when it already shows), a queued call
// gives the hint, so that the message box comes over the visible window.
void CQkRichEditDlg::ScheduleResearchHint()
{
    if (!m_researchHintPending || m_researchHintPosted || !isVisible())
        return;
    if (!IsNewResearchNoteBinding() || !CPrefs::IsBeginnersHelpOn(kResearchHintMessage)) {
        m_researchHintPending = false;
        return;
    }
    m_researchHintPosted = true;
    QMetaObject::invokeMethod(this, &CQkRichEditDlg::ShowResearchHint, Qt::QueuedConnection);
}

void CQkRichEditDlg::ShowResearchHint()
{
    m_researchHintPosted = false;
    const bool show = m_researchHintPending && isVisible() && !m_closing && IsNewResearchNoteBinding();
    m_researchHintPending = false;
    if (show)
        CPrefs::ShowBeginnersHelp(kResearchHintMessage, kResearchHintText);
}

// ---- formatting keys ----

void CQkRichEditDlg::OnOwnerCommand(int commandId)
{
    if (m_rich->isReadOnly())
        return;
    // On when the selection does not have the effect throughout, else off.
    bool enabled = false, on = false;
    OnUpdateCmdUI(commandId, &enabled, &on);
    switch (commandId) {
    case CQkRichEditCtrl::kCmdBold:
        m_rich->SetSelectionBold(!on);
        break;
    case CQkRichEditCtrl::kCmdItalic:
        m_rich->SetSelectionItalic(!on);
        break;
    case CQkRichEditCtrl::kCmdUnderline:
        if (on)
            m_rich->ClearSelectionUnderline();
        else
            m_rich->SetSelectionUnderline(true);
        break;
    default:
        return;
    }
    UpdateFormatBar();
}

// ---- constrained mode ----

bool CQkRichEditDlg::SetInitialText(const QString &text, const CRichLinkTable *links)
{
    ResetState();
    m_constrained = true;
    m_rich->SetConstrainedMode(true);
    m_pending = std::make_unique<CRichText>();
    m_pending->text = text;
    if (links)
        m_pending->links.Copy(*links);
    return true;
}

bool CQkRichEditDlg::LoadInitialText()
{
    ResetState();
    m_loading = true;
    const bool ok = m_pending && m_rich->SetRichTextAndLinks(&m_pending->text, &m_pending->links, false);
    m_loading = false;
    if (!ok) {
        m_rich->ClearText();
        m_rich->SetReadOnly(true);
        m_rich->SetModified(false);
        UpdateCaption();
        return false;
    }
    m_rich->SetReadOnly(!m_editable);
    m_rich->SetModified(false);
    m_modified = false;
    UpdateCaption();
    AfterLoad();
    return true;
}

bool CQkRichEditDlg::StoreResult()
{
    if (!m_constrained)
        return false;
    auto value = std::make_unique<CRichText>();
    if (!m_rich->GetRichTextValue(*value, false)) {
        UtShowProblem(this);
        return false;
    }
    m_pending = std::move(value);
    m_rich->SetModified(false);
    m_modified = false;
    UpdateCaption();
    return true;
}

bool CQkRichEditDlg::GetResultText(QString &text, CRichLinkTable &links) const
{
    if (!m_pending) {
        text.clear();
        links.Clear();
        return false;
    }
    text = m_pending->text;
    links.Copy(m_pending->links);
    return true;
}

int CQkRichEditDlg::DoModal()
{
    // Constrained: OK and Cancel stay; Apply is not offered.
    m_apply->hide();
    m_ok->setVisible(m_editable);
    m_close->setText(m_editable ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    m_editButtonsShown = m_editable;
    if (!LoadInitialText())
        return QDialog::Rejected;
    return RunRichEditDialog(this);
}

void CQkRichEditDlg::SetFormatBarShown(bool shown)
{
    for (QWidget *w : {static_cast<QWidget *>(m_fontBox), static_cast<QWidget *>(m_sizeBox), static_cast<QWidget *>(m_bar)})
        if (w)
            w->setVisible(shown);
}

bool CQkRichEditDlg::OnRichEditWebLink(CQkRichEditCtrl *, const QString &address)
{
    if (!m_linkSink)
        return true;
    m_linkSink->OnWebLinkClicked(address);
    return false;
}

void DisplayRichTextBox(QWidget *parent, const CRichText &value, const QString &caption, CQkRichEditDlgSink *linkSink)
{
    CQkRichEditDlg dialog(parent);
    dialog.SetLinkSink(linkSink);
    dialog.SetInitialText(value.text, &value.links);
    dialog.SetCaption(caption.isEmpty() ? QStringLiteral("Details") : caption);
    dialog.SetEditable(false);
    dialog.SetWndLayout(CPrefs::GetWndLayout(CQkRichEditDlg::kDetailsLayout, 0));
    dialog.DoModal();
}
