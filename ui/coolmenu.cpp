#include "ui/coolmenu.h"

#include "ui/uiimages.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// What a converted action remembers, kept as a dynamic property.
const char kRecordProperty[] = "lindorelMenuItem";

struct ItemRecord
{
    quint32 tag = CCoolMenuManager::kItemTag;
    QString text;
    QIcon icon;
    int image = -1;
};

int commandIdOf(const QAction *action)
{
    bool ok = false;
    const int id = action->objectName().toInt(&ok);
    return ok ? id : 0;
}

} // namespace

Q_DECLARE_METATYPE(ItemRecord)

// The hook on one menu: opening converts, closing restores, keys go to the
// mnemonic handling.
class CCoolMenuManager::MenuHook : public CSubclassWnd
{
public:
    MenuHook(CCoolMenuManager *manager, QMenu *menu) : m_manager(manager), m_menu(menu) { HookWindow(menu); }
    bool WindowProc(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            m_manager->OnInitMenuPopup(m_menu);
            ++m_manager->m_openMenus;
            break;
        case QEvent::Hide:
            if (m_manager->m_openMenus > 0 && --m_manager->m_openMenus == 0)
                m_manager->RestoreMenus();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (text.size() == 1 && text[0].isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && m_manager->OnMenuChar(m_menu, text[0]))
                return true;
            break;
        }
        default:
            break;
        }
        return Default();
    }

private:
    CCoolMenuManager *m_manager;   // not owned: owns this hook
    QPointer<QMenu> m_menu;
};

CCoolMenuManager::CCoolMenuManager() = default;

CCoolMenuManager::~CCoolMenuManager()
{
    RestoreMenus();
    m_menuHooks.clear();
    Destroy();
}

void CCoolMenuManager::Install(QWidget *frame)
{
    m_frame = frame;
    HookWindow(frame);
    hookMenus();
}

void CCoolMenuManager::hookMenus()
{
    if (!m_frame)
        return;
    for (QMenu *menu : m_frame->findChildren<QMenu *>())
        TrackMenu(menu);
}

void CCoolMenuManager::TrackMenu(QMenu *menu)
{
    if (!menu)
        return;
    for (const auto &hook : m_menuHooks)
        if (hook->HookedWindow() == menu)
            return;
    m_menuHooks.push_back(std::make_unique<MenuHook>(this, menu));
}

bool CCoolMenuManager::AddStrip(const CQkToolBarImageStrip &strip)
{
    if (strip.width != 16 || strip.height != 16)
        return false;
    m_strips.push_back(strip);
    return true;
}

void CCoolMenuManager::SetCommandAliases(const QList<CCommandAlias> &aliases)
{
    m_aliases = aliases;
}

int CCoolMenuManager::aliasSource(int id) const
{
    for (const CCommandAlias &alias : m_aliases)
        if (alias.target == id)
            return alias.source;
    return id;
}

void CCoolMenuManager::Destroy()
{
    m_cells.clear();
    m_normal.clear();
    m_disabled.clear();
    m_map.clear();
    m_built = false;
}

void CCoolMenuManager::Refresh()
{
    if (m_built)
        Destroy();
    m_built = true;
    const qreal dpr = m_frame ? m_frame->devicePixelRatioF() : qApp->devicePixelRatio();
    m_dpr = dpr;
    for (size_t s = 0; s < m_strips.size(); ++s) {
        const CQkToolBarImageStrip &strip = m_strips[s];
        const int n = int(m_cells.size());
        for (int i = 0; i < strip.commandIds.size(); ++i) {
            m_cells.push_back(Cell{int(s), i, false});
            m_normal.append(QPixmap());
            m_disabled.append(QPixmap());
        }
        for (int i = 0; i < strip.commandIds.size(); ++i) {
            const int raw = strip.commandIds[i];
            if (raw == 0)
                continue;
            const int id = aliasSource(raw);
            if (m_map.value(id, -1) < 0)
                m_map.insert(id, n + i);
        }
    }
    for (const CCommandAlias &alias : m_aliases) {
        const int image = m_map.value(aliasSource(alias.source), -1);
        if (image >= 0)
            m_map.insert(alias.target, image);
    }
}

void CCoolMenuManager::drawCell(int image) const
{
    if (image < 0 || size_t(image) >= m_cells.size() || m_cells[size_t(image)].drawn)
        return;
    Cell &cell = m_cells[size_t(image)];
    cell.drawn = true;
    if (size_t(cell.strip) >= m_strips.size())
        return;
    const CQkToolBarImageStrip &strip = m_strips[size_t(cell.strip)];
    const QPixmap normal = UiLoadStripCell(strip.normalFile, cell.cell, QSize(16, 16), m_dpr);
    QPixmap disabled;
    if (!strip.disabledFile.isEmpty())
        disabled = UiLoadStripCell(strip.disabledFile, cell.cell, QSize(16, 16), m_dpr);
    if (disabled.isNull() && !normal.isNull()) {
        QStyleOption option;
        disabled = QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
    }
    m_normal[image] = normal;
    m_disabled[image] = disabled;
}

