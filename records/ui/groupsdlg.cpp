#include "records/ui/groupsdlg.h"

#include "core/profile.h"
#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "model/facts/factset.h"
#include "model/ui/factsetnamedlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kGroupsSection = QStringLiteral("groups");
const QString kStandardSetName = QStringLiteral("Standard");
const QString kExtendedSetName = QStringLiteral("Extended Set");
const QString kMoveRefused = QStringLiteral(
    "Cannot move item.  Project-specific fact sets must alway come before system fact sets.");

QPushButton *GroupsButton(QWidget *parent, QLayout *row, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// Where a custom set of that name and scope is kept; empty when the scope has
// no folder (no project open).
QString GroupsSetPath(const QString &name, bool project)
{
    const QString folder = project ? GetFactTypesProjectFolder() : GetFactTypesCustomFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".qkf");
}

bool GroupsSamePath(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The scope's order file with the named set first and the scope's loaded sets
// (but the one called skip) after it in their present order.
void GroupsWriteOrderFirst(const QString &first, bool project, const QString &skip)
{
    const QString path = GetGroupIndexPath(project);
    if (path.isEmpty())
        return;
    UtEnsureUnicodeIniFile(path);
    int position = 1;
    UtWriteProfileInt(nullptr, path, kGroupsSection, first, position++);
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        if (s->IsProject() != project || s->Name().compare(first, Qt::CaseInsensitive) == 0
            || (!skip.isEmpty() && s->Name().compare(skip, Qt::CaseInsensitive) == 0))
            continue;
        UtWriteProfileInt(nullptr, path, kGroupsSection, s->Name(), position++);
    }
}

bool GroupsIsResettable(const CFactSet *s)
{
    if (!s || s->IsProject())
        return false;
    return (!s->IsCustom() && s->Name() == kStandardSetName) || (s->IsCustom() && s->Name() == kExtendedSetName);
}

} // namespace

CGroupsDlg::CGroupsDlg(QWidget *parent, std::function<void()> reload)
    : CRecDlgBase(parent), m_reload(std::move(reload))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Fact Sets"));
    auto *layout = new QHBoxLayout(this);
    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleFullRowSelect, false, Rect(0, 0, 300, 220), this, kListId, this);
    m_list->setObjectName(QString::number(kListId));
    const int edges[] = {150, -1};
    m_list->SetColumns(QStringLiteral("Fact Set\tScope\t"), 0, 2, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("No Fact Sets");
    m_list->setMinimumSize(260, 200);
    m_list->Tree()->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    auto *buttons = new QVBoxLayout;
    m_settings = GroupsButton(this, buttons, QStringLiteral("Settings..."), kSettingsId);
    m_copy = GroupsButton(this, buttons, QStringLiteral("Copy..."), kCopyId);
    m_reset = GroupsButton(this, buttons, QStringLiteral("Reset"), kResetId);
    m_delete = GroupsButton(this, buttons, QStringLiteral("Delete"), kDeleteId);
    buttons->addSpacing(8);
    m_up = GroupsButton(this, buttons, QStringLiteral("Move Up"), kMoveUpId);
    m_down = GroupsButton(this, buttons, QStringLiteral("Move Down"), kMoveDownId);
    buttons->addStretch(1);
    m_close = GroupsButton(this, buttons, QStringLiteral("Close"), kCloseId);
    QPushButton *help = GroupsButton(this, buttons, QStringLiteral("Help"), kHelpId);
    layout->addLayout(buttons);
    m_close->setDefault(true);
    // Help opens the dialog's page (the application's help guard answers
    // the button by the dialog's template id).
    setProperty("templateId", kTemplateId);
    Q_UNUSED(help);

    connect(m_settings, &QPushButton::clicked, this, &CGroupsDlg::OnSettings);
    connect(m_copy, &QPushButton::clicked, this, &CGroupsDlg::OnCopy);
    connect(m_reset, &QPushButton::clicked, this, &CGroupsDlg::OnReset);
    connect(m_delete, &QPushButton::clicked, this, &CGroupsDlg::OnDelete);
    connect(m_up, &QPushButton::clicked, this, &CGroupsDlg::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &CGroupsDlg::OnMoveDown);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    resize(440, 280);
}

