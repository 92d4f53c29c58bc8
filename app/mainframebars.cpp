// The main frame's eight tool bars: standard and main bars always shown, one
// mode bar for the Records, Diagram, Media or Map Window, and the Diagram
// Window's drawing bar. Buttons are the command table's actions; pictures
// come from the SVG strips in the program's "ui" folder (docs/pictures.md); labels and sizes
// follow the "Toolbar Text" and "Toolbar Size" preferences.

#include "app/mainframe.h"

#include "app/appcommandregistry.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/coolmenu.h"
#include "ui/picturestrips.h"
#include "ui/uiimages.h"
#include "workspace/subview.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

struct BarSpec
{
    int id;
    const char *title;
    QList<int> buttons;     // 0: separator
    const char *labels;     // tab-separated, one per non-separator button
    const char *strip;      // picture strip file in the "ui" folder
    const char *windowName; // what handles the bar's commands
};

const QList<BarSpec> &barSpecs()
{
    static const QList<BarSpec> specs = {
        {520,
         "Spare",
         {CommandId::FileSave, CommandId::GoToFileRoot, CommandId::ViewInFocusWindow, CommandId::EditGoToRecord,
          CommandId::ViewMedia, CommandId::ViewNavigationBar, CommandId::FileProjectWindow},
         "",
         "toolbar-520.svg",
         nullptr},
        {518,
         "Standard",
         {CommandId::FileSave, CommandId::GoToFileRoot, CommandId::ViewInFocusWindow, CommandId::SourceDropDown,
          CommandId::MediaDropDown},
         "Save\tHome\tFocus\tSource\tMedia",
         "toolbar-518.svg",
         nullptr},
        {2,
         "Main",
         {CommandId::DiagramAncestors, CommandId::DiagramDescendants, CommandId::DiagramAncestorsAndDescendants,
          CommandId::DiagramAllRelatives, 0, CommandId::ChartsDropDown, CommandId::PublishDropDown,
          CommandId::ViewQueryWindow, CommandId::ViewMapWindow, CommandId::ViewWebSearchWindow,
          CommandId::InternetMatchFamilySearch, 0, CommandId::ViewProperties, CommandId::EditFind, 0, CommandId::MoveUp,
          CommandId::MoveDown, 0, CommandId::ToolsAutoCitations},
         "Ancs\tDescs\tBoth\tRels\tCharts\tPublish\tQuery\tMap\tWeb\tFamily Search\tProperty\tFind\tUp\tDown\tAuto",
         "toolbar-2.svg",
         nullptr},
        {291,
         "Lists",
         {CommandId::ListsNamedListsPane, 0, CommandId::ListsAddToNamedList},
         "Lists\tAdd",
         "toolbar-291.svg",
         "the Records Window"},
        {157,
         "Diagram",
         {CommandId::DiagramSpouseDisplay, CommandId::DiagramExpansionButtons, CommandId::DiagramPageBoundaries,
          CommandId::DiagramAvoidPageBoundaries, CommandId::DiagramRoot, 0, CommandId::ZoomIn, CommandId::ZoomOut, 0,
          CommandId::DiagramViewWhole, CommandId::SelectArea, CommandId::DiagramZoomSlider, 0,
          CommandId::DiagramConnectionMapper, CommandId::DiagramMoving, CommandId::DiagramDragSelect, 0,
          CommandId::DiagramDrawingBar, 0, CommandId::DiagramProjectLanguage},
         "Spouse\tButton\tPage\tAvoid\tRoot\tIn\tOut\tFit\tArea\tZoom\tConnect\tMove\tSelect\tShapes",
         "toolbar-157.svg",
         "the Diagram Window"},
        {694,
         "Diagram Drawing",
         {CommandId::DrawAncestorTree,
          CommandId::DrawDescendantTree,
          CommandId::DrawAncestorDescendantTree,
          CommandId::DrawAllRelativesTree,
          0,
          CommandId::DrawFanChart,
          0,
          CommandId::DrawTextBox,
          CommandId::DrawImage,
          0,
          CommandId::DrawRectangle,
          CommandId::DrawRoundedRectangle,
          CommandId::DrawEllipse,
          CommandId::DrawPolygon,
          0,
          CommandId::DrawLine,
          CommandId::DrawMultiSegmentLine,
          0,
          CommandId::DrawArrow,
          CommandId::DrawPieShape,
          CommandId::DrawPieShapeWithText,
          0,
          CommandId::DrawFreehand},
         "Ancs\tDescs\tBoth\tRels\tFan\tText\tImage\tRect\tRound\tEllipse\tPoly\tLine\tMulti\tArrow\tPie\tText "
         "Pie\tFree",
         "toolbar-694.svg",
         "the Diagram Window"},
        {229,
         "Media",
         {CommandId::MediaPaneLayout, CommandId::MediaEnableLinkTool, CommandId::MediaTogglePictureView, 0,
          CommandId::MediaSelectPrevious, CommandId::MediaSelectNext, 0, CommandId::ZoomIn, CommandId::ZoomOut,
          CommandId::MediaZoomBox, CommandId::MediaAutosize, CommandId::MediaFullSize, 0, CommandId::MediaGrabber,
          CommandId::MediaOpenInEditor},
         "Layout\tLink\tView\tPrevious\tNext\tIn\tOut\tAutosize\tActual\tGrabber\tPlay",
         "toolbar-229.svg",
         "the Media Window"},
        {725,
         "Map",
         {CommandId::ZoomIn, CommandId::ZoomOut, 0, CommandId::MapHomeRegion, CommandId::MapViewAllMarkers,
          CommandId::MapViewWorld, CommandId::SelectArea, 0, CommandId::MapTimeSlider, 0, CommandId::MapMarkerDragging},
         "In\tOut\tHome\tMarks\tWorld\tArea\tTime\tDrag",
         "toolbar-725.svg",
         "the Map Window"},
    };
    return specs;
}

