#include "diagram/ui/diagramui.h"

#include "core/ui/messageservice.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/chooseinsertlocationdlg.h"
#include "diagram/ui/diagramopen.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/howrelatedgraph.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreefiles.h"
#include "projects/migration.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/selectfamdlg.h"
#include "core/ui/utproblem.h"
#include "core/uterror.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QPointer>
#include <QScopeGuard>

CRecordNode *PickDiagramRootRecord(QWidget *parent, int recordKind, CRecordNode *current, int requiredSex)
{
    CRecSelExDlg picker(parent);
    picker.m_nRecordKind = recordKind;
    picker.m_pListRoot = CDataNode::GetRecordRoot(recordKind);
    picker.m_pResult = current;
    picker.m_nRequiredSex = requiredSex;
    if (picker.DoModal() != QDialog::Accepted)
        return nullptr;
    return dynamic_cast<CRecordNode *>(picker.m_pResult);
}

CFamRec *AskDiagramParentFamily(QWidget *parent, CIndRec *individual)
{
    CSelectFamDlg choose(parent, individual, CSelectFamDlg::kParentFamilies);
    return choose.DoModal() == QDialog::Accepted ? choose.m_pResult : nullptr;
}

bool ChooseDiagramTypeRoot(QWidget *parent, const QString &path, CIndRec *current, CFamRec *currentFamily,
                           CDiagramTypeRoot *out)
{
    CTreeOpts options;
    int code = -1;
    if (!CRelTreeFiles::ReadDiagramFileOptions(path, &options, &code)) {
        UtMessageBox(parent, QStringLiteral("An error has occurred."));
        return false;
    }
    out->storedKind = code;
    auto *fileRoot = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    CSelectDgmRootDlg dlg(parent);
    dlg.chooseParentFamily = [&dlg](CIndRec *individual) { return AskDiagramParentFamily(&dlg, individual); };
    dlg.pickRecord = [&dlg](int recordKind, CRecordNode *record) {
        return PickDiagramRootRecord(&dlg, recordKind, record);
    };
    if (code == RtDiagramFile::kCodeEveryone || code == RtDiagramFile::kCodeAllRelativesPlus) {
        // The linked trees' page, from the file's root person (Everyone) or
        // the current person, with that person's first marriage.
        CIndRec *start = code == RtDiagramFile::kCodeEveryone ? fileRoot : current;
        // Without one, the other (a current couple keeps its place).
        if (!start && (code == RtDiagramFile::kCodeEveryone || !currentFamily))
            start = code == RtDiagramFile::kCodeEveryone ? current : fileRoot;
        dlg.diagramKind = kKindAllRelatives;
        dlg.specialKind = code == RtDiagramFile::kCodeEveryone ? 1 : 3;
        dlg.rootIndividual = start;
        dlg.rootFamily = start ? start->GetNextSpouseFamily() : currentFamily;
        dlg.preferPerson = start != nullptr;
    } else {
        // The generations of the type's options; a type of drawn items only
        // has none to choose.
        options.LoadGenerations();
        out->hasGenerations = code == RtDiagramFile::kCodeTree && options.contents >= 0 && options.contents < 4;
        dlg.diagramKind = out->hasGenerations ? options.contents : kKindAllRelatives;
        dlg.noGenerations = !out->hasGenerations;
        dlg.generationsUp = options.ancGens;
        dlg.generationsDown = options.descGens;
        dlg.countDownFromEach = options.relsCountDownFromTop != 0;
        // The current person or couple, else the file's root person.
        dlg.rootIndividual = current || currentFamily ? current : fileRoot;
        dlg.rootFamily = dlg.rootIndividual ? nullptr : currentFamily;
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    out->person = dlg.rootIndividual;
    out->family = dlg.rootFamily;
    out->diagramKind = dlg.diagramKind;
    out->generationsUp = dlg.generationsUp;
    out->generationsDown = dlg.generationsDown;
    out->countDownFromEach = dlg.countDownFromEach;
    return true;
}

namespace {

// Asks the Diagram Window's service for a new diagram (WindowVerb::NewDiagram
// of a kind, or WindowVerb::SpecialDiagram of a type) on a person or a couple.
void openDiagram(CCommandRegistry &registry, int verb, int number, CRecordNode *person, CRecordNode *family)
{
    CWindowRequest request;
    request.kind = SubViewKind::Diagram;
    request.verb = verb;
    request.number = number;
    request.record = person;
    request.family = family;
    registry.OpenWindow(request);
}

// The root of a new diagram: the current person or couple, else the root of
// the active diagram, else the file root. False when there is none.
bool chartRoot(CIndRec **person, CFamRec **family)
{
    *person = nullptr;
    *family = nullptr;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->CurrentIndividualOrFamily(person, family);
    // Run from a Diagram Window with nobody selected: that diagram's root.
    if (!*person && !*family)
        CSubViewRelTree::ActiveDiagramRoot(person, family);
    if (!*person && !*family)
        *person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    return *person || *family;
}

// View > Charts > <kind>...: the root dialog, then the diagram of the chosen
// root with the chosen generations (kept as the kind's generations of new
// diagrams).
void openChartWithRootDialog(CCommandRegistry &registry, int kind)
{
    QWidget *parent = registry.MainWindow();
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    chartRoot(&person, &family);
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    CTreeOpts kindOpts = defaults;
    kindOpts.SetDiagramKind(kind, 0);
    CSelectDgmRootDlg dlg(parent);
    dlg.diagramKind = kind;
    dlg.rootIndividual = person;
    dlg.rootFamily = person ? nullptr : family;
    dlg.generationsUp = kindOpts.ancGens;
    dlg.generationsDown = kindOpts.descGens;
    dlg.countDownFromEach = kindOpts.relsCountDownFromTop != 0;
    // "More options..." and the language link edit this diagram's copy of
    // the defaults.
    dlg.options = &kindOpts;
    dlg.pickRecord = [&dlg](int recordKind, CRecordNode *current) {
        return PickDiagramRootRecord(&dlg, recordKind, current);
    };
    dlg.chooseParentFamily = [&dlg](CIndRec *individual) { return AskDiagramParentFamily(&dlg, individual); };
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The kind and generations chosen are kept for the next diagram; the
    // other options edited are this diagram's.
    defaults.SetDiagramKind(kind, defaults.special);
    const CTreeOpts::DiagramTypeChoice choice{kind, dlg.generationsUp, dlg.generationsDown, dlg.countDownFromEach};
    defaults.ApplyDiagramTypeChoice(&choice);
    kindOpts.SetDiagramKind(kind, 0);
    kindOpts.ApplyDiagramTypeChoice(&choice);
    const CRelTreeBuilder::BuildOptionsScope options(kindOpts);
    openDiagram(registry, WindowVerb::NewDiagram, kind, dlg.rootIndividual, dlg.rootFamily);
}

// View > Charts > Everyone..., All Relatives + Indirect Relatives... and the
// DNA Diagrams: the root dialog without generation rows, then the linked
// trees of the chosen root (type 1 Everyone, 4 all relatives plus indirect
// relatives) or the DNA line of the chosen starting person (7-10).
void openSpecialWithRootDialog(CCommandRegistry &registry, int type)
{
    QWidget *parent = registry.MainWindow();
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    chartRoot(&person, &family);
    CSelectDgmRootDlg dlg(parent);
    const bool dna = type >= 7 && type <= 10;
    dlg.diagramKind = dna && type <= 8 ? kKindDescendants : kKindAllRelatives;
    dlg.specialKind = dna ? 0 : type == 1 ? 1 : 3;
    dlg.dnaDiagram = dna ? type : 0;
    dlg.noGenerations = dna;
    dlg.rootIndividual = person;
    dlg.rootFamily = person ? nullptr : family;
    dlg.chooseParentFamily = [&dlg](CIndRec *individual) { return AskDiagramParentFamily(&dlg, individual); };
    dlg.pickRecord = [&dlg](int recordKind, CRecordNode *current) {
        // The Y chromosome goes from father to son.
        return PickDiagramRootRecord(&dlg, recordKind, current, dlg.dnaDiagram == 7 && recordKind == 0 ? kSexMale : 3);
    };
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dna)
        openDiagram(registry, WindowVerb::SpecialDiagram, type, dlg.rootIndividual, nullptr);
    else
        openDiagram(registry, WindowVerb::SpecialDiagram, type, dlg.rootIndividual,
                    dlg.rootIndividual ? nullptr : dlg.rootFamily);
}

// Where New Individual and New Couple show their records: while a Diagram
// Window is active the user is asked (Cancel stops the command), else a new
// diagram opens. The view of the diagram chosen, or null for a new diagram.
bool chooseInsertLocation(CCommandRegistry &registry, bool couple, QPointer<CRelTreeView> *into)
{
    auto *diagram = dynamic_cast<CSubViewRelTree *>(registry.ActiveWindow(SubViewKind::Diagram));
    *into = diagram ? diagram->View() : nullptr;
    if (!*into)
        return true;
    const int choice = CChooseInsertLocationDlg::Ask(registry.MainWindow(), couple);
    if (choice == CChooseInsertLocationDlg::kCancel)
        return false;
    if (choice == CChooseInsertLocationDlg::kNewDiagram)
        *into = nullptr;
    return true;
}

// Shows a new person or couple: an all-relatives tree added to the chosen
// diagram (with its orientation and alignment, every generation), else a new
// all-relatives diagram.
void showNewRecords(CCommandRegistry &registry, CRelTreeView *into, CIndRec *person, CFamRec *family)
{
    if (into) {
        CRtAddTreeRequest request;
        request.kind = kKindAllRelatives;
        request.person = family ? nullptr : person;
        request.family = family;
        request.orientation = into->Options().orientation;
        request.alignment = into->Options().alignment;
        request.countDownFromEach = into->Options().relsCountDownFromTop != 0;
        into->AddTree(request);
    } else if (family) {
        openDiagram(registry, WindowVerb::NewDiagram, kKindAllRelatives, nullptr, family);
    } else if (person) {
        openDiagram(registry, WindowVerb::NewDiagram, kKindAllRelatives, person, nullptr);
    }
}

// Add > Into a Diagram > New Individual: a new person, in one undo step.
void newIndividualIntoDiagram(CCommandRegistry &registry)
{
    const bool recording = CUndoLog::IsRecording();
    if (recording)
        CUndoLog::BeginStep(485, 1);
    const auto endStep = qScopeGuard([recording] {
        if (recording)
            CUndoLog::EndStep();
    });
    QPointer<CRelTreeView> into;
    if (!chooseInsertLocation(registry, false, &into))
        return;
    UtRunOrShowProblem(registry.MainWindow(), [&] {
        CIndRec *person = nullptr;
        if (CDataNode *root = CDataNode::GetRecordRoot(0))
            person = dynamic_cast<CIndRec *>(root->AddChild());
        CDataNode::BroadcastAndCommit();
        if (person)
            showNewRecords(registry, into, person, nullptr);
    });
}

// Add > Into a Diagram > New Couple: a new person with a new spouse, their
// family shown, in one undo step.
void newCoupleIntoDiagram(CCommandRegistry &registry)
{
    const bool recording = CUndoLog::IsRecording();
    if (recording)
        CUndoLog::BeginStep(487);
    const auto endStep = qScopeGuard([recording] {
        if (recording)
            CUndoLog::EndStep();
    });
    QPointer<CRelTreeView> into;
    if (!chooseInsertLocation(registry, true, &into))
        return;
    UtRunOrShowProblem(registry.MainWindow(), [&] {
        CDataNode *root = CDataNode::GetRecordRoot(0);
        auto *person = root ? dynamic_cast<CIndRec *>(root->AddChild()) : nullptr;
        CFamRec *family = nullptr;
        bool newFamily = false, cancelled = false;
        if (person)
            person->AddSpouse(&family, false, &newFamily, &cancelled);
        CDataNode::BroadcastAndCommit();
        if (person || family)
            showNewRecords(registry, into, person, family);
    });
}

} // namespace