CGroupsDlg::~CGroupsDlg()
{
    // The list reports to this object while it is destroyed: it goes first.
    CColBox *list = m_list;
    m_list = nullptr;
    delete list;
}

bool CGroupsDlg::OnInitDialog()
{
    Fill();
    if (!m_rows.empty())
        SelectRow(0);
    UpdateButtons();
    return true;
}

bool CGroupsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->Tree()->viewport() && event->type() == QEvent::Resize)
        m_list->SpreadColumnsEvenly();
    return CRecDlgBase::eventFilter(watched, event);
}

void CGroupsDlg::Fill()
{
    m_rows.clear();
    CTreeBox *tree = m_list->Tree();
    tree->DeleteAllItems();
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        const QString text = s->Name() + QLatin1Char('\t')
                             + (s->IsProject() ? QStringLiteral("Project") : QStringLiteral("System"));
        CTreeBoxItem *item = tree->InsertItem(nullptr, 1, 0, false, text, 0, 0, 0, 0, true);
        item->key = quint32(m_rows.size());
        m_rows.push_back(s);
    }
    tree->viewport()->update();
}

QStringList CGroupsDlg::RowTexts() const
{
    QStringList out;
    CTreeBox *tree = m_list->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *row = tree->GetItemAtRow(i))
            out << tree->GetItemText(row, -1);
    return out;
}

int CGroupsDlg::CurrentRow() const
{
    CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem(nullptr);
    if (!row || row->key >= m_rows.size())
        return -1;
    return int(row->key);
}

void CGroupsDlg::SelectRow(int index)
{
    CTreeBox *tree = m_list->Tree();
    tree->DeselectAll(nullptr, false, false);
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *row = tree->GetItemAtRow(i);
        if (row && int(row->key) == index) {
            tree->SetCaretItem(row, true);
            tree->EnsureVisible(row);
        }
    }
    UpdateButtons();
}

CFactSet *CGroupsDlg::Selected() const
{
    const int at = CurrentRow();
    return at < 0 ? nullptr : m_rows[size_t(at)];
}

void CGroupsDlg::ReloadAndSelect(const QString &name, bool custom, bool project)
{
    m_rows.clear();
    m_list->Tree()->DeleteAllItems();
    if (m_reload)
        m_reload();
    else
        ReloadAllFactSetsAndBind();
    Fill();
    int wanted = int(m_rows.size()) - 1;
    if (!name.isEmpty()) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const CFactSet *s = m_rows[i];
            if (s->Name().compare(name, Qt::CaseInsensitive) == 0 && s->IsCustom() == custom
                && s->IsProject() == project) {
                wanted = int(i);
                break;
            }
        }
    }
    SelectRow(wanted);
}

void CGroupsDlg::UpdateButtons()
{
    const int at = CurrentRow();
    const CFactSet *s = at < 0 ? nullptr : m_rows[size_t(at)];
    m_settings->setEnabled(s);
    m_copy->setEnabled(s);
    m_reset->setEnabled(GroupsIsResettable(s));
    m_delete->setEnabled(s && !(!s->IsProject() && !s->IsCustom() && s->Name() == kStandardSetName));
    QWidget *focus = focusWidget();
    const bool upHadFocus = focus == m_up, downHadFocus = focus == m_down;
    m_up->setEnabled(at > 0);
    m_down->setEnabled(at >= 0 && at + 1 < int(m_rows.size()));
    if (upHadFocus && !m_up->isEnabled())
        (m_down->isEnabled() ? m_down : m_close)->setFocus();
    else if (downHadFocus && !m_down->isEnabled())
        (m_up->isEnabled() ? m_up : m_close)->setFocus();
}

void CGroupsDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

bool CGroupsDlg::LButtonDblClk(CColBox *, CTreeBoxItem *row, int)
{
    if (row)
        OnSettings();
    return true;
}

