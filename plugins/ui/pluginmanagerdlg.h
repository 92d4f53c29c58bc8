#pragma once

// The Plugins window (Tools > Plugins...): every plugin file of the plugins
// folder, enabled (".qk_lua") and disabled (".disabled_qk_lua"), the header
// details of the selected one, and Run, Rename, Delete, re-enabling and the
// Tools-menu mark. One window for the process; its expanded state and place
// are remembered until the program ends. New... and Edit... of an enabled
// plugin open the plugin editor (plugineditorwnd.h).

#include "plugins/ui/plugineditorwnd.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the window asks of the application.
struct CPluginManagerHost
{
    std::function<void(const QString &topic)> showHelp;
    // File > Import > Plugin...; true when a plugin was installed.
    std::function<bool()> importPlugin;
    // Exports the plugin file as a definition file.
    std::function<void(const QString &path)> exportPlugin;
    // Opens the plugin store's page (its address is the store setting) with
    // the query that names the program's version.
    std::function<void(const QString &query)> openStore;
    // Tells the other windows and running instances that the plugin files
    // changed (a plugin was re-enabled).
    std::function<void()> pluginsChanged;
    // What the plugin editors ask of the application.
    CPluginEditorHost editor;
};

class CPlugInDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPlugInDlg(QWidget *owner, CPluginManagerHost host = {});
    ~CPlugInDlg() override;

    // The open window, or null.
    static CPlugInDlg *Instance();

    // The running mark of the enabled row of that name (case ignored).
    void MarkRunning(const QString &name, bool running);
    // Selects the row of the name, adding an enabled row when there is none.
    void AddOrSelectRow(const QString &name);
    // Refills the list (plugin files changed elsewhere).
    void RefreshAll();
    // A plugin editor wrote the plugin of the name: a new name gets its row
    // (selected), and the selected row's details are read again from the file.
    void PluginSaved(const QString &name, bool newName);

    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // The selected row's plugin path (enabled or disabled form); empty when none.
    QString SelectedPath() const;
    // Re-enables the disabled plugin of the name: its file takes the enabled
    // extension, as "<name> (2)" and so on when that name is taken. The new
    // name, or empty on failure.
    QString ReEnable(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void Fill();
    void OnSelectionChanged();
    void UpdateButtons();
    void OnRun();
    void OnEdit();
    void OnRename();
    void OnDelete();
    void OnImport();
    void OnExport();
    void OnToolsMenu(bool checked);
    void RememberRect();
    // The width of the right-hand column of buttons with its spacing.
    int ExtraWidth() const;
    // On show: this run's place and the width of the state.
    void Place();
    QTreeWidgetItem *SelectedRow() const;
    static bool IsEnabledRow(const QTreeWidgetItem *row);
    static QString RowName(const QTreeWidgetItem *row);

    CPluginManagerHost m_host;
    QTreeWidget *m_list = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_author = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_updated = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_more = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_howTo = nullptr;
    QCheckBox *m_toolsMenu = nullptr;
    QWidget *m_rightColumn = nullptr;
    bool m_expanded = false;
    bool m_initialising = true;
    bool m_placed = false;
};

// The plugin name dialog: a new plugin's name, checked as a file name and
// refused when its plugin file exists.
class CPlugInNameDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPlugInNameDlg(QWidget *parent, const QString &name = QString());
    QString Name() const { return m_name; }
    QString Path() const { return m_path; }
    void accept() override;

private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_name;
    QString m_path;
};

class CCommandRegistry;
// Registers the Plugins window as the tool window of Tools > Plugins... and
// gives the plugin editors their host.
void RegisterPluginManagerUi(CCommandRegistry &registry, CPluginManagerHost host = {});
// Its menu containers (ui/commands/menucontainers.h): the Tools menu's plugins; from RegisterPluginManagerUi.
void RegisterPluginMenuContainers(CCommandRegistry &registry);
