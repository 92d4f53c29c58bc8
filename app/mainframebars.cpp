// The main frame's eight tool bars: standard and main bars always shown, one
// mode bar for the Records, Diagram, Media or Map Window, and the Diagram
// Window's drawing bar. Buttons are the command table's actions; pictures
// come from the SVG strips in the program's "ui" folder; labels and sizes
// follow the "Toolbar Text" and "Toolbar Size" preferences.

#include "app/mainframe.h"

#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "app/subview.h"
#include "prefs/prefvalues.h"
#include "ui/coolmenu.h"
#include "ui/uiimages.h"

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
        {520, "Spare", {57603, 33317, 33309, 32780, 32921, 33126, 33342}, "", "toolbar-520.svg", nullptr},
        {518, "Standard", {57603, 33317, 33309, 34043, 33340}, "Save\tHome\tFocus\tSource\tMedia",
         "toolbar-518.svg", nullptr},
        {2, "Main",
         {32856, 32857, 32774, 32900, 0, 33970, 34042, 32871, 33722, 33764, 33927, 0, 32802, 32982, 0, 32833, 32834, 0,
          33839},
         "Ancs\tDescs\tBoth\tRels\tCharts\tPublish\tQuery\tMap\tWeb\tFamily Search\tProperty\tFind\tUp\tDown\tAuto",
         "toolbar-2.svg", nullptr},
        {291, "Lists", {33049, 0, 33053}, "Lists\tAdd", "toolbar-291.svg", "the Records Window"},
        {157, "Diagram",
         {33773, 32823, 32910, 32956, 0, 32788, 32789, 0, 32825, 32824, 33772, 0, 33364, 33176, 34006, 0, 33480},
         "Spouse\tButton\tPage\tAvoid\tIn\tOut\tFit\tArea\tOpts\tConnect\tMove\tSelect\tShapes", "toolbar-157.svg",
         "the Diagram Window"},
        {694, "Diagram Drawing",
         {33232, 33233, 33248, 33249, 0, 33545, 0, 33231, 33254, 0, 33253, 33455, 33442, 33485, 0, 33251, 33483, 0,
          33457, 33453, 33538, 0, 33491},
         "Ancs\tDescs\tBoth\tRels\tFan\tText\tImage\tRect\tRound\tEllipse\tPoly\tLine\tMulti\tArrow\tPie\tText "
         "Pie\tFree",
         "toolbar-694.svg", "the Diagram Window"},
        {229, "Media",
         {33775, 33758, 33325, 0, 33329, 33330, 0, 32788, 32789, 33128, 33129, 33331, 0, 33028, 32944},
         "Layout\tLink\tView\tPrevious\tNext\tIn\tOut\tAutosize\tActual\tGrabber\tPlay", "toolbar-229.svg",
         "the Media Window"},
        {725, "Map", {32788, 32789, 0, 33798, 33796, 33954, 32824, 0, 33814, 0, 33830},
         "In\tOut\tHome\tMarks\tWorld\tArea\tTime\tDrag", "toolbar-725.svg", "the Map Window"},
    };
    return specs;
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

