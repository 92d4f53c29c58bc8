#pragma once

// CQkPluginStoreDeaListDlg: "Data Entry Assistants", the modal list of the
// assistants the plugin store offers beside the ones installed. The user
// filters the list ("Plugin Store & Installed", "Installed Only", "Plugin
// Store Only"), reads an assistant's description and supported sources, and
// installs one from the store into the plugins folder.
//
// The store publishes its list as paged JSON (100 elements a page) under
// "/wp-json/wp/v2/plugin"; its address is a setting (PluginStoreAddress).
// An assistant's store title becomes its file name in the plugins folder: a
// title that could not be one (a path separator, a character barred from
// file names, a leading dot) is never installed.
//
// The plugin files themselves are reached through the services the opener
// gives (the plugin host lives above this library). UI thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The store's base address (ends with "/"); the stored setting or the
// maker's web site.
QString PluginStoreAddress();
void SetPluginStoreAddress(const QString &address);

// What the dialog needs of the installed plugins.
struct PluginStoreDeaServices
{
    struct Header
    {
        QString type, version, subtype, description;
    };
    // The installed assistants' names (file names without extension).
    std::function<QStringList()> listInstalled;
    // The header of a plugin file; false when it cannot be read.
    std::function<bool(const QString &path, Header *header)> readHeader;
    // The header's type names a source-driven data entry plugin.
    std::function<bool(const QString &type)> isAssistant;
    // The plugins folder (ends with "/").
    QString pluginsFolder;
    // A plugin was installed: the program's other instances are told.
    std::function<void()> pluginsChanged;
    // Opens an address in the browser; shows a help topic.
    std::function<void(const QString &url)> openUrl;
    std::function<void(const QString &topic)> help;
};

class CQkPluginStoreDeaListDlg : public QDialog
{
    Q_OBJECT
public:
    struct Entry
    {
        QString name;
        QString storeVersion;
        bool installed = false;
        QString installedVersion;
        QString supportedSources;
        QString storeDescription;
        QString installedDescription;
        QString downloadAddress;   // empty: installed only
    };
    enum Filter : int { FilterAll = 0, FilterInstalled = 1, FilterStore = 2 };

    CQkPluginStoreDeaListDlg(const PluginStoreDeaServices &services, QWidget *parent = nullptr);
    ~CQkPluginStoreDeaListDlg() override;

    // Reads the store's pages and the installed assistants (done once, after
    // the dialog is first shown).
    void LoadLists();
    void SetFilter(int filter);
    // The rows shown: "name\tstore version\tinstalled version".
    QStringList RowTexts() const;
    void SelectRow(int row);
    QString EmptyText() const { return m_emptyText; }
    QString DescriptionText() const;
    QString SupportedSourcesText() const;
    QPushButton *InstallButton() const { return m_install; }
    const std::vector<Entry> &Entries() const { return m_entries; }
    // The store pages requested by the last load.
    int PagesRequested() const { return m_pagesRequested; }
    // Installs the selected entry (after the warning and, over an installed
    // one, the question); true when it was installed.
    bool InstallSelected();

    // The store's description as shown: paragraphs become blank lines, tags
    // go, the quote entities become plain characters, line ends CR LF.
    static QString PrepareDescription(QString html);
    // A store title that may name a file in the plugins folder.
    static bool IsSafePluginName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One page of the store's list: the body, or false when unreachable.
    bool FetchPage(int page, QByteArray *body) const;
    bool Download(const QString &address, QByteArray *body) const;
    void ReadStoreElements(const QByteArray &body, int *elementCount, bool *readable);
    void ExamineInstalled(Entry &entry) const;
    void Fill();
    void FitColumns();
    void OnSelectionChanged();
    Entry *SelectedEntry();
    const Entry *SelectedEntry() const;
    QString RowText(const Entry &entry) const;

    PluginStoreDeaServices m_services;
    std::vector<Entry> m_entries;
    std::vector<int> m_rows;   // entry index per shown row
    int m_filter = FilterAll;
    bool m_loaded = false;
    bool m_loadPosted = false;
    int m_pagesRequested = 0;
    QString m_emptyText;
    QComboBox *m_filterBox = nullptr;     // child widget
    QTreeWidget *m_list = nullptr;        // child widget
    QLineEdit *m_sources = nullptr;       // child widget
    QPlainTextEdit *m_description = nullptr;   // child widget
    QLabel *m_link = nullptr;             // child widget
    QPushButton *m_install = nullptr;     // child widget
};
