#include "diagram/ui/diagramopen.h"
#include "core/appids.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reusewindowdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/selectfamdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QDir>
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

QString StandardDiagramFolder()
{
    // The shared folder when it holds diagram types, else the program's own.
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return QString();
    const QString common = host->AppFolder(AppFolder::DiagramsStandard);
    if (!common.isEmpty() && !QDir(common).entryList({QStringLiteral("*.qkdx")}, QDir::Files).isEmpty())
        return common;
    return host->AppFolder(AppFolder::ProgramDiagrams) + QStringLiteral("/Standard");
}

void RegisterFindInDiagram(CCommandRegistry &registry)
{
    // Edit > Find in Diagram: the active diagram, else the one seen last.
    registry.AddCommand(
        CommandId::EditFindInDiagram, registry.IfDataOpen([&registry] {
            CWorkspaceHost *host = WorkspaceHost();
            if (!host)
                return;
            CSubView *window = registry.ActiveWindow(SubViewKind::Diagram);
            if (!window) {
                int diagrams = 0;
                for (CSubView *w = host->NextWindow(SubViewKind::Diagram, nullptr); w;
                     w = host->NextWindow(SubViewKind::Diagram, w))
                    ++diagrams;
                if (diagrams == 0) {
                    UtMessageBox(host->MainWindow(), QStringLiteral("There are no open diagrams at present."));
                    return;
                }
                window = lastDiagramWindow();
                if (!window || window->GetViewKind() != SubViewKind::Diagram)
                    window = host->NextWindow(SubViewKind::Diagram, nullptr);
                if (diagrams > 1 &&
                    UtMessageBox(host->MainWindow(),
                                 QStringLiteral("There is more than one diagram open at present.  The most "
                                                "recently-viewed diagram will be used."),
                                 QString(), kMbOkCancel) != kIdOk)
                    return;
            }
            auto *diagram = dynamic_cast<CSubViewRelTree *>(window);
            if (diagram && diagram->FindPerson(host->MainWindow()))
                host->ActivateView(window->GetParentView());
        }),
        [&registry](CCmdUI &ui) {
            CWorkspaceHost *host = WorkspaceHost();
            ui.enabled = registry.IsDataOpen() && host && host->NextWindow(SubViewKind::Diagram, nullptr);
            if (!ui.enabled)
                ui.reason = QStringLiteral("Open a diagram first: this finds a person in a diagram.");
        });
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
    return window;
}

CSubView *OpenDiagramTypeWindow(const QString &typeName, bool custom, bool *found)
{
    if (found)
        *found = false;
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    const QString folder = custom ? host->AppFolder(AppFolder::DiagramsCustom) : StandardDiagramFolder();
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
    // Run from a Diagram Window with nobody selected: that diagram's root.
    if (!person && !couple)
        CSubViewRelTree::ActiveDiagramRoot(&person, &couple);
    // The root (and the generations of a tree type) from the root dialog.
    CDiagramTypeRoot root;
    if (!ChooseDiagramTypeRoot(host->MainWindow(), path, person, couple, &root))
        return nullptr;   // cancelled, or the user was told why not
    const CTreeOpts::DiagramTypeChoice choice{root.diagramKind, root.generationsUp, root.generationsDown,
                                              root.countDownFromEach};
    std::optional<CRelTreeFiles::TypeChoiceScope> generations;
    if (root.hasGenerations)
        generations.emplace(choice);
    return OpenDiagramWindow(custom ? 4 : 1, 3, root.person, root.family, false, typeName);
}

void RegisterDiagramWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Diagram, [](const CWindowRequest &request) {
        const int type = request.number;
        CRecordNode *record = request.record.Get();
        CRecordNode *family = request.family.Get();
        switch (request.verb) {
        case WindowVerb::Open:
            request.window = OpenDiagramWindow(2, -1, nullptr, nullptr, false, QString());
            break;
        case WindowVerb::NewDiagram:
            request.window = OpenDiagramWindow(0, type, record, family, false, QString());
            break;
        case WindowVerb::SpecialDiagram:
            if (type == 1 || type == 4)
                request.window = OpenDiagramWindow(type, 3, record, family, false, QString());
            else if (type >= 7 && type <= 10 && record)
                request.window = OpenDiagramWindow(type, type <= 8 ? 1 : 3, record, nullptr, true, QString());
            break;
        case WindowVerb::Diagram:
            request.window = OpenDiagramWindow(type, request.diagramKind, record, family, request.newWindow,
                                               request.name);
            break;
        case WindowVerb::DiagramType: request.window = OpenDiagramTypeWindow(request.name, type == 1); break;
        default: break;
        }
    });

    // The Diagram menu while a Diagram Window is active: saving, inserting,
    // display, the box and branch commands, selection and marks, zoom and the
    // bars; its tool bar, and the drawing bar beside it when asked for.
    CWindowMode mode;
    mode.menuId = 242;
    mode.menuTitle = QStringLiteral("&Diagram");
    mode.toolBar = 157;
    mode.drawingBar = 694;
    mode.picture = WindowKindsPicture::Diagram;
    mode.windowName = QStringLiteral("the Diagram Window");
    namespace C = CommandId;
    mode.Add({C::DiagramSave});
    mode.Add({C::DiagramSaveAsChart, C::DiagramSaveAsCustomType, 0, C::DiagramSaveAsEmf, C::DiagramSaveAsWmf,
              C::DiagramSaveAsBmp, C::DiagramSaveAsJpeg, C::DiagramSaveAsGif, C::DiagramSaveAsTiff,
              C::DiagramSaveAsPcx, C::DiagramSaveAsTga, C::DiagramSaveAsPng, C::DiagramSaveAsPsd, 0,
              C::DiagramSaveAsPdf},
             QStringLiteral("Save Diagram &As..."));
    mode.Add({C::DiagramCopyDiagram, 0});
    mode.Add({C::DrawAncestorTree, C::DrawDescendantTree, C::DrawAncestorDescendantTree, C::DrawAllRelativesTree,
              C::DrawFanChart, 0, C::DrawTextBox, C::DrawLine, C::DrawMultiSegmentLine, C::DrawFreehand,
              C::DrawPolygon, C::DrawRectangle, C::DrawEllipse, C::DrawPieShape, C::DrawPieShapeWithText,
              C::DrawRoundedRectangle, C::DrawArrow, 0, C::DrawImage},
             QStringLiteral("&Insert into Diagram"));
    mode.Add({0, C::DiagramNoSpouseInfo, C::DiagramOneBoxPerMarriage, C::DiagramSpouseOwnBox,
              C::DiagramExpansionButtons, C::DiagramPageBoundaries, C::DiagramAvoidPageBoundaries, 0,
              C::DiagramExpandOneLevel, C::DiagramExpandAllLevels, C::DiagramCloseBranch, C::DiagramCloseUnselected, 0,
              C::DiagramHideSelected, C::DiagramShowHidden});
    mode.Add({C::DiagramBoxHidden, C::DiagramAutosizeBox, C::DiagramAlignInRow, C::DiagramSizeAffectsRow,
              C::DiagramAttachToRow, C::DiagramKeepNearParents},
             QStringLiteral("Bo&x States"));
    mode.Add({0, C::DiagramAllBoxesSameHeight, C::DiagramRowBoxesSameHeight, C::DiagramResetBoxSizes,
              C::DiagramSelectedSameHeightMax, C::DiagramSelectedSameHeightMin, C::DiagramSelectedSameWidthMax,
              C::DiagramSelectedSameWidthMin, C::DiagramScalePictures, 0, C::DiagramRowsSameHeight,
              C::DiagramResetRowHeights, C::DiagramScaleToFitRows, 0, C::DiagramSelectAllBoxes,
              C::DiagramSelectBranchBoxes, C::DiagramInvertSelection, C::DiagramSelectMarked, 0, C::DiagramMarkBoxes,
              C::DiagramClearAllMarks, C::DiagramMarksUsingQuery, 0, C::DiagramFindNextBox, C::DiagramCheckDuplicates,
              0, C::DiagramMenuPicture5, C::DiagramMenuPicture6, C::DiagramMenuPicture1, C::DiagramMenuPicture2,
              C::DiagramMenuPicture3, C::DiagramMenuPicture4, 0, C::DiagramFormat, C::DiagramChooseColours,
              C::DiagramMoving, C::DiagramMovementControlBox, 0, C::ZoomIn, C::ZoomOut, C::DiagramZoom100,
              C::DiagramSetZoomLevel, C::SelectArea, C::DiagramViewWhole, C::DiagramCentreOnRoot, 0,
              C::DiagramConnectionMapper, C::DiagramDragSelect, C::DiagramDrawingBar, C::ViewDiagramToolbar, 0,
              C::DiagramOptions});
    // The options of this diagram as the defaults of new ones, and back to
    // the built-in options.
    const struct { int id; const char *text; } defaults[] = {
        {DiagramWindowCommand::SaveCurrentOptions, "Save Current Diagram Options"},
        {DiagramWindowCommand::RestoreInstallDefaults, "Restore Installation Defaults..."}};
    for (const auto &d : defaults) {
        CWindowMenuItem item;
        item.id = d.id;
        item.text = QString::fromLatin1(d.text);
        mode.menu.append(item);
    }
    mode.Add({C::DiagramPageSetup, C::DiagramScale, C::DiagramResetScaling, 0, C::DiagramStatistics});
    mode.Checkable({C::DiagramShowHidden, C::DiagramBoxHidden, C::DiagramAutosizeBox, C::DiagramAlignInRow,
                    C::DiagramSizeAffectsRow, C::DiagramAttachToRow, C::DiagramKeepNearParents, C::DiagramMoving,
                    C::DiagramMovementControlBox});
    registry.AddWindowMode(SubViewKind::Diagram, mode);
}