void CGroupsDlg::OnCopy()
{
    CFactSet *s = Selected();
    if (!s)
        return;
    CFactSetNameDlg dlg(this);
    dlg.name = s->Name();
    dlg.previousName = s->Name();
    dlg.project = dlg.previousProject = s->IsProject();
    if (RunRecordDialog(&dlg) != QDialog::Accepted)
        return;
    const QString source = s->GetFilePath();
    const QString target = GroupsSetPath(dlg.name, dlg.project);
    if (target.isEmpty()) {
        UtMessageBox(this, QStringLiteral("No project is open: the fact set cannot be copied into a project."),
                     QString(), kMbOk | kMbIconWarning);
        return;
    }
    if (!UtFileExists(source) || GroupsSamePath(source, target))
        return;
    // A file of that name that is not a loaded set (an unreadable one) is kept.
    if (UtFileExists(target)) {
        UtMessageBox(this,
                     QStringLiteral("There is already a fact set file called \"%1\".  Please choose another name.")
                         .arg(dlg.name + QStringLiteral(".qkf")),
                     QString(), kMbOk | kMbIconWarning);
        return;
    }
    UtCreateFolderPath(target.left(target.lastIndexOf(QLatin1Char('/'))));
    if (!UtCopyFile(source, target, false)) {
        UtMessageBox(this, QStringLiteral("The fact set could not be copied."), QString(), kMbOk | kMbIconWarning);
        return;
    }
    GroupsWriteOrderFirst(dlg.name, dlg.project, QString());
    ReloadAndSelect(dlg.name, true, dlg.project);
}

void CGroupsDlg::OnSettings()
{
    CFactSet *s = Selected();
    if (!s)
        return;
    const bool projectOpen = !GetFactTypesProjectFolder().isEmpty();
    CFactSetNameDlg dlg(this);
    dlg.name = dlg.previousName = s->Name();
    dlg.project = dlg.previousProject = s->IsProject();
    // The shipped Standard set keeps its name and place: the program finds it by them.
    dlg.editable = s->IsCustom() && (!s->IsProject() || projectOpen);
    if (RunRecordDialog(&dlg) != QDialog::Accepted || !dlg.editable)
        return;
    const QString oldName = s->Name();
    const bool oldProject = s->IsProject();
    const QString oldPath = s->GetFilePath();
    const QString newPath = GroupsSetPath(dlg.name, dlg.project);
    if (newPath.isEmpty()) {
        UtMessageBox(this, QStringLiteral("No project is open: the fact set cannot be moved into a project."),
                     QString(), kMbOk | kMbIconWarning);
        return;
    }
    if (!UtFileExists(oldPath))
        return;
    if (dlg.project == oldProject) {
        if (oldPath == newPath)
            return;
        if (!TryRenameFile(oldPath, newPath)) {
            UtMessageBox(this, QStringLiteral("The fact set could not be renamed."), QString(),
                         kMbOk | kMbIconWarning);
            return;
        }
        const QString index = GetGroupIndexPath(oldProject);
        if (!index.isEmpty()) {
            UtDeleteProfileKey(nullptr, index, kGroupsSection, oldName);
            UtWriteProfileInt(nullptr, index, kGroupsSection, dlg.name, s->Order());
        }
        ReloadAndSelect(dlg.name, true, dlg.project);
        return;
    }
    if (GroupsSamePath(oldPath, newPath))
        return;
    if (UtFileExists(newPath)) {
        UtMessageBox(this,
                     QStringLiteral("There is already a fact set file called \"%1\".  Please choose another name.")
                         .arg(dlg.name + QStringLiteral(".qkf")),
                     QString(), kMbOk | kMbIconWarning);
        return;
    }
    UtCreateFolderPath(newPath.left(newPath.lastIndexOf(QLatin1Char('/'))));
    bool moved = TryRenameFile(oldPath, newPath);
    if (!moved && UtCopyFile(oldPath, newPath, false)) {
        moved = TryRemoveFile(oldPath);
        if (!moved)
            UtDeleteFile(newPath);
    }
    if (!moved) {
        UtMessageBox(this, QStringLiteral("The fact set could not be moved."), QString(), kMbOk | kMbIconWarning);
        return;
    }
    // The set leaves its old scope and takes the first place of its new one.
    const QString oldIndex = GetGroupIndexPath(oldProject);
    if (!oldIndex.isEmpty())
        UtDeleteProfileKey(nullptr, oldIndex, kGroupsSection, oldName);
    GroupsWriteOrderFirst(dlg.name, dlg.project, QString());
    ReloadAndSelect(dlg.name, true, dlg.project);
}

