#include "diagram/ui/textschemes/treepagetext.h"

#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/reltreeview.h"

#include "core/broadcasthint.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/utfile.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QFileInfo>

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRoleEntry = Qt::UserRole;
constexpr int kRoleName = Qt::UserRole + 1;
const QString kLanguageOnly = QStringLiteral(" (language only)");
} // namespace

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
    QLabel *link = MakeLabel(kLanguageLink, QString());
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    layout->addWidget(link);
    // The base-level buttons and the link belong to language variants, which
    // need an output language.
    Ctl<QPushButton>(kEditBase)->hide();
    Ctl<QPushButton>(kDeleteBase)->hide();
    link->hide();
    connect(link, &QLabel::linkActivated, this, [this] { Sheet()->ShowPage(CTreeOptsDlg::kPageLanguage); });
    connect(Ctl<QPushButton>(kEditBase), &QPushButton::clicked, this, [this] { OnEditBase(); });
    connect(Ctl<QPushButton>(kDeleteBase), &QPushButton::clicked, this, [this] { OnDeleteBase(); });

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
    SettleLanguage(true);
    m_loading = false;
    CTreeOptsPage::InitPage();
}

void CTreePageText::OnSetActive()
{
    SettleLanguage(false);
}

QString CTreePageText::VariantPath(const QString &name) const
{
    if (m_language.isEmpty())
        return QString();
    const QString folder = LangTextSchemesFolder(m_language, false);
    return folder.isEmpty() ? QString() : UtChildPathOf(folder, name + QStringLiteral(".qkt"));
}

void CTreePageText::ListVariants()
{
    m_variants.clear();
    if (m_language.isEmpty())
        return;
    const QString folder = LangTextSchemesFolder(m_language, false);
    if (folder.isEmpty())
        return;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.qkt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files)
        m_variants << f.completeBaseName();
}

void CTreePageText::SettleLanguage(bool force)
{
    const QString language = Work().GetLanguageId();
    if (!force && language == m_language)
        return;
    m_language = language;
    const bool with = !m_language.isEmpty();
    Ctl<QPushButton>(kEdit)->setText(with ? QStringLiteral("Edit Language Variant...")
                                          : QStringLiteral("Edit Text Scheme..."));
    Ctl<QPushButton>(kDelete)->setText(with ? QStringLiteral("Delete Language Variant")
                                            : QStringLiteral("Delete Text Scheme"));
    Ctl<QPushButton>(kEditBase)->setVisible(with);
    Ctl<QPushButton>(kDeleteBase)->setVisible(with);
    auto *link = Ctl<QLabel>(kLanguageLink);
    link->setVisible(with);
    if (with) {
        QString name = LangGetPackDisplayName(m_language);
        if (name.isEmpty())
            name = m_language;
        link->setText(QStringLiteral("Language: <a href=\"#\">%1</a>").arg(name.toHtmlEscaped()));
        m_list->setHeaderLabels({QStringLiteral("Text Schemes"), QStringLiteral("Lang")});
        m_list->header()->setStretchLastSection(false);
        m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        m_list->header()->resizeSection(1, std::max(15, m_list->fontMetrics().horizontalAdvance(
                                                            QStringLiteral("MatchXXXX "))));
    } else {
        m_list->setHeaderLabels({QStringLiteral("Text Schemes")});
        m_list->setColumnCount(1);
        m_list->header()->setStretchLastSection(true);
    }
    ListVariants();
    Refill();
}

void CTreePageText::Refill()
{
    const bool was = m_loading;
    m_loading = true;
    const QString name = SelectedName();
    const bool languageOnly = SelectedIsLanguageOnly();
    CTextSchemeEntry *entry = SelectedEntry();
    const int kind = languageOnly ? 2 : entry && entry->standard ? 1 : 2;
    FillRows();
    if (!name.isEmpty())
        SelectScheme(name, kind);
    m_loading = was;
    UpdateState();
}

void CTreePageText::FillRows()
{
    FillSchemeRows();
    // An empty list says so.
    if (!m_emptyText) {
        m_emptyText = new QLabel(QStringLiteral("No Text Schemes"), m_list->viewport());
        m_emptyText->setObjectName(QStringLiteral("emptyText"));
        m_emptyText->setAlignment(Qt::AlignCenter);
        m_emptyText->setEnabled(false);
    }
    m_emptyText->setGeometry(0, 4, std::max(m_list->viewport()->width(), 120), m_emptyText->sizeHint().height());
    m_emptyText->setVisible(m_list->topLevelItemCount() == 0);
}

