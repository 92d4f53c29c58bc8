#include "diagram/ui/textschemes/treepagetext.h"

#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/reltreeview.h"

#include "core/broadcasthint.h"
#include "core/ui/messageservice.h"
#include "ui/uiappsink.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRoleEntry = Qt::UserRole;
}

CTreePageText::CTreePageText(CTreeOptsDlg *sheet)
    : CTreeOptsPage(sheet, CTreeOptsDlg::kPageText), runDialog(DefaultTextSchemeDialogRunner())
{
    setObjectName(QStringLiteral("22"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral(
        "Contents of boxes, and the fonts, styles and text colours used, are determined by the text scheme.  Select "
        "any text scheme below and click 'Apply' to try it out with the current diagram.  You can create your own "
        "text schemes or modify existing ones."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current Text Scheme:"), this));
    current->addWidget(MakeLabel(kCurrentLabel, QString()), 1);
    layout->addLayout(current);
    auto *body = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kSchemes));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Text Schemes")});
    body->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    const struct { int id; const char *text; } rows[] = {
        {kNew, "New..."}, {kClone, "Clone..."}, {kEdit, "Edit Text Scheme..."}, {kDelete, "Delete Text Scheme"},
        {kEditBase, "Edit Base-level..."}, {kDeleteBase, "Delete Base-level"}};
    for (const auto &r : rows)
        buttons->addWidget(MakeButton(r.id, QString::fromLatin1(r.text)));
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(kMargins, QStringLiteral("Margins && Tabs...")));
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    // The base-level buttons belong to language variants, which need an output language.
    Ctl<QPushButton>(kEditBase)->hide();
    Ctl<QPushButton>(kDeleteBase)->hide();

    connect(Ctl<QPushButton>(kNew), &QPushButton::clicked, this, [this] { OnNew(); });
    connect(Ctl<QPushButton>(kClone), &QPushButton::clicked, this, [this] { OnClone(); });
    connect(Ctl<QPushButton>(kEdit), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(Ctl<QPushButton>(kDelete), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(Ctl<QPushButton>(kMargins), &QPushButton::clicked, this, [this] { OnMargins(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_loading)
            Changed();
    });
}

void CTreePageText::InitPage()
{
    m_schemes = &TheTextSchemeList();
    m_loading = true;
    FillRows();
    m_loading = false;
    CTreeOptsPage::InitPage();
}

void CTreePageText::FillRows()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const auto &e : m_schemes->Entries()) {
        auto *item = new QTreeWidgetItem({GetTextSchemeDisplayName(*e)});
        item->setData(0, kRoleEntry, QVariant::fromValue(static_cast<void *>(e.get())));
        m_list->addTopLevelItem(item);
    }
}

CTextSchemeEntry *CTreePageText::SelectedEntry() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return static_cast<CTextSchemeEntry *>(item->data(0, kRoleEntry).value<void *>());
}

bool CTreePageText::SelectScheme(const QString &name, int kind)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        auto *e = static_cast<CTextSchemeEntry *>(m_list->topLevelItem(i)->data(0, kRoleEntry).value<void *>());
        if (e && e->name.compare(name, Qt::CaseInsensitive) == 0 && (e->standard ? 1 : 2) == (kind == 1 ? 1 : 2)) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            m_list->topLevelItem(i)->setSelected(true);
            return true;
        }
    }
    m_list->clearSelection();
    return false;
}

void CTreePageText::RefreshCurrentLabel()
{
    QString text = QStringLiteral("n/a");
    if (CRelTreeView *window = Sheet()->Window())
        if (!window->Options().textScheme.isEmpty())
            text = FormatTextSchemeName(window->Options().textScheme, window->Options().textSchemeType);
    Ctl<QLabel>(kCurrentLabel)->setText(text);
}

