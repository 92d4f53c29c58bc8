#include "propbox/panels/witnesseditdlg.h"

#include "core/ui/messageservice.h"
#include "model/facts/facttype.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/ui/createfactdlg.h"
#include "model/ui/roledlgs.h"
#include "model/values/textnode.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"
#include "core/geometry.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

enum : int { kWitRole = 3111, kWitNote = 3085, kWitNameOnly = 3158, kNoteId = 1333 };

QString ChildText(const CDataNode *node, int typeId)
{
    QString out;
    if (const CDataNode *child = node ? node->FindChild(typeId) : nullptr)
        child->GetText(out);
    return out;
}

CWitnessEditDlg::NoteEditorHook g_witnessNoteHook = nullptr;

CFactType *FactTypeOf(const CDataNode *fact)
{
    const CTypeNode *type = fact ? fact->GetFieldType() : nullptr;
    return type ? type->FactType() : nullptr;
}

} // namespace

CWitnessEditDlg::CWitnessEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("witnessEditDlg"));
    setWindowTitle(tr("Edit Witness Details"));
    setWindowIcon(UiCommandIcon(CommandId::FactWitnesses));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("witnessName"));
    m_roles = new QComboBox(this);
    m_roles->setObjectName(QStringLiteral("witnessRole"));
    m_roles->setEditable(false);
    m_note = new CDataCtlEditRich(false);
    m_note->SetPanelForm(true);
    m_note->SetButtonSink(this);
    const QFont noteFont = font();
    m_note->Create(true, Rect(0, 0, 300, 120), this, nullptr, kNoteId, &noteFont, this, nullptr,
                   CDataCtl::StyleNormal);
    m_note->setObjectName(QStringLiteral("witnessNote"));
    m_note->setMinimumHeight(80);
    form->addRow(tr("Witness:"), m_name);
    form->addRow(tr("Role:"), m_roles);
    form->addRow(tr("Note:"), m_note);
    layout->addLayout(form, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    layout->addWidget(buttons);
    setSizeGripEnabled(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWitnessEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWitnessEditDlg::reject);
    connect(m_roles, &QComboBox::activated, this, &CWitnessEditDlg::OnRoleChange);
    resize(420, 300);
    // Opens where it was last moved and sized.
    new CPrefsWndLayoutKeeper(this, kLayoutKind, 0);
}

CWitnessEditDlg::~CWitnessEditDlg()
{
    // The note control outlives this part of the dialog.
    if (m_note) {
        m_note->SetSink(nullptr);
        m_note->SetButtonSink(nullptr);
    }
}

CWitnessEditDlg::Mode CWitnessEditDlg::GetMode() const
{
    if (witnessLink)
        return ModeLink;
    if (nameOnly)
        return ModeNameOnly;
    if (!witnesses.empty())
        return ModeMultiple;
    if (newWitness)
        return ModeNew;
    return ModeNone;
}

bool CWitnessEditDlg::Initialise()
{
    if (m_initialised)
        return true;
    const Mode mode = GetMode();
    if (!fact || mode == ModeNone)
        return false;
    FillRoles();
    QString role;
    switch (mode) {
    case ModeLink: {
        auto *link = dynamic_cast<CWitnessLinkNode *>(witnessLink);
        CIndRec *ind = link ? link->GetWitness() : nullptr;
        DisplayNameOptions options;
        options.lifeDates = true;
        options.recordId = true;
        m_name->setText(ind ? ind->GetDisplayName(options) : tr("(none)"));
        m_name->setReadOnly(true);
        role = ChildText(witnessLink, kWitRole);
        LoadNote(witnessLink);
        break;
    }
    case ModeNameOnly: {
        QString text;
        nameOnly->GetText(text);
        m_name->setText(text);
        role = ChildText(nameOnly, kWitRole);
        LoadNote(nameOnly);
        break;
    }
    case ModeMultiple:
        m_name->setText(tr("(multiple)"));
        m_name->setReadOnly(true);
        m_name->setEnabled(false);
        NoteEdit()->setPlainText(tr("(multiple)"));
        m_note->setEnabled(false);
        role = GetCommonRole();
        m_roles->setFocus(Qt::OtherFocusReason);
        break;
    case ModeNew:
    case ModeNone:
        break;
    }
    // The schema gives name-only witnesses no note.
    const CTypeNode *witnessType = nullptr;
    if (mode == ModeLink || mode == ModeNameOnly)
        witnessType = (mode == ModeLink ? witnessLink : nameOnly)->GetFieldType();
    else if (mode == ModeNew && fact->GetFieldType())
        witnessType = fact->GetFieldType()->FindChildById(kWitNameOnly);
    if (mode != ModeMultiple && (!witnessType || !witnessType->FindChildById(kWitNote))) {
        m_note->setEnabled(false);
        m_note->setToolTip(tr("This kind of witness has no note"));
    }
    SelectRole(role);
    m_selectedRole = m_roles->currentIndex();
    m_initialised = true;
    return true;
}

