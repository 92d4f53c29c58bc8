#pragma once

// Small file dialogs.
//
// CUtFileNameDlg asks for the name of a new file or folder in a known folder
// and refuses names that are empty, invalid or taken. CUtFileNotFoundDlg
// tells the user that a linked file is missing and offers three ways on.
// CUtSearchingDlg searches the local disks for a missing file by name,
// asking at each match, with a Browse button to give up and pick it by hand.
//
// All three stand on QDialog; the program's dialog base class can take its
// place without changing callers. Questions and messages go through the
// message service, so tests answer them.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QRadioButton;

class CUtFileNameDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1123, kEditId = 1395, kLabelId = 1500 };

    explicit CUtFileNameDlg(QWidget *parent = nullptr);

    QString folder;        // where the new file or folder goes
    QString initialName;
    QString extension;     // with its dot, appended to the name
    bool folderMode = false;
    QString enteredName;   // after OK: the trimmed name
    QString resultPath;    // after OK: folder + "/" + name + extension

    void InitControls();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;  // child
    QPushButton *m_ok = nullptr;  // child
    bool m_initialised = false;
};

class CUtFileNotFoundDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 760, kPathId = 2462, kManualId = 2732, kSearchId = 2733, kLinkToolId = 2734 };
    enum : int { kChoiceManual = 0, kChoiceSearch = 1, kChoiceLinkTool = 2 };

    explicit CUtFileNotFoundDlg(QWidget *parent = nullptr);

    QString path;
    bool linkToolOption = true;
    int choice = kChoiceManual; // after OK

    void InitControls();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *m_manual = nullptr;
    QRadioButton *m_search = nullptr;
    QRadioButton *m_linkTool = nullptr;
    bool m_initialised = false;
};

class CUtSearchingDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 761, kMessageId = 1468, kAnimationId = 99 };
    enum : int { kResultBrowse = 1, kResultCancel = 2, kResultEnded = 6 };

    explicit CUtSearchingDlg(QWidget *parent = nullptr);

    QString fileName;      // the name sought, without folder
    QString foundPath;     // after kResultEnded: the accepted match, or empty
    // Where the search starts (default: the user's documents folder), the
    // highest folder it climbs to (default: the root of the start), and the
    // other local disks searched afterwards (default: the mounted local
    // file systems other than the start's).
    QString startFolder;
    QString topFolder;
    QStringList drives;
    bool useDefaultDrives = true;

    // Runs the search with the dialog shown; kResultBrowse, kResultCancel or
    // kResultEnded.
    int DoModal();
    bool IsSearching() const { return m_searching; }

private:
    void SearchFolder(const QString &folder, const QString &skipPath);
    void Stop(bool browse);

    QPushButton *m_browse = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_searching = false;
    bool m_cancelled = false;
    bool m_browseChosen = false;
};