QIcon stripIcon(const QString &file, int cell)
{
    QIcon icon;
    for (qreal scale : {1.0, 1.5, 2.0, 3.0}) {
        QPixmap pm = UiLoadStripCell(file, cell, QSize(16, 16), scale);
        if (pm.isNull())
            return QIcon();
        pm.setDevicePixelRatio(1.0);
        icon.addPixmap(pm);
    }
    return icon;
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
    static const QList<int> dropDowns = {32871, 33722, 33764, 33970, 34042, 33340, 34043, 33772, 33773, 33775};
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
                separator->setObjectName(QStringLiteral("34076"));
            continue;
        }
        if (command == 33128) {
            // The media bar's zoom combo.
            m_zoomCombo = new QComboBox(bar);
            m_zoomCombo->setObjectName(QStringLiteral("33128"));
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
            const int kind = id == 291 ? int(SubViewKind::Records)
                             : id == 157 || id == 694 ? int(SubViewKind::Diagram)
                             : id == 229 ? int(SubViewKind::Media)
                             : id == 725 ? int(SubViewKind::Map)
                                         : -1;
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
            action->setIcon(stripIcon(QString::fromLatin1(spec->strip), cell));
        ++cell;
        if (id == 2 && (command == 32856 || command == 32857 || command == 32774 || command == 32900)) {
            // The key diagrams' buttons come and go with "Toolbar Inc Key
            // Dgms", and Qt disables a hidden action: the buttons are
            // proxies, so that the commands stay enabled for the Charts
            // drop-down and the short-cuts while the buttons are hidden.
            auto *proxy = new QAction(action->icon(), action->text(), bar);
            proxy->setObjectName(action->objectName());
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
        // Drop-down buttons open their menu.
        static const QList<int> dropDowns = {34043, 33340, 33970, 34042, 32871, 33722, 33764, 33772, 33775};
        if (dropDowns.contains(command)) {
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
                const bool whole = command != 32871 && command != 33722 && command != 33764;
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
        button->setToolButtonStyle(style);
    }
}

void CMainFrame::CreateToolBars()
{
    for (const BarSpec &spec : barSpecs())
        CreateModeToolBar(spec.id, spec.buttons, QString::fromLatin1(spec.labels), QString::fromLatin1(spec.title));
    if (QToolBar *spare = GetToolBar(520))
        spare->hide();
    // The main bar: Match with FamilySearch always hidden; the four key
    // diagrams (and the separator after them) follow "Toolbar Inc Key Dgms".
    if (QToolBar *main = GetToolBar(2)) {
        main->insertSeparator(nullptr);
        for (QAction *action : main->actions()) {
            const QString name = action->objectName();
            if (name == QLatin1String("33927"))
                action->setVisible(false);
            if (name == QLatin1String("32856") || name == QLatin1String("32857") || name == QLatin1String("32774") ||
                name == QLatin1String("32900") || name == QLatin1String("34076"))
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
    // The bars' own pictures.
    for (const BarSpec &spec : barSpecs()) {
        CQkToolBarImageStrip strip;
        strip.normalFile = QString::fromLatin1(spec.strip);
        for (int id : spec.buttons)
            if (id != 0 && id != 33128)
                strip.commandIds.append(id);
        m_menuManager->AddStrip(strip);
    }
    // Menu-only pictures.
    const struct { const char *file; QList<int> ids; } menuStrips[] = {
        {"menu-file.svg", {33342, 33146, 57607, 57609, 57606}},
        {"menu-edit.svg", {33312, 33313, 57634, 57637, 32801, 33216}},
        {"menu-view.svg",
         {33318, 33319, 32780, 32771, 33778, 32843, 33781, 33764, 33126, 33350, 33536, 33975, 33227, 33980, 33973}},
        {"menu-tools.svg", {33357, 33023, 34027, 34020, 33164, 33918, 33008, 33372}},
        {"menu-help.svg", {57667}},
    };
    for (const auto &m : menuStrips) {
        CQkToolBarImageStrip strip;
        strip.normalFile = QString::fromLatin1(m.file);
        strip.commandIds = m.ids;
        m_menuManager->AddStrip(strip);
    }
    m_menuManager->SetCommandAliases({{33678, 32856, QString()}, {33679, 32857, QString()}});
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
    int modeBar = 0;
    switch (kind) {
    case SubViewKind::Records: modeBar = 291; break;
    case SubViewKind::Diagram: modeBar = 157; break;
    case SubViewKind::Media: modeBar = 229; break;
    case SubViewKind::Map: modeBar = 725; break;
    default: break;
    }
    for (int id : {291, 157, 229, 725})
        if (QToolBar *bar = GetToolBar(id))
            bar->setVisible(id == modeBar);
    if (QToolBar *drawing = GetToolBar(694))
        drawing->setVisible(kind == SubViewKind::Diagram && m_drawingBar);
    standard->show();
    main->show();
    if (!m_firstArrangement) {
        // Standard and main bar first in the top row again.
        addToolBar(Qt::TopToolBarArea, standard);
        addToolBar(Qt::TopToolBarArea, main);
        if (modeBar)
            addToolBar(Qt::TopToolBarArea, GetToolBar(modeBar));
    }
    m_firstArrangement = false;
}

void CMainFrame::RebuildToolBars()
{
    for (QToolBar *bar : m_bars)
        SetToolBarTexts(bar, bar->objectName().toInt());
    if (QToolBar *main = GetToolBar(2))
        for (QAction *action : main->actions()) {
            const int id = action->objectName().toInt();
            if (id == 32856 || id == 32857 || id == 32774 || id == 32900 || id == 34076)
                action->setVisible(Prefs::toolbarIncKeyDgms);
        }
    ArrangeToolBarsForView(-1);
}

void CMainFrame::ShowDrawingToolBar(bool show)
{
    m_drawingBar = show;
    if (QToolBar *drawing = GetToolBar(694))
        drawing->setVisible(show && m_menuKind == SubViewKind::Diagram);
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
