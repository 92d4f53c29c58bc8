#pragma once

// The collection files of the source template windows, managed whole:
//
//   CSrcTempCollListDlg  "Collections of Source Template Definitions" (1106):
//                        the standard and custom collection files; Details,
//                        Rename, Clone and Delete. Opened by the browser's
//                        "Collections...", whose collections it reloads after
//                        every change.
//   CSrcTempCollNameDlg  "Collection Name" (1107): a new name, checked, then
//                        the rename or the clone done on disk.
//   CSrcTempCollEditDlg  "Collection Details" (1108): name, copyright and the
//                        description, editable for a custom collection.
//
// Standard collections can be cloned but never renamed, deleted or edited.
// Controls carry their ids as object names (the buttons of the list dialog,
// which have none, their command words). UI thread only.

#include "ui/colbox.h"

#include <QDialog>
#include <QStringList>

class CSrcTemplateCollection;
class CSrcTempCollDlg;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CSrcTempCollListDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1106;
    enum : int { kClose = 1, kHelp = 57670 };

    // browser: its collections and its reload (not owned; required).
    CSrcTempCollListDlg(QWidget *parent, CSrcTempCollDlg *browser);
    ~CSrcTempCollListDlg() override;

    // ---- what tests read ----
    int RowCount() const;
    QString RowName(int row) const;
    bool RowIsCustom(int row) const;
    // The row of a name and kind; -1 when none.
    int FindRow(const QString &name, bool custom) const;
    void SelectRow(int row);
    int SelectedRow() const;

    // ---- commands ----
    void OnDetails();
    void OnRename();
    void OnClone();
    void OnDelete();

    // CColBoxSink
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row {
        QString name;
        bool custom = false;
    };
    void FillList();
    QString RowPath(int row) const;
    QStringList AllNames() const;
    void UpdateButtons();
    void UpdateColumns();

    CSrcTempCollDlg *m_browser = nullptr;   // not owned
    QStringList m_standardNames, m_customNames;
    std::vector<Row> m_rows;                 // by shown row (kept sorted)
    CColBox *m_list = nullptr;
    QPushButton *m_details = nullptr, *m_rename = nullptr, *m_clone = nullptr, *m_delete = nullptr;
};

class CSrcTempCollNameDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1107;
    enum : int { kName = 1395 };

    // Rename mode: oldName is the custom collection's name. Clone mode:
    // sourcePath is the file copied into the custom folder.
    CSrcTempCollNameDlg(QWidget *parent, const QString &name, const QString &oldNameOrSourcePath, bool clone,
                        const QStringList &namesInUse);
    QString Name() const { return m_name; }
    void accept() override;

    // The pause between the tries of a refused rename (1000 ms; tests set 0).
    static void SetRenameRetryDelay(int milliseconds);

private:
    QLineEdit *m_edit = nullptr;
    QString m_name;
    QString m_oldOrSource;
    bool m_clone = false;
    QStringList m_namesInUse;
};

class CSrcTempCollEditDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1108;
    // The name, copyright and description controls are "name", "copyright"
    // and "description".
    enum : int { kOk = 1, kCancel = 2 };

    // collection: one of the browser's (not owned); null ends the dialog at once.
    CSrcTempCollEditDlg(QWidget *parent, CSrcTemplateCollection *collection);
    void accept() override;
    int exec() override;

private:
    CSrcTemplateCollection *m_collection = nullptr;   // not owned
    QPlainTextEdit *m_description = nullptr;
};