// The drawing bar has a row of its own below the bars the window shows.
void placeDrawingBar(QMainWindow *frame, QToolBar *drawing)
{
    if (!drawing)
        return;
    frame->addToolBar(Qt::TopToolBarArea, drawing);
    if (!frame->toolBarBreak(drawing))
        frame->insertToolBarBreak(drawing);
}

// The main bar's four key diagrams and the separator after them come and go
// with "Toolbar Inc Key Dgms".
bool keyDiagramButton(int id)
{
    return id == CommandId::DiagramAncestors || id == CommandId::DiagramDescendants ||
           id == CommandId::DiagramAncestorsAndDescendants || id == CommandId::DiagramAllRelatives ||
           id == CommandId::MainBarKeyDiagramsSeparator;
}

const BarSpec *specOf(int id)
{
    for (const BarSpec &spec : barSpecs())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

int imageSize()
{
    switch (Prefs::toolbarSize) {
    case 1: return 24;
    case 2: return 32;
    default: return 16;
    }
}

// A button's picture at the bar's size: drawn once at that size (and the
// screen's scale) from the strip and kept with the strip; the disabled look
// is Qt's disabled mode of it. The action remembers its cell, so a new
// "Toolbar Size" draws it again at the new size instead of scaling it.
const char *const kStripProperty = "lindorelStrip";
const char *const kCellProperty = "lindorelCell";

void setBarIcon(QAction *action, const QString &file, int cell, qreal dpr)
{
    action->setProperty(kStripProperty, file);
    action->setProperty(kCellProperty, cell);
    action->setIcon(UiStripIcon(file, cell, {imageSize()}, dpr));
}

void refreshBarIcon(QAction *action, qreal dpr)
{
    const QString file = action->property(kStripProperty).toString();
    if (!file.isEmpty())
        action->setIcon(UiStripIcon(file, action->property(kCellProperty).toInt(), {imageSize()}, dpr));
}

} // namespace

QToolBar *CMainFrame::GetToolBar(int id) const
{
    for (QToolBar *bar : m_bars)
        if (bar->objectName() == QString::number(id))
            return bar;
    return nullptr;
}

QToolButton *CMainFrame::GetToolBarButton(int commandId) const
{
    QAction *action = m_commands ? m_commands->Action(commandId) : nullptr;
    if (!action)
        return nullptr;
    for (QToolBar *bar : m_bars)
        if (bar->isVisible() || bar->objectName() == QLatin1String("518"))
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                return button;
    return nullptr;
}

QRect CMainFrame::GetToolBarButtonRect(int commandId) const
{
    static const QList<int> dropDowns = {CommandId::ViewQueryWindow,      CommandId::ViewMapWindow,
                                         CommandId::ViewWebSearchWindow,  CommandId::ChartsDropDown,
                                         CommandId::PublishDropDown,      CommandId::MediaDropDown,
                                         CommandId::SourceDropDown,       CommandId::DiagramZoomSlider,
                                         CommandId::DiagramSpouseDisplay, CommandId::MediaPaneLayout,
                                         CommandId::DiagramProjectLanguage};
    if (!dropDowns.contains(commandId))
        return QRect();
    QToolButton *button = GetToolBarButton(commandId);
    if (!button || !button->isVisible())
        return QRect();
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}