void CTreePageText::FillSchemeRows()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    if (!m_schemes)
        return;
    const bool with = !m_language.isEmpty();
    auto hasVariant = [this](const QString &name) { return m_variants.contains(name, Qt::CaseInsensitive); };
    for (const auto &e : m_schemes->Entries()) {
        auto *item = new QTreeWidgetItem({GetTextSchemeDisplayName(*e)});
        item->setData(0, kRoleEntry, QVariant::fromValue(static_cast<void *>(e.get())));
        item->setData(0, kRoleName, e->name);
        if (with && hasVariant(e->name))
            item->setText(1, QStringLiteral("Yes"));
        item->setTextAlignment(1, Qt::AlignCenter);
        m_list->addTopLevelItem(item);
    }
    if (!with)
        return;
    // Variants without a base-level scheme of their name.
    for (const QString &name : std::as_const(m_variants)) {
        const bool based = std::any_of(m_schemes->Entries().begin(), m_schemes->Entries().end(), [&](const auto &e) {
            return e->name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (based)
            continue;
        auto *item = new QTreeWidgetItem({name + kLanguageOnly, QStringLiteral("Yes")});
        item->setData(0, kRoleEntry, QVariant::fromValue(static_cast<void *>(nullptr)));
        item->setData(0, kRoleName, name);
        item->setTextAlignment(1, Qt::AlignCenter);
        m_list->addTopLevelItem(item);
    }
}

QString CTreePageText::SelectedName() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return item->data(0, kRoleName).toString();
}

bool CTreePageText::SelectedIsLanguageOnly() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() && !item->data(0, kRoleEntry).value<void *>();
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
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        auto *e = static_cast<CTextSchemeEntry *>(row->data(0, kRoleEntry).value<void *>());
        const bool matches = e ? e->name.compare(name, Qt::CaseInsensitive) == 0 &&
                                     (e->standard ? 1 : 2) == (kind == 1 ? 1 : 2)
                               : kind != 1 && row->data(0, kRoleName).toString().compare(name, Qt::CaseInsensitive) == 0;
        if (matches) {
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
        } else if (SelectedIsLanguageOnly()) {
            o.textScheme = SelectedName();
            o.textSchemeType = 2;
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
    const bool any = !SelectedName().isEmpty();
    Ctl<QPushButton>(kClone)->setEnabled(e != nullptr);
    Ctl<QPushButton>(kEdit)->setEnabled(any);
    if (m_language.isEmpty()) {
        Ctl<QPushButton>(kDelete)->setEnabled(e && !e->standard);
    } else {
        Ctl<QPushButton>(kDelete)->setEnabled(SelectedIsLanguageOnly() ||
                                              (any && m_variants.contains(SelectedName(), Qt::CaseInsensitive)));
        Ctl<QPushButton>(kEditBase)->setEnabled(e != nullptr);
        Ctl<QPushButton>(kDeleteBase)->setEnabled(e && !e->standard);
    }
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
    if (m_language.isEmpty())
        OnEditBase();
    else
        OnEditVariant();
}

void CTreePageText::OnDelete()
{
    if (m_language.isEmpty())
        OnDeleteBase();
    else
        OnDeleteVariant();
}

