#pragma once

// The source template definition editor (974) and its field dialog (976).
// The editor works on a copy of one definition of a collection file; the
// definition changes only when it is saved, and saving writes its collection
// file at once. A standard collection's definitions open read only. The field
// list copies and pastes fields in the "Lindorel Source Template Fields"
// clipboard format and drags a field's "{code}" into the format boxes.
// Controls carry their ids as object names. UI thread only.

#include "sources/srctemplates.h"
#include "ui/colbox.h"

#include <QDialog>

#include <vector>

class CSrcTempCollDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

// The clipboard form of field definitions: a 32-bit count, then per field its
// name, code, prompt and description as zero-ended UTF-16, a 32-bit type and
// one byte citation flag (little-endian).
QByteArray EncodeTemplateFields(const std::vector<const CSrcTemplateDefField *> &fields);
// The fields of such a block; empty when it is cut short.
std::vector<std::unique_ptr<CSrcTemplateDefField>> DecodeTemplateFields(const QByteArray &bytes);

class CSrcTemplateFieldDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 976;
    enum : int { kName = 1395, kCode = 1396, kType = 1998, kPrompt = 1397, kDescription = 2299, kCitation = 2975 };

    // def: the working copy the field belongs to (for the unique checks);
    // field: the field to edit, or null for a new one.
    CSrcTemplateFieldDlg(QWidget *parent, CSrcTemplateDef *def, bool editable, CSrcTemplateDefField *field);
    // After OK on a new field: the field made (owned by the caller).
    std::unique_ptr<CSrcTemplateDefField> TakeNewField() { return std::move(m_newField); }
    void accept() override;

private:
    CSrcTemplateDef *m_def = nullptr;           // not owned
    CSrcTemplateDefField *m_field = nullptr;    // not owned; null when creating
    bool m_editable = true;
    std::unique_ptr<CSrcTemplateDefField> m_newField;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_prompt = nullptr;
    QLineEdit *m_description = nullptr;
    QCheckBox *m_citation = nullptr;
};

class CSrcTemplateDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 974;
    enum : int {
        kName = 1395, kCollection = 2966, kCategory = 2974, kSubcategory = 2965, kDescription = 2484,
        kTitle = 1396, kBibliography = 1543, kFootnote = 1541, kShortFootnote = 1542,
        kAddTitle = 1705, kAddBibliography = 1704, kAddFootnote = 1702, kAddShortFootnote = 1703,
        kFieldList = 1021, kSave = 1, kClose = 2, kNext = 3, kPrevious = 4, kHelp = 57670,
        kAddField = 225, kEditField = 226, kCopy = 33718, kPaste = 33716, kDeleteField = 33717,
        kMoveUp = 33609, kMoveDown = 33610,
    };

    // def null: create a new definition. browser: required (without it the
    // dialog ends with Cancel).
    CSrcTemplateDlg(QWidget *parent, CSrcTemplateDef *def, CSrcTempCollDlg *browser, bool editable);
    ~CSrcTemplateDlg() override;

    // After Create ends with OK: the new definition (owned by its collection).
    CSrcTemplateDef *Result() const { return m_result; }
    bool IsModified() const { return m_modified; }
    bool IsEditable() const { return m_editable; }
    const CSrcTemplateDef &WorkingCopy() const { return m_work; }

    // ---- field list ----
    QStringList FieldRows() const;
    void SelectFields(const QList<int> &rows);
    QList<int> SelectedFields() const;
    void OnAddField();
    void OnEditField();
    void OnDeleteFields();
    void OnMoveFields(bool up);
    void OnCopyFields();
    void OnPasteFields();
    void SetCitation(bool citation);
    // The text a drag of the selected field carries ("{code}").
    QString DragText() const;
    // "<< Add" of a format box: the menu's entries (text, enabled), and
    // inserting entry i.
    QList<QPair<QString, bool>> AddMenuEntries(int formatId) const;
    void InsertFromAddMenu(int formatId, int entry);

    // Saves (asking first when ask is set); false when refused or failed.
    bool Save(bool ask, bool moving = false);
    void OnNextPrevious(bool next);
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // CColBoxSink
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;

private:
    void LoadControls();
    void ReadControls();
    void FillFieldList();
    // Sizes the field list's columns to their texts within the list's width.
    void FitFieldColumns();
    QString FieldRowText(const CSrcTemplateDefField *f) const;
    void FillCategoryLists();
    void ApplyEditable();
    void UpdateButtons();
    void MarkModified() { m_modified = true; }
    QPlainTextEdit *FormatBox(int formatId) const;
    bool CheckFormats(bool moving);

    CSrcTempCollDlg *m_browser = nullptr;   // not owned
    CSrcTemplateDef *m_def = nullptr;       // not owned; null when creating
    CSrcTemplateDef *m_result = nullptr;    // not owned
    CSrcTemplateDef m_work;
    bool m_editable = true;
    bool m_modified = false;
    bool m_loading = false;
    QString m_loadedName;
    QString m_lastCollection;

    QLineEdit *m_name = nullptr;
    QComboBox *m_collection = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_subcategory = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPlainTextEdit *m_formats[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton *m_addButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    CColBox *m_fields = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_previous = nullptr;
};