QToolBar *CMainFrame::CreateModeToolBar(int id, const QList<int> &buttons, const QString &labels,
                                         const QString &title)
{
    const BarSpec *spec = specOf(id);
    auto *bar = new QToolBar(title, this);
    bar->setObjectName(QString::number(id));
    bar->setMovable(true);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    int cell = 0;
    for (int command : buttons) {
        if (command == 0) {
            QAction *separator = bar->addSeparator();
            if (id == 2 && cell == 4)
                separator->setObjectName(QString::number(CommandId::MainBarKeyDiagramsSeparator));
            continue;
        }
        if (command == CommandId::MediaZoomBox) {
            // The media bar's zoom combo.
            m_zoomCombo = new QComboBox(bar);
            m_zoomCombo->setObjectName(QString::number(CommandId::MediaZoomBox));
            m_zoomCombo->setEditable(true);
            m_zoomCombo->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                                   QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"),
                                   QStringLiteral("10%")});
            m_zoomCombo->setFixedWidth(64);
            m_zoomCombo->setEnabled(false);
            bar->addWidget(m_zoomCombo);
            continue;
        }
        if (!m_commands->Contains(command)) {
            // The bar's window handles the commands it has while it is the
            // active one; otherwise the tip says where the button works.
            const QString window =
                QString::fromLatin1(spec && spec->windowName ? spec->windowName : "its window");
            // The kind whose mode shows the bar (CCommandRegistry::AddWindowMode).
            CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands);
            const int kind = registry ? registry->KindOfToolBar(id) : -1;
            m_commands->Add(command, QString(), {}, [this, window, kind](CCmdUI &ui) {
                ui.enabled = false;
                CQkView *view = GetActiveView();
                if (kind < 0 || (view && view->GetViewKind() == kind))
                    ui.reason = QString::fromLatin1(AppUnavailablePrefix()) + QStringLiteral("this command in ") +
                                window + QStringLiteral(", which is not part of this version.");
                else
                    ui.reason = QStringLiteral("Works in ") + window +
                                QStringLiteral(": open one, or click in it, first.");
            });
        }
        QAction *action = m_commands->Action(command);
        if (spec && action->icon().isNull())
            setBarIcon(action, QString::fromLatin1(spec->strip), cell, devicePixelRatioF());
        ++cell;
        if (id == 2 && keyDiagramButton(command)) {
            // The key diagrams' buttons come and go with "Toolbar Inc Key
            // Dgms", and Qt disables a hidden action: the buttons are
            // proxies, so that the commands stay enabled for the Charts
            // drop-down and the short-cuts while the buttons are hidden.
            auto *proxy = new QAction(action->icon(), action->text(), bar);
            proxy->setObjectName(action->objectName());
            proxy->setProperty(kStripProperty, action->property(kStripProperty));
            proxy->setProperty(kCellProperty, action->property(kCellProperty));
            proxy->setData(command);
            auto follow = [proxy, action] {
                proxy->setEnabled(action->isEnabled());
                proxy->setStatusTip(action->statusTip());
                proxy->setToolTip(action->toolTip());
            };
            follow();
            connect(action, &QAction::changed, proxy, follow);
            connect(proxy, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
            bar->addAction(proxy);
            continue;
        }
        bar->addAction(action);
        // Drop-down buttons open their menu (the zoom button's command opens
        // its own popup below it).
        static const QList<int> dropDowns = {
            CommandId::SourceDropDown,      CommandId::MediaDropDown,     CommandId::ChartsDropDown,
            CommandId::PublishDropDown,     CommandId::ViewQueryWindow,   CommandId::ViewMapWindow,
            CommandId::ViewWebSearchWindow, CommandId::MediaPaneLayout};
        if (dropDowns.contains(command)) {
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
                const bool whole = command != CommandId::ViewQueryWindow && command != CommandId::ViewMapWindow &&
                                   command != CommandId::ViewWebSearchWindow;
                button->setPopupMode(whole ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
                auto *menu = new QMenu(button);
                button->setMenu(menu);
                connect(menu, &QMenu::aboutToShow, this, [this, menu, command] {
                    menu->clear();
                    if (!FillDropDownMenu(menu, command))
                        menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
                });
                connect(menu, &QMenu::triggered, this, [this](QAction *chosen) {
                    const int id = chosen->data().toInt();
                    if (IsDynamicCommand(id))
                        RunDynamicCommand(id);
                });
            }
        }
    }
    // The labels string gives one label per picture button.
    const QStringList texts = labels.split(QLatin1Char('\t'));
    int n = 0;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction *>(action))
            continue;
        action->setIconText(n < texts.size() ? texts[n] : QString());
        ++n;
    }
    addToolBar(Qt::TopToolBarArea, bar);
    m_bars.append(bar);
    SetToolBarTexts(bar, id);
    return bar;
}