void CTreePageText::OnEditBase()
{
    CTextSchemeEntry *e = SelectedEntry();
    if (!e && SelectedIsLanguageOnly()) {
        // A variant without a base-level scheme: copy it as a custom scheme.
        if (UtMessageBox(this,
                         QStringLiteral("The selected item is a language variant text scheme which has no base-level "
                                        "equivalent.  Create a base-level custom scheme by copying the selected "
                                        "language variant text scheme?"),
                         QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
        const QString name = SelectedName();
        const QString customFolder = TextSchemeFolder(TextSchemeFolderCustom);
        const QString target = customFolder + QLatin1Char('/') + name + QStringLiteral(".qkt");
        auto entry = std::make_unique<CTextSchemeEntry>();
        const bool copied = !customFolder.isEmpty() && UtCreateFolderPath(customFolder) &&
                            (QFileInfo::exists(target) || UtCopyFile(VariantPath(name), target, false));
        if (!copied || !entry->ReadIni(target)) {
            UtShowProblem(this);
            return;
        }
        entry->name = name;
        entry->standard = false;
        e = m_schemes->Add(std::move(entry));
        m_schemes->SaveChanges();
        m_loading = true;
        FillRows();
        SelectScheme(name, 2);
        m_loading = false;
        GetUiAppSink().Broadcast(BroadcastHint::DiagramTextChanged, false);
        Changed();
    }
    if (!e)
        return;
    CWorkWithTextSchemesDlg dlg(this, e);
    dlg.type = e->standard ? 1 : 2;
    dlg.runDialog = runDialog;
    if (runDialog(&dlg))
        Changed();
}

void CTreePageText::OnDeleteBase()
{
    CTextSchemeEntry *e = SelectedEntry();
    if (!e)
        return;
    if (e->standard) {
        UtMessageBox(this, QStringLiteral("You cannot delete standard text schemes"));
        return;
    }
    if (!m_language.isEmpty() && m_variants.contains(e->name, Qt::CaseInsensitive)) {
        if (UtMessageBox(this,
                         QStringLiteral("The selected base-level text scheme has a language variant.  The base-level "
                                        "text scheme will be deleted.  The language variant will not be deleted."),
                         QString(), kMbOkCancel) != kIdOk)
            return;
    } else if (UtMessageBox(this, QStringLiteral("Text scheme will be deleted"), QString(), kMbOkCancel) != kIdOk) {
        return;
    }
    const QString name = e->name;
    e->deleted = true;
    m_schemes->SaveChanges();
    m_loading = true;
    FillRows();
    // A scheme with a variant stays as its language-only row.
    if (!SelectScheme(name, 2))
        SelectScheme(Work().textScheme, Work().textSchemeType);
    m_loading = false;
    GetUiAppSink().Broadcast(BroadcastHint::DiagramTextChanged, false);
    RefreshCurrentLabel();
    Changed();
}

void CTreePageText::OnEditVariant()
{
    const QString name = SelectedName();
    if (name.isEmpty() || m_language.isEmpty())
        return;
    const QString path = VariantPath(name);
    if (path.isEmpty()) {
        UtShowProblem(this);
        return;
    }
    if (CTextSchemeEntry *e = SelectedEntry(); e && !QFileInfo::exists(path)) {
        if (UtMessageBox(this,
                         QStringLiteral("No language variant found.  Create one by copying the selected text scheme?"),
                         QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
        // The base scheme's file; an unsaved scheme is written straight there.
        const QString folder = QFileInfo(path).absolutePath();
        const QString source = e->FilePath();
        if (UtCreateFolderPath(folder)) {
            if (!source.isEmpty() && QFileInfo::exists(source))
                UtCopyFile(source, path, false);
            else
                e->Save(path);
        }
        if (QFileInfo::exists(path)) {
            ListVariants();
            Refill();
        }
    }
    CTextSchemeEntry variant;
    const QString display = LangGetPackDisplayName(m_language);
    if (display.isEmpty() || !QFileInfo::exists(path) || !variant.ReadIni(path)) {
        UtShowProblem(this);
        return;
    }
    variant.name = name;
    variant.standard = false;
    CWorkWithTextSchemesDlg dlg(this, &variant);
    dlg.SetLanguageVariant(display, path);
    dlg.runDialog = runDialog;
    if (runDialog(&dlg))
        Changed();
}

void CTreePageText::OnDeleteVariant()
{
    const QString name = SelectedName();
    const QString path = VariantPath(name);
    if (name.isEmpty() || path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (UtMessageBox(this, QStringLiteral("Delete language variant?"), QString(), kMbOkCancel) != kIdOk)
        return;
    TryRemoveFile(path);
    if (QFileInfo::exists(path)) {
        UtMessageBox(this, QStringLiteral("Unable to delete file.  It may be locked by another application"));
        return;
    }
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    const bool languageOnly = SelectedIsLanguageOnly();
    ListVariants();
    m_loading = true;
    FillRows();
    if (languageOnly) {
        // The next row, or else the previous one.
        const int next = std::min(row, m_list->topLevelItemCount() - 1);
        if (QTreeWidgetItem *item = m_list->topLevelItem(next)) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
        }
    } else {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->data(0, kRoleName).toString().compare(name, Qt::CaseInsensitive) == 0) {
                m_list->setCurrentItem(m_list->topLevelItem(i));
                m_list->topLevelItem(i)->setSelected(true);
                break;
            }
    }
    m_loading = false;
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
