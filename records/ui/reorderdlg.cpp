#include "records/ui/reorderdlg.h"

#include "records/ui/recordtoolsui.h"
#include "records/ui/textsearch.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recdlgbase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

CReorderProgressDlg::Script &ProgressScript()
{
    static CReorderProgressDlg::Script script;
    return script;
}

QString CollapseBlanks(const QString &text)
{
    return text.simplified();
}

} // namespace

// ---------------------------------------------------------------------------
// Options

CReorderDlg::CReorderDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("367"));
    setWindowTitle(QStringLiteral("Re-order Out-of-Sequence Data"));
    auto *layout = new QVBoxLayout(this);
    auto *items = new QGroupBox(QStringLiteral("Items to Check"), this);
    auto *itemsLayout = new QVBoxLayout(items);
    auto check = [](QWidget *parent, const char *id, const QString &text, bool on) {
        auto *c = new QCheckBox(text, parent);
        c->setObjectName(QString::fromLatin1(id));
        c->setChecked(on);
        return c;
    };
    m_spouses = check(items, "1170", QStringLiteral("Spouses"), true);
    m_children = check(items, "1638", QStringLiteral("Children"), true);
    m_facts = check(items, "1639", QStringLiteral("Events and Attributes"), true);
    m_lds = check(items, "1640", QStringLiteral("LDS Ordinances"), true);
    for (QCheckBox *c : {m_spouses, m_children, m_facts, m_lds})
        itemsLayout->addWidget(c);
    layout->addWidget(items);
    m_keepList = check(this, "1654", QStringLiteral("Maintain List of Updated Records"), false);
    layout->addWidget(m_keepList);
    auto *nameRow = new QHBoxLayout;
    m_nameLabel = new QLabel(QStringLiteral("List Name:"), this);
    m_nameLabel->setObjectName(QStringLiteral("1655"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1645"));
    nameRow->addSpacing(20);
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);
    m_emptyFirst = check(this, "1641", QStringLiteral("Ensure List is Initially Empty"), true);
    auto *emptyRow = new QHBoxLayout;
    emptyRow->addSpacing(20);
    emptyRow->addWidget(m_emptyFirst);
    layout->addLayout(emptyRow);
    m_prompt = check(this, "1642", QStringLiteral("Prompt for confirmation before each update"), true);
    layout->addWidget(m_prompt);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("57670"));
    buttons->button(QDialogButtonBox::Help)->setEnabled(false);
    buttons->button(QDialogButtonBox::Help)->setToolTip(QStringLiteral("Help is not installed."));
    connect(buttons, &QDialogButtonBox::accepted, this, &CReorderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CReorderDlg::reject);
    layout->addWidget(buttons);
    connect(m_keepList, &QCheckBox::toggled, this, [this] { UpdateList(); });
    UpdateList();
}

void CReorderDlg::UpdateList()
{
    const bool on = m_keepList->isChecked();
    m_nameLabel->setEnabled(on);
    m_name->setEnabled(on);
    m_emptyFirst->setEnabled(on);
}