bool CTreePageText::Exchange(bool save)
{
    CTreeOpts &o = Work();
    if (save) {
        if (CTextSchemeEntry *e = SelectedEntry()) {
            o.textScheme = e->name;
            o.textSchemeType = e->standard ? 1 : 2;
        } else if (CTextSchemeEntry *d = m_schemes ? m_schemes->FindDefault() : nullptr) {
            o.textScheme = d->name;
            o.textSchemeType = 1;
        } else {
            o.textScheme.clear();
            o.textSchemeType = 2;
        }
        return true;
    }
    RefreshCurrentLabel();
    QString name = o.textScheme;
    int kind = o.textSchemeType;
    if (name.isEmpty()) {
        name = GetDefaultTextSchemeName();
        kind = 1;
    }
    const bool was = m_loading;
    m_loading = true;
    SelectScheme(name, kind);
    m_loading = was;
    return true;
}

void CTreePageText::UpdateState()
{
    CTextSchemeEntry *e = SelectedEntry();
    Ctl<QPushButton>(kClone)->setEnabled(e != nullptr);
    Ctl<QPushButton>(kEdit)->setEnabled(e != nullptr);
    Ctl<QPushButton>(kDelete)->setEnabled(e && !e->standard);
}

bool CTreePageText::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    sheet->Applied().CopySection(Work(), 5);
    sheet->Applied().CopySection(Work(), 4);
    if (textMarginsChanged)
        sheet->Applied().CopySection(Work(), 10);
    sheet->SaveRememberedDefaults(textMarginsChanged);
    sheet->Target()->CopySection(Work(), 5);
    if (textMarginsChanged)
        sheet->Target()->CopySection(Work(), 10);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    RefreshCurrentLabel();
    textMarginsChanged = false;
    SetModified(false);
    return true;
}

void CTreePageText::AddedEntry(std::unique_ptr<CTextSchemeEntry> entry)
{
    entry->standard = false;
    entry->modified = true;
    CTextSchemeEntry *added = m_schemes->Add(std::move(entry));
    m_schemes->SaveChanges();
    m_loading = true;
    FillRows();
    SelectScheme(added->name, 2);
    m_loading = false;
    GetUiAppSink().Broadcast(BroadcastHint::DiagramTextChanged, false);
    Changed();
}

void CTreePageText::OnNew()
{
    if (!m_schemes)
        return;
    CWorkWithTextSchemesDlg dlg(this, nullptr);
    dlg.type = 2;
    dlg.runDialog = runDialog;
    if (!runDialog(&dlg))
        return;
    auto entry = std::make_unique<CTextSchemeEntry>();
    entry->Assign(dlg.Working());
    entry->name = dlg.SchemeName();
    AddedEntry(std::move(entry));
}

void CTreePageText::OnClone()
{
    if (!m_schemes)
        return;
    CNewSchemeDlg dlg(m_schemes, SelectedEntry(), this);
    if (!runDialog(&dlg) || !dlg.source)
        return;
    auto entry = std::make_unique<CTextSchemeEntry>();
    entry->Assign(*dlg.source);
    entry->name = dlg.newName;
    AddedEntry(std::move(entry));
}

void CTreePageText::OnEdit()
{
    CTextSchemeEntry *e = SelectedEntry();
    if (!e)
        return;
    CWorkWithTextSchemesDlg dlg(this, e);
    dlg.type = e->standard ? 1 : 2;
    dlg.runDialog = runDialog;
    if (runDialog(&dlg))
        Changed();
}

void CTreePageText::OnDelete()
{
    CTextSchemeEntry *e = SelectedEntry();
    if (!e)
        return;
    if (e->standard) {
        UtMessageBox(this, QStringLiteral("You cannot delete standard text schemes"));
        return;
    }
    if (UtMessageBox(this, QStringLiteral("Text scheme will be deleted"), QString(), kMbOkCancel) != kIdOk)
        return;
    e->deleted = true;
    m_schemes->SaveChanges();
    m_loading = true;
    const QString keep = Work().textScheme;
    const int keepKind = Work().textSchemeType;
    FillRows();
    SelectScheme(keep, keepKind);
    m_loading = false;
    GetUiAppSink().Broadcast(BroadcastHint::DiagramTextChanged, false);
    RefreshCurrentLabel();
    Changed();
}

void CTreePageText::OnMargins()
{
    CTextDimsDlg dlg(this);
    dlg.dims = Work().dims;
    if (!dlg.Run())
        return;
    Work().dims = dlg.dims;
    textMarginsChanged = true;
    Changed();
}
