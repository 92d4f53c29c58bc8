// The record grid's mouse: clicks that select a row's label or a link's
// value, open the in-place editor or tick a named-list cell, and the four
// context menus (row, link, background, header).

#include "recordlists/ui/taggrid.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utmenu.h"
#include "model/records/addmenu.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/menudesc.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "ui/columnheader.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "ui/uiappsink.h"

#include <QMenu>

namespace {

constexpr int kResearchNoteListTypeId = 3187;
constexpr int kResearchNotesFolder = 45;

CDataNode *menuNodeOf(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

QString menuNotYet(const QString &what)
{
    return QStringLiteral("Not available yet: ") + what;
}

// Whether a record of the target type can be picked today: the pickers of
// individuals and families answer through the record sink; the others come
// with the record pickers.
bool menuCanPick(const CTypeNode *target)
{
    const CSchema *schema = GetDataTreeSchema();
    if (!target || !schema)
        return false;
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        if (schema->RecordType(kind) == target)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- menus

void CTagGrid::BuildAddMenu(CDataNode *node, CMenuDesc &menu, bool withProperties) const
{
    if (!node)
        return;
    if (auto *person = dynamic_cast<CIndRec *>(node)) {
        person->BuildAddMenu(menu, withProperties);
        return;
    }
    if (auto *family = dynamic_cast<CFamRec *>(node)) {
        family->BuildAddMenu(menu, withProperties);
        return;
    }
    // Other records and fields: one entry per child type they may hold.
    const CTypeNode *type = node->GetFieldType();
    for (const CTypeNode *t = type ? type->FirstChildType() : nullptr; t;) {
        if (t->IsInclude() || t->IsHidden() || t->IsCustomTag()) {
            t = t->NextSibling();
            continue;
        }
        bool skipTwin = false;
        if (t->ValueType() == kVtLink || t->ValueType() == kVtPlace)
            skipTwin = AddMenu::AppendAddMenu(node, t, menu);
        else if (t->ValueType() != kVtFlag)
            AddMenu::BuildFactAddMenu(node, t, menu);
        t = t->NextSibling();
        if (skipTwin && t)
            t = t->NextSibling();
    }
    if (withProperties) {
        menu.AddSeparator();
        menu.AddItem(QStringLiteral("Properties"), TagGridCmd::Properties);
    }
}

namespace {

// Why an item of the grid's menus cannot run today (empty: it can).
QString menuReason(CTagGrid *grid, int command, CDataNode *context)
{
    if (command == TagGridCmd::Properties || command == TagGridCmd::Options || command == TagGridCmd::ConfigureColumns) {
        CTagGridSink *sink = grid->Sink();
        if (command == TagGridCmd::Properties && grid->ownPropertiesCommand)
            return QString();
        if (!sink || !sink->CanRunAppCommand(grid, command))
            return menuNotYet(command == TagGridCmd::ConfigureColumns
                                  ? QStringLiteral("the Configure Columns dialog of this list.")
                                  : QStringLiteral("this list's window does not offer it."));
        return QString();
    }
    if (command >= TagGridCmd::FirstAddField && context) {
        // A link to an existing record needs its record picker.
        const int typeId = command - TagGridCmd::AddFieldOffset;
        const CTypeNode *contextType = context->GetFieldType();
        const CTypeNode *type = context->GetTypeId() == typeId ? contextType
                                : contextType                 ? contextType->FindChildById(typeId)
                                                              : nullptr;
        if (type && (type->ValueType() == kVtLink || type->ValueType() == kVtPlace) && !menuCanPick(type->LinkTarget()))
            return menuNotYet(QStringLiteral("the picker of existing ") + (type->LinkTarget() ? type->LinkTarget()->Label() : QString()) +
                              QStringLiteral(" records."));
    }
    return QString();
}

void menuFill(CTagGrid *grid, QMenu *menu, const CMenuDesc &desc, CDataNode *context)
{
    for (const CMenuDesc::Item &item : desc.Items()) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (item.subMenu) {
            QMenu *sub = menu->addMenu(item.text);
            sub->setToolTipsVisible(true);
            menuFill(grid, sub, *item.subMenu, context);
            sub->setEnabled(item.enabled);
            continue;
        }
        QAction *action = menu->addAction(item.text);
        action->setData(int(item.command));
        action->setEnabled(item.enabled);
        if (item.checkable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        const QString reason = menuReason(grid, int(item.command), context);
        if (!reason.isEmpty()) {
            action->setEnabled(false);
            action->setToolTip(reason);
            action->setStatusTip(reason);
        }
    }
}

// Runs the menu; the chosen action (also one triggered while it is open).
QAction *menuExec(QMenu *menu, const QPoint &globalPos)
{
    QAction *picked = nullptr;
    QList<QMenu *> menus{menu};
    for (int i = 0; i < menus.size(); ++i)
        for (QAction *a : menus[i]->actions()) {
            if (a->menu())
                menus.append(a->menu());
            else if (!a->isSeparator())
                QObject::connect(a, &QAction::triggered, menu, [&picked, a] { picked = a; });
        }
    QAction *chosen = menu->exec(globalPos);
    return chosen ? chosen : picked;
}

QAction *menuAdd(QMenu *menu, const QString &text, int command, const QString &reason = QString())
{
    QAction *action = menu->addAction(text);
    action->setData(command);
    if (!reason.isEmpty()) {
        action->setEnabled(false);
        action->setToolTip(reason);
        action->setStatusTip(reason);
    }
    return action;
}

} // namespace

int CTagGrid::RunMenu(QMenu *menu, int x, int y, CTreeBoxItem *row)
{
    // At the clicked x and below the clicked row.
    const int at = row ? Box()->RowTop(row) + Box()->RowHeight() : y;
    menu->setToolTipsVisible(true);
    QAction *chosen = menuExec(menu, Box()->viewport()->mapToGlobal(QPoint(x, at)));
    return chosen ? chosen->data().toInt() : 0;
}

void CTagGrid::ShowRowMenu(CTreeBoxItem *row, int x, int y)
{
    CDataNode *object = menuNodeOf(row);
    if (!row || !object)
        return;
    if (Sink() && !Sink()->OnRowMenu(this, row, object, x, y))
        return;
    if (!editable && !(object->IsRecord() && recordCommandsWhenReadOnly))
        return;
    HideTip();
    if (!row->selected)
        SelectRow(row, false, true, true);
    const bool several = Box()->GetNextSelectedItem(Box()->GetNextSelectedItem(nullptr)) != nullptr;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TagGridRowMenu"));
    BuildCopyPasteItems(object, &menu);
    if (!several) {
        if (editable) {
            CMenuDesc desc;
            BuildAddMenu(object, desc, false);
            if (!desc.IsEmpty()) {
                menu.addSeparator();
                menuFill(this, &menu, desc, object);
            }
        } else if (m_mode != 1) {
            menu.addSeparator();
            const int properties = ownPropertiesCommand ? TagGridCmd::OwnProperties : TagGridCmd::Properties;
            menuAdd(&menu, QStringLiteral("Properties"), properties, menuReason(this, properties, object));
        }
    }
    if (const int command = RunMenu(&menu, x, y, row))
        ExecuteCommand(command, object, kApplyNode);
}

void CTagGrid::ShowLinkMenu(CTreeBoxItem *row, CDataNode *linked, int x, int y)
{
    CDataNode *link = menuNodeOf(row);
    if (!row || !link)
        return;
    HideTip();
    if (!editable && !recordCommandsWhenReadOnly)
        return;
    SelectRow(row, true, true, true);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TagGridLinkMenu"));
    const int properties = ownPropertiesCommand ? TagGridCmd::OwnProperties : TagGridCmd::Properties;
    int kind = kApplyLink;
    const CTypeNode *type = link->GetFieldType();
    auto addLinkCommands = [&](QMenu *to) {
        if (!type)
            return;
        const CTypeNode *target = type->LinkTarget();
        const QString kindLabel = target ? target->Label() : type->Label();
        menuAdd(to, QStringLiteral("Add Link to New ") + kindLabel + QStringLiteral(" Record"),
                int(type->GetCommandId(link)));
        menuAdd(to, QStringLiteral("Link to Existing ") + kindLabel + QStringLiteral(" Record"),
                int(type->GetCommandId(nullptr)),
                menuCanPick(target) ? QString()
                                    : menuNotYet(QStringLiteral("the picker of existing ") + kindLabel + QStringLiteral(" records.")));
    };
    if (linked && (row->key & kRowLinkFollowed)) {
        kind = kApplyLinkedRecord;
        BuildCopyPasteItems(linked, &menu);
        menu.addSeparator();
        if (editable) {
            CMenuDesc desc;
            BuildAddMenu(linked, desc, false);
            menuFill(this, &menu, desc, linked);
        } else {
            menuAdd(&menu, QStringLiteral("Properties"), properties, menuReason(this, properties, linked));
        }
    } else if (linked) {
        if (editable) {
            menuAdd(&menu, QStringLiteral("Clear Link"), TagGridCmd::ClearLink);
            QMenu *replace = menu.addMenu(QStringLiteral("Replace Link With..."));
            replace->setToolTipsVisible(true);
            addLinkCommands(replace);
            menu.addSeparator();
        }
        menuAdd(&menu, QStringLiteral("Properties"), properties, menuReason(this, properties, linked));
    } else {
        if (!editable)
            return;
        addLinkCommands(&menu);
        // At the left edge of the value area.
        x = ValueRect(row).left;
    }
    const int command = RunMenu(&menu, x, y, row);
    if (!command)
        return;
    ExecuteCommand(command, link, kind);
}

void CTagGrid::ShowBackgroundMenu(int x, int y)
{
    HideTip();
    int part = 0;
    CTreeBoxItem *row = Box()->HitTest(x, y, &part);
    CDataNode *object = menuNodeOf(row);
    if (Sink() && !Sink()->OnBackgroundMenu(this, row, object, x, y))
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TagGridBackgroundMenu"));
    if (editable && m_mode == 2 && m_node) {
        Box()->DeselectAll(nullptr, true, true);
        const CTypeNode *listType = m_node->GetFieldType();
        if (listType && listType->TypeId() == kResearchNoteListTypeId) {
            QMenu *create = menu.addMenu(QStringLiteral("Create Research Note"));
            create->setToolTipsVisible(true);
            int next = CommandId::ResearchNotesFirst;
            int counter = 0;
            const QString folder = GetUiAppSink().AppFolder(kResearchNotesFolder);
            if (!folder.isEmpty()
                && UtAddFolderFilesToMenu(create, &next, CommandId::ResearchNotesLastTemplate, folder,
                                          QStringLiteral("kwt"), &counter, -1, nullptr))
                create->addSeparator();
            menuAdd(create, QStringLiteral("<Empty Research Note>"), CommandId::ResearchNotesEmpty);
            const bool can = Sink() && Sink()->CanRunAppCommand(this, CommandId::ResearchNotesEmpty);
            for (QAction *a : create->actions())
                if (!a->isSeparator() && !a->menu() && !can) {
                    a->setEnabled(false);
                    a->setToolTip(menuNotYet(QStringLiteral("this list's window does not create research notes.")));
                }
            menu.addSeparator();
        } else {
            menuAdd(&menu, QStringLiteral("New ") + (listType ? listType->GetDisplayName() : QString()),
                    TagGridCmd::NewRecord);
            menu.addSeparator();
        }
    }
    if (columnsItem)
        menuAdd(&menu, QStringLiteral("Columns..."), TagGridCmd::ConfigureColumns,
                menuReason(this, TagGridCmd::ConfigureColumns, nullptr));
    if (optionsItem)
        menuAdd(&menu, QStringLiteral("Options..."), TagGridCmd::Options, menuReason(this, TagGridCmd::Options, nullptr));
    // No trailing separator.
    while (!menu.actions().isEmpty() && menu.actions().last()->isSeparator())
        menu.removeAction(menu.actions().last());
    if (menu.actions().isEmpty())
        menuAdd(&menu, QStringLiteral("<Empty>"), TagGridCmd::Empty)->setEnabled(false);
    const int command = RunMenu(&menu, x, y, nullptr);
    if (!command)
        return;
    if (command >= CommandId::ResearchNotesFirst && command <= CommandId::ResearchNotesEmpty) {
        if (Sink())
            Sink()->RunAppCommand(this, command);
        return;
    }
    ExecuteCommand(command, object ? object : m_node, kApplyNode);
}

void CTagGrid::ShowHeaderMenu(int column, int x, int y)
{
    HideTip();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TagGridHeaderMenu"));
    menuAdd(&menu, QStringLiteral("Sort Ascending"), TagGridCmd::SortAscending);
    menuAdd(&menu, QStringLiteral("Sort Descending"), TagGridCmd::SortDescending);
    if (columnsItem) {
        menu.addSeparator();
        menuAdd(&menu, QStringLiteral("Configure Columns..."), TagGridCmd::ConfigureColumnsHeader,
                menuReason(this, TagGridCmd::ConfigureColumns, nullptr));
    }
    menu.setToolTipsVisible(true);
    QAction *chosen = menuExec(&menu, Header()->mapToGlobal(QPoint(x, y)));
    switch (chosen ? chosen->data().toInt() : 0) {
    case TagGridCmd::SortAscending:
        Sort(column, false, 1, true);
        break;
    case TagGridCmd::SortDescending:
        Sort(column, false, 2, true);
        break;
    case TagGridCmd::ConfigureColumnsHeader:
        OnConfigureColumns();
        break;
    default:
        break;
    }
}

void CTagGrid::RightClick(CColumnHeader *header, int column)
{
    // Under the column's heading.
    int left = 0, right = 0;
    GetColumnExtent(column, &left, &right);
    ShowHeaderMenu(column, left - Box()->HorizontalPosition(), header->height());
}

// ---------------------------------------------------------------- mouse

bool CTagGrid::OnLButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part)
{
    if (Sink() && !Sink()->OnLButtonDown(this, box, row, keyFlags, x, y, part))
        return false;
    const bool shift = keyFlags & CTreeBox::kKeyShift;
    const bool ctrl = keyFlags & CTreeBox::kKeyControl;
    if (m_editor) {
        // The commit may refresh the rows: look again.
        CloseEditor(true);
        row = box->HitTest(x, y, part);
    }
    CDataNode *object = menuNodeOf(row);
    if (!row || !object || *part == CTreeBox::kPartButton)
        return true;
    CTreeBoxItem *caret = box->Caret();
    if (box->IsMultiSelect() && caret && caret->selected && (caret->key & kRowLinkPart) && caret != row)
        ClearMarks();
    if (*part == CTreeBox::kPartRightColumns) {
        // A tick in a named-list column adds the record to the list or takes it out.
        if (row->level == 0 && editable && object->IsRecord()) {
            CColHdg *heading = nullptr;
            int column = -1, left = 0;
            if (HitTestColumn(x, &heading, &column, &left) && column > 0) {
                CTagGridColumn *c = RecordColumn(column);
                const int size = box->BuiltInPixels();
                const int checkLeft = left - box->HorizontalPosition() + Header()->AverageCharWidth();
                const int top = box->RowTop(row) + (box->RowHeight() - size) / 2;
                if (c && !c->namedList.isEmpty() && x >= checkLeft && x < checkLeft + size && y >= top
                    && y < top + size) {
                    CNamedList *list = FindNamedList(c->namedList);
                    if (!list) {
                        const QString question = QStringLiteral("There is no Named List \"%1\" in the current file.  "
                                                                "Do you wish to create one?").arg(c->namedList);
                        if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk)
                            return false;
                        list = FindOrCreateNamedList(c->namedList, false);
                    }
                    if (list) {
                        auto *record = static_cast<CRecordNode *>(object);
                        if (CNamedListItem *item = list->FindItem(record))
                            list->RemoveItem(item);
                        else
                            list->AddRecord(record, false, true);
                        box->RedrawItem(row);
                        // The other windows repaint; this one has already.
                        const bool was = namedListRefreshOff;
                        namedListRefreshOff = true;
                        NamedListsChanged();
                        namedListRefreshOff = was;
                    }
                    return false;
                }
            }
        }
        if (IsLinkField(object) && row->level > 0) {
            if (shift || ctrl)
                return true;
            if (object->GetLinkedRecord()) {
                // The link box at the start of the value follows or unfollows
                // the link; elsewhere the click selects the link part.
                int expandEnd = 0;
                GetLabelArea(nullptr, &expandEnd, nullptr);
                const int contentX = x + box->HorizontalPosition();
                if (contentX >= LinkBoxLeft() && contentX <= expandEnd)
                    ToggleLink(row);
                else
                    SelectRow(row, true, true, true);
            } else if (row == caret && (row->key & kRowLinkPart) && row->selected) {
                SelectRow(row, false, true, true);
            } else {
                const Rect value = ValueRect(row);
                ShowLinkMenu(row, nullptr, value.left, value.bottom);
            }
            return false;
        }
    }
    if (shift || ctrl)
        return true;
    if (*part == CTreeBox::kPartRightColumns && row->level > 0 && IsEditableField(object)) {
        const CTypeNode *type = object->GetFieldType();
        if (!(type->IsEvent() && row->expandState == 2 && object->HasVisibleChild())) {
            SelectRow(row, false, true, true);
            if (editable)
                OpenEditorAt(row);
            return false;
        }
    }
    // A row's label: the link part (if any) gives way to the row.
    if (row->key & kRowLinkPart) {
        row->key &= ~kRowLinkPart;
        box->RedrawItem(row);
        if (row == caret && row->selected && Sink())
            Sink()->OnSelChanged(this);
    }
    // A press on a record row's label starts a drag once the mouse moves far
    // enough with the button held (OnMouseMove); a grid that accepts drops
    // never starts one.
    m_dragArmed = !acceptsDrops && object->IsRecord() && *part != CTreeBox::kPartRightColumns;
    m_dragOrigin = QPoint(x, y);
    if (Sink())
        Sink()->OnLButtonDownDone(this, box, row, keyFlags, x, y, part);
    return true;
}

bool CTagGrid::OnRButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part)
{
    Q_UNUSED(keyFlags);
    if (m_editor) {
        CloseEditor(true);
        row = box->HitTest(x, y, part);
    }
    CDataNode *object = menuNodeOf(row);
    if (!row || !object) {
        box->DeselectAll(nullptr, true, true);
        return false;
    }
    const bool mayLink = editable && recordCommandsWhenReadOnly;
    if (IsLinkField(object) && row->level > 0 && *part == CTreeBox::kPartRightColumns) {
        if (object->GetLinkedRecord() ? mayLink : editable)
            SelectRow(row, true, true, true);
        else
            SelectRow(row, false, false, true);
        return false;
    }
    if (*part == CTreeBox::kPartRightColumns || *part == CTreeBox::kPartElsewhere) {
        if (row->selected)
            SelectRow(row, false, false, true);
        return false;
    }
    if (!row->selected || (row->key & kRowLinkPart))
        SelectRow(row, false, true, true);
    return false;
}

bool CTagGrid::OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int, int x, int y, int *part)
{
    if (m_editor) {
        CloseEditor(true);
        row = box->HitTest(x, y, part);
    }
    CDataNode *object = menuNodeOf(row);
    if (row && object) {
        if (*part != CTreeBox::kPartRightColumns && *part != CTreeBox::kPartElsewhere) {
            ShowRowMenu(row, x, y);
            return false;
        }
        if (*part == CTreeBox::kPartRightColumns && IsLinkField(object) && row->level > 0) {
            ShowLinkMenu(row, object->GetLinkedRecord(), x, y);
            return false;
        }
    }
    ShowBackgroundMenu(x, y);
    return false;
}
