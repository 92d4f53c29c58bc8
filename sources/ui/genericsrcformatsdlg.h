#pragma once

// CGenericSrcFormatsDlg ("Generic Source Formats", 1076): the three formats
// of sources that follow no template (footnote, short footnote,
// bibliography), each built from check boxes or typed as a custom format.
// The dialog edits working copies; OK stores all three in the preferences
// (and writes them), Cancel drops them. "View Format" shows or hides the
// format box; a customised format opens with it shown.
//
// Controls carry their ids as object names ("View Format" is "ViewFormat",
// it has no id of its own). UI thread only.

#include "prefs/prefssrcformat.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class CGenericSrcFormatsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1076;
    enum : int {
        kFormat = 1998, kText = 3074, kCitationGroup = 2002, kOk = 1, kCancel = 2, kRestoreDefaults = 3,
        kHelp = 57670,
    };
    // The check box of each item, by CPrefsSrcFormat::Field.
    static int CheckBoxId(CPrefsSrcFormat::Field field);

    explicit CGenericSrcFormatsDlg(QWidget *parent);

    // The working copy of a format (0 footnote, 1 short footnote, 2 bibliography).
    const CPrefsSrcFormat &WorkingCopy(int index) const { return m_formats[std::size_t(index)]; }
    int CurrentFormat() const { return m_current; }
    bool FullLayout() const;

    void accept() override;

private:
    QCheckBox *Box(CPrefsSrcFormat::Field field) const;
    void LoadControls();
    void SaveControls();
    void ShowFormat();
    void UpdateStates();
    void SetFullLayout(bool full);
    void OnBoxClicked(CPrefsSrcFormat::Field field, bool checked);
    void OnFormatChanged(int index);
    void OnRestoreDefaults();

    std::array<CPrefsSrcFormat, 3> m_formats;
    int m_current = 0;
    bool m_loading = false;
    std::array<QCheckBox *, CPrefsSrcFormat::kFieldCount + 1> m_boxes{};   // by field; [0] unused
    QComboBox *m_format = nullptr;
    QGroupBox *m_citation = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QCheckBox *m_viewFormat = nullptr;
};
