// The root dialog's links: "More options..." and the output language open the
// Diagram Options on the dialog's options (at General and Language), and the
// generations chosen there come back into the fields; the DNA diagrams show
// their help link instead.

#include "diagram/ui/selectdgmrootdlg.h"

#include "diagram/options/treeopts.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "testing/diagramfixture.h"

#include <QComboBox>
#include <QLabel>

namespace {

class SelectDgmRootLinksTest : public DiagramTest::DiagramFixture
{
};

} // namespace

TEST_F(SelectDgmRootLinksTest, LinksShowWhatTheDialogWasGiven)
{
    Load(DiagramTest::Pedigree(2));
    struct Case
    {
        bool options;
        const char *language;   // the options' output language ("0": none)
        bool linksHidden;
        int dna;
        bool more, languageShown, dnaShown;
    };
    const Case cases[] = {
        {false, "0", false, 0, false, false, false},
        {true, "0", false, 0, true, false, false},
        {true, "DEU", false, 0, true, true, false},
        {true, "DEU", true, 0, false, false, false},
        {false, "0", false, 8, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << c.language << c.linksHidden << c.dna);
        CTreeOpts opts;
        opts.SetDefaults(0);
        opts.languageId = QString::fromLatin1(c.language);
        CSelectDgmRootDlg dlg;
        dlg.diagramKind = c.dna ? 1 : 0;
        dlg.dnaDiagram = c.dna;
        dlg.noGenerations = c.dna != 0;
        dlg.linksHidden = c.linksHidden;
        dlg.options = c.options ? &opts : nullptr;
        dlg.SetChosen(Ind(1));
        EXPECT_EQ(dlg.MoreOptionsLink()->isVisibleTo(&dlg), c.more);
        EXPECT_EQ(dlg.LanguageLink()->isVisibleTo(&dlg), c.languageShown);
        EXPECT_EQ(dlg.DnaHelpLink()->isVisibleTo(&dlg), c.dnaShown);
        if (c.languageShown)
            EXPECT_TRUE(dlg.LanguageLink()->text().contains(QStringLiteral("DEU"))) << dlg.LanguageLink()->text().toStdString();
        if (c.dnaShown) {
            EXPECT_TRUE(dlg.DnaHelpLink()->text().contains(QStringLiteral("DNA diagrams Help")));
            QString topic;
            dlg.showHelp = [&topic](const QString &t) { topic = t; };
            emit dlg.DnaHelpLink()->linkActivated(QStringLiteral("#"));
            EXPECT_EQ(topic, QStringLiteral("dnatools.html#diagrams"));
        }
    }
}

TEST_F(SelectDgmRootLinksTest, MoreOptionsStartsFromTheFieldsAndBringsTheGenerationsBack)
{
    Load(DiagramTest::Pedigree(2));
    CTreeOpts opts;
    opts.SetDefaults(0);
    CSelectDgmRootDlg dlg;
    dlg.diagramKind = 2;
    dlg.options = &opts;
    dlg.SetChosen(Ind(1));
    dlg.UpCombo()->setCurrentText(QStringLiteral("4"));
    dlg.DownCombo()->setCurrentText(QStringLiteral("3"));

    struct Step
    {
        int link;       // the page the link opens
        bool accept;
        int up, down;   // what the sheet leaves in the options
    };
    const Step steps[] = {{CTreeOptsDlg::kPageMain, false, 9, 9}, {CTreeOptsDlg::kPageMain, true, 7, 2},
                          {CTreeOptsDlg::kPageLanguage, true, 5, 1000}};
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.link << s.accept);
        const QString upBefore = dlg.UpCombo()->currentText();
        const QString downBefore = dlg.DownCombo()->currentText();
        int seenPage = -1, seenUp = 0, seenDown = 0, seenKind = -1;
        dlg.runOptions = [&](CTreeOpts *o, int page) {
            seenPage = page;
            o->LoadGenerations();
            seenKind = o->contents;
            seenUp = o->ancGens;
            seenDown = o->descGens;
            const CTreeOpts::DiagramTypeChoice choice{2, s.up, s.down, false};
            o->ApplyDiagramTypeChoice(&choice);
            return s.accept;
        };
        const bool editedBefore = dlg.optionsEdited;
        dlg.OpenOptions(s.link);
        EXPECT_EQ(seenPage, s.link);
        // The sheet sees the dialog's kind and the generations in its fields.
        EXPECT_EQ(seenKind, 2);
        EXPECT_EQ(QString::number(seenUp), upBefore == QStringLiteral("All") ? QStringLiteral("1000") : upBefore);
        EXPECT_EQ(QString::number(seenDown), downBefore == QStringLiteral("All") ? QStringLiteral("1000") : downBefore);
        if (s.accept) {
            EXPECT_TRUE(dlg.optionsEdited);
            EXPECT_EQ(dlg.UpCombo()->currentText(), CSelectDgmRootDlg::GenerationsText(s.up));
            EXPECT_EQ(dlg.DownCombo()->currentText(), CSelectDgmRootDlg::GenerationsText(s.down));
        } else {
            EXPECT_EQ(dlg.optionsEdited, editedBefore);
            EXPECT_EQ(dlg.UpCombo()->currentText(), upBefore);
            EXPECT_EQ(dlg.DownCombo()->currentText(), downBefore);
        }
    }
}
