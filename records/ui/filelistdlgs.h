#pragma once

// Two list dialogs over files of the program's folders:
//
// - CLogFilesDlg ("Log Files", Window > Log Files): the open project's log
//   files (plain ".txt" and rich-text ".kwt") and the program's trace logs;
//   " View" shows one, "Delete" deletes the selected ones.
// - CDeleteCustomItemDlg ("Delete Custom Report" / "Delete Custom Diagram"):
//   the user's custom report or diagram types; "Delete" deletes the selected
//   ones.
//
// The opener sets the folders between construction and DoModal. Both are
// modal and resizable; the list grows with the window.
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"
#include "ui/colbox.h"

class QWidget;

// Shows a log chosen in Log Files in place of the program's own viewers
// (for tests).
class CLogViewerSink
{
public:
    virtual ~CLogViewerSink() = default;
    virtual void ShowLog(QWidget *owner, const QString &path, bool richText) = 0;
};
void SetLogViewerSink(CLogViewerSink *sink);   // not owned; null: the program's own viewers
CLogViewerSink *GetLogViewerSink();            // null when none is set

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QVBoxLayout;

// The list of both dialogs: one column, no sorting header, several rows
// selectable; each row stands for a file (folder, name, extension).
class CFileListDlgBase : public CRecDlgBase, public CColBoxSink
{
    Q_OBJECT
public:
    explicit CFileListDlgBase(QWidget *parent = nullptr);
    ~CFileListDlgBase() override;

    CColBox *List() const { return m_list; }
    // The shown rows' texts, in order.
    QStringList RowTexts() const;
    // Selects the rows with these texts (all others cleared).
    void SelectRows(const QStringList &texts);

    // CColBoxSink
    void SelChanged(CColBox *box) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    bool HeaderClick(CColBox *box, int column) override { return false; }

protected:
    struct FileRow
    {
        QString folder;
        QString name;        // without the extension
        QString extension;   // with its dot
        int kind = 0;
        QString Path() const;
    };

    // Creates the list at the top of the layout with its heading and empty text.
    bool CreateList(const QString &heading, const QString &emptyText);
    void AddRow(const FileRow &row);
    void RemoveRow(CTreeBoxItem *item);
    QList<CTreeBoxItem *> SelectedItems() const;
    const FileRow &RowOf(const CTreeBoxItem *item) const { return m_rows.at(int(item->key)); }
    virtual void UpdateButtons() = 0;
    virtual void OnDoubleClick() {}

    QVBoxLayout *m_layout = nullptr;
    CColBox *m_list = nullptr;   // 1021 / 1449; deleted first in the destructor

private:
    QList<FileRow> m_rows;   // by row key
};

class CLogFilesDlg : public CFileListDlgBase
{
    Q_OBJECT
public:
    enum : int { kProjectText = 1, kProjectRichText = 2, kTraceLog = 3 };
    explicit CLogFilesDlg(QWidget *parent = nullptr);

    QString m_strProjectLogFolder;   // in: the open project's "Log Files" folder (empty: none)
    QString m_strTraceFolder;        // in: the program's trace-log folder
    QString m_strCurrentTraceLog;    // in: the file name of the log written now
    int m_nTraceLevel = 0;           // in

    void OnView();
    void OnDelete();

    // How a log is shown: a rich-text log in the read-only viewer, anything
    // else with the desktop's handler, unless a log viewer sink is set.

protected:
    bool OnInitDialog() override;
    void UpdateButtons() override;
    void OnDoubleClick() override { OnView(); }

private:
    QPushButton *m_view = nullptr;     // 2511
    QPushButton *m_delete = nullptr;   // 32801
};

class CDeleteCustomItemDlg : public CFileListDlgBase
{
    Q_OBJECT
public:
    enum : int { kReports = 0, kDiagrams = 1 };
    CDeleteCustomItemDlg(QWidget *parent, int kind);

    QString m_strFolder;   // in: the custom reports' or diagrams' folder

    void OnDelete();

protected:
    bool OnInitDialog() override;
    void UpdateButtons() override;

private:
    int m_nKind = kReports;
    QString m_plural;
    QString m_singular;
    QString m_extension;
    QPushButton *m_delete = nullptr;   // 1
};
