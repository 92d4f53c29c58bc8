#include "query/ui/splittreedlg.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/ui/eventlistdlg.h"
#include "query/qkquery.h"
#include "query/ui/qrylists.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recdlgbase.h"
#include "richtext/richprivate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {


// The record combos in order, with their kinds and the names their texts use.
struct StRecordKind
{
    int id;
    int kind;
    const char *name;
};
const StRecordKind kStRecordKinds[4] = {
    {CDeleteUnwantedRecsDlg::kNotesRecId, 2, "Note"},
    {CDeleteUnwantedRecsDlg::kMediaRecId, 7, "Multimedia"},
    {CDeleteUnwantedRecsDlg::kSourcesRecId, 3, "Source"},
    {CDeleteUnwantedRecsDlg::kRepositoriesRecId, 4, "Repository"},
};

// Every field of that type id below the node, at any depth (deepest last).
void StCollect(CDataNode *node, int typeId, std::vector<CDataNode *> &out)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        if (c->GetTypeId() == typeId)
            out.push_back(c);
        else
            StCollect(c, typeId, out);
    }
}

bool StDelete(CDataNode *node)
{
    return node && node->GetParent() && node->GetParent()->DeleteChild(node);
}

} // namespace

CDeleteUnwantedRecsDlg::CDeleteUnwantedRecsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Split Tree Helper: Delete Unwanted Data & Perform Other Tasks"));
    auto *layout = new QVBoxLayout(this);
    auto *caution = new QLabel(QStringLiteral("Caution: this deletes data from the open file.  Use it on a copy of "
                                              "your project, made for the split-off tree."),
                               this);
    caution->setObjectName(QStringLiteral("2328"));
    caution->setWordWrap(true);
    QPalette red = caution->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    caution->setPalette(red);
    layout->addWidget(caution);

    auto *people = new QGroupBox(QStringLiteral("Individuals"), this);
    auto *peopleLayout = new QGridLayout(people);
    const char *const options[3] = {"Do not delete any Individual records",
                                    "Delete all Individual records found by the Individual query below",
                                    "Delete all Individual records NOT found by the Individual query below"};
    for (int i = 0; i < 3; ++i) {
        m_individuals[i] = new QRadioButton(QString::fromLatin1(options[i]), people);
        m_individuals[i]->setObjectName(QString::number(kKeepIndividualsId + i));
        peopleLayout->addWidget(m_individuals[i], i, 0, 1, 2);
        connect(m_individuals[i], &QRadioButton::clicked, this, &CDeleteUnwantedRecsDlg::UpdateControls);
    }
    m_queryLabel = new QLabel(QStringLiteral("Individual Query:"), people);
    m_queryLabel->setObjectName(QString::number(kQueryLabelId));
    m_query = new CQryCombo(people);
    m_query->setObjectName(QString::number(kQueryId));
    m_query->setMinimumWidth(300);
    peopleLayout->addWidget(m_queryLabel, 3, 0);
    peopleLayout->addWidget(m_query, 3, 1);
    layout->addWidget(people);

    auto *records = new QGroupBox(QStringLiteral("Other records"), this);
    auto *recordsLayout = new QGridLayout(records);
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(kStRecordKinds[i].name);
        auto *box = new QComboBox(records);
        box->setObjectName(QString::number(kStRecordKinds[i].id));
        box->addItems({QStringLiteral("Do not delete any %1 Records").arg(name),
                       QStringLiteral("Delete %1 Records left with no links to them").arg(name),
                       QStringLiteral("Delete all %1 Records").arg(name)});
        m_records[i] = box;
        recordsLayout->addWidget(box, i / 2, i % 2);
    }
    const struct
    {
        int id;
        const char *text;
    } checks[4] = {{kSubmittersId, "Delete all Submitter records"},
                   {kSubmissionsId, "Delete all Submission records"},
                   {kFlagsId, "Delete All Record Flags"},
                   {kNamedListsId, "Delete All Named Lists"}};
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromLatin1(checks[i].text), records);
        m_checks[i]->setObjectName(QString::number(checks[i].id));
        recordsLayout->addWidget(m_checks[i], 2 + i / 2, i % 2);
    }
    layout->addWidget(records);

    auto *facts = new QGroupBox(QStringLiteral("Facts and notes"), this);
    auto *factsLayout = new QGridLayout(facts);
    m_facts = new QComboBox(facts);
    m_facts->setObjectName(QString::number(kFactsId));
    m_facts->addItems({QStringLiteral("Do not delete facts"), QStringLiteral("Delete all facts listed below"),
                       QStringLiteral("Delete all facts except list below")});
    m_editList = new QPushButton(QStringLiteral("Edit List..."), facts);
    m_editList->setObjectName(QString::number(kEditListId));
    m_factBox = new QTreeWidget(facts);
    m_factBox->setObjectName(QString::number(kFactListId));
    m_factBox->setRootIsDecorated(false);
    m_factBox->setHeaderLabels({QStringLiteral("Fact"), QStringLiteral("Type")});
    m_factBox->header()->setSectionsClickable(false);
    m_factBox->setMinimumHeight(110);
    m_factBox->setColumnWidth(0, 220);
    // The note fields inside records; note records are the combo above.
    m_noteFields = new QComboBox(facts);
    m_noteFields->setObjectName(QString::number(kNoteFieldsId));
    m_noteFields->addItems({QStringLiteral("Do not delete notes within records"),
                            QStringLiteral("Delete all note fields within records"),
                            QStringLiteral("Delete all [[private]] notes"),
                            QStringLiteral("Convert all notes to plain text")});
    factsLayout->addWidget(m_facts, 0, 0);
    factsLayout->addWidget(m_editList, 0, 1);
    factsLayout->addWidget(m_factBox, 1, 0, 1, 2);
    factsLayout->addWidget(new QLabel(QStringLiteral("Notes:"), facts), 2, 0, 1, 2);
    factsLayout->addWidget(m_noteFields, 3, 0, 1, 2);
    layout->addWidget(facts);

    auto *buttons = new QDialogButtonBox(this);
    m_perform = buttons->addButton(QStringLiteral("Perform Tasks"), QDialogButtonBox::AcceptRole);
    m_perform->setObjectName(QString::number(kPerformId));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_query, &QComboBox::currentIndexChanged, this, &CDeleteUnwantedRecsDlg::UpdateControls);
    connect(m_facts, &QComboBox::currentIndexChanged, this, &CDeleteUnwantedRecsDlg::UpdateControls);
    connect(m_editList, &QPushButton::clicked, this, &CDeleteUnwantedRecsDlg::EditFactList);
    connect(m_factBox, &QTreeWidget::itemDoubleClicked, this, [this] { EditFactList(); });

    m_query->FillQueryList(true, GetRecordTypeNode(0));
    m_query->setCurrentIndex(m_query->count() > 0 ? 0 : -1);
    m_individuals[0]->setChecked(true);
    FillFactBox();
    UpdateControls();
}