int CCoolMenuManager::GetCommandImage(int commandId) const
{
    const int image = m_map.value(commandId, -1);
    if (image >= 0)
        return image;
    return m_map.value(aliasSource(commandId), -1);
}

QIcon CCoolMenuManager::GetCommandIcon(int commandId) const
{
    const int image = GetCommandImage(commandId);
    drawCell(image);
    if (image < 0 || image >= m_normal.size() || m_normal[image].isNull())
        return QIcon();
    QIcon icon(m_normal[image]);
    if (!m_disabled[image].isNull())
        icon.addPixmap(m_disabled[image], QIcon::Disabled);
    return icon;
}

int CCoolMenuManager::imageForAction(const QAction *action) const
{
    const int id = commandIdOf(action);
    int image = id ? GetCommandImage(id) : -1;
    if (image >= 0)
        return image;
    // An alias with a text lends its picture to items whose text starts with it.
    const QString text = action->text();
    for (const CCommandAlias &alias : m_aliases) {
        if (!alias.text.isEmpty() && text.startsWith(alias.text)) {
            image = GetCommandImage(alias.source);
            if (image >= 0)
                return image;
        }
    }
    return -1;
}

bool CCoolMenuManager::IsConverted(const QAction *action) const
{
    const QVariant v = action->property(kRecordProperty);
    return v.isValid() && v.value<ItemRecord>().tag == kItemTag;
}

void CCoolMenuManager::OnInitMenuPopup(QMenu *menu)
{
    if (!menu)
        return;
    if (!m_built)
        Refresh();
    bool any = false;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        const int id = commandIdOf(action);
        // Foreign item data: not ours to touch. The command table's actions
        // carry their own command id as data, which is no foreign data.
        if (action->data().isValid() && (id == 0 || action->data() != QVariant(id)))
            continue;
        if (id >= 0xF000)
            continue;   // window-menu commands
        if (IsConverted(action)) {
            any = true;
            continue;
        }
        ItemRecord record;
        record.text = action->text();
        record.icon = action->icon();
        record.image = imageForAction(action);
        action->setProperty(kRecordProperty, QVariant::fromValue(record));
        if (record.image >= 0) {
            drawCell(record.image);
            QIcon icon(m_normal[record.image]);
            if (!m_disabled[record.image].isNull())
                icon.addPixmap(m_disabled[record.image], QIcon::Disabled);
            action->setIcon(icon);
        }
        any = true;
    }
    if (any && !m_converted.contains(menu))
        m_converted.append(menu);
}

void CCoolMenuManager::RestoreMenus()
{
    for (const QPointer<QMenu> &menu : m_converted) {
        if (!menu)
            continue;
        for (QAction *action : menu->actions()) {
            if (!IsConverted(action))
                continue;
            const ItemRecord record = action->property(kRecordProperty).value<ItemRecord>();
            action->setIcon(record.icon);
            action->setProperty(kRecordProperty, QVariant());
        }
    }
    m_converted.clear();
}

bool CCoolMenuManager::OnMenuChar(QMenu *menu, QChar c)
{
    if (!menu)
        return false;
    const QChar wanted = c.toUpper();
    QList<QAction *> matches;
    for (QAction *action : menu->actions()) {
        if (!IsConverted(action) || !action->isVisible() || !action->isEnabled())
            continue;
        const QString text = action->text();
        const int amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < text.size() && text[amp + 1].toUpper() == wanted)
            matches.append(action);
    }
    if (matches.isEmpty())
        return false;
    if (matches.size() == 1) {
        // The item runs as it does for Enter: the menu closes with every menu
        // that opened it, up to the menu bar, and the command runs once.
        // Hiding this menu alone left the menu that opened it (View above
        // More Workspace Windows) open over the window the command showed.
        QPointer<QAction> action = matches.front();
        QPointer<QMenu> open = menu;
        bool ran = false;
        const QMetaObject::Connection watch = QObject::connect(action, &QAction::triggered, [&ran] { ran = true; });
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        QObject::disconnect(watch);
        if (!ran && action && !action->menu()) {
            if (open)
                open->hide();
            action->trigger();
        }
        return true;
    }
    const QList<QAction *> all = menu->actions();
    const int highlighted = all.indexOf(menu->activeAction());
    QAction *next = matches.front();
    for (QAction *action : matches) {
        if (all.indexOf(action) > highlighted) {
            next = action;
            break;
        }
    }
    menu->setActiveAction(next);
    return true;
}

bool CCoolMenuManager::WindowProc(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        Refresh();
        break;
    case QEvent::ChildPolished: {
        auto *child = static_cast<QChildEvent *>(event)->child();
        if (auto *menu = qobject_cast<QMenu *>(child))
            TrackMenu(menu);
        break;
    }
    default:
        break;
    }
    return Default();
}