int CWitnessEditDlg::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CWitnessEditDlg::FillRoles()
{
    m_filling = true;
    m_roles->clear();
    if (CFactType *type = FactTypeOf(fact))
        for (int i = 0; i < type->RoleCount(); ++i)
            m_roles->addItem(type->RoleAt(i)->name);
    m_roles->addItem(tr("Create new role type..."));
    m_roles->setCurrentIndex(-1);
    m_filling = false;
}

void CWitnessEditDlg::SelectRole(const QString &role)
{
    if (role.isEmpty()) {
        m_roles->setCurrentIndex(-1);
        return;
    }
    const int last = m_roles->count() - 1;
    int found = -1;
    for (int i = 0; i < last; ++i)
        if (m_roles->itemText(i).startsWith(role, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    if (found < 0) {
        m_roles->insertItem(0, role);
        found = 0;
    }
    m_roles->setCurrentIndex(found);
}

QString CWitnessEditDlg::GetCommonRole() const
{
    if (witnesses.empty())
        return QString();
    const QString first = ChildText(witnesses.front(), kWitRole);
    for (size_t i = 1; i < witnesses.size(); ++i) {
        const CDataNode *role = witnesses[i]->FindChild(kWitRole);
        if (!role || ChildText(witnesses[i], kWitRole).compare(first, Qt::CaseInsensitive) != 0)
            return QString();
    }
    return first;
}

void CWitnessEditDlg::OnRoleChange(int index)
{
    if (!fact || m_filling)
        return;
    const int last = m_roles->count() - 1;
    if (index != last || last < 0) {
        m_selectedRole = index;
        return;
    }
    auto restore = [this] { m_roles->setCurrentIndex(m_selectedRole); };
    CFactType *type = FactTypeOf(fact);
    if (!type) {
        const CTypeNode *field = fact->GetFieldType();
        const QString label = field ? field->Label() : QString();
        const QString question = tr("The fact type \"%1\" has no Fact Definition.  You must create one for it "
                                    "before you can add roles to it.  Do you wish to do this now?")
                                     .arg(label);
        bool individual = false, event = false;
        if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk || !field
            || !field->GetFactClass(&individual, &event)) {
            restore();
            return;
        }
        CCreateFactDlg create(this, true);
        create.name = label;
        create.nameFixed = true;
        create.kindsFixed = true;
        create.family = !individual;
        create.attribute = !event;
        if (create.exec() != QDialog::Accepted || !create.created) {
            restore();
            return;
        }
        CTypeNode::BindFactTypes();
        FillRoles();
        type = FactTypeOf(fact);
        if (m_roles->count() > 1) {
            m_roles->setCurrentIndex(0);
            m_selectedRole = 0;
            return;
        }
        if (!type) {
            restore();
            return;
        }
    }
    std::vector<CFactRole> existing;
    for (int i = 0; i < type->RoleCount(); ++i)
        existing.push_back(*type->RoleAt(i));
    CRoleEditDlg edit(type, this);
    edit.SetRole(nullptr);
    edit.SetUniquenessList(&existing, -1);
    if (edit.exec() != QDialog::Accepted || edit.role.name.trimmed().isEmpty()) {
        restore();
        return;
    }
    AddNewRole(type, edit.role);
}

void CWitnessEditDlg::AddNewRole(CFactType *type, const CFactRole &role)
{
    const int at = m_roles->count() - 1;
    m_roles->insertItem(at, role.name);
    m_roles->setCurrentIndex(at);
    m_selectedRole = at;
    type->AddRole(role);
    // The new role's holders are told in the fact's sentence.
    type->MakeAutoNoteTemplate();
    type->Save();
}

void CWitnessEditDlg::SetNoteEditorHook(NoteEditorHook hook)
{
    g_witnessNoteHook = hook;
}

void CWitnessEditDlg::LoadNote(CDataNode *witness)
{
    auto *field = dynamic_cast<CEditRichNode *>(witness ? witness->FindChild(kWitNote) : nullptr);
    const QString text = field ? field->GetValue() : QString();
    NoteEdit()->SetRichText(&text, field, true);
    m_note->ClearModified();
    m_note->RefreshState();
}

bool CWitnessEditDlg::OnEditRichButton(CDataCtlEditRich *)
{
    CRichText value;
    if (!NoteEdit() || !NoteEdit()->GetRichTextValue(value, true))
        return false;
    bool ok = false;
    if (g_witnessNoteHook) {
        ok = g_witnessNoteHook(value);
    } else {
        CQkRichEditDlg editor(this);
        editor.SetInitialText(value.text, &value.links);
        ok = editor.DoModal() == QDialog::Accepted && editor.GetResultText(value.text, value.links);
    }
    if (ok && NoteEdit()->SetRichTextAndLinks(&value.text, &value.links, true)) {
        m_note->RefreshState();
        NoteEdit()->SetModified(true);
    }
    return false;
}

bool CWitnessEditDlg::ApplyRoleAndNote(CDataNode *witness, const QString &role, const CRichText *note)
{
    bool changed = false;
    if (ChildText(witness, kWitRole) != role) {
        if (!witness->SetChildText(kWitRole, role))
            return changed;
        changed = true;
    }
    if (!note)
        return changed;
    // A note whose field cannot carry the markup mark and links keeps the
    // text they render.
    const CTypeNode *witnessType = witness->GetFieldType();
    const CTypeNode *noteType = witnessType ? witnessType->FindChildById(kWitNote) : nullptr;
    const bool marked = noteType && noteType->FindChildById(TypeId::RichFormat);
    CRichText value = *note;
    if (value.IsMarkup() && !marked)
        value.SetPlain(RichMarkupToPlainText(value.text, true));
    CDataNode *field = witness->FindChild(kWitNote);
    auto *existing = dynamic_cast<CEditRichNode *>(field);
    const QString old = existing ? existing->GetValue() : ChildText(witness, kWitNote);
    // Blanks and line breaks added or taken away at the ends are no edit.
    if (value.text.trimmed() == old.trimmed())
        return changed;
    if (value.text.trimmed().isEmpty()) {
        if (field) {
            witness->DeleteChild(field);
            changed = true;
        }
        return changed;
    }
    if (!field)
        field = witness->AddChildOfType(kWitNote);
    auto *rich = dynamic_cast<CEditRichNode *>(field);
    if (!rich)
        return true;
    rich->SetText(value.text);
    if (marked)
        value.links.WriteToNode(rich);
    rich->MarkChanged();
    return true;
}

void CWitnessEditDlg::accept()
{
    if (!m_initialised && !Initialise()) {
        QDialog::reject();
        return;
    }
    const QString name = m_name->text().trimmed();
    const int index = m_roles->currentIndex();
    const QString role = index >= 0 && index < m_roles->count() - 1 ? m_roles->itemText(index).trimmed() : QString();
    if (role.isEmpty()) {
        m_roles->setCurrentIndex(-1);
        UtMessageBox(this, tr("Please select a role"));
        return;
    }
    // The note as markup with its links; a disabled note (several
    // witnesses, a kind without notes) is left alone.
    CRichText noteValue;
    const CRichText *note = nullptr;
    if (m_note->isEnabled() && NoteEdit() && NoteEdit()->GetRichTextValue(noteValue, false))
        note = &noteValue;
    bool changed = false;
    switch (GetMode()) {
    case ModeLink: {
        CUndoStep step(CUndoLog::kAutoStep);
        changed = ApplyRoleAndNote(witnessLink, role, note);
        break;
    }
    case ModeNameOnly: {
        if (name.isEmpty()) {
            UtMessageBox(this, tr("Missing witness name"));
            return;
        }
        CUndoStep step(CUndoLog::kAutoStep);
        QString old;
        nameOnly->GetText(old);
        if (old != name)
            changed = nameOnly->SetTextValue(name);
        changed = ApplyRoleAndNote(nameOnly, role, note) || changed;
        break;
    }
    case ModeNew: {
        if (name.isEmpty()) {
            UtMessageBox(this, tr("Missing witness name"));
            return;
        }
        CUndoStep step(CUndoLog::kAutoStep);
        if (CDataNode *added = fact->AddChildOfType(kWitNameOnly)) {
            added->SetTextValue(name);
            ApplyRoleAndNote(added, role, note);
            m_created = added;
            changed = true;
        }
        break;
    }
    case ModeMultiple: {
        CUndoStep step(CUndoLog::kAutoStep);
        for (CDataNode *w : witnesses) {
            CDataNode *field = w->FindChild(kWitRole);
            if (!field) {
                field = w->AddChildOfType(kWitRole);
                if (!field)
                    continue;
                changed = true;
            }
            QString old;
            field->GetText(old);
            if (old.compare(role, Qt::CaseInsensitive) != 0) {
                field->SetTextValue(role);
                changed = true;
            }
        }
        break;
    }
    case ModeNone:
        break;
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    QDialog::accept();
}