QComboBox *CDeleteUnwantedRecsDlg::RecordBox(int kind) const
{
    for (int i = 0; i < 4; ++i)
        if (kStRecordKinds[i].kind == kind)
            return m_records[i];
    return nullptr;
}

QCheckBox *CDeleteUnwantedRecsDlg::CheckBox(int id) const
{
    for (QCheckBox *box : m_checks)
        if (box->objectName() == QString::number(id))
            return box;
    return nullptr;
}

void CDeleteUnwantedRecsDlg::UpdateControls()
{
    const bool keep = m_individuals[0]->isChecked();
    m_queryLabel->setEnabled(!keep);
    m_query->setEnabled(!keep);
    m_perform->setEnabled(keep || m_query->currentIndex() >= 0);
    const bool facts = m_facts->currentIndex() != kKeepFacts;
    m_factBox->setEnabled(facts);
    m_editList->setEnabled(facts);
}

void CDeleteUnwantedRecsDlg::EditFactList()
{
    std::vector<CTypeNode *> edited = factList;
    CEventListDlg dialog(this, &edited);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    factList = edited;
    FillFactBox();
}

void CDeleteUnwantedRecsDlg::FillFactBox()
{
    m_factBox->clear();
    for (CTypeNode *type : factList) {
        bool individual = false, event = false;
        if (!type || !type->GetFactKind(&individual, &event))
            continue;
        auto *row = new QTreeWidgetItem(m_factBox);
        row->setText(0, type->GetDisplayName());
        row->setText(1, QLatin1String(individual ? "Ind.  " : "Fam.  ") + QLatin1String(event ? "Event" : "Attribute"));
    }
    if (factList.empty()) {
        auto *empty = new QTreeWidgetItem(m_factBox);
        empty->setText(0, QStringLiteral("Empty List"));
        empty->setFlags(Qt::NoItemFlags);
    }
}

bool CDeleteUnwantedRecsDlg::DeleteIndividuals(int option)
{
    QString name;
    bool custom = false;
    if (m_query->GetSelectedQuery(&name, &custom) < 0 || name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Error - no query has been selected"));
        m_query->setFocus();
        return false;
    }
    QString error;
    std::unique_ptr<CQkQuery> query(LoadQuery(name, custom, error));
    if (!query) {
        UtMessageBox(this, error);
        return false;
    }
    // Inverted for "NOT found": the result holds the individuals the query misses.
    if (!query->RunWithWaitCursor(false, option == 2, nullptr) || query->HasError() || query->IsCancelled())
        return false;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *record : query->Rows())
        if (root && record && !record->IsDeleted() && record->GetParent() == root)
            root->DeleteChild(record);
    return true;
}

