#pragma once

// CSrcTempCollDlg ("Source Template Definitions", 973): every definition of
// the standard and custom collection files, narrowed by collection and by a
// text filter, the fields of the selected one, and "Add to Project". Its wide
// ("More") form adds New, View/Edit, Clone, Delete, Import, Export,
// "Collections..." (the collection files, CSrcTempCollListDlg) and
// "Compare/Sync..." (one definition against the project's records,
// CSrcTempCompareDlg).
//
// The dialog owns the loaded collections; every change to a definition is
// written to its collection file at once. Controls carry their ids as object
// names. UI thread only.

#include "sources/srctemplates.h"
#include "ui/colbox.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

class CSrcTempCollDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 973;
    enum : int {
        kCollection = 2966, kFilter = 2967, kClear = 2977, kTemplates = 1021, kFields = 1022, kTemplateName = 1536,
        kNew = 1702, kViewEdit = 1703, kClone = 2068, kDelete = 1704, kImport = 1708, kExport = 1705,
        kCollections = 57671, kCompare = 1706, kHelp = 57670, kAdd = 1, kClose = 2, kMore = 3, kPicture = 1230,
    };

    CSrcTempCollDlg(QWidget *parent, int mode);
    ~CSrcTempCollDlg() override;

    int Mode() const { return m_mode; }
    void SetMode(int mode);
    // The width the command column adds in the wide form.
    int CommandColumnWidth() const;
    // Rebuilds the collections and both lists.
    void Reload(bool showAll);

    // ---- what the editor and the clone dialog use ----
    CSrcTemplateCollection *FindCollection(const QString &name) const;
    QStringList CollectionNames() const;
    SrcTemplateCollections &Collections() { return m_collections; }
    // Resets the row's definition state and redraws it.
    void RefreshRowState(int row);
    int FindRow(const CSrcTemplateDef *def) const;
    CSrcTemplateDef *RowDef(int row) const;
    int RowCount() const;
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int> &rows);

    // ---- what tests and the shots read ----
    QString CellText(int row, int column) const;
    QStringList FieldRows() const;
    void SetFilterText(const QString &text);
    void ChooseCollection(const QString &name);
    static void ResetLastCollection();

    // ---- commands ----
    void OnAdd();
    void OnNew();
    void OnViewEdit();
    void OnClone();
    void OnDelete();
    void OnImport();
    void OnExport();
    void OnCollections();
    void OnCompare();

    // CColBoxSink
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The lists' columns follow their own width (the divider moves them too).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillRows();
    void ApplyFilter();
    void AppendRow(CSrcTemplateDef *def, int afterRow = -1);
    QString RowText(const CSrcTemplateDef *def);
    void RedrawRow(int row);
    void ShowFields();
    void UpdateButtons();
    void AddCollectionName(const QString &name);
    void UpdateColumns();
    void FitWidth();
    QPushButton *AddButton(int id, const QString &text);

    int m_mode = 1;
    bool m_initialising = true;
    bool m_inFilter = false;
    QString m_lastFilter;
    SrcTemplateCollections m_collections;
    std::vector<CSrcTemplateDef *> m_rowDefs;   // by row key; not owned

    QComboBox *m_collection = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_clear = nullptr;
    CColBox *m_templates = nullptr;
    CColBox *m_fields = nullptr;
    QLineEdit *m_templateName = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_commandColumn = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_more = nullptr;
    QSplitter *m_divider = nullptr;
};
