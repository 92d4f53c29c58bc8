#pragma once

// CPublishFinderDlg ("Publishing Tools Finder"): publication categories on
// the left, the tools of the chosen category in the middle and a
// description with the tool's place in the menus on the right. OK (named
// for the kind of tool: Open Report, Open Query, Open Diagram, Open) ends
// the dialog; OpenChosenTool then opens the tool: a report in the Report
// Window, a query in the Query Window, a diagram or a publishing window
// through its command. Queries the program does not ship (the DNA queries
// when absent) are not listed. View > Publish > Publishing Tools Finder...
// and View > More Workspace Windows > Reports Window open it.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class CCommandRegistry;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CPublishFinderDlg : public QDialog
{
    Q_OBJECT
public:
    // Tool kinds (a row's kind).
    enum Kind : int { kReport = 1, kCustomReport = 2, kPluginReport = 3, kQuery = 4, kCustomQuery = 5, kSavedCharts = 6,
                      kBooks = 7, kWebsites = 8, kDiagramType = 9, kCustomDiagramType = 10, kKeyDiagram = 11,
                      kDnaDiagram = 24, kNumberedTable = 28 };

    explicit CPublishFinderDlg(QWidget *parent = nullptr);
    // The tool-texts file (names of the numbered tools, descriptions of
    // reports, tables and diagram types): "pubtools.qka" in the program
    // folder; another file for tests (empty: the program's again).
    static void SetToolTextsFile(const QString &path);

    QListWidget *Categories() const { return m_categories; }
    QListWidget *Tools() const { return m_tools; }
    QPlainTextEdit *Description() const { return m_description; }
    QPushButton *OkButton() const { return m_ok; }
    bool SelectCategory(const QString &text);
    bool SelectTool(const QString &text);

    // After OK: the tool chosen.
    QString ToolText() const { return m_toolText; }
    int ToolKind() const { return m_toolKind; }
    int ToolCommand() const { return m_toolCommand; }
    void accept() override;

    // Opens what the dialog chose through the registry; false when nothing opened.
    bool OpenChosenTool(CCommandRegistry &registry) const;

private:
    void FillTools();
    void ShowToolDescription();

    QListWidget *m_categories = nullptr;
    QListWidget *m_tools = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_ok = nullptr;
    // The report scripts with keywords (name, keywords), read on first need.
    QList<QPair<QString, QString>> m_customPlugins;
    QList<QPair<QString, QString>> m_standardPlugins;
    bool m_pluginListsLoaded = false;
    QString m_toolText;
    int m_toolKind = 0;
    int m_toolCommand = 0;
};

void RegisterPublishFinder(CCommandRegistry &registry);