int CDeleteUnwantedRecsDlg::DeleteRecordsPass()
{
    int deleted = 0;
    for (int i = 0; i < 4; ++i) {
        const int choice = m_records[i]->currentIndex();
        if (choice == kKeepRecords)
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(kStRecordKinds[i].kind);
        std::vector<CDataNode *> doomed;
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (r->IsDeleted() || !r->IsRecord())
                continue;
            if (choice == kDeleteAll || static_cast<CRecordNode *>(r)->GetLinkCount() <= 0)
                doomed.push_back(r);
        }
        for (CDataNode *r : doomed)
            deleted += root->DeleteChild(r) ? 1 : 0;
    }
    for (int kind : {6, 5}) {   // submissions, submitters
        if (!m_checks[kind == 5 ? 0 : 1]->isChecked())
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        std::vector<CDataNode *> doomed;
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            if (!r->IsDeleted())
                doomed.push_back(r);
        for (CDataNode *r : doomed)
            deleted += root->DeleteChild(r) ? 1 : 0;
    }
    return deleted;
}

bool CDeleteUnwantedRecsDlg::PerformTasks()
{
    const int individuals = m_individuals[1]->isChecked() ? 1 : m_individuals[2]->isChecked() ? 2 : 0;
    CAppWaitCursor wait;
    bool listsDeleted = false;
    try {
        CUndoStep step(CUndoLog::kAutoStep);
        if (individuals != 0 && !DeleteIndividuals(individuals))
            return false;
        // Deleting "left with no links" records can leave others without links:
        // passes go on until one deletes nothing.
        int guard = 0;
        do {
            CDataNode::BroadcastAndCommit();
        } while (DeleteRecordsPass() > 0 && ++guard < 1000);

        const int facts = m_facts->currentIndex();
        if (facts != kKeepFacts) {
            for (int kind : {0, 1}) {
                CDataNode *root = CDataNode::GetRecordRoot(kind);
                for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                    std::vector<CDataNode *> doomed;
                    for (CDataNode *f = r->GetFirstChild(); f; f = f->GetNextSibling()) {
                        const CTypeNode *type = f->GetFieldType();
                        if (f->IsDeleted() || !type || !(type->IsEvent() || type->IsAttribute()))
                            continue;
                        const bool listed = std::find(factList.begin(), factList.end(), type) != factList.end();
                        if (listed == (facts == kDeleteListed))
                            doomed.push_back(f);
                    }
                    for (CDataNode *f : doomed)
                        r->DeleteChild(f);
                }
            }
        }
        const int notes = m_noteFields->currentIndex();
        if (notes != kKeepNotes) {
            for (int kind = 0; kind < 12; ++kind) {
                CDataNode *root = CDataNode::GetRecordRoot(kind);
                for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                    if (r->IsDeleted())
                        continue;
                    if (notes == kDeleteNoteFields) {
                        std::vector<CDataNode *> fields;
                        StCollect(r, TypeId::NOTEInline, fields);
                        for (CDataNode *n : fields)
                            StDelete(n);
                        // A media frame's note is emptied; the frame stays.
                        std::vector<CDataNode *> frames;
                        StCollect(r, TypeId::MediaFrame, frames);
                        for (CDataNode *frame : frames) {
                            QString text;
                            if (!frame->GetText(text).isEmpty())
                                frame->SetTextValue(QString());
                        }
                    } else if (notes == kDeletePrivateText) {
                        RemovePrivateNoteText(r);
                    } else if (notes == kNotesToPlainText) {
                        ConvertRichTextToPlain(r);
                    }
                }
            }
        }
        if (m_checks[2]->isChecked()) {
            CDataNode *root = CDataNode::GetRecordRoot(0);
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
                for (CDataNode *f = r->GetFirstChild(); f; f = f->GetNextSibling())
                    if (!f->IsDeleted() && f->GetTypeId() == TypeId::Flags) {
                        r->DeleteChild(f);
                        break;
                    }
        }
        if (m_checks[3]->isChecked()) {
            ResetNamedLists(true);
            listsDeleted = true;
        }
        CDataNode::BroadcastAndCommit();
    } catch (...) {
        CDataNode::BroadcastAndCommit();
        UtShowProblem(this);
        return false;
    }
    if (listsDeleted)
        NamedListsChanged();
    return true;
}

void CDeleteUnwantedRecsDlg::accept()
{
    if (PerformTasks())
        QDialog::accept();
}
