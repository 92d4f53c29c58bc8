#pragma once

// CCoolMenuManager: shows each command's tool-bar picture beside its text in
// the main frame's pull-down and pop-up menus, and gives out a command's
// picture as an icon.
//
// It hooks the frame (CSubclassWnd) and every menu of it. Just before a menu
// opens its items are converted: each action whose objectName is a command id
// takes the command's picture (normal and disabled looks) and is tagged; when
// the last open menu closes, every converted menu gets its items back as they
// were. Actions that carry data of their own are never touched, nor are
// window-menu commands (0xF000 and above). Typing a mnemonic key with several
// matching items selects them in turn instead of running the first.
//
// Pictures come from strips of 16 x 16 cells (ui/uiimages.h); the first strip
// that maps a command wins; an alias gives a target command the picture of a
// source command, and an alias with a text also gives a picture to items
// without one whose text starts with it. UI thread only.

#include "ui/subclasswnd.h"

#include <QIcon>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

struct CQkToolBarImageStrip
{
    QString normalFile;     // SVG strip of the normal pictures
    QString disabledFile;   // of the disabled ones; empty: made from the normal ones
    int width = 16;
    int height = 16;
    QList<int> commandIds;  // one per picture, 0 for a picture of no command
};

struct CCommandAlias
{
    int target = 0;   // shows the picture of
    int source = 0;
    QString text;     // optional: items without a picture whose text starts with it
};

class CCoolMenuManager : public CSubclassWnd
{
public:
    static constexpr quint32 kItemTag = 0x3064696D;   // "mid0"

    CCoolMenuManager();
    ~CCoolMenuManager() override;

    // Remembers the frame and hooks it and every menu it holds now or later.
    void Install(QWidget *frame);
    // Hooks a menu created outside the frame (a context menu without parent).
    void TrackMenu(QMenu *menu);
    // Appends a strip; false for pictures other than 16 x 16.
    bool AddStrip(const CQkToolBarImageStrip &strip);
    void SetCommandAliases(const QList<CCommandAlias> &aliases);
    // Builds the picture lists and the command-to-picture map.
    void Refresh();
    void Destroy();

    // The picture index of a command after the aliases; -1 when none.
    int GetCommandImage(int commandId) const;
    // A new icon of the command's picture; null when it has none.
    QIcon GetCommandIcon(int commandId) const;
    int ImageCount() const { return int(m_cells.size()); }

    // Converts or restores one menu (what opening and closing do).
    void OnInitMenuPopup(QMenu *menu);
    void RestoreMenus();
    // A typed character in an open menu: true when the manager handled it.
    bool OnMenuChar(QMenu *menu, QChar c);
    bool IsConverted(const QAction *action) const;
    int ConvertedMenuCount() const { return int(m_converted.size()); }

    bool WindowProc(QEvent *event) override;

private:
    class MenuHook;
    int aliasSource(int id) const;
    int imageForAction(const QAction *action) const;
    void hookMenus();

    QPointer<QWidget> m_frame;   // not owned
    std::vector<CQkToolBarImageStrip> m_strips;
    // Each picture's strip and cell; its pixmaps are drawn the first time a
    // menu or an icon asks for it (start-up draws none of them).
    struct Cell
    {
        int strip = 0;
        int cell = 0;
        bool drawn = false;
    };
    void drawCell(int image) const;
    mutable std::vector<Cell> m_cells;
    mutable QList<QPixmap> m_normal;
    mutable QList<QPixmap> m_disabled;
    qreal m_dpr = 1.0;   // the frame's when the lists were built
    QHash<int, int> m_map;   // command id -> picture index
    QList<CCommandAlias> m_aliases;
    bool m_built = false;
    QList<QPointer<QMenu>> m_converted;
    std::vector<std::unique_ptr<MenuHook>> m_menuHooks;   // owned
    int m_openMenus = 0;
};
