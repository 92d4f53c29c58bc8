#pragma once

// CMeCopyToProjDlg ("Add Media to Project"): where in the project's Media
// folder new media files from outside the project are copied, or whether
// they are only linked where they lie, and, for one file, the copy's name.
// MeAskCopyIntoProject is the one road that asks it (the Add menu, drops,
// the Property Box's media pages): it copies the files and hands back the
// paths to store ("Media/...", forward slashes).
//
// UI thread only. Modal, short-lived; the copy option lives in the
// preference "MW Copy Opt", the last chosen folder in the project file.

#include <QDialog>
#include <QStringList>

#include <functional>

class CDataNode;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the copy question keeps its "Last Media Folder" (the project file):
// the application answers; the default keeps nothing.
class CMeLastFolderSink
{
public:
    virtual ~CMeLastFolderSink() = default;
    virtual QString LastMediaFolder() = 0;
    virtual void SetLastMediaFolder(const QString &folder) = 0;
};
void SetMeLastFolderSink(CMeLastFolderSink *sink);   // not owned; null resets to the default
CMeLastFolderSink &GetMeLastFolderSink();             // never null

class CMeCopyToProjDlg : public QDialog
{
    Q_OBJECT
public:
    CMeCopyToProjDlg(QWidget *parent, const QString &mediaFolder);

    // Inputs, set before Prepare.
    bool copyRequired = false;
    bool singleFile = false;
    QString proposedName;   // without extension
    QString extension;      // without dot
    CDataNode *linkTarget = nullptr;

    // Makes the Media folder when missing, fills the list and the texts.
    void Prepare();

    // Results after Add: the folder the copies go to (empty: link only) and
    // the single copy's name without extension.
    QString Destination() const { return m_destination; }
    QString Name() const { return m_name; }

    // The Media folder's subfolders as listed: paths relative to it with "/",
    // folders holding files or holding no folders; names starting with "."
    // are left out with everything below them; folder links are not followed.
    static QStringList ListFolders(const QString &mediaFolder);
    // A folder chosen with Location...: selected (added when missing); the
    // Media folder itself selects the default location.
    void ChooseFolder(const QString &folder);
    void BrowseLocation();

    QComboBox *Combo() const { return m_combo; }
    QLineEdit *NameEdit() const { return m_edit; }
    QLabel *Info() const { return m_info; }
    int LinkOnlyIndex() const { return m_linkOnly; }
    int DefaultIndex() const { return m_default; }

    void accept() override;

private:
    void Fill();
    void UpdateNameState();
    bool Copying() const;

    QString m_mediaFolder;
    QString m_destination;
    QString m_name;
    int m_linkOnly = -1;
    int m_default = -1;
    bool m_initialising = false;
    QLabel *m_info = nullptr;     // child widgets from here on
    QComboBox *m_combo = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_nameLabel = nullptr;
};

// Asks, when a project is open and some of the files lie outside its data
// folder, whether to copy them into the Media folder; copies them when so.
// files become the paths to store (copies as "Media/..."; files inside the
// project and linked ones unchanged). False when the user cancelled or a
// copy failed (told); nothing is copied then. A CUtDialogScript answers
// "link", "copy" (default place), "copy:<folder>[|<name>]" or "cancel"; a
// program that can show no dialog links the files where they lie.
bool MeAskCopyIntoProject(QWidget *parent, QStringList &files, CDataNode *target);