void CGroupsDlg::OnReset()
{
    CFactSet *s = Selected();
    if (!GroupsIsResettable(s))
        return;
    const bool standard = !s->IsCustom();
    const QString question = QStringLiteral(
        "Careful!  Are you quite sure you want to reset the %1?  This action cannot be undone.  If unsure, click "
        "Cancel and read the Help before proceeding.")
        .arg(standard ? QStringLiteral("Standard fact set") : QStringLiteral("'Extended Set' fact set"));
    if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
        return;
    const QString name = s->Name();
    const bool custom = s->IsCustom();
    const QString shipped = GetFactTypesProgramFolder() + QLatin1Char('/') + name + QStringLiteral(".qkf");
    if (!UtFileExists(shipped) || !UtCopyFile(shipped, s->GetFilePath(), false)) {
        UtMessageBox(this, QStringLiteral("The program's copy of this fact set could not be copied."), QString(),
                     kMbOk | kMbIconWarning);
        return;
    }
    ReloadAndSelect(name, custom, false);
}

void CGroupsDlg::OnDelete()
{
    const int at = CurrentRow();
    CFactSet *s = Selected();
    if (!s || !s->IsCustom())
        return;
    if (UtMessageBox(this,
                     QStringLiteral("Careful!  Are you quite sure you want to delete this fact set?  This action "
                                    "cannot be undone.  If unsure, click Cancel and read the Help before proceeding."),
                     QString(), kMbOkCancel | kMbIconWarning)
        != kIdOk)
        return;
    const QString path = s->GetFilePath();
    if (!UtFileExists(path) || !TryRemoveFile(path)) {
        UtMessageBox(this, QStringLiteral("The fact set could not be deleted."), QString(), kMbOk | kMbIconWarning);
        return;
    }
    const QString index = GetGroupIndexPath(s->IsProject());
    if (!index.isEmpty())
        UtDeleteProfileKey(nullptr, index, kGroupsSection, s->Name());
    QString nextName;
    bool nextCustom = false, nextProject = false;
    if (at + 1 < int(m_rows.size())) {
        const CFactSet *next = m_rows[size_t(at + 1)];
        nextName = next->Name();
        nextCustom = next->IsCustom();
        nextProject = next->IsProject();
    }
    ReloadAndSelect(nextName, nextCustom, nextProject);
}

void CGroupsDlg::OnMoveUp()
{
    Move(-1);
}

void CGroupsDlg::OnMoveDown()
{
    Move(1);
}

void CGroupsDlg::Move(int delta)
{
    const int at = CurrentRow();
    const int to = at + delta;
    if (at < 0 || to < 0 || to >= int(m_rows.size()))
        return;
    CFactSet *moving = m_rows[size_t(at)];
    CFactSet *other = m_rows[size_t(to)];
    // A project set may not go below a system set, nor a system set above a project set.
    if (moving->IsProject() != other->IsProject()) {
        UtMessageBox(this, kMoveRefused, QString(), kMbOk | kMbIconWarning);
        return;
    }
    CAppWaitCursor wait;
    std::vector<CFactSet *> order = m_rows;
    std::swap(order[size_t(at)], order[size_t(to)]);
    const QString name = moving->Name();
    const bool custom = moving->IsCustom(), project = moving->IsProject();
    if (ApplySetOrder(order))
        ReloadAndSelect(name, custom, project);
}
