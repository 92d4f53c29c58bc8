#include "records/ui/datatoolsui.h"

#include "records/ui/recordtoolsui.h"
#include "records/ui/textsearch.h"
#include "records/ui/workwithdatadlg.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/uterror.h"
#include "model/facts/factsentence.h"
#include "model/gedcom/gedcomvalidate.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/values/atommgr.h"
#include "query/qkresultset.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QFileInfo>

namespace {

// The undo step of Recover Uncategorised Data ("Recover UDFs").
constexpr int kRecoverUdfsStep = 213;
// An attribute whose value is not shown in the sentence list.
constexpr int kAttributeWithoutValue = 3106;

QString ProblemText()
{
    return UtProblemText();
}

bool IsFactField(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type && type->IsFact();
}

// The sentence as a list shows it: line breaks as pilcrows.
QString DisplaySentence(const CDataNode *factOrLink, const CIndRec *person)
{
    QString text = FactSentence(factOrLink, person);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00B6"));
    text.replace(QLatin1Char('\n'), QChar(0x00B6));
    text.replace(QLatin1Char('\r'), QChar(0x00B6));
    return text;
}

// The sentence field of a fact or witness link with text in it, or null.
CDataNode *OwnSentence(const CDataNode *node)
{
    CDataNode *sentence = node->FindChild(TypeId::Sentence);
    if (!sentence)
        return nullptr;
    QString text;
    sentence->GetText(text);
    return text.isEmpty() ? nullptr : sentence;
}

struct SentenceColumns
{
    CQkResultSetColumn *date, *factId, *principal, *principal2, *kind, *factName, *fact, *value, *witness, *role,
        *display, *raw;
};

void ReorderEvents(CCommandRegistry &registry)
{
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->CurrentIndividualOrFamily(&person, &family);
    try {
        if (person)
            person->CheckAndFixOrder(true, true);
        else if (family)
            family->CheckAndFixOrder(true, true);
    } catch (...) {
        CDataNode::BroadcastAndCommit();
        UtMessageBox(registry.MainWindow(), ProblemText());
    }
}

} // namespace

std::unique_ptr<CQkResultSet> BuildFactSentenceResultSet()
{
    auto set = std::make_unique<CQkResultSet>();
    auto add = [&set](const char *heading, int type, int width) {
        return TextSearch::AddResultColumn(*set, heading, type, width);
    };
    SentenceColumns c{};
    c.date = add("Date", CQkResultSetColumn::Items, 60);
    c.date->sortPriority = 1;
    c.date->compareMode = 1;
    c.factId = add("Fact Id", CQkResultSetColumn::Integers, 30);
    c.factId->sortPriority = 2;
    c.principal = add("Principal", CQkResultSetColumn::Items, 100);
    c.principal2 = add("Principal 2", CQkResultSetColumn::Items, 100);
    c.kind = add("Type", CQkResultSetColumn::Texts, 25);
    c.factName = add("Fact Name", CQkResultSetColumn::Texts, 55);
    c.fact = add("Fact", CQkResultSetColumn::Items, 100);
    c.value = add("Value", CQkResultSetColumn::Texts, 35);
    c.witness = add("Witness", CQkResultSetColumn::Items, 100);
    c.role = add("Role", CQkResultSetColumn::Texts, 40);
    c.display = add("Sentence (display)", CQkResultSetColumn::Texts, 400);
    c.raw = add("Sentence (raw)", CQkResultSetColumn::Items, 400);

    int factNumber = 0;
    auto addFacts = [&](CRecordNode *record, CIndRec *first, CIndRec *second, bool family) {
        // The person a family fact's sentence is worded for: the first partner there is.
        CIndRec *context = first ? first : second;
        for (CDataNode *fact = record->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
            if (!IsFactField(fact))
                continue;
            ++factNumber;
            QString value;
            const CTypeNode *type = fact->GetFieldType();
            if (type->IsAttribute() && fact->GetTypeId() != kAttributeWithoutValue)
                fact->GetText(value);
            auto addRow = [&](CDataNode *witness, const QString &role, const QString &sentence, CDataNode *raw) {
                c.date->AddItem(fact->FindChild(TypeId::DATE));
                c.factId->AddInteger(factNumber, false);
                c.principal->AddItem(first);
                c.principal2->AddItem(family ? second : nullptr);
                c.kind->AddText(family ? QStringLiteral("Fam") : QStringLiteral("Ind"));
                c.factName->AddText(fact->GetTypeTagText());
                c.fact->AddItem(fact);
                c.value->AddText(value);
                c.witness->AddItem(witness);
                c.role->AddText(role);
                c.display->AddText(sentence);
                c.raw->AddItem(raw);
            };
            if (CDataNode *own = OwnSentence(fact))
                addRow(nullptr, QString(), DisplaySentence(fact, context), own);
            for (CDataNode *child = fact->GetFirstChild(); child; child = child->GetNextSibling()) {
                if (child->GetTypeId() != RecTypeId::WitnessLink)
                    continue;
                auto *link = dynamic_cast<CWitnessLinkNode *>(child);
                CRecordNode *target = child->GetLinkedRecord();
                CDataNode *own = OwnSentence(child);
                if (!link || !target || !own)
                    continue;
                QString role;
                link->GetRoleLabel(role);
                if (target == first || (family && target == second))
                    role += QStringLiteral(" (P)");
                addRow(target, role, DisplaySentence(child, link->GetWitness()), own);
            }
        }
    };
    if (CDataNode *root = CDataNode::GetRecordRoot(0))
        for (CDataNode *node = root->GetFirstChild(); node; node = node->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(node))
                addFacts(person, person, nullptr, false);
    if (CDataNode *root = CDataNode::GetRecordRoot(1))
        for (CDataNode *node = root->GetFirstChild(); node; node = node->GetNextSibling())
            if (auto *family = dynamic_cast<CFamRec *>(node))
                addFacts(family, family->GetPartner1(), family->GetPartner2(), true);
    set->title = QStringLiteral("Fact/Witness Sentences");
    set->destination = 0;
    return set;
}

