// The General page: diagram kind and generations, orientation and alignment,
// scaling, spouse display, background, boundaries, relationship descriptions,
// markers, duplicates and numbering. It runs the sheet's apply test and
// decides from the working and applied copies whether the diagram is
// rebuilt, laid out again or only redrawn.

#include "diagram/ui/options/treepages.h"

#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/options/treeoptsmoredlgs.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selecttreedlg.h"

#include "core/geometry.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utformat.h"
#include "prefs/prefvalues.h"

#include <algorithm>
#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum : int {
    kTree = 1201, kStyle = 1222, kGensUp = 2127, kBirthPriority = 3052, kOrientation = 1219, kGensDown = 2000,
    kAlignment = 1221, kCountDown = 1999, kScaling = 1220, kSpouseOption = 1199, kSpouseOptions = 2134,
    kSpouseLayout = 1197, kBackground = 1200, kBackgroundOptions = 2139, kBoundaries = 1204, kRelDescs = 1202,
    kRelFont = 1011, kPrivateNotes = 1758, kRemoveBrackets = 1759, kCheckDups = 1171, kDupOptions = 2217,
    kNumSpouses = 2137, kNumSpousesFont = 2135, kNumSibs = 2138, kNumSibsFont = 2136, kExpandSibs = 114,
    kForkAncs = 116, kForkAncsExc = 117, kShowButtons = 115, kNoChildMark = 1735, kNoChildOptions = 1705,
    kLayoutOptions = 1009, kSundryColours = 1008, kRestore = 1010, kRebuildNote = 2199,
    kTreeLabel = 2164, kStyleLabel = 2167, kOrientationLabel = 2165, kAlignmentLabel = 2062,
    kSpouseOptionLabel = 1208, kSpouseLayoutLabel = 1206, kBoundariesLabel = 1218, kRelDescsLabel = 1210,
    kGensUpLabel = 1211, kGensDownLabel = 1212, kCountDownLabel = 2126,
};

const QStringList kGenerationItems = {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
                                      QStringLiteral("4"),  QStringLiteral("5"),  QStringLiteral("10"),
                                      QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("All")};

QString generationText(int value)
{
    return value >= kAllGenerations ? QStringLiteral("All") : QString::number(value);
}

bool americanSpelling()
{
    return Prefs::language == 1;
}

} // namespace

