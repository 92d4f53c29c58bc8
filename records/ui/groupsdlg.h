#pragma once

// CGroupsDlg ("Fact Sets"): the loaded fact sets with their scope (project or
// system). The user copies, renames or moves a set between scopes
// ("Settings..."), resets the shipped sets to the program's copy, deletes
// custom sets and changes their order. Project sets always come before system
// sets: a move that would break this is refused.
//
// Every change goes to the files at once (the set files and the scopes'
// order files "GroupIndex.qkdata"); then all fact sets are reloaded through
// the owner (the Fact Types dialog, so that it refills too) and the list is
// filled again.
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"
#include "ui/colbox.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CFactSet;
class QPushButton;

class CGroupsDlg : public CRecDlgBase, public CColBoxSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 450;
    enum : int {
        kListId = 1021,
        kSettingsId = 32837,
        kCopyId = 5,
        kResetId = 3,
        kDeleteId = 32801,
        kMoveUpId = 32833,
        kMoveDownId = 32834,
        kCloseId = 1,
        kHelpId = 57670,
    };

    // reload: frees and reloads every fact set (the owner's reload); empty
    // reloads them here and binds the schema again.
    explicit CGroupsDlg(QWidget *parent = nullptr, std::function<void()> reload = {});
    ~CGroupsDlg() override;

    CColBox *List() const { return m_list; }
    // The rows' sets, in order (valid until the next reload).
    const std::vector<CFactSet *> &Rows() const { return m_rows; }
    // The rows as "name\tscope".
    QStringList RowTexts() const;
    int CurrentRow() const;
    void SelectRow(int row);

    // The buttons' work.
    void OnSettings();
    void OnCopy();
    void OnReset();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();

    // CColBoxSink
    void SelChanged(CColBox *box) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    bool HeaderClick(CColBox *, int) override { return false; }

protected:
    bool OnInitDialog() override;
    // The two columns share the list's width whenever it changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    // Reloads all sets and selects the set with this name (any case), custom
    // flag and scope; the last row when name is empty.
    void ReloadAndSelect(const QString &name, bool custom, bool project);
    void UpdateButtons();
    void Move(int delta);
    CFactSet *Selected() const;

    std::function<void()> m_reload;
    CColBox *m_list = nullptr;
    std::vector<CFactSet *> m_rows;   // not owned
    QPushButton *m_settings = nullptr, *m_copy = nullptr, *m_reset = nullptr, *m_delete = nullptr,
                *m_up = nullptr, *m_down = nullptr, *m_close = nullptr;
};