void RunRecoverUncategorisedData(QWidget *parent)
{
    QString question = QStringLiteral("Lindorel will attempt to recover data currently stored in 'uncategorised data "
                                      "fields' (UDFs), in the current file or project.");
    int icon = kMbIconQuestion;
    if (UdfMayHoldLinks()) {
        question = QStringLiteral("CAUTION - PLEASE READ\r\n\r\n") + question +
                   QStringLiteral("  Some of the UDFs may contain stored information about source citations or "
                                  "other kinds of links to records.  Recovering them may not restore those links."
                                  "\r\n\r\nDo you wish to continue?");
        icon = kMbIconError;
    }
    if (UtMessageBox(parent, question, QString(), kMbOkCancel | icon) != kIdOk)
        return;
    int recovered = 0;
    QString logPath;
    {
        CAppWaitCursor wait;
        CUndoStep step(kRecoverUdfsStep);
        try {
            recovered = RecoverUdfs(0, logPath);
        } catch (...) {
            recovered = -1;
        }
        CDataNode::BroadcastAndCommit();
    }
    if (recovered < 0) {
        UtMessageBox(parent, ProblemText());
        return;
    }
    if (recovered == 0) {
        UtMessageBox(parent, QStringLiteral("Search complete.  No data found matching criteria."));
        return;
    }
    QString text = QStringLiteral("Search complete.  %1 field%2 recovered.")
                       .arg(recovered)
                       .arg(recovered == 1 ? QString() : QStringLiteral("s"));
    if (logPath.isEmpty() || !QFileInfo::exists(logPath)) {
        UtMessageBox(parent, text);
        return;
    }
    text += QStringLiteral("  Do you wish to view log file details?");
    if (UtMessageBox(parent, text, QString(), kMbYesNo | kMbIconQuestion) == kIdYes)
        UtShellExecute(parent, QStringLiteral("open"), logPath, QString(), QString(), 1, nullptr);
}

void RunWorkWithData(QWidget *parent, int list)
{
    CWorkWithDataFollowUp followUp;
    {
        CWorkWithDataDlg dialog(list, parent);
        dialog.Run();
        followUp = dialog.TakeFollowUp();
    }
    CWorkWithDataDlg::CarryOutFollowUp(followUp);
}

void RegisterDataToolsUi(CCommandRegistry &registry)
{
    // Tools > Work with Data: one shared value list each.
    const struct
    {
        int id;
        int list;
    } lists[] = {{CommandId::DataPlaces, CAtomMgr::Places},
                 {CommandId::DataAddresses, CAtomMgr::Addresses},
                 {CommandId::DataOccupations, CAtomMgr::Occupations},
                 {CommandId::DataReligions, CAtomMgr::Religions},
                 {CommandId::DataGroupsCastes, CAtomMgr::Groups},
                 {CommandId::DataOrigins, CAtomMgr::Origins},
                 {CommandId::DataSourceTypes, CAtomMgr::SourceTypes}};
    for (const auto &l : lists) {
        const int list = l.list;
        registry.AddCommand(l.id, registry.IfDataOpen([&registry, list] { RunWorkWithData(registry.MainWindow(), list); }),
                            registry.WhenDataOpen());
    }
    // Edit > Re-order Events by Date (F9): the current person's, else the
    // current couple's, events, spouses and children put in order.
    registry.AddCommand(
        CommandId::EditReorderEventsByDate, registry.IfDataOpen([&registry] { ReorderEvents(registry); }),
        [&registry](CCmdUI &ui) {
            CIndRec *person = nullptr;
            CFamRec *family = nullptr;
            if (registry.IsDataOpen())
                if (CWorkspaceHost *host = WorkspaceHost())
                    host->CurrentIndividualOrFamily(&person, &family);
            ui.enabled = person || family;
        });
    registry.AddCommand(CommandId::ToolsRecoverUncategorisedData,
                        registry.IfDataOpen([&registry] { RunRecoverUncategorisedData(registry.MainWindow()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(
        CommandId::DataFactSentences, registry.IfDataOpen([&registry] {
            std::unique_ptr<CQkResultSet> set;
            {
                CAppWaitCursor wait;
                set = BuildFactSentenceResultSet();
            }
            GetRecordToolsHost().OpenResultSet(set.release());
        }),
        registry.WhenDataOpen());
}
