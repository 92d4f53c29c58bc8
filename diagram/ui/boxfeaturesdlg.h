#pragma once

// CBoxFeaturesDlg: "Box Features", one feature set of person boxes (text
// colour, box fill, box line, box shape, box shadow, icon). Two modes:
// - rule mode (a condition set given): a feature set of a box-feature rule,
//   from the Box page of the Diagram Options;
// - override mode (no condition set): "Override Box Features" for the boxes
//   selected in a diagram; the Icon group gives way to a Picture group and a
//   "Prevent Linking as Duplicate" check, and the groups on which the boxes
//   disagree start indeterminate (their mixed flags).
// The dialog edits its own copy; the caller takes the values back after OK.

#include "diagram/options/boxfeatures.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CUComboPtSize;
class CTO_CondSet;

class CBoxFeaturesDlg : public QDialog
{
    Q_OBJECT
public:
    // Mixed flags of override mode.
    enum Mixed : int {
        kMixText = 0, kMixFill, kMixLine, kMixShape, kMixShadow, kMixPicture, kMixPrevent, kMixCount
    };

    explicit CBoxFeaturesDlg(QWidget *parent = nullptr);
    ~CBoxFeaturesDlg() override;

    // Set before the dialog runs.
    CTO_CondSet *m_condSet = nullptr;   // not owned; null: override mode
    CTO_AccentSet m_features;
    bool m_picture = false;
    int m_picturePreference = 1;        // 0 none, N the N-th picture
    bool m_silhouette = false;
    bool m_preventLinking = false;
    bool m_allFixed = false;            // rule mode: every group stays on
    std::array<bool, kMixCount> m_mixed{};

    bool IsOverrideMode() const { return m_condSet == nullptr; }
    // Fills the controls from the values (the first showing does it too).
    void Prepare();
    // Reads the controls into the values; false (with the message shown)
    // when they cannot be kept.
    bool Save();
    void accept() override;

    // Controls, for the tests.
    QCheckBox *GroupCheck(int feature) const { return m_checks[size_t(feature)]; }
    QCheckBox *PictureCheck() const { return m_pictureCheck; }
    QCheckBox *PreventCheck() const { return m_preventCheck; }
    QCheckBox *SilhouetteCheck() const { return m_silhouetteCheck; }
    QComboBox *PreferenceCombo() const { return m_preference; }
    QComboBox *ShapeCombo() const { return m_shape; }
    QComboBox *ShadowCombo() const { return m_shadow; }
    QComboBox *IconSizeCombo() const { return m_iconSize; }
    QLineEdit *ShadowSizeEdit() const { return m_shadowSize; }
    QGroupBox *IconGroup() const { return m_iconGroup; }
    QGroupBox *PictureGroup() const { return m_pictureGroup; }
    // Shows the fields of the groups that are on.
    void UpdateControls();
    // The icon file (folder or full path) to show, for the tests.
    void SetIconPath(const QString &path);
    // What the icon preview writes instead of the icon: "No Icon" without a
    // path, "File Not Found" for a missing file, empty when it draws it.
    static QString IconPreviewText(const QString &fullPath);
    QWidget *IconPreviewWidget() const;
    static constexpr const char *kOverrideHelpTopic = "overrideboxfeatures.html";

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Build();
    void OnGroupClicked(int index);
    void ChooseColour(int which);
    void ShowColours();
    int MixedIndexOf(QCheckBox *check) const;

    bool m_prepared = false;
    std::array<QCheckBox *, kFeatCount> m_checks{};
    std::array<QGroupBox *, kFeatCount> m_groups{};
    std::array<QPushButton *, 4> m_colourButtons{};   // text, fill, line, shadow
    QCheckBox *m_noFill = nullptr;
    QLabel *m_orLabel = nullptr;
    CUComboPtSize *m_lineSize = nullptr;
    QComboBox *m_lineType = nullptr;
    QComboBox *m_shape = nullptr;
    QLabel *m_cornerLabel = nullptr, *m_indentXLabel = nullptr, *m_indentYLabel = nullptr;
    QLineEdit *m_cornerSize = nullptr;
    QComboBox *m_indentX = nullptr, *m_indentY = nullptr;
    QComboBox *m_shadow = nullptr;
    QLabel *m_shadowSizeLabel = nullptr;
    QLineEdit *m_shadowSize = nullptr;
    QGroupBox *m_iconGroup = nullptr;
    QPushButton *m_iconSelect = nullptr;
    class IconPreview;
    IconPreview *m_iconPreview = nullptr;
    QLabel *m_iconSizeLabel = nullptr;

    QComboBox *m_iconSize = nullptr;
    QGroupBox *m_pictureGroup = nullptr;
    QCheckBox *m_pictureCheck = nullptr;
    QLabel *m_preferenceLabel = nullptr;
    QComboBox *m_preference = nullptr;
    QCheckBox *m_silhouetteCheck = nullptr;
    QCheckBox *m_preventCheck = nullptr;
    QWidget *m_lineSample = nullptr, *m_shadowSample = nullptr;
    class SizeSink;
    std::unique_ptr<SizeSink> m_sizeSink;
};
