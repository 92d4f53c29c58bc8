#pragma once

// The pages of the Diagram Options sheet. Each edits its sections of the
// sheet's working copy; controls carry their control ids as object names.
//
//   General     section 1 (kind, generations, orientation, spouses,
//               background, markers, duplicates), colours (2)
//   Pictures    section 6 and the picture dimensions
//   Boxes       section 7, the condition sets of the box features
//   Lines       section 8
//   Proxies     section 9
//   Print       section 3, with the engineer mode of its dotted-line field
//   Dimensions  box sizes and gaps of section 10, the detail level
//   Language    section 11 (output language, untranslated marks)

#include "diagram/ui/options/treeoptsdlg.h"

#include "language/packs/langfiles.h"
#include "ui/colbox.h"
#include "ui/colourchooser.h"
#include "ui/comboptsize.h"
#include "ui/ubutton.h"

#include <functional>

class CCondBoxEditDlg;
class CCondGenEditDlg;
class CTO_CondSet;
class CTO_CondSetFlg;
class QTabBar;

class CTreePageMain : public CTreeOptsPage, public CColSink
{
    Q_OBJECT
public:
    explicit CTreePageMain(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void UpdateState() override;

    // CColSink
    void OnRestoreDefaults(ColourChooserItem *items, int count) override;

    // Chooser entries of a background choice (0-3), and of "Sundry Colours".
    static std::vector<int> BackgroundColourEntries(int background);

    // The generation text: "All" (any case) is 1000, else an integer.
    static bool ParseGenerations(const QString &text, int *value);
    // The scaling text ("25", "75%", "12.5") in hundredths of a percent,
    // clamped to 50-999900.
    static int ParseScaling(const QString &text);

private:
    void InitPage() override;
    void FillTreeList();
    void FillStyleList();
    void FillAlignmentList(int orientation);
    void ExchangeTreeList(bool save);
    void OnTreeChanged();
    void OnBackgroundChosen();
    void OnBackgroundOptions();
    void OnDupOptions();
    void OnSpouseOptions();
    void ChooseColours(const std::vector<int> &entries);
    void ChooseFont(QString *font, QRgb *colour);
    void OnLayoutOptions();
    void OnNoKidOptions();
    void RestoreDefaults();

    bool m_askedBackground = false;
    int m_colourMode = -1;   // background choice whose colours the chooser edits; 4 all
    int m_lastBackground = 0;
};

class CTreePagePics : public CTreeOptsPage
{
    Q_OBJECT
public:
    explicit CTreePagePics(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void UpdateState() override;

private:
    void InitPage() override;
};

class CTreePageBox : public CTreeOptsPage, public CUButtonSink, public CColBoxSink
{
    Q_OBJECT
public:
    explicit CTreePageBox(CTreeOptsDlg *sheet);
    ~CTreePageBox() override;
    bool Exchange(bool) override { return true; }
    bool ApplyPage() override;
    void UpdateState() override;

    // The rows of the conditions list: the set's text and its priority.
    static QString ConditionText(const CTO_CondSet &set);
    static QString PriorityText(int row, int rows);

    int SelectedRow() const;
    void SelectRow(int row);
    // The arrows: false (with the message) when the default set would move.
    bool MoveSelected(bool up);
    // "<< Add Condition" for a kind (1-5).
    void AddCondition(int kind);
    void DeleteCondition();
    void ApplyPreset(int preset);
    QStringList FeatureRows() const;
    // The picture the features list shows for an icon file, fitted into a
    // cell `height` pixels high: empty with *picture set, or the text shown
    // instead ("<file not found>", "<unrecognised file type>", "<error -
    // cannot display icon>").
    static QString IconCellPicture(const QString &path, int height, QImage *picture);

    // CUButtonSink
    void OnButtonPressed(CUButton *button) override;
    // CColBoxSink
    void SelChanged(CColBox *box) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter, int textLeft,
                  const Rect &cell, const QString &text) override;

    CColBox *Conditions() const { return m_conditions; }
    // "Edit Condition..." on the selected set.
    void OnEditCondition();
    // "Edit Features..." on the selected tab's feature set.
    void OnEditFeatures();
    // Runs the condition editors modally (true on OK); tests replace it.
    std::function<bool(QDialog *)> runDialog;

private:
    bool runBoxDialog(CCondBoxEditDlg &dlg);
    bool runGenDialog(CCondGenEditDlg &dlg);
    bool runFlagDialog(CTO_CondSetFlg *condition);
    void InitPage() override;
    void FillConditions();
    void FillTabs();
    void FillFeatures();
    void OnAddMenu();
    void OnPresetsMenu();
    void UpdateButtons();
    CTO_CondSet *SelectedSet() const;