namespace {

// Old diagram files are read by the Diagram Window's reader of the older format.
class CRelTreeOldDiagramConverter final : public COldDiagramConverter
{
public:
    bool ConvertOldDiagram(const QString &oldPath, const QString &newPath) override
    {
        return CRelTreeFiles::ConvertOldDiagramType(oldPath, newPath);
    }
};
CRelTreeOldDiagramConverter g_oldDiagramConverter;

} // namespace

void RegisterOldDiagramConverter()
{
    SetOldDiagramConverter(&g_oldDiagramConverter);
}

void UnregisterOldDiagramConverter()
{
    if (&GetOldDiagramConverter() == &g_oldDiagramConverter)
        SetOldDiagramConverter(nullptr);
}

void RegisterDiagramUi(CCommandRegistry &registry)
{
    RegisterDiagramMenuContainers(registry);
    // The Diagram Window, its commands and View > Charts on chart files; the
    // How Related window's paths drawn in diagrams.
    CSubViewRelTree::Register(registry);
    RegisterDiagramWindowService(registry);
    RegisterFindInDiagram(registry);
    InstallHowRelatedGraph();

    for (int id : {int(CommandId::ViewDiagramWindow), int(CommandId::BlankDiagram)})
        registry.AddCommand(id, registry.IfDataOpen([&registry] {
                                registry.OpenWindow(SubViewKind::Diagram);
                            }),
                            registry.WhenDataOpen());

    // Standard diagrams (main tool bar) of the four built kinds. With "Dgm
    // One Click Display" on, the diagram of the current person or couple
    // opens at once; with it off (as it starts), the root and the
    // generations are asked first.
    const struct { int id, kind; } standard[] = {
        {CommandId::DiagramAncestors, 0}, {CommandId::DiagramDescendants, 1},
        {CommandId::DiagramAncestorsAndDescendants, 2}, {CommandId::DiagramAllRelatives, 3}};
    for (const auto &chart : standard)
        registry.AddCommand(
            chart.id,
            registry.IfDataOpen([&registry, kind = chart.kind] {
                if (!Prefs::dgmOneClickDisplay) {
                    openChartWithRootDialog(registry, kind);
                    return;
                }
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                if (CWorkspaceHost *host = WorkspaceHost())
                    host->CurrentIndividualOrFamily(&person, &family);
                if (person || family)
                    openDiagram(registry, WindowVerb::NewDiagram, kind, person, family);
            }),
            [&registry](CCmdUI &ui) {
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                if (registry.IsDataOpen() && Prefs::dgmOneClickDisplay)
                    if (CWorkspaceHost *host = WorkspaceHost())
                        host->CurrentIndividualOrFamily(&person, &family);
                ui.enabled = registry.IsDataOpen() && (!Prefs::dgmOneClickDisplay || person || family);
                if (registry.IsDataOpen() && !ui.enabled)
                    ui.reason = QStringLiteral("Make a person or family current first: the diagram opens on it.");
            });

    // The Charts menu's diagrams of the four built kinds ask for the root and
    // the generations first.
    const struct { int id, kind; } charts[] = {
        {CommandId::ChartAncestors, 0}, {CommandId::ChartDescendants, 1},
        {CommandId::ChartAncestorsAndDescendants, 2}, {CommandId::ChartAllRelatives, 3}};
    for (const auto &chart : charts)
        registry.AddCommand(
            chart.id,
            registry.IfDataOpen([&registry, kind = chart.kind] { openChartWithRootDialog(registry, kind); }),
            [&registry](CCmdUI &ui) {
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                ui.enabled = registry.IsDataOpen() && chartRoot(&person, &family);
                if (registry.IsDataOpen() && !ui.enabled)
                    ui.reason = QStringLiteral("Make a person or family current first: the diagram opens on it.");
            });

    // The DNA lines of a starting person. (Everyone and All Relatives +
    // Indirect Relatives open their diagram types, on the root the user
    // picks: ChooseDiagramTypeRoot.)
    const struct { int id, type; } multiTrees[] = {
        {CommandId::ChartSharedYChromosome, 7},
        {CommandId::ChartSharedMitochondrialDna, 8},
        {CommandId::ChartOverlappingXChromosome, 9},
        {CommandId::ChartSharedAutosomalDna, 10}};
    for (const auto &chart : multiTrees)
        registry.AddCommand(
            chart.id,
            registry.IfDataOpen([&registry, type = chart.type] { openSpecialWithRootDialog(registry, type); }),
            [&registry](CCmdUI &ui) {
                CIndRec *person = nullptr;
                CFamRec *family = nullptr;
                ui.enabled = registry.IsDataOpen() && chartRoot(&person, &family);
                if (registry.IsDataOpen() && !ui.enabled)
                    ui.reason = QStringLiteral("Make a person or family current first: the diagram starts from it.");
            });

    // New records into a new diagram (menu and tool bar).
    for (int id : {int(CommandId::AddIndividualIntoDiagram), int(CommandId::AddIndividualIntoDiagramButton)})
        registry.AddCommand(id, registry.IfDataOpen([&registry] { newIndividualIntoDiagram(registry); }),
                            registry.WhenDataOpen());
    for (int id : {int(CommandId::AddCoupleIntoDiagram), int(CommandId::AddCoupleIntoDiagramButton)})
        registry.AddCommand(id, registry.IfDataOpen([&registry] { newCoupleIntoDiagram(registry); }),
                            registry.WhenDataOpen());

    // Diagram Defaults: the options sheet on the defaults of new diagrams.
    registry.AddCommand(CommandId::DiagramDefaults, [&registry] { RunDiagramDefaults(registry.MainWindow()); });
    // The Diagram Window takes these while it is active.
    const struct { int id; const char *what; } windowCommands[] = {
        {CommandId::DiagramOptions, "this sets the options of the diagram."},
        {CommandId::DiagramPageSetup, "this sets how the diagram is printed."},
        {CommandId::DiagramScale, "this sets the scale of the diagram."}};
    for (const auto &c : windowCommands)
        registry.AddCommand(c.id, [] {}, [what = c.what](CCmdUI &ui) {
            ui.enabled = false;
            ui.reason = QStringLiteral("Open a diagram in the Diagram Window first: ") + QString::fromLatin1(what);
        });

    // The Diagram Window takes this command while it is active and has pages.
    registry.AddCommand(CommandId::DiagramSaveAsPdf, [] {}, [](CCmdUI &ui) {
        ui.enabled = false;
        ui.reason = QStringLiteral("Open a diagram in the Diagram Window first: this saves its pages as a PDF file.");
    });
}