CTreePageMain::CTreePageMain(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPageMain)
{
    auto *grid = new QGridLayout;
    int r = 0;
    auto row = [&](int labelId, const QString &label, QWidget *control, int column) {
        grid->addWidget(MakeLabel(labelId, label), r, column * 2);
        grid->addWidget(control, r, column * 2 + 1);
    };
    row(kTreeLabel, QStringLiteral("Tree:"), MakeCombo(kTree, false), 0);
    row(kStyleLabel, QStringLiteral("Style:"), MakeCombo(kStyle, false), 1);
    ++r;
    row(kOrientationLabel, QStringLiteral("Orientation:"),
        MakeCombo(kOrientation, false,
                  {QStringLiteral("Top-down"), QStringLiteral("Left-right"), QStringLiteral("Right-left"),
                   QStringLiteral("Bottom-up")}),
        0);
    row(kAlignmentLabel, QStringLiteral("Alignment:"), MakeCombo(kAlignment, false), 1);
    ++r;
    row(kGensUpLabel, QStringLiteral("Generations Up:"), MakeCombo(kGensUp, true, kGenerationItems), 0);
    grid->addWidget(MakeCheck(kBirthPriority, QStringLiteral("Birth Priority")), r, 2, 1, 2);
    ++r;
    row(kGensDownLabel, QStringLiteral("Generations Down:"), MakeCombo(kGensDown, true, kGenerationItems), 0);
    row(kCountDownLabel, QStringLiteral("...counting down from"),
        MakeCombo(kCountDown, false, {QStringLiteral("root"), QStringLiteral("each ancestor")}), 1);
    ++r;
    row(0, QStringLiteral("Scaling:"),
        MakeCombo(kScaling, true,
                  {QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                   QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%")}),
        0);
    ++r;
    auto withButton = [&](QComboBox *combo, QPushButton *button) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(combo, 1);
        h->addWidget(button);
        return w;
    };
    row(kSpouseOptionLabel, QStringLiteral("Spouse display options:"),
        withButton(MakeCombo(kSpouseOption, false,
                             {QStringLiteral("No spouse info"), QStringLiteral("One box per marriage"),
                              QStringLiteral("Spouses in own box")}),
                   MakeButton(kSpouseOptions, QStringLiteral("Options..."))),
        0);
    row(kSpouseLayoutLabel, QStringLiteral("Spouse layout options:"),
        MakeCombo(kSpouseLayout, false,
                  {QStringLiteral("2nd spouse on other side"), QStringLiteral("2nd spouse on the right"),
                   QStringLiteral("All spouses on the right")}),
        1);
    ++r;
    row(0, QStringLiteral("Background:"),
        withButton(MakeCombo(kBackground, false,
                             {QStringLiteral("Row stripes"), QStringLiteral("Generation stripes"),
                              QStringLiteral("Depends on diagram type"), QStringLiteral("One colour"),
                              QStringLiteral("Picture...")}),
                   MakeButton(kBackgroundOptions, QStringLiteral("Options..."))),
        0);
    row(kBoundariesLabel, QStringLiteral("Boundary Lines:"),
        MakeCombo(kBoundaries, false,
                  {QStringLiteral("Row boundaries"), QStringLiteral("Generation boundaries"),
                   QStringLiteral("No boundaries")}),
        1);
    ++r;
    row(kRelDescsLabel, QStringLiteral("Relationship descriptions:"),
        withButton(MakeCombo(kRelDescs, false,
                             {QStringLiteral("On the left side"), QStringLiteral("On the right side"),
                              QStringLiteral("On both sides"), QStringLiteral("None")}),
                   MakeButton(kRelFont, QStringLiteral("Font..."))),
        0);
    ++r;

    auto *checks = new QGridLayout;
    auto withOptions = [&](QCheckBox *check, QPushButton *button) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(check);
        h->addWidget(button);
        h->addStretch(1);
        return w;
    };
    checks->addWidget(MakeCheck(kPrivateNotes, QStringLiteral("Inc. [[private]] Notes")), 0, 0);
    checks->addWidget(MakeCheck(kRemoveBrackets, QStringLiteral("Remove [[ and ]]")), 0, 1);
    checks->addWidget(withOptions(MakeCheck(kCheckDups, QStringLiteral("Check for duplicates")),
                                  MakeButton(kDupOptions, QStringLiteral("Options..."))),
                      1, 0);
    checks->addWidget(withOptions(MakeCheck(kNumSpouses, QStringLiteral("Number out-of-sequence spouses")),
                                  MakeButton(kNumSpousesFont, QStringLiteral("Font..."))),
                      1, 1);
    checks->addWidget(withOptions(MakeCheck(kNumSibs, QStringLiteral("Number out-of-sequence siblings")),
                                  MakeButton(kNumSibsFont, QStringLiteral("Font..."))),
                      2, 1);
    checks->addWidget(MakeCheck(kExpandSibs, QStringLiteral("Auto-display root's siblings' branches")), 2, 0);
    checks->addWidget(MakeCheck(kForkAncs, QStringLiteral("Use Fork Style for Lines Connecting Ancestors")), 3, 0);
    checks->addWidget(MakeCheck(kForkAncsExc, QStringLiteral("Except for 1st Row of Ancestors")), 3, 1);
    checks->addWidget(MakeCheck(kShowButtons, QStringLiteral("Show branch expansion buttons")), 4, 0);
    checks->addWidget(withOptions(MakeCheck(kNoChildMark, QStringLiteral("No-offspring marker")),
                                  MakeButton(kNoChildOptions, QStringLiteral("Options..."))),
                      4, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(kLayoutOptions, QStringLiteral("More Layout Options...")));
    buttons->addWidget(MakeButton(kSundryColours, QStringLiteral("Sundry &Colours...")));
    buttons->addWidget(MakeButton(kRestore, QStringLiteral("&Restore Defaults")));
    buttons->addStretch(1);
    buttons->addWidget(MakeLabel(kRebuildNote, QStringLiteral("Red = 'rebuild option' (see Help)")));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addStretch(1);
    layout->addLayout(buttons);

    Ctl<QWidget>(kNumSibs)->hide();
    Ctl<QWidget>(kNumSibsFont)->hide();
    // The spouse display options dialog is not part of the program yet.
    connect(Ctl<QPushButton>(kSpouseOptions), &QPushButton::clicked, this, [this] { OnSpouseOptions(); });
    connect(Ctl<QPushButton>(kDupOptions), &QPushButton::clicked, this, [this] { OnDupOptions(); });

    connect(Ctl<QComboBox>(kTree), &QComboBox::activated, this, [this] { OnTreeChanged(); });
    connect(Ctl<QComboBox>(kOrientation), &QComboBox::activated, this, [this](int index) {
        FillAlignmentList(index);
        Changed();
    });
    connect(Ctl<QComboBox>(kStyle), &QComboBox::activated, this, [this](int index) {
        if (Work().contents == kKindAllRelatives)
            Work().styleRels = index;
    });
    connect(Ctl<QComboBox>(kBackground), &QComboBox::activated, this, [this] { OnBackgroundChosen(); });
    connect(Ctl<QPushButton>(kBackgroundOptions), &QPushButton::clicked, this, [this] { OnBackgroundOptions(); });
    connect(Ctl<QPushButton>(kSundryColours), &QPushButton::clicked, this, [this] {
        m_colourMode = 4;
        std::vector<int> all;
        for (int i = 0; i < int(Work().colours.size()); ++i)
            all.push_back(i);
        ChooseColours(all);
    });
    connect(Ctl<QPushButton>(kRelFont), &QPushButton::clicked, this,
            [this] { ChooseFont(&Work().relTextFont, &Work().relTextCol); });
    connect(Ctl<QPushButton>(kNumSpousesFont), &QPushButton::clicked, this,
            [this] { ChooseFont(&Work().numSpousesFont, &Work().numSpousesCol); });
    connect(Ctl<QPushButton>(kNumSibsFont), &QPushButton::clicked, this,
            [this] { ChooseFont(&Work().numSibsFont, &Work().numSibsCol); });
    connect(Ctl<QPushButton>(kLayoutOptions), &QPushButton::clicked, this, [this] { OnLayoutOptions(); });
    connect(Ctl<QPushButton>(kNoChildOptions), &QPushButton::clicked, this, [this] { OnNoKidOptions(); });
    connect(Ctl<QPushButton>(kRestore), &QPushButton::clicked, this, [this] { RestoreDefaults(); });
}