    bool m_initialising = false;
    CColBox *m_conditions = nullptr;
    CColBox *m_features = nullptr;
    QTabBar *m_tabs = nullptr;
    CUButton *m_up = nullptr;
    CUButton *m_down = nullptr;
    QStringList m_featureRows;
    // How each feature row's setting is drawn: 0 text, 1 text colour swatch,
    // 2 fill swatch, 3 line sample, 4 shadow sample, 5 icon picture.
    struct FeatureLook
    {
        int kind = 0;
        QRgb colour = 0;
        int width = 0, style = 0;   // an icon's file is the cell's text
    };
    std::vector<FeatureLook> m_looks;
};

class CTreePageLine : public CTreeOptsPage, public CUButtonSink, public CUComboPtSizeSink
{
    Q_OBJECT
public:
    explicit CTreePageLine(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;

    void OnButtonClicked(CUButton *button) override;
    void OnPtSizeChanged(CUComboPtSize *combo) override;

    CUComboPtSize *NormalWidth() const { return m_normalWidth; }
    CUComboPtSize *CrossingWidth() const { return m_crossingWidth; }

private:
    void InitPage() override;

    CUComboPtSize *m_normalWidth = nullptr;
    CUComboPtSize *m_crossingWidth = nullptr;
    CUButton *m_normalColour = nullptr;
    CUButton *m_crossingColour = nullptr;
    QWidget *m_normalSample = nullptr;
    QWidget *m_crossingSample = nullptr;
};

class CTreePageProxy : public CTreeOptsPage
{
    Q_OBJECT
public:
    explicit CTreePageProxy(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void UpdateState() override;
    bool NeedsRebuild() const { return false; }
};

class CTreePagePrint : public CTreeOptsPage
{
    Q_OBJECT
public:
    explicit CTreePagePrint(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void SetBackgroundCheck();

    // The dotted-line field: the text of a style code, and the code (with the
    // page-boundary check) read from a text.
    static QString DottedLineText(int code, int checkBoundaries);
    static void ParseDottedLine(const QString &text, int *code, int *checkBoundaries);
    // The field lost the focus: engineer commands, then the text read and shown again.
    void OnDottedLineLeft();
    // A page origin wrapped into 0 .. size - 1.
    static int WrapOrigin(int value, int size);

    // Process-wide, never stored.
    static bool EngineerMode();
    static int AtomLength();

private:
    void InitPage() override;
    void WrapOrigins();
};

class CTreePageDim : public CTreeOptsPage
{
    Q_OBJECT
public:
    explicit CTreePageDim(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;

    // The box sizes of the working copy; true when the page was never shown.
    bool ValidateSizes(bool showMessage);
    bool NeedsRebuild() const;
    // "&Advanced...": the granularity dialog; OK makes its values pending.
    void OnAdvanced();
    int PendingGranularity() const { return m_pendingDpi; }

private:
    void InitPage() override;

    bool m_dirty = false;
    int m_pendingDpi = -1;       // a granularity confirmed but not yet applied
    bool m_pendingWarn = true;
};

// The Language page: the language of the diagram's generated text and the
// marking of untranslated notes (section 11).
class CTreePageLanguage : public CTreeOptsPage
{
    Q_OBJECT
public:
    enum : int {
        kProject = 3109, kLanguage = 1998, kLink = 3142, kMark = 1736, kSample = 3117, kRestore = 1010
    };
    explicit CTreePageLanguage(CTreeOptsDlg *sheet);
    bool Exchange(bool save) override;
    bool ApplyPage() override;
    void UpdateState() override;

    // The installed packs and the project's language code (empty: none);
    // read from the program when the page is made, replaced by tests.
    void SetLanguages(const QList<CQkLangHeader> &packs, const QString &projectCode);
    // The selected entry's code ("0" untranslated, the preference's for the
    // default entry), three characters at most.
    QString EffectiveLanguage() const;
    const QString &ProjectCode() const { return m_projectCode; }
    void RestoreDefaults();

private:
    QList<CQkLangHeader> m_packs;
    QString m_projectCode;   // "ENG" when the project has none
};
