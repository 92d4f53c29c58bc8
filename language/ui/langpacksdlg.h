#pragma once

// CQkLangPacksDlg: the Language Packs window, the one place to manage the
// installed packs: create a pack (header, then the words of its text
// schemes), edit its translation tables, clone it, edit its header, delete
// it, and exchange packs as ".qklang" archives with files or the plugin
// store. Modeless; the application keeps one (ToolWindow::LanguagePacks).

#include "language/packs/langfiles.h"

#include <QDialog>
#include <QList>

class CCloudIconFollower;
class CCloudIconWnd;
class QLabel;
class QPushButton;
class QTreeWidget;

class CQkLangPacksDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CQkLangPacksDlg(QWidget *parent = nullptr);

    // Lists the installed packs again, keeping the selection by id.
    void Refresh(const QString &selectId = QString());
    // Installs an archive (also the plugin store's download): true on
    // success, after the success message; false after "Language pack import
    // failed".
    bool ImportPack(const QString &archivePath);
    // The selected pack ids.
    QStringList SelectedIds() const;
    void SelectId(const QString &id);

    // The buttons' commands (also what the tests drive).
    void OnNew();
    void OnEdit();
    void OnClone();
    void OnHeader();
    void OnPlugin();
    void OnDelete();
    void OnImportFromFile();
    void OnImportFromStore();
    void OnExport();
    void OnBroadcast(int hint);

    QTreeWidget *List() const { return m_list; }
    // The floating window's mark at the top-right corner; null before the
    // window was first shown.
    CCloudIconWnd *FloatIcon() const;
    QPushButton *Button(int id) const;

private:
    void updateButtons();
    void beginCommand() { m_busy = true; }
    void endCommand();
    void appendRow(const CQkLangHeader &pack);
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fitColumns();

    QTreeWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    CCloudIconFollower *m_floatIcon = nullptr;   // child
    QList<CQkLangHeader> m_packs;
    bool m_busy = false;
    bool m_pendingRefresh = false;
};