bool CTreePageMain::ParseGenerations(const QString &text, int *value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0) {
        *value = kAllGenerations;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

int CTreePageMain::ParseScaling(const QString &text)
{
    return std::clamp(UtParseFixedPoint(text, 2), 50, 999900);
}

std::vector<int> CTreePageMain::BackgroundColourEntries(int background)
{
    switch (background) {
    case 0:
    case 1: return {7, 8};
    case 2: return {5, 6, 7, 8};
    case 3: return {11};
    default: return {};
    }
}

void CTreePageMain::InitPage()
{
    // The note on rebuild options, in the rebuild colour.
    QLabel *note = Ctl<QLabel>(kRebuildNote);
    const bool colourItems = Sheet()->Window() && Prefs::dgmRebuildColourItems;
    note->setVisible(colourItems);
    if (colourItems) {
        const ColorRef c = Prefs::dgmRebuildColour;
        if (c != 255) {
            const QString word = c == 0x00FF00   ? QStringLiteral("Green")
                                 : c == 0xFF0000 ? QStringLiteral("Blue")
                                 : americanSpelling() ? QStringLiteral("Color")
                                                      : QStringLiteral("Colour");
            note->setText(word + QStringLiteral(" = 'rebuild option' (see Help)"));
        }
        const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
        for (int id : {int(kExpandSibs), int(kSpouseLayoutLabel), int(kGensUpLabel), int(kGensDownLabel),
                       int(kAlignmentLabel), int(kCountDownLabel), int(kTreeLabel), int(kOrientationLabel),
                       int(kStyleLabel), int(kRebuildNote)})
            if (QWidget *w = Ctl<QWidget>(id)) {
                QPalette p = w->palette();
                p.setColor(QPalette::WindowText, colour);
                p.setColor(QPalette::ButtonText, colour);
                w->setPalette(p);
            }
    }
    if (americanSpelling())
        Ctl<QPushButton>(kSundryColours)->setText(QStringLiteral("Sundry &Colors..."));
    m_loading = true;
    FillTreeList();
    FillAlignmentList(Work().orientation);
    FillStyleList();
    m_loading = false;
    Load();
    m_lastBackground = Work().background;
    FillStyleList();
    UpdateState();
    Ctl<QWidget>(kTree)->setEnabled(!Sheet()->lockTree && Ctl<QWidget>(kTree)->isEnabled());
    if (Sheet()->lockScaling)
        Ctl<QWidget>(kScaling)->setEnabled(false);
    SetModified(false);
}

void CTreePageMain::FillTreeList()
{
    QComboBox *tree = Ctl<QComboBox>(kTree);
    const QSignalBlocker block(tree);
    tree->clear();
    const CTreeOpts &o = Work();
    if (o.special == 1)
        tree->addItem(QStringLiteral("Everyone"), -1);
    else if (o.special == 3)
        tree->addItem(QStringLiteral("All Relatives Plus"), -1);
    else if (Sheet()->MultipleTrees())
        tree->addItem(QStringLiteral("<multiple>"), -1);
    else if (o.special == 0) {
        tree->addItem(QStringLiteral("Ancestors"), 0);
        tree->addItem(QStringLiteral("Descendants"), 1);
        tree->addItem(QStringLiteral("Ancestors and Descendants"), 2);
        tree->addItem(QStringLiteral("All Relatives"), 3);
    }
    if (tree->count() == 1)
        tree->setCurrentIndex(0);
}

void CTreePageMain::FillStyleList()
{
    QComboBox *style = Ctl<QComboBox>(kStyle);
    const QSignalBlocker block(style);
    const CTreeOpts &o = Work();
    style->clear();
    const bool styled = o.contents == kKindAllRelatives && (!o.customKind || o.special == 1 || o.special == 3);
    if (styled) {
        style->addItems({QStringLiteral("Flat"), QStringLiteral("Layered")});
        style->setCurrentIndex(o.styleRels ? 1 : 0);
    } else {
        style->addItem(QStringLiteral("Default"));
        style->setCurrentIndex(0);
    }
    style->setEnabled(styled && !Sheet()->reducedPages);
    Ctl<QWidget>(kStyleLabel)->setEnabled(styled && !Sheet()->reducedPages);
}

void CTreePageMain::FillAlignmentList(int orientation)
{
    QComboBox *align = Ctl<QComboBox>(kAlignment);
    const QSignalBlocker block(align);
    align->clear();
    if (orientation == 1)
        align->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
    else if (orientation == 2)
        align->addItems({QStringLiteral("Right"), QStringLiteral("Left")});
    else
        align->addItems({QStringLiteral("Top"), QStringLiteral("Bottom")});
    if (Work().contents == kKindBoth)
        align->addItems({QStringLiteral("Inner"), QStringLiteral("Outer")});
    align->setCurrentIndex(0);
}

void CTreePageMain::ExchangeTreeList(bool save)
{
    CTreeOpts &o = Work();
    if (o.special != 0 || Sheet()->MultipleTrees())
        return;
    QComboBox *tree = Ctl<QComboBox>(kTree);
    if (save) {
        if (tree->currentIndex() < 0)
            return;
        const int data = tree->currentData().toInt();
        o.SetDiagramKind(o.contents, o.special);   // stores the current counts
        if (data == -1) {
            o.customKind = true;
            o.contents = Sheet()->Applied().contents;
        } else {
            o.customKind = false;
            o.contents = data;
        }
    } else {
        const int want = o.customKind ? -1 : o.contents;
        for (int i = 0; i < tree->count(); ++i)
            if (tree->itemData(i).toInt() == want)
                tree->setCurrentIndex(i);
    }
}

bool CTreePageMain::Exchange(bool save)
{
    CTreeOpts &o = Work();
    if (o.special == 1 || o.special == 3)
        o.spouseOption = 2;
    ExchangeTreeList(save);
    auto combo = [this](int id) { return Ctl<QComboBox>(id); };
    if (save) {
        if (!o.customKind) {
            if (o.contents == kKindAllRelatives && combo(kStyle)->count() == 2)
                o.styleRels = combo(kStyle)->currentIndex();
            auto readGens = [&](int id, bool checked, int *out) {
                int v = 0;
                const bool parsed = ParseGenerations(combo(id)->currentText(), &v);
                if (checked && (!parsed || (v != kAllGenerations && (v < 1 || v > 999)))) {
                    UtMessageBox(this, QStringLiteral("Please enter an integer between 1 and 999."), QString(),
                                 kMbOk | kMbIconWarning);
                    combo(id)->setFocus();
                    return false;
                }
                if (parsed)
                    *out = v;
                return true;
            };
            if (!readGens(kGensUp, o.contents != kKindDescendants, &o.ancGens) ||
                !readGens(kGensDown, o.contents != kKindAncestors, &o.descGens))
                return false;
            o.relsCountDownFromTop = combo(kCountDown)->currentIndex() == 1 ? 1 : 0;
        }
        DdxComboIndex(true, kSpouseOption, o.spouseOption);
        DdxComboIndex(true, kSpouseLayout, o.spouseLayout);
        if (combo(kBackground)->currentIndex() >= 0)
            o.background = combo(kBackground)->currentIndex();
        DdxComboIndex(true, kBoundaries, o.boundaries);
        DdxComboIndex(true, kRelDescs, o.relationshipDescriptions);
        o.scaling = ParseScaling(combo(kScaling)->currentText());
    } else {
        FillAlignmentList(o.orientation);
        combo(kOrientation)->setCurrentIndex(o.orientation >= 0 && o.orientation < 4 ? o.orientation : 0);
        combo(kAlignment)->setCurrentIndex(o.alignment >= 0 && o.alignment < combo(kAlignment)->count() ? o.alignment
                                                                                                          : 0);
        combo(kGensUp)->setEditText(generationText(o.ancGens));
        combo(kGensDown)->setEditText(generationText(o.descGens));
        combo(kCountDown)->setCurrentIndex(o.relsCountDownFromTop ? 1 : 0);
        FillStyleList();
        DdxComboIndex(false, kSpouseOption, o.spouseOption);
        DdxComboIndex(false, kSpouseLayout, o.spouseLayout);
        DdxComboIndex(false, kBackground, o.background);
        DdxComboIndex(false, kBoundaries, o.boundaries);
        DdxComboIndex(false, kRelDescs, o.relationshipDescriptions);
        combo(kScaling)->setEditText(UtFormatFixedPoint(o.scaling, 2, QStringLiteral("%")));
    }
    DdxCheck(save, kBirthPriority, o.dnaMode);
    DdxCheck(save, kExpandSibs, o.expandSiblingBranches);
    DdxCheck(save, kForkAncs, o.forkAncs);
    DdxCheck(save, kForkAncsExc, o.forkAncsExc);
    DdxCheck(save, kShowButtons, o.showExpansionButtons);
    if (save) {
        o.ancGens = std::max(o.ancGens, 1);
        o.descGens = std::max(o.descGens, 1);
        o.SetDiagramKind(o.contents, o.special);
        o.orientation = std::max(combo(kOrientation)->currentIndex(), 0);
        o.alignment = std::max(combo(kAlignment)->currentIndex(), 0);
        if (o.alignment > (o.contents == kKindBoth ? 3 : 1))
            o.alignment = 0;
    }
    DdxCheck(save, kPrivateNotes, o.incPrivateNotes);
    DdxCheck(save, kRemoveBrackets, o.removeBrackets);
    DdxCheck(save, kNoChildMark, o.noChildMark);
    DdxCheck(save, kCheckDups, o.dupsCheckFor);
    DdxCheck(save, kNumSpouses, o.numSpouses);
    DdxCheck(save, kNumSibs, o.numSibs);
    return true;
}

void CTreePageMain::UpdateState()
{
    const CTreeOpts &o = Work();
    CTreeOptsDlg *sheet = Sheet();
    const bool reduced = sheet->reducedPages;
    Ctl<QWidget>(kSpouseOption)->setEnabled(!reduced && o.special != 1 && o.special != 3);
    const bool standard = !reduced && !o.customKind && (o.special < 1 || o.special > 4);
    const bool up = standard && o.contents != kKindDescendants;
    const bool down = standard && o.contents != kKindAncestors;
    const bool countDown = standard && o.contents == kKindAllRelatives;
    for (int id : {int(kGensUpLabel), int(kGensUp), int(kBirthPriority)})
        Ctl<QWidget>(id)->setVisible(up);
    for (int id : {int(kGensDownLabel), int(kGensDown)})
        Ctl<QWidget>(id)->setVisible(down);
    const bool notAll =
        Ctl<QComboBox>(kGensDown)->currentText().trimmed().compare(QLatin1String("All"), Qt::CaseInsensitive) != 0;
    for (int id : {int(kCountDownLabel), int(kCountDown)}) {
        Ctl<QWidget>(id)->setVisible(countDown);
        Ctl<QWidget>(id)->setEnabled(notAll);
    }
    Ctl<QWidget>(kExpandSibs)->setVisible(o.contents == kKindBoth);
    Ctl<QWidget>(kForkAncs)->setVisible(o.contents == kKindAncestors || o.contents == kKindBoth);
    Ctl<QWidget>(kForkAncsExc)->setVisible(o.contents == kKindBoth);
    Ctl<QWidget>(kForkAncsExc)->setEnabled(!reduced && Checked(kForkAncs));
    Ctl<QWidget>(kRemoveBrackets)->setEnabled(Checked(kPrivateNotes));
    Ctl<QWidget>(kNoChildOptions)->setEnabled(!reduced && Checked(kNoChildMark));
    Ctl<QWidget>(kDupOptions)->setEnabled(!reduced && Checked(kCheckDups));
    Ctl<QWidget>(kNumSpousesFont)->setEnabled(!reduced && Checked(kNumSpouses));
    const int background = Ctl<QComboBox>(kBackground)->currentIndex();
    Ctl<QWidget>(kBackgroundOptions)->setEnabled(background >= 0 && background <= 3);
    for (int id : {int(kNoChildMark), int(kNoChildOptions), int(kNumSpouses), int(kNumSpousesFont)})
        Ctl<QWidget>(id)->setVisible(o.contents != kKindAncestors);
    const bool rels = sheet->hasTree;
    for (int id : {int(kRelDescs), int(kRelDescsLabel), int(kRelFont)})
        Ctl<QWidget>(id)->setVisible(rels);
    if (reduced) {
        for (int id : {kTreeLabel, kStyleLabel, kOrientationLabel, kAlignmentLabel, kSpouseOptionLabel,
                       kSpouseLayoutLabel, kBoundariesLabel, kRelDescsLabel, kTree, kStyle, kOrientation, kAlignment,
                       kSpouseOption, kSpouseLayout, kBoundaries, kRelDescs, kSpouseOptions, kRelFont,
                       kNoChildOptions, kDupOptions, kNumSpousesFont, kLayoutOptions, kShowButtons, kNoChildMark,
                       kCheckDups, kNumSpouses, kExpandSibs, kForkAncs, kForkAncsExc})
            Ctl<QWidget>(id)->setEnabled(false);
    }
}

void CTreePageMain::OnTreeChanged()
{
    CTreeOpts &o = Work();
    const int oldKind = o.contents;
    const bool oldCustom = o.customKind;
    // Save the counts of the old kind, then take the new kind's own.
    o.SetDiagramKind(o.contents, o.special);
    ExchangeTreeList(true);
    if (o.contents != oldKind || o.customKind != oldCustom) {
        const int kind = o.contents;
        o.contents = oldKind;
        o.SetDiagramKind(kind, o.special);
        FillAlignmentList(Ctl<QComboBox>(kOrientation)->currentIndex());
        FillStyleList();
        Load();
    }
    UpdateState();
    SetModified();
}

void CTreePageMain::OnBackgroundChosen()
{
    QComboBox *combo = Ctl<QComboBox>(kBackground);
    if (combo->currentIndex() == 4) {
        CBackgroundPicDlg dlg(this);
        dlg.layout = Work().bkgPicLayout;
        dlg.path = Work().bkgPicPath;
        dlg.fade = Work().bkgPicTransparency;
        if (!dlg.Run()) {
            // Cancel puts the list back, unless it already showed the picture.
            if (m_lastBackground != 4) {
                const QSignalBlocker block(combo);
                combo->setCurrentIndex(m_lastBackground);
            }
            UpdateState();
            return;
        }
        Work().bkgPicLayout = dlg.layout;
        Work().bkgPicPath = dlg.path;
        Work().bkgPicTransparency = dlg.fade;
    }
    Work().background = combo->currentIndex();
    m_lastBackground = Work().background;
    if (Sheet()->chartPageMode && !Sheet()->IsPrintBackgroundOn() && !m_askedBackground) {
        if (UtMessageBox(this,
                         QStringLiteral("If you want a background for your diagram, you must enable 'Print Background' "
                                        "(Print tab).  Enable it now?"),
                         QString(), kMbOkCancel | kMbIconQuestion) == kIdOk)
            Sheet()->EnablePrintBackground();
        m_askedBackground = true;
    }
    UpdateState();
    SetModified();
}

void CTreePageMain::OnDupOptions()
{
    if (!Checked(kCheckDups))
        return;
    // The dialog edits a copy of the whole working copy; OK takes it back.
    if (!Exchange(true))
        return;
    CDupOptsDlg dlg(this);
    dlg.opts = Work();
    if (!dlg.Run())
        return;
    Work() = dlg.opts;
    Load();
    SetModified();
}

void CTreePageMain::OnSpouseOptions()
{
    // Two options of the working copy; OK takes them back.
    CSpozDisplayOptsDlg dlg(this);
    dlg.showRemarriageBoxes = Work().useDuplicatesWithSpouses;
    dlg.remarriageLine = Work().duplicateLine;
    dlg.forWindow = Sheet()->Window() != nullptr;
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return;
    if (Work().useDuplicatesWithSpouses == dlg.showRemarriageBoxes && Work().duplicateLine == dlg.remarriageLine)
        return;
    Work().useDuplicatesWithSpouses = dlg.showRemarriageBoxes;
    Work().duplicateLine = dlg.remarriageLine;
    SetModified();
}

void CTreePageMain::OnBackgroundOptions()
{
    const int background = Ctl<QComboBox>(kBackground)->currentIndex();
    if (background < 0 || background > 3)
        return;
    m_colourMode = background;
    ChooseColours(BackgroundColourEntries(background));
}

void CTreePageMain::ChooseColours(const std::vector<int> &entries)
{
    CTreeOpts &o = Work();
    std::vector<ColourChooserItem> items;
    for (int e : entries) {
        const CTreeColour &c = o.colours[size_t(e)];
        ColourChooserItem item;
        item.colour = TreeOptsToColorRef(c.colour);
        item.name = QString::fromUtf8(c.name);
        item.mayBeTransparent = c.mayBeTransparent;
        item.transparent = c.transparent;
        items.push_back(item);
    }
    CTreeOptsDlg *sheet = Sheet();
    bool remember = sheet->IsRemembering();
    const bool hasWindow = sheet->Window() != nullptr;
    if (!DoChooseColour(this, items.data(), int(items.size()), this, hasWindow, &remember))
        return;
    for (size_t i = 0; i < entries.size(); ++i) {
        CTreeColour &c = o.colours[size_t(entries[i])];
        c.colour = TreeOptsFromColorRef(items[i].colour);
        c.transparent = c.mayBeTransparent && items[i].transparent;
    }
    SetModified();
    if (!hasWindow || remember)
        if (CTreeOpts *defaults = sheet->Sink() ? sheet->Sink()->GetDefaultOptions() : nullptr) {
            defaults->CopySection(o, 2);
            defaults->SaveProfileSection(2);
        }
}

void CTreePageMain::OnRestoreDefaults(ColourChooserItem *items, int count)
{
    CTreeOpts builtIn;
    builtIn.SetDefaults(2);
    std::vector<int> entries;
    if (m_colourMode == 4)
        for (int i = 0; i < int(builtIn.colours.size()); ++i)
            entries.push_back(i);
    else
        entries = BackgroundColourEntries(m_colourMode);
    for (int i = 0; i < count && i < int(entries.size()); ++i) {
        items[i].colour = TreeOptsToColorRef(builtIn.colours[size_t(entries[size_t(i)])].colour);
        items[i].transparent = builtIn.colours[size_t(entries[size_t(i)])].transparent;
    }
}

void CTreePageMain::ChooseFont(QString *font, QRgb *colour)
{
    LogFont lf;
    if (!UtParseLogFont(*font, lf))
        UtParseLogFont(QString::fromLatin1(CTreeOpts::DefaultFontText()), lf);
    ColorRef c = TreeOptsToColorRef(*colour);
    // The diagram's fonts keep their height in twips; the chooser works in
    // tenths of a point (a twip height taken as pixels would open the
    // chooser at 120 points and store a chosen 8 points as 11 twips).
    int tenths = std::max(1, std::abs(lf.lfHeight) / 2);
    if (!UtChooseFont(this, &lf, &c, false, &tenths))
        return;
    lf.lfHeight = std::max(1, tenths) * 2;
    *font = UtFormatLogFont(lf);
    *colour = TreeOptsFromColorRef(c);
    SetModified();
}

void CTreePageMain::OnLayoutOptions()
{
    CTreeOpts &o = Work();
    CTreeLayoutDlg dlg(this);
    dlg.limitOverhang = o.limitOverhang;
    dlg.overhangGens = o.overhangGens;
    dlg.soleAncsNearParents = o.soleAncsNearParents;
    dlg.keepFirstChildNear = o.keepFirstChildNear;
    dlg.centreDiagramRoot = o.centreDiagramRoot != 0;
    dlg.centreSubTreeRoots = o.centreSubTreeRoots != 0;
    dlg.centreDescsAndSpouses = o.centreDescsAndSpouses;
    dlg.fixedLayout = o.fixedLayout;
    if (!dlg.Run())
        return;
    o.limitOverhang = dlg.limitOverhang;
    o.overhangGens = dlg.overhangGens;
    o.soleAncsNearParents = dlg.soleAncsNearParents;
    o.keepFirstChildNear = dlg.keepFirstChildNear;
    o.centreDiagramRoot = dlg.centreDiagramRoot ? 1 : 0;
    o.centreSubTreeRoots = dlg.centreSubTreeRoots ? 1 : 0;
    o.centreDescsAndSpouses = dlg.centreDescsAndSpouses;
    o.fixedLayout = dlg.fixedLayout;
    SetModified();
}

void CTreePageMain::OnNoKidOptions()
{
    if (!Checked(kNoChildMark))
        return;
    CTreeOpts &o = Work();
    CNoKidMarkerOptsDlg dlg(this);
    dlg.bachelor = o.noChildBachelor;
    dlg.colour = TreeOptsToColorRef(o.noChildColour);
    dlg.thickness = o.noChildThickness;
    dlg.offset = o.noChildOffset;
    if (!dlg.Run())
        return;
    o.noChildBachelor = dlg.bachelor;
    o.noChildColour = TreeOptsFromColorRef(dlg.colour);
    o.noChildThickness = dlg.thickness;
    o.noChildOffset = dlg.offset;
    SetModified();
}

void CTreePageMain::RestoreDefaults()
{
    Work().SetDefaults(1);
    FillTreeList();
    FillAlignmentList(Work().orientation);
    Load();
    m_lastBackground = Work().background;
    UpdateState();
    SetModified();
}

bool CTreePageMain::ApplyPage()
{
    if (!Exchange(true))
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CTreeOptsDlg *sheet = Sheet();
    CTreeOpts &work = Work();
    CTreeOpts &applied = sheet->Applied();
    CTreeOpts *target = sheet->Target();
    target->CopySection(work, 1);
    target->CopySection(work, 2);
    if (m_askedBackground)
        target->CopySection(work, 3);
    sheet->SaveRememberedDefaults(false);
    const int level = sheet->reducedPages ? 3 : work.CompareForRebuild(applied);
    const bool dupColours = work.dupIndCols != applied.dupIndCols || work.dupFamCols != applied.dupFamCols;
    const bool connectorOff =
        applied.forkAncs && (!work.forkAncs || (!applied.forkAncsExc && work.forkAncsExc));
    const bool linesChanged = connectorOff || work.forkAncs != applied.forkAncs ||
                              work.forkAncsExc != applied.forkAncsExc || dupColours;
    const bool backgroundChanged =
        work.background != applied.background || work.bkgPicLayout != applied.bkgPicLayout ||
        work.bkgPicPath.compare(applied.bkgPicPath, Qt::CaseInsensitive) != 0 ||
        work.bkgPicTransparency != applied.bkgPicTransparency;
    const int oldSpouse = applied.spouseOption;
    applied.CopySection(work, 1);
    CTreeOptsDlgSink *sink = sheet->Sink();
    if (sink) {
        if (backgroundChanged)
            sink->OnBackgroundChanged();
        if (level == 0 || level == 1) {
            sink->RebuildDiagram(level == 0);
            if (linesChanged)
                sink->RefreshDiagram(true, false);
        } else {
            if (level == 2)
                sink->OnSpouseOptionChanged(oldSpouse, work.spouseOption);
            if (connectorOff)
                sink->OnConnectorStyleChanged();
            sink->RefreshDiagram(true, false);
        }
    }
    QGuiApplication::restoreOverrideCursor();
    SetModified(false);
    return true;
}
