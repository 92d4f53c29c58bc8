#pragma once

// CTreePageText: the Text page of the Diagram Options sheet. It chooses the
// diagram's text scheme (section 5) and manages the program's text schemes:
// new, clone, edit and delete (custom schemes only); "Margins & Tabs..."
// edits the text-box dimensions of section 10. While the diagram has an
// output language the page also manages that language's variants of the
// schemes (a scheme file of the same name in the language's "Text Schemes"
// folder); variants without a base-level scheme show as "(language only)"
// rows.

#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/textschemes/textschemedlgs.h"

class QLabel;
class QTreeWidget;

class CTreePageText : public CTreeOptsPage
{
    Q_OBJECT
public:
    enum : int {
        kCurrentLabel = 2288, kSchemes = 1018, kNew = 1715, kClone = 1716, kEdit = 1713, kDelete = 1733,
        kEditBase = 1714, kDeleteBase = 2131, kMargins = 1702, kLanguageLink = 3038
    };
    explicit CTreePageText(CTreeOptsDlg *sheet);

    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void UpdateState() override;

    // The commands of the buttons.
    void OnNew();
    void OnClone();
    void OnEdit();
    void OnDelete();
    void OnMargins();
    // The base-level and variant commands (OnEdit and OnDelete choose by the
    // language in force).
    void OnEditBase();
    void OnDeleteBase();
    void OnEditVariant();
    void OnDeleteVariant();
    void OnSetActive() override;

    // The language whose variants the page shows (empty: none).
    const QString &Language() const { return m_language; }
    const QStringList &Variants() const { return m_variants; }
    // The variant file of a scheme name in the language in force.
    QString VariantPath(const QString &name) const;

    QTreeWidget *SchemesList() const { return m_list; }
    // The entry of the selected row, or null.
    CTextSchemeEntry *SelectedEntry() const;
    // The selected row's scheme name (without " (language only)"); empty when none.
    QString SelectedName() const;
    bool SelectedIsLanguageOnly() const;
    // Selects the row of the scheme (by name and kind); false when there is none.
    bool SelectScheme(const QString &name, int kind);

    // Runs the dialogs the page opens; tests replace it.
    TextSchemeDialogRunner runDialog;
    bool textMarginsChanged = false;

protected:
    void InitPage() override;

private:
    void FillRows();
    void FillSchemeRows();
    void RefreshCurrentLabel();
    void AddedEntry(std::unique_ptr<CTextSchemeEntry> entry);
    // Settles the language in force from the working copy (force: always).
    void SettleLanguage(bool force);
    void ListVariants();
    // Fills the rows again, keeping the selected name and kind.
    void Refill();

    CTextSchemeList *m_schemes = nullptr;   // the program's list, not owned
    QTreeWidget *m_list = nullptr;
    QLabel *m_emptyText = nullptr;   // "No Text Schemes" over the empty list
    QString m_language;
    QStringList m_variants;
};
