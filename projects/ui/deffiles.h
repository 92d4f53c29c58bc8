#pragma once

// Definition files: the File > Import/Export commands that copy a custom item
// (fact set, query, chart, diagram type, text scheme, report type, plugin,
// accent set, source template collection) out to a file of the user's
// choosing, install such a file, and carry the user's data-matching id from
// one installation to another (".qkcrd", section "User", key "Id").
//
// Kinds (shared with the command line's installation of definition files):
// 2 fact set, 3 query, 4 chart, 5 diagram type, 6 text scheme, 7 report type,
// 8 plugin, 9 Property Box tab, 10 colour scheme, 11 user credentials,
// 12 accent set, 13 source template collection.
//
// Installing is the command line's job (the installer of definition files);
// it is plugged in with SetDefinitionInstallerSink at start-up.

#include <QDialog>
#include <QString>

#include <functional>

class CProjectHost;
class QLabel;
class QListWidget;
class QPushButton;

namespace DefinitionKind {
enum : int {
    FactSet = 2, Query = 3, Chart = 4, DiagramType = 5, TextScheme = 6, ReportType = 7, Plugin = 8,
    PropertyBoxTab = 9, ColourScheme = 10, UserCredentials = 11, AccentSet = 12, SourceTemplates = 13,
};
} // namespace DefinitionKind

// Picks one installed custom item of a kind for export (template 522).
class CExportSelectDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 522;

    CExportSelectDlg(QWidget *parent, CProjectHost *app, int kind);
    // False when the kind has no list or its folder is unknown (the dialog
    // then ends with Rejected as soon as it runs).
    bool IsUsable() const { return m_usable; }
    QStringList Names() const;
    QString LabelText() const;
    // The row that says the list is empty ("No saved charts"); empty when
    // there are items.
    QString EmptyText() const;
    bool IsExportEnabled() const;
    void SelectName(const QString &name);
    QString ChosenPath() const { return m_path; }
    void accept() override;

    // The kind's extension and label word; empty for kinds without a list.
    static QString KindExtension(int kind);
    static QString KindWord(int kind);

private:
    void UpdateButton();

    QLabel *m_label = nullptr;        // child (2242)
    QListWidget *m_list = nullptr;    // child (2241)
    QPushButton *m_export = nullptr;  // child (1)
    QString m_folder;
    QString m_extension;
    QString m_path;
    bool m_usable = false;
};

// The installer of definition files. Without one, Import says a problem
// occurred and installs nothing.
class CDefinitionInstallerSink
{
public:
    virtual ~CDefinitionInstallerSink() = default;
    // Installs the file of the kind (DefinitionKind::), quiet: without
    // asking; true when installed.
    virtual bool InstallDefinition(const QString &path, int kind, bool quiet) = 0;
};
void SetDefinitionInstallerSink(CDefinitionInstallerSink *sink);   // not owned; null: none
CDefinitionInstallerSink *GetDefinitionInstallerSink();           // null when none
bool HasDefinitionInstaller();

// The folder a kind's custom items live in (empty when unknown).
QString DefinitionFolder(CProjectHost *app, int kind);

// Export > (kind): picks the item, then ExportDefinitionFile.
void ExportDefinitionItem(QWidget *parent, CProjectHost *app, int kind);
// Saves a copy of source under a name the user chooses; true when written.
bool ExportDefinitionFile(QWidget *parent, CProjectHost *app, int kind, const QString &source);
// Import > (kind): asks for the file and installs it; true when installed.
bool ImportDefinitionFile(QWidget *parent, CProjectHost *app, int kind, bool quiet);
// Export > User Credentials.
bool ExportUserCredentials(QWidget *parent, CProjectHost *app);

// The per-user id of the online data-matching services (the product key's
// value "UserId"; made as 32 upper-case hexadecimal digits when missing).
QString GetUserId();
void SetUserId(const QString &id);
