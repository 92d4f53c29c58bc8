#pragma once

// CPedigreeChartDlg: "Pedigree Chart". The root person, the chart shape,
// generations per chart and continuation levels, what each box says, the
// chart's measures, margins and fonts, and a set of diagram options. The
// settings are kept between runs in "PedigreeChart.qkdata" in the shared
// General folder. After OK the caller hands Settings() and Options() to the
// Diagram Window, which builds the charts.

#include "diagram/engine/rtpedigree.h"
#include "diagram/options/treeopts.h"
#include "model/ui/comborec.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPedigreeChartDlg : public QDialog, public CQkComboRecSink
{
    Q_OBJECT
public:
    explicit CPedigreeChartDlg(QWidget *parent = nullptr);

    // ---- the values (defaults as constructed) ----
    CIndRec *rootPerson = nullptr;
    QString boxTemplate;        // built on OK
    int chartShape = 1;         // 0 Narrow, 1 Wide
    int generations = 5;
    int continuationLevels = 3;
    bool ahnentafelNumbers = true;
    bool recordIds = false;
    bool continuationArrows = true;
    bool chartTitles = true;
    bool alwaysLabel = false;
    int contents = 5;
    quint32 boxWidth = 4000;
    quint32 firstLineIndent = 500;
    quint32 normalLineIndent = 500;
    quint32 horizontalLine = 200;
    quint32 verticalGap = 120;
    quint32 margins[4] = {500, 500, 500, 500};   // left, top, right, bottom
    QString customContents;
    LogFont fonts[3];           // title, first line, detail: taken on OK
    bool fitOnPage = true;
    CTreeOpts options;

    static constexpr quint32 kMagic = 0x00553312;
    static constexpr int kVersion = 1;
    static QString SettingsFileName() { return QStringLiteral("PedigreeChart.qkdata"); }

    // The settings file: read into the values (false and the defaults kept
    // for a missing, foreign, newer or damaged file; a file cut short keeps
    // the fields before the cut), written from them.
    bool ReadSettings(const QByteArray &data);
    QByteArray SettingsData() const;
    // The defaults of everything the file holds.
    void SetDefaults();
    // The box template of the contents and flags.
    QString BuildBoxTemplate() const;
    static QString ContentsTemplate(int contents, bool recordIds, bool alwaysLabel, const QString &custom);
    // What the builder reads.
    CRtPedigreeSettings Settings() const;

    // Reads the controls into the values; false (message shown) when OK
    // must refuse them.
    bool Validate();
    void accept() override;
    void RestoreDefaults();
    // Enables and shows the controls for the current choices.
    void UpdateControls();
    // Picks a root person (put at the top of the root list and selected);
    // null leaves the choice as it is.
    void SetRootPerson(CIndRec *person);
    QString MaxGenerationsText() const;

    // ---- the controls (tests drive them) ----
    CQkComboRec *RootCombo() const { return m_root; }
    QComboBox *ShapeCombo() const { return m_shape; }
    QComboBox *GenerationsCombo() const { return m_generations; }
    QComboBox *ContinuationCombo() const { return m_continuation; }
    QComboBox *ContentsCombo() const { return m_contents; }
    QLabel *MaxGenerationsLabel() const { return m_maxGenerations; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *EditButton() const { return m_edit; }
    QCheckBox *Check(int id) const;

    void OnComboRecSelChanged(CQkComboRec *combo) override;

private:
    void BuildControls();
    void LoadControls();
    void SaveChecks();
    void ExchangeMeasures(bool save);
    void OnContentsChanged();
    void EditCustomContents();
    void ChooseFonts();
    void MoreOptions();
    void PrepareOptions();

    CQkComboRec *m_root = nullptr;
    QComboBox *m_shape = nullptr, *m_generations = nullptr, *m_continuation = nullptr, *m_contents = nullptr;
    QCheckBox *m_ahnentafel = nullptr, *m_recordIds = nullptr, *m_arrows = nullptr, *m_titles = nullptr,
              *m_alwaysLabel = nullptr, *m_fit = nullptr;
    QLabel *m_maxGenerations = nullptr;
    QPushButton *m_ok = nullptr, *m_edit = nullptr;
    bool m_loading = false;
};