void CMainFrame::SetToolBarTexts(QToolBar *bar, int id)
{
    const int size = imageSize();
    bar->setIconSize(QSize(size, size));
    // "Toolbar Text" 2: labels under every picture; 1: labels beside the
    // standard bar's and the main bar's drop-downs; 0: beside the standard
    // bar's only.
    const QList<QAction *> actions = bar->actions();
    int index = 0;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        const int i = index++;
        if (!button)
            continue;
        Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly;
        if (Prefs::toolbarText == 2)
            style = Qt::ToolButtonTextUnderIcon;
        else if (id == 518 || (Prefs::toolbarText == 1 && id == 2 && i >= 4 && i <= 8))
            style = Qt::ToolButtonTextBesideIcon;
        else if (action->objectName().toInt() == CommandId::DiagramProjectLanguage)
            style = Qt::ToolButtonTextBesideIcon;   // its text is what it shows: the diagram's language
        button->setToolButtonStyle(style);
    }
}

void CMainFrame::CreateToolBars()
{
    for (const BarSpec &spec : barSpecs())
        CreateModeToolBar(spec.id, spec.buttons, QString::fromLatin1(spec.labels), QString::fromLatin1(spec.title));
    if (QToolBar *spare = GetToolBar(520))
        spare->hide();
    // The main bar: Match with FamilySearch never on it (its action is the
    // Internet menu's too, so it is taken off the bar, not hidden); the four
    // key diagrams (and the separator after them) follow "Toolbar Inc Key Dgms".
    if (QToolBar *main = GetToolBar(2)) {
        main->insertSeparator(nullptr);
        for (QAction *action : main->actions()) {
            const int id = action->objectName().toInt();
            if (id == CommandId::InternetMatchFamilySearch) {
                main->removeAction(action);
                continue;
            }
            if (keyDiagramButton(id))
                action->setVisible(Prefs::toolbarIncKeyDgms);
        }
    }
    // The standard bar and the main bar share the first row; the mode bars
    // come after them.
    insertToolBarBreak(GetToolBar(291));
    for (int id : {291, 157, 694, 229, 725})
        if (QToolBar *bar = GetToolBar(id))
            bar->hide();
    SetupMenuImages();
    ArrangeToolBarsForView(-1);
}

void CMainFrame::SetupMenuImages()
{
    m_menuManager = std::make_unique<CCoolMenuManager>();
    // The bars' own pictures first (not the spare bar's), then the menu-only
    // strips; the first strip that has a command gives its picture.
    auto addStrip = [this](const UiPictureStrip &table) {
        CQkToolBarImageStrip strip;
        strip.normalFile = QString::fromLatin1(table.file);
        for (int i = 0; i < table.cells; ++i)
            strip.commandIds.append(table.ids[i]);
        m_menuManager->AddStrip(strip);
    };
    for (const UiPictureStrip &table : kUiToolBarStrips)
        if (qstrcmp(table.file, "toolbar-520.svg") != 0)
            addStrip(table);
    for (const UiPictureStrip &table : kUiMenuStrips)
        addStrip(table);
    m_menuManager->SetCommandAliases({{CommandId::ChartAncestors, CommandId::DiagramAncestors, QString()},
                                      {CommandId::ChartDescendants, CommandId::DiagramDescendants, QString()}});
    m_menuManager->Refresh();
    m_menuManager->Install(this);
}

