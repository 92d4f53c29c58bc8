#pragma once

// The hashtag dialogs of the Note Window's Add Hashtag menu.
//
// CHashTagDlg ("Manage Hashtags", 1079): the list of the user's hashtags
// (label and text) with Add, Edit, Move Up, Move Down, Delete, Restore
// Defaults and Close. Every change is written to the user's "Hashtags.ini"
// at once; Restore Defaults puts the installed hashtags back at the top,
// replacing the user's ones of the same label (ignoring case).
// CHashTagEditDlg ("Edit Hashtag" / "Add Hashtag", 1081): one hashtag's
// label, text, two colours, Private and Research Note Link.
//
// Both run modally through RunRichEditDialog, so tests answer them. UI
// thread only.

#include "core/uterror.h"
#include "richtext/hashtags.h"
#include "ui/colbox.h"
#include "ui/dlganchor.h"
#include "ui/ubutton.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The text of string 348 (the program's problem text).
inline constexpr const char *kHashtagProblemText = Lindorel::kProblemOccurredText;

class CHashTagEditDlg : public QDialog, public CUButtonSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1081, kIdLabel = 1764, kIdText = 1251, kIdTextColourGroup = 3077,
                 kIdTextColour = 3004, kIdFillColourGroup = 3078, kIdFillColour = 3005, kIdPrivate = 3079,
                 kIdResearchLink = 3080 };

    explicit CHashTagEditDlg(QWidget *parent = nullptr);

    // In and out: label and text without their leading "#".
    QString label;
    QString text;
    ColorRef textColour = 0;
    ColorRef fillColour = 0xFFFFFF;
    bool isPrivate = true;
    bool researchLink = false;
    bool addMode = false;

    // Fills the controls from the members (done once when shown).
    void InitControls();
    void accept() override;
    void OnButtonClicked(CUButton *button) override;

    QPushButton *OkButton() const { return m_ok; }
    CUButton *TextColourButton() const { return m_textColour; }
    CUButton *FillColourButton() const { return m_fillColour; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOk();

    QLineEdit *m_label = nullptr;
    QLineEdit *m_text = nullptr;
    CUButton *m_textColour = nullptr;
    CUButton *m_fillColour = nullptr;
    QCheckBox *m_private = nullptr;
    QCheckBox *m_researchLink = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_initialised = false;
};

class CHashTagDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1079, kIdList = 1021, kIdAdd = 1702, kIdEdit = 1713, kIdMoveUp = 1736,
                 kIdMoveDown = 1737, kIdDelete = 1704, kIdRestore = 3, kIdClose = 1 };

    // The folders default to the application's shared "General" (36) and the
    // program folder's "General" (37).
    explicit CHashTagDlg(QWidget *parent = nullptr);
    ~CHashTagDlg() override;

    QString userFolder;
    QString installFolder;

    // Makes sure of the file and loads the list; false (after string 348)
    // when the file cannot be had. Done by the first show.
    bool InitDialog();
    bool LoadHashtags();
    void SaveAll();
    bool SaveHashtag(const HashtagItem &item, int n);
    void SetCount(int n);
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnRestoreDefaults();

    QString FilePath() const { return m_path; }
    CColBox *List() const { return m_list; }
    int RowCount() const;
    // The item of the row at that place, or null.
    HashtagItem *ItemAt(int row) const;
    void SelectRow(int row);
    int SelectedRow() const;

    // CColBoxSink
    QString GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue, int column, int second,
                        QPainter *painter, Size *size) override;
    void SelChanged(CColBox *box) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FreeItems();
    CTreeBoxItem *AppendRow(HashtagItem *item, CTreeBoxItem *after, bool atTop);
    CTreeBoxItem *SelectedItemRow() const;

    CColBox *m_list = nullptr;
    QPushButton *m_buttons[7] = {};
    QLabel *m_note = nullptr;
    CDlgAnchor m_anchors;
    QSize m_minimum;
    QString m_path;
    int m_writtenCount = 0;
    bool m_initialised = false;
    bool m_failed = false;
};
