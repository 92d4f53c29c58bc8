#include "diagram/ui/diagramopen.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reusewindowdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/selectfamdlg.h"
#include "ui/commandregistry.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <optional>

namespace {

QPointer<CSubView> &lastDiagramWindow()
{
    static QPointer<CSubView> window;
    return window;
}

// A window of a working diagram that may show the new one: the active
// window, else the one shown last; null when the user wants a new window
// (*cancelled: wants none).
CSubView *reusableDiagramWindow(CWorkspaceHost &host, bool *cancelled)
{
    auto reusable = [&host](CSubView *window) {
        return window && window->GetViewKind() == SubViewKind::Diagram && host.IsViewReusable(window->GetParentView());
    };
    CSubView *window = host.ActiveSubView();
    if (!reusable(window))
        window = reusable(lastDiagramWindow()) ? lastDiagramWindow().data() : nullptr;
    // A diagram the user changed is replaced only when the user agrees.
    if (auto *diagram = dynamic_cast<CSubViewRelTree *>(window)) {
        const int choice = diagram->CheckReuse();
        if (choice == CResuseWindowDlg::kCancel) {
            *cancelled = true;
            return nullptr;
        }
        if (choice == CResuseWindowDlg::kNewWindow)
            return nullptr;
    }
    return window;
}

} // namespace

void SetLastDiagramWindow(CSubView *window)
{
    lastDiagramWindow() = window;
}

CSubView *OpenDiagramWindow(int kind, int diagramKind, CRecordNode *individual, CRecordNode *family,
                            bool forceNewWindow, const QString &name)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorGuard
    {
        ~CursorGuard() { QGuiApplication::restoreOverrideCursor(); }
    } guard;
    // Root: the current individual, else the current family.
    if (!individual && !family && kind == 0) {
        CIndRec *person = nullptr;
        CFamRec *couple = nullptr;
        host->CurrentIndividualOrFamily(&person, &couple);
        individual = person;
        family = couple;
        if (!individual && !family)
            return nullptr;
    }
    // A person with several parent families: which parents to draw.
    if (auto *person = dynamic_cast<CIndRec *>(individual);
        person && !family && kind == 0 && diagramKind != 1 && person->GetParentFamilies().size() > 1) {
        if (Prefs::dgmOneClickDisplay) {
            family = person->GetNextParentFamily();
        } else {
            bool cancelled = false;
            family = ChooseParentFamily(host->MainWindow(), person, &cancelled);
            if (cancelled)
                return nullptr;
        }
    }
    if (auto *couple = dynamic_cast<CFamRec *>(family); couple && !individual) {
        if (!couple->GetPartner1() && !couple->GetPartner2()) {
            UtMessageBox(host->MainWindow(),
                         QStringLiteral("To display a family record in a diagram, it must have at least one parent."));
            return nullptr;
        }
    }
    CSubView *window = nullptr;
    if (host->ReusesWindows(SubViewKind::Diagram) && !forceNewWindow) {
        bool cancelled = false;
        window = reusableDiagramWindow(*host, &cancelled);
        if (cancelled)
            return nullptr;
        if (window)
            host->ActivateView(window->GetParentView());
    }
    if (!window)
        window = host->OpenWindow(SubViewKind::Diagram);
    if (!window)
        return nullptr;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::Diagram;
    request.kind = kind;
    request.diagramKind = diagramKind;
    request.record = individual;
    request.family = family;
    request.name = name;
    window->OpenRequest(request);
    SetLastDiagramWindow(window);
    host->SetLastDiagramView(window->GetParentView());
    return window;
}

CSubView *OpenDiagramTypeWindow(const QString &typeName, bool custom, bool *found)
{
    if (found)
        *found = false;
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    const QString folder = custom ? host->AppFolder(17) : host->StandardDiagramFolder();
    if (folder.isEmpty())
        return nullptr;
    const QString path = folder + QLatin1Char('/') + typeName + QStringLiteral(".qkdx");
    if (!QFileInfo::exists(path))
        return nullptr;
    if (found)
        *found = true;
    CIndRec *person = nullptr;
    CFamRec *couple = nullptr;
    host->CurrentIndividualOrFamily(&person, &couple);
    // The root (and the generations of a tree type) from the root dialog.
    CDiagramTypeRoot root;
    if (!ChooseDiagramTypeRoot(host->MainWindow(), path, person, couple, &root))
        return nullptr;   // cancelled, or the user was told why not
    const CTreeOpts::DiagramTypeChoice choice{root.diagramKind, root.generationsUp, root.generationsDown,
                                              root.countDownFromEach};
    std::optional<CRelTreeView::TypeChoiceScope> generations;
    if (root.hasGenerations)
        generations.emplace(choice);
    return OpenDiagramWindow(custom ? 4 : 1, 3, root.person, root.family, false, typeName);
}

void RegisterDiagramWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Diagram, [](const CWindowRequest &request) {
        const int type = request.number;
        switch (request.verb) {
        case WindowVerb::Open:
            request.window = OpenDiagramWindow(2, -1, nullptr, nullptr, false, QString());
            break;
        case WindowVerb::NewDiagram:
            request.window = OpenDiagramWindow(0, type, request.record, request.family, false, QString());
            break;
        case WindowVerb::SpecialDiagram:
            if (type == 1 || type == 4)
                request.window = OpenDiagramWindow(type, 3, request.record, request.family, false, QString());
            else if (type >= 7 && type <= 10 && request.record)
                request.window = OpenDiagramWindow(type, type <= 8 ? 1 : 3, request.record, nullptr, true, QString());
            break;
        case WindowVerb::Diagram:
            request.window = OpenDiagramWindow(type, request.page, request.record, request.family, request.newWindow,
                                               request.name);
            break;
        case WindowVerb::DiagramType: request.window = OpenDiagramTypeWindow(request.name, type == 1); break;
        default: break;
        }
    });
}