void CReorderDlg::accept()
{
    if (!m_spouses->isChecked() && !m_children->isChecked() && !m_facts->isChecked() && !m_lds->isChecked()) {
        UtMessageBox(this, QStringLiteral("You have not selected any field types to check"));
        m_spouses->setFocus();
        return;
    }
    QString name;
    if (m_keepList->isChecked()) {
        name = m_name->text().trimmed();
        if (name.isEmpty()) {
            UtMessageBox(this, QStringLiteral("If you wish a list to be kept of updated records, you must enter a "
                                              "name for the list."));
            m_name->setFocus();
            return;
        }
        if (!CheckNamedListNameLength(name, true)) {
            m_name->setFocus();
            return;
        }
    }
    spouses = m_spouses->isChecked();
    children = m_children->isChecked();
    facts = m_facts->isChecked();
    lds = m_lds->isChecked();
    listName = name;
    emptyFirst = m_emptyFirst->isChecked();
    prompt = m_prompt->isChecked();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Progress

CReorderProgressDlg::CReorderProgressDlg(QWidget *owner, const CReorderDlg &options)
    : QDialog(owner), m_check{options.spouses, options.children, options.facts, options.lds},
      m_prompt(options.prompt), m_listName(options.listName), m_emptyFirst(options.emptyFirst)
{
    setObjectName(QStringLiteral("366"));
    setWindowTitle(QStringLiteral("Re-order Out-of-Sequence Data: Progress"));
    auto *layout = new QVBoxLayout(this);
    auto *table = new QGridLayout;
    const char *headings[3] = {"Checked", "Updated", "Total"};
    for (int c = 0; c < 3; ++c)
        table->addWidget(new QLabel(QString::fromLatin1(headings[c]), this), 0, c + 1, Qt::AlignRight);
    table->addWidget(new QLabel(QStringLiteral("Individual Records:"), this), 1, 0);
    table->addWidget(new QLabel(QStringLiteral("Family Records:"), this), 2, 0);
    const char *ids[6] = {"1647", "1648", "1649", "1650", "1651", "1652"};
    for (int i = 0; i < 6; ++i) {
        m_counts[i] = new QLabel(this);
        m_counts[i]->setObjectName(QString::fromLatin1(ids[i]));
        m_counts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_counts[i]->setMinimumWidth(60);
        table->addWidget(m_counts[i], 1 + i / 3, 1 + i % 3);
    }
    layout->addLayout(table);
    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("1471"));
    m_grid->setRootIsDecorated(false);
    m_grid->setHeaderLabels({QStringLiteral("Record"), QStringLiteral("Record Id")});
    m_grid->header()->setSectionsClickable(false);
    m_grid->setColumnWidth(0, 300);
    m_grid->setMaximumHeight(70);
    layout->addWidget(m_grid);
    auto *items = new QGroupBox(QStringLiteral("Items to be re-ordered"), this);
    auto *itemsLayout = new QHBoxLayout(items);
    const char *itemIds[4] = {"1170", "1638", "1639", "1640"};
    const char *itemTexts[4] = {"Spouses", "Children", "Events and Attributes", "LDS Ordinances"};
    for (int i = 0; i < 4; ++i) {
        m_items[i] = new QCheckBox(QString::fromLatin1(itemTexts[i]), items);
        m_items[i]->setObjectName(QString::fromLatin1(itemIds[i]));
        m_items[i]->setEnabled(false);
        itemsLayout->addWidget(m_items[i]);
    }
    layout->addWidget(items);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *id, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    m_reorder = button("1646", QStringLiteral("Re-&order Record"));
    m_reorderAll = button("4", QStringLiteral("Re-order &All"));
    m_skip = button("3", QStringLiteral("&Skip"));
    m_cancel = button("2", QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    connect(m_reorder, &QPushButton::clicked, this, [this] { OnReorderClicked(); });
    connect(m_reorderAll, &QPushButton::clicked, this, [this] { OnReorderAllClicked(); });
    connect(m_skip, &QPushButton::clicked, this, [this] {
        m_pressed = int(Answer::Skip);
        SetButtons(false, false, false, true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_pressed = int(Answer::Cancel);
        SetButtons(false, false, false, false);
    });
    resize(520, 330);
}

void CReorderProgressDlg::SetScript(Script script)
{
    ProgressScript() = std::move(script);
}

void CReorderProgressDlg::OnReorderClicked()
{
    bool anyEnabled = false, anyChecked = false;
    for (QCheckBox *c : m_items) {
        anyEnabled = anyEnabled || c->isEnabled();
        anyChecked = anyChecked || c->isChecked();
    }
    if (anyEnabled && !anyChecked) {
        UtMessageBox(this, QStringLiteral("If you wish to re-order this record, you must select at least one type "
                                          "of item to be re-ordered."));
        return;
    }
    m_pressed = int(Answer::Reorder);
    SetButtons(false, false, false, true);
}

void CReorderProgressDlg::OnReorderAllClicked()
{
    if (UtMessageBox(this, QStringLiteral("Re-order remaining records without prompting for confirmation?"),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    m_pressed = int(Answer::ReorderAll);
    SetButtons(false, false, false, true);
}

void CReorderProgressDlg::SetButtons(bool reorder, bool all, bool skip, bool cancel)
{
    m_reorder->setEnabled(reorder);
    m_reorderAll->setEnabled(all);
    m_skip->setEnabled(skip);
    m_cancel->setEnabled(cancel);
}

QString CReorderProgressDlg::CountText(int row, int column) const
{
    return m_counts[row * 3 + column]->text();
}

void CReorderProgressDlg::ShowCounts()
{
    const bool individuals = m_check[0] || m_check[2] || m_check[3];
    const bool families = m_check[1] || m_check[2] || m_check[3];
    const QString na = QStringLiteral("n/a");
    m_counts[0]->setText(individuals ? QString::number(m_indChecked) : na);
    m_counts[1]->setText(individuals ? QString::number(m_indUpdated) : na);
    m_counts[2]->setText(individuals ? QString::number(CDataNode::GetRecordCount(0)) : na);
    m_counts[3]->setText(families ? QString::number(m_famChecked) : na);
    m_counts[4]->setText(families ? QString::number(m_famUpdated) : na);
    m_counts[5]->setText(families ? QString::number(CDataNode::GetRecordCount(1)) : na);
}

void CReorderProgressDlg::ShowRecord(CRecordNode *record)
{
    m_grid->clear();
    m_shown = record;
    if (!record)
        return;
    auto *item = new QTreeWidgetItem(m_grid);
    item->setText(0, TextSearch::DisplayText(record));
    item->setText(1, QString::number(record->GetRecordId()));
}

int CReorderProgressDlg::DoModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    SetButtons(false, false, false, true);
    ShowCounts();
    UtRunOrShowProblem(this, [&] {
        RunChecks();
    });
    hide();
    if (!m_listToShow.isEmpty())
        GetRecordToolsHost().ShowNamedList(m_listToShow);
    return 1;
}

CReorderProgressDlg::Answer CReorderProgressDlg::Wait()
{
    if (ProgressScript())
        return ProgressScript()(*this);
    m_pressed = -1;
    while (m_pressed < 0 && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return m_pressed < 0 ? Answer::Cancel : Answer(m_pressed);
}

void CReorderProgressDlg::RunChecks()
{
    if (!m_listName.isEmpty()) {
        m_list = FindOrCreateNamedList(CollapseBlanks(m_listName), false);
        if (m_list && m_emptyFirst)
            m_list->RemoveAll();
        NamedListsChanged();
    }
    const bool individuals = m_check[0] || m_check[2] || m_check[3];
    const bool families = m_check[1] || m_check[2] || m_check[3];
    for (int kind = 0; kind < 2 && !m_cancelled; ++kind) {
        if ((kind == 0 && !individuals) || (kind == 1 && !families))
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n && !m_cancelled;) {
            CDataNode *next = n->GetNextSibling();
            if (n->IsRecord())
                CheckRecord(static_cast<CRecordNode *>(n), kind == 0);
            n = next;
        }
    }
    if (m_cancelled)
        return;
    if (m_list && (m_indUpdated > 0 || m_famUpdated > 0)) {
        const QString question =
            QStringLiteral("Re-ordering complete.  %1 individual records and %2 family records have been updated.  "
                           "Updated records have been added to named list \"%3\".  Would you like to view this list "
                           "now?")
                .arg(m_indUpdated)
                .arg(m_famUpdated)
                .arg(m_list->GetName());
        if (UtMessageBox(this, question, QString(), kMbYesNo) == kIdYes)
            m_listToShow = m_list->GetName();
    } else {
        UtMessageBox(this, QStringLiteral("Re-ordering complete.  %1 individual records and %2 family records have "
                                          "been updated")
                               .arg(m_indUpdated)
                               .arg(m_famUpdated));
    }
}

void CReorderProgressDlg::CheckRecord(CRecordNode *record, bool individual)
{
    bool out[4] = {false, false, false, false};
    if (individual) {
        if (m_check[0])
            if (auto *person = dynamic_cast<CIndRec *>(record))
                out[0] = !person->AreSpousesInMarriageOrder();
    } else if (m_check[1]) {
        if (auto *family = dynamic_cast<CFamRec *>(record))
            out[1] = !family->AreChildrenInBirthOrder();
    }
    out[2] = m_check[2] && !record->AreFactsInDateOrder();
    out[3] = m_check[3] && !record->AreLdsOrdinancesInDateOrder();
    if (out[0] || out[1] || out[2] || out[3])
        Handle(record, individual, out);
    ++(individual ? m_indChecked : m_famChecked);
    ShowCounts();
    if (!ProgressScript())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CReorderProgressDlg::Reorder(CRecordNode *record, bool individual, const bool parts[4])
{
    record->ReorderAll(parts[0], parts[1], parts[2], parts[3], true);
    if (m_list)
        m_list->AddRecord(record, true, true);
    ++(individual ? m_indUpdated : m_famUpdated);
    ShowCounts();
}

void CReorderProgressDlg::Handle(CRecordNode *record, bool individual, const bool outOfOrder[4])
{
    if (!m_prompt) {
        Reorder(record, individual, outOfOrder);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        m_items[i]->setEnabled(outOfOrder[i]);
        m_items[i]->setChecked(outOfOrder[i]);
    }
    SetButtons(true, true, true, true);
    m_reorder->setFocus();
    ShowRecord(record);
    m_continueWait = false;
    const Answer answer = Wait();
    if (answer == Answer::Cancel) {
        m_cancelled = true;
        return;
    }
    if (answer == Answer::Skip) {
        ShowRecord(nullptr);
        SetButtons(false, false, false, true);
        return;
    }
    if (answer == Answer::ReorderAll)
        m_prompt = false;
    bool parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = m_items[i]->isEnabled() && m_items[i]->isChecked();
    ShowRecord(nullptr);
    Reorder(record, individual, parts);
    if (answer == Answer::Reorder) {
        ShowRecord(record);
        m_reorder->setText(QStringLiteral("C&ontinue"));
        SetButtons(true, true, false, true);
        for (QCheckBox *c : m_items) {
            c->setEnabled(false);
            c->setChecked(false);
        }
        m_continueWait = true;
        const Answer next = Wait();
        m_continueWait = false;
        if (next == Answer::Cancel) {
            m_cancelled = true;
            return;
        }
        if (next == Answer::ReorderAll)
            m_prompt = false;
    }
    ShowRecord(nullptr);
    m_reorder->setText(QStringLiteral("Re-&order Record"));
    SetButtons(false, false, false, true);
    for (QCheckBox *c : m_items) {
        c->setEnabled(false);
        c->setChecked(false);
    }
}

void RunReorderTool(QWidget *parent)
{
    CReorderDlg options(parent);
    if (RunRecordDialog(&options) != QDialog::Accepted)
        return;
    CReorderProgressDlg run(parent, options);
    run.DoModal();
}
