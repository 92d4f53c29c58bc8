#pragma once

// CWebSiteListDlg ("Websites & Family Tree CD/DVDs"): the modeless list of
// the open project's website and CD/DVD packages (the sub-folders of its
// Packages folder) with their last build time. New, Edit (the website
// wizard), Rebuild, Rename, Copy, Delete, Preview and Export act on the
// selected package. Its rectangle is kept while the program runs.
//
// CWebSiteExportDlg ("Export"): whether the files are exported as a website
// or as a family-tree CD/DVD.

#include <QDialog>
#include <QPixmap>

class CCloudIconFollower;
class CCloudIconWnd;

class CWebUiHost;

// A CD/DVD's home page is renamed "index.html": the Home links of the pages
// in the folder that named the old file are made to name the new one.
void WebRelinkHomePage(const QString &folder, const QString &oldFileName);
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CWebSiteListDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1067, kNewId = 3, kEditId = 2615, kRebuildId = 2616, kRenameId = 32837, kCopyId = 5,
                 kDeleteId = 32801, kPreviewId = 2511, kExportId = 32803, kCloseId = 1702, kHelpId = 3070 };

    CWebSiteListDlg(CWebUiHost *host, QWidget *parent = nullptr);
    ~CWebSiteListDlg() override;

    void FillPackageList();
    void UpdateButtons();
    void OnNew();
    void EditPackage();
    void RebuildPackage();
    void OnRename();
    bool CopyPackage();
    void OnDelete();
    void OnPreview();
    bool CheckGenerated(const QString &homePagePath);
    bool ExportPackage();

    QString GetPackagesFolder() const;
    QString GetPackageFolder(const QString &name) const;
    QString GetRowPackageName(const QTreeWidgetItem *row) const;
    QString GetHomePagePath(const QString &name) const;
    static QString GetLastBuiltText(const QString &packageFolder);

    // The selected package's name (empty when none).
    QString SelectedPackage() const;
    bool SelectPackage(const QString &name);
    QTreeWidget *List() const { return m_list; }
    QPushButton *Button(int id) const;
    // Whether the last wizard or rebuild run generated the package.
    bool LastRunGenerated() const { return m_lastGenerated; }
    // The floating-window mark beside the caption buttons (null before the
    // window was first shown).
    CCloudIconWnd *FloatIcon() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Shown again (the application keeps the window): the list is read anew.
    void showEvent(QShowEvent *event) override;

private:
    void ShowRowMenu(const QPoint &at);
    void RefreshRow(QTreeWidgetItem *row);
    QTreeWidgetItem *AddRow(const QString &name, bool withLastBuilt);
    void AskViewAfterBuild(const QString &name);
    void RememberRect();

    CWebUiHost *m_host;                 // not owned
    QTreeWidget *m_list = nullptr;      // owned by the dialog
    QPixmap m_webPicture;
    QPixmap m_cdPicture;
    QWidget *m_webPlace = nullptr;      // owned by the dialog
    QWidget *m_cdPlace = nullptr;       // owned by the dialog
    bool m_initialising = true;
    bool m_lastGenerated = false;
    CCloudIconFollower *m_floatIcon = nullptr;   // child
};

class CWebSiteExportDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1020, kWebsiteId = 3068, kCdId = 3069, kLinkId = 3034 };
    explicit CWebSiteExportDlg(CWebUiHost *host, QWidget *parent = nullptr);
    bool ForCd() const { return m_forCd; }
    QRadioButton *CdButton() const { return m_cd; }
    QRadioButton *WebsiteButton() const { return m_website; }
    void accept() override;

private:
    QRadioButton *m_website = nullptr;   // owned by the dialog
    QRadioButton *m_cd = nullptr;        // owned by the dialog
    bool m_forCd = false;
};