void CMainFrame::ArrangeToolBarsForView(int kind)
{
    if (kind == -1) {
        CQkView *view = GetActiveView();
        if (!view)
            return;
        kind = view->GetViewKind();
    }
    QToolBar *standard = GetToolBar(518);
    QToolBar *main = GetToolBar(2);
    if (!standard || !main)
        return;
    // The kind's mode bar (and its drawing bar when asked for), as its
    // feature registered them; every other kind's bars hidden.
    const CWindowMode *mode = ModeOf(kind, kind == m_menuKind ? m_menuSubKind : -1);
    const int modeBar = mode ? mode->toolBar : 0;
    const int drawingBar = mode && m_drawingBar ? mode->drawingBar : 0;
    QList<int> modeBars, drawingBars;
    if (CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_commands))
        for (const CAppCommandRegistry::KindMode *known : registry->WindowModes()) {
            if (known->mode.toolBar && !modeBars.contains(known->mode.toolBar))
                modeBars.append(known->mode.toolBar);
            if (known->mode.drawingBar && !drawingBars.contains(known->mode.drawingBar))
                drawingBars.append(known->mode.drawingBar);
        }
    for (int id : std::as_const(modeBars))
        if (QToolBar *bar = GetToolBar(id))
            bar->setVisible(id == modeBar);
    for (int id : std::as_const(drawingBars))
        if (QToolBar *bar = GetToolBar(id))
            bar->setVisible(id == drawingBar);
    standard->show();
    main->show();
    if (!m_firstArrangement) {
        // Standard and main bar first in the top row again.
        addToolBar(Qt::TopToolBarArea, standard);
        addToolBar(Qt::TopToolBarArea, main);
        if (modeBar)
            addToolBar(Qt::TopToolBarArea, GetToolBar(modeBar));
        if (drawingBar)
            placeDrawingBar(this, GetToolBar(drawingBar));
    }
    m_firstArrangement = false;
    if (m_modeBarId != modeBar)
        m_modeBarOwnRow = false;
    m_modeBarId = modeBar;
    FitModeBarRow();
}

void CMainFrame::FitModeBarRow()
{
    QToolBar *standard = GetToolBar(518);
    QToolBar *main = GetToolBar(2);
    QToolBar *mode = m_modeBarId ? GetToolBar(m_modeBarId) : nullptr;
    if (!standard || !main || !mode || mode->isHidden() || toolBarArea(mode) != Qt::TopToolBarArea ||
        toolBarArea(main) != Qt::TopToolBarArea)
        return;
    int needed = mode->sizeHint().width();
    for (QToolBar *bar : {standard, main})
        if (!bar->isHidden())
            needed += bar->sizeHint().width();
    if (needed > width()) {
        if (!toolBarBreak(mode)) {
            insertToolBarBreak(mode);
            m_modeBarOwnRow = true;
        }
    } else if (m_modeBarOwnRow) {
        // Only a break made here goes; one the bar had already stays.
        if (toolBarBreak(mode))
            removeToolBarBreak(mode);
        m_modeBarOwnRow = false;
    }
}


void CMainFrame::RebuildToolBars()
{
    for (QToolBar *bar : m_bars) {
        for (QAction *action : bar->actions())
            refreshBarIcon(action, devicePixelRatioF());
        SetToolBarTexts(bar, bar->objectName().toInt());
    }
    if (QToolBar *main = GetToolBar(2))
        for (QAction *action : main->actions()) {
            const int id = action->objectName().toInt();
            if (keyDiagramButton(id))
                action->setVisible(Prefs::toolbarIncKeyDgms);
        }
    ArrangeToolBarsForView(-1);
}

void CMainFrame::ShowDrawingToolBar(bool show)
{
    m_drawingBar = show;
    // Only a kind with a drawing bar shows one, on a row of its own.
    const CWindowMode *mode = ModeOf(m_menuKind, m_menuSubKind);
    if (QToolBar *drawing = mode && mode->drawingBar ? GetToolBar(mode->drawingBar) : nullptr) {
        if (show)
            placeDrawingBar(this, drawing);
        drawing->setVisible(show);
    } else if (QToolBar *drawing = GetToolBar(694)) {
        drawing->setVisible(false);
    }
}

void CMainFrame::ShowToolBar(int id, bool show)
{
    if (id == 694) {
        ShowDrawingToolBar(show);
        return;
    }
    if (QToolBar *bar = GetToolBar(id))
        bar->setVisible(show);
}

bool CMainFrame::IsToolBarShown(int id) const
{
    if (id == 694)
        return m_drawingBar;
    const QToolBar *bar = GetToolBar(id);
    return bar && bar->isVisibleTo(this);
}

void CMainFrame::EnableZoomCombo(bool enable)
{
    if (m_zoomCombo)
        m_zoomCombo->setEnabled(enable);
}

QString CMainFrame::GetZoomComboText() const
{
    return m_zoomCombo ? m_zoomCombo->currentText() : QString();
}

void CMainFrame::SetZoomComboText(const QString &text, bool select)
{
    if (!m_zoomCombo)
        return;
    m_zoomCombo->setEditText(text);
    if (select && m_zoomCombo->hasFocus() && m_zoomCombo->lineEdit())
        m_zoomCombo->lineEdit()->selectAll();
}

bool CMainFrame::ZoomComboHasFocus() const
{
    return m_zoomCombo && m_zoomCombo->hasFocus();
}
