// The citations panel of the Property Box, the Citation Window and the
// source's main tab, over the small family (I5 Pierre cites S1 on his whole
// record).

#include "propboxfixture.h"

#include "core/json.h"
#include "core/startup.h"
#include "model/records/autocitation.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/srcrec.h"
#include "model/records/linking.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datarefpath.h"
#include "propbox/pages/dataentryassistants.h"
#include "prefs/prefvalues.h"
#include "core/geometry.h"
#include "recordlists/ui/recselexdlg.h"
#include "sources/citationtext.h"
#include "model/tree/recordids.h"
#include "propbox/citationwindow.h"
#include "propbox/datactl.h"
#include "propbox/datactlenumsd.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppagesrcmain.h"
#include "propbox/propboxhost.h"
#include "propbox/panels/citationlistcombo.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/panels/infosidepanel.h"
#include "recordlists/ui/recdlgbase.h"
#include "richtext/kwtwriters.h"
#include "ui/plaintextdlg.h"
#include "testing/modalscript.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

using PropBoxTest::BoxFixture;

constexpr int kCitation = 3115;
constexpr int kSourceNote = 3116;
constexpr int kPage = 3093;

// A few rounds of events: the box's splitter and the panel settle their sizes.
void SettleLayout()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

QString CitTreeDump(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += CitTreeDump(c, level + 1);
    }
    return out;
}

// Every record of the file, for undo checks.
QString CitFileDump()
{
    QString out;
    for (int kind = 0; kind < 12; ++kind)
        if (CDataNode *root = CDataNode::GetRecordRoot(kind))
            out += CitTreeDump(root);
    return out;
}

// Generic formats for sources without a template.
class CitFormatsSink : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int index) override
    {
        static const char *const formats[] = {"{%SOUR.TITL%}, page.", "{%SOUR.TITL%}.", "{%SOUR.TITL%}. <b>Bib</b>"};
        if (index == 0 && !footnote.isEmpty())
            return footnote;
        return QString::fromLatin1(formats[std::clamp(index, 0, 2)]);
    }
    QString FormatCitationText(const CSrcRec *source, const QString &format, int kind, void *) override
    {
        QString out;
        ::FormatCitationText(nullptr, const_cast<CSrcRec *>(source), source->GetTemplate(), format, out, kind != 0);
        return out;
    }
    QString TranslateMiscText(void *, const QString &text) override { return text; }
    QString EscapeMarkup(const QString &text) override { return text; }
    const CRecordNode *AutoCitationSource() override { return AutoCitation::PreparedSource(); }
    QString footnote; // replaces the footnote format when set
};

// Chooses a menu item by its id.
class CitMenuHost final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == choose && a->isEnabled())
                return choose;
        return 0;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    bool CanShowSourceCitations() const override { return true; }
    void ShowSourceCitations(CRecordNode *source) override { listed.push_back(source); }
    int choose = 0;
    std::vector<CRecordNode *> listed;
};

class CitationTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetSourceCitationSink(&formats);
        ClearCitationClipboard();
        box->ShowWindowEx(true);
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        delete FindCitationWindow(false);
        ClearCitationClipboard();
        SetSourceCitationSink(nullptr);
        BoxFixture::TearDown();
    }
    static CDataNode *Source() { return FindRecordById(3, 1); }
    static CDataNode *Birth(int person) { return Ind(person)->FindChild(3019); }
    CCitationListWnd *OpenPanel(CDataNode *record, CDataNode *field)
    {
        box->ShowRecord(record);
        if (!box->SidePanel())
            box->ToggleSidePanel();
        auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
        if (panel)
            panel->SetCurrentField(record, field, nullptr, true, false);
        return panel;
    }
    void PickSource(CDataNode *source)
    {
        TestModal().OnDialog([source](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelExDlg *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->m_pResult = source;
            return int(QDialog::Accepted);
        });
    }
    CitFormatsSink formats;
};

TEST_F(CitationTest, PanelListsTheFieldsCitationsAndFollowsTheField)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(box->SidePanel()->isVisible());
    EXPECT_EQ(panel->FieldText(), QStringLiteral("<whole record>*"));
    ASSERT_EQ(panel->RowCount(), 1);
    EXPECT_EQ(panel->RowText(0, CCitationListWnd::kColText), QStringLiteral("Parish register, page."));
    EXPECT_EQ(panel->RowText(0, CCitationListWnd::kColSource), QStringLiteral("[1]"));
    EXPECT_EQ(panel->TextHeading(), QStringLiteral("Citation (Text: Footnote)"));
    // The birth has none; a citation without its source is not listed.
    panel->SetCurrentField(Ind(5), Birth(5), nullptr, false, false);
    EXPECT_EQ(panel->RowCount(), 0);
    Birth(5)->AddChildOfType(kCitation, false, nullptr, false, false);
    panel->SetCurrentField(Ind(5), Birth(5), nullptr, true, false);
    EXPECT_EQ(panel->RowCount(), 0);
    // Show Sources toggles the panel.
    box->ToggleSidePanel();
    EXPECT_EQ(box->SidePanel(), nullptr);
}

TEST_F(CitationTest, ChooserLabelsFieldsOfSpousesFamiliesAndRepeats)
{
    CDataNode *john = Ind(1);
    CDataNode *mary = Ind(2);
    CDataNode *family = FindRecordById(1, 1);
    ASSERT_NE(family, nullptr);
    CDataNode *william = Ind(3);
    CDataNode *occu = william->FindChild(3090);
    CDataNode *second = william->AddChildOfType(3090, false, nullptr, false, false);
    ASSERT_NE(second, nullptr);
    const struct
    {
        CDataNode *record;
        CDataNode *node;
        const char *prefix;   // the label starts with it
        const char *suffix;   // and ends with it
    } cases[] = {
        {john, john, "<whole record>", "<whole record>"},
        {john, Birth(1), "Birth", "Birth"},
        {john, Birth(2), "Spouse (Mary", "): Birth"},
        {john, family->FindChild(3021) ? family->FindChild(3021) : family->GetFirstChild(), "Marr. (Mary", ""},
        {william, occu, "Occupation", "Occupation"},
        {william, second, "Occupation", "[2]"},
        {Ind(5), Ind(5), "<whole record>*", "*"},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.node, nullptr);
        const QString label = CCitationListCombo::GetFieldLabel(c.record, c.node);
        EXPECT_TRUE(label.startsWith(QString::fromLatin1(c.prefix))) << label.toStdString();
        EXPECT_TRUE(label.endsWith(QString::fromLatin1(c.suffix))) << label.toStdString();
    }
    // John's list: his own fields first, then Mary's, then the family's.
    const std::vector<CDataNode *> fields = CCitationListCombo::ListFields(john);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front(), john);
    const auto at = [&fields](CDataNode *n) { return std::find(fields.begin(), fields.end(), n) - fields.begin(); };
    EXPECT_LT(at(Birth(1)), at(mary));
    EXPECT_LT(at(mary), at(Birth(2)));
    EXPECT_LT(at(Birth(2)), std::ptrdiff_t(fields.size()));
    Q_UNUSED(mary);
    // A current field that is not among them is added at the end; picking
    // the current field changes nothing.
    CCitationListCombo combo;
    combo.SetCurrent(john, Birth(5), true);
    combo.Fill(john);
    EXPECT_EQ(combo.ItemNode(combo.count() - 1), Birth(5));
    EXPECT_FALSE(combo.Pick(john, combo.count() - 1));
    combo.Fill(john);
    EXPECT_TRUE(combo.Pick(john, 0));
    EXPECT_EQ(combo.CurrentField(), john);
}

TEST_F(CitationTest, CiteExistingSourceIsOneUndoStepAndSelectsTheNewRow)
{
    Prefs::citListAddCitMenu = false;
    CCitationListWnd *panel = OpenPanel(Ind(1), Birth(1));
    ASSERT_NE(panel, nullptr);
    const QString before = CitFileDump();
    const int steps = CUndoLog::GetStepCount();
    // Cancel changes nothing.
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    panel->RunCommand(CCitationListWnd::CmdAdd);
    EXPECT_EQ(CitFileDump(), before);
    PickSource(Source());
    panel->RunCommand(CCitationListWnd::CmdAdd);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_EQ(panel->RowCount(), 1);
    EXPECT_EQ(panel->CurrentCitation(), Birth(1)->FindChild(kCitation));
    EXPECT_EQ(Birth(1)->FindChild(kCitation)->GetLinkedRecord(), Source());
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
    EXPECT_EQ(panel->RowCount(), 0);
    Prefs::citListAddCitMenu = true;
}

// A field not made yet (the date of a death that has none) shows the
// citations of its nearest citable step, the death, and Add Citation cites
// the death; a fact not made yet is named by its steps.
TEST_F(CitationTest, FieldNotYetMadeShowsItsNearestCitableStep)
{
    Prefs::citListAddCitMenu = false;
    CDataNode *death = Ind(1)->FindChild(TypeId::DEAT);
    ASSERT_NE(death, nullptr);
    death->DeleteChild(death->FindChild(TypeId::DATE));
    CCitationListWnd *panel = OpenPanel(Ind(1), Ind(1));
    ASSERT_NE(panel, nullptr);
    CDataRefPath date;
    ASSERT_TRUE(date.Parse(QStringLiteral("INDI.DEAT[preferred].DATE")));
    panel->SetCurrentField(Ind(1), nullptr, &date, true, false);
    EXPECT_EQ(panel->CurrentField(), death);
    EXPECT_EQ(panel->RowCount(), 0);
    PickSource(Source());
    panel->RunCommand(CCitationListWnd::CmdAdd);
    ASSERT_NE(death->FindChild(kCitation), nullptr);
    EXPECT_EQ(death->FindChild(kCitation)->GetLinkedRecord(), Source());
    EXPECT_EQ(panel->RowCount(), 1);

    CDataRefPath burial;
    ASSERT_TRUE(burial.Parse(QStringLiteral("INDI.BURI[preferred].DATE")));
    panel->SetCurrentField(Ind(1), nullptr, &burial, true, false);
    EXPECT_EQ(panel->CurrentField(), nullptr);
    EXPECT_TRUE(panel->FieldText().startsWith(QStringLiteral("Buri"))) << panel->FieldText().toStdString();
    EXPECT_EQ(panel->RowCount(), 0);
    Prefs::citListAddCitMenu = true;
}

TEST_F(CitationTest, CopyPasteAndRefusals)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    panel->SelectRow(0);
    // Nothing copied yet: paste is disabled and refused.
    EXPECT_FALSE(panel->IsCommandEnabled(CCitationListWnd::CmdPaste));
    {
        CUtMessageScript script({kIdOk});
        panel->PasteCitation();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().first(),
                  QStringLiteral("Cannot paste.  Only source citations can be pasted in this context."));
    }
    panel->CopyCitation();
    EXPECT_TRUE(CitationClipboardHasOne());
    panel->SetCurrentField(Ind(1), Birth(1), nullptr, true, false);
    EXPECT_TRUE(panel->IsCommandEnabled(CCitationListWnd::CmdPaste));
    const QString before = CitFileDump();
    const int steps = CUndoLog::GetStepCount();
    panel->PasteCitation();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_EQ(panel->RowCount(), 1);
    EXPECT_EQ(panel->CurrentCitation(), Birth(1)->FindChild(kCitation));
    EXPECT_EQ(Birth(1)->FindChild(kCitation)->GetLinkedRecord(), Source());
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
    // A text citation cannot be copied.
    CDataNode *note = Birth(1)->AddChildOfType(kSourceNote, false, nullptr, false, false);
    ASSERT_NE(note, nullptr);
    note->SetTextValue(QStringLiteral("Family bible"));
    panel->SetCurrentField(Ind(1), Birth(1), nullptr, true, false);
    ASSERT_EQ(panel->RowCount(), 1);
    EXPECT_EQ(panel->RowText(0, 0), QStringLiteral("Family bible"));
    panel->SelectRow(0);
    CUtMessageScript script({kIdOk});
    panel->CopyCitation();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().first(), QStringLiteral("An error has occurred - copy failed"));
}

TEST_F(CitationTest, DeleteAsksAndLeavesTheSource)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    panel->SelectRow(0);
    const QString before = CitFileDump();
    {
        CUtMessageScript script({kIdCancel});
        panel->DeleteCitation();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("Delete source citation?")));
    }
    EXPECT_EQ(CitFileDump(), before);
    {
        CUtMessageScript script({kIdOk});
        panel->DeleteCitation();
    }
    EXPECT_EQ(Ind(5)->FindChild(kCitation), nullptr);
    EXPECT_EQ(panel->RowCount(), 0);
    ASSERT_NE(Source(), nullptr);
    EXPECT_FALSE(Source()->IsDeleted());
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
    EXPECT_EQ(panel->RowCount(), 1);
}

TEST_F(CitationTest, DisplayFormIsStoredAndRetitlesTheList)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    const struct
    {
        int menu;
        const char *heading;
        const char *text;
    } forms[] = {
        {CCitationListWnd::MenuFormSource, "Citation (Text: Source Record)", "Parish register"},
        {CCitationListWnd::MenuFormShort, "Citation (Text: Short Footnote)", "Parish register."},
        {CCitationListWnd::MenuFormFootnote, "Citation (Text: Footnote)", "Parish register, page."},
    };
    for (const auto &f : forms) {
        panel->RunCommand(f.menu);
        EXPECT_EQ(Prefs::citWndCitationListing, f.menu - CCitationListWnd::MenuFormFootnote);
        EXPECT_EQ(panel->Grid()->headerItem()->text(0), QString::fromLatin1(f.heading));
        EXPECT_EQ(panel->RowText(0, 0), QString::fromLatin1(f.text));
    }
}

// A change of the citation styles or of the generic formats (the Sources page,
// the generic formats dialog) is broadcast; the open sources list and the
// Citation Window's information panel show the new texts at once, and other
// hints leave their texts alone.
TEST_F(CitationTest, ListFollowsChangedCitationStyles)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    panel->RunCommand(CCitationListWnd::MenuFormFootnote);
    ASSERT_EQ(panel->RowText(0, CCitationListWnd::kColText), QStringLiteral("Parish register, page."));
    formats.footnote = QStringLiteral("{%SOUR.TITL%}, folio.");
    panel->OnUpdate(nullptr, int(BroadcastHint::NamedListsChanged), nullptr);
    EXPECT_EQ(panel->RowText(0, CCitationListWnd::kColText), QStringLiteral("Parish register, page."));
    panel->OnUpdate(nullptr, int(BroadcastHint::CitationStylesChanged), nullptr);
    EXPECT_EQ(panel->RowText(0, CCitationListWnd::kColText), QStringLiteral("Parish register, folio."));
    formats.footnote.clear();

    // The Citation Window's information panel: its texts and its formats.
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    auto *info = dynamic_cast<CInfoSidePanel *>(window->SidePanel());
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->Text().contains(QStringLiteral("Parish register, page.")));
    formats.footnote = QStringLiteral("{%SOUR.TITL%}, leaf.");
    info->OnUpdate(nullptr, int(BroadcastHint::NamedListsChanged), nullptr);
    EXPECT_TRUE(info->Text().contains(QStringLiteral("Parish register, page.")));
    info->OnUpdate(nullptr, int(BroadcastHint::CitationStylesChanged), nullptr);
    EXPECT_TRUE(info->Text().contains(QStringLiteral("Parish register, leaf.")));
    EXPECT_FALSE(info->Text().contains(QStringLiteral("Parish register, page.")));
    formats.footnote.clear();
}

TEST_F(CitationTest, EditOpensTheCitationWindowOnTheCitationWithItsFields)
{
    CCitationListWnd *panel = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(panel, nullptr);
    panel->SelectRow(0);
    panel->RunCommand(CCitationListWnd::CmdEdit);
    CPropertyDlg *window = FindCitationWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsCitationWindow());
    CDataNode *citation = Ind(5)->FindChild(kCitation);
    EXPECT_EQ(window->GetCitation(), citation);
    EXPECT_EQ(window->GetRecord(), Source());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Citation: ")));
    EXPECT_EQ(window->TabText(0), QStringLiteral("Citation"));
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SourceFrameText(), QStringLiteral("Source Record [1] - 1 citation"));
    EXPECT_EQ(page->CitationFrameText(), QStringLiteral("Citation-specific Details"));
    // "Where in Source" edits the citation's PAGE: one undo step.
    CDataCtl *where = nullptr;
    for (CDataCtl *ctl : page->CitationControls())
        if (ctl->objectName() == QStringLiteral("~SOUR.PAGE"))
            where = ctl;
    ASSERT_NE(where, nullptr);
    const QString before = CitFileDump();
    const int steps = CUndoLog::GetStepCount();
    where->SetText(QStringLiteral("folio 12"));
    page->OnCtlKey(where, CDataCtlSink::KeyEnter);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_NE(citation->FindChild(kPage), nullptr);
    QString text;
    citation->FindChild(kPage)->GetText(text);
    EXPECT_EQ(text, QStringLiteral("folio 12"));
    // Typing in the window stopped it following the panel.
    EXPECT_FALSE(window->IsSync());
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
}

TEST_F(CitationTest, WindowFollowsThePanelWhileSynced)
{
    CDataNode *cites[2] = {};
    for (CDataNode *&c : cites) {
        c = Birth(1)->AddChildOfType(kCitation, false, nullptr, false, false);
        ASSERT_NE(c, nullptr);
        dynamic_cast<CGedcomReaderLink *>(c)->SetTarget(static_cast<CRecordNode *>(Source()));
    }
    box->ShowRecord(Ind(1));
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    box->UpdateSidePanels();
    EXPECT_EQ(panel->FieldText(), QStringLiteral("<whole record>"));
    // The user picks the birth in "Sources For:".
    CCitationListCombo *chooser = panel->Chooser();
    chooser->Fill(Ind(1));
    int birth = -1;
    for (int i = 0; i < chooser->count(); ++i)
        if (chooser->ItemNode(i) == Birth(1))
            birth = i;
    ASSERT_GE(birth, 0);
    emit chooser->activated(birth);
    EXPECT_EQ(panel->CurrentField(), Birth(1));
    ASSERT_EQ(panel->RowCount(), 2);
    panel->SelectRow(0);
    CPropertyDlg *window = OpenCitationWindow(panel->CurrentCitation(), false, true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsSync());
    EXPECT_EQ(window->GetCitation(), cites[0]);
    // The same focus keeps the user's field; the window follows the row.
    panel->SelectRow(1);
    box->UpdateSidePanels();
    EXPECT_EQ(panel->CurrentField(), Birth(1));
    EXPECT_EQ(window->GetCitation(), cites[1]);
    // Showing the source in the box switches sync off first.
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuShowSource);
    EXPECT_FALSE(window->IsSync());
    EXPECT_EQ(box->GetRecord(), Source());
    // Not synced, the window keeps its citation.
    CCitationListWnd *again = OpenPanel(Ind(5), Ind(5));
    ASSERT_NE(again, nullptr);
    again->SelectRow(0);
    box->UpdateSidePanels();
    EXPECT_EQ(window->GetCitation(), cites[1]);
    // The recent citations list each citation once, newest first.
    window->ShowCitation(Ind(5)->FindChild(kCitation));
    window->ShowCitation(cites[0]);
    window->ShowCitation(Ind(5)->FindChild(kCitation));
    std::vector<CDataNode *> recent;
    window->GetRecentCitations(&recent, -1);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0], Ind(5)->FindChild(kCitation));
    EXPECT_EQ(recent[1], cites[0]);
    EXPECT_EQ(recent[2], cites[1]);
}

TEST_F(CitationTest, PreparedCitationHasItsCaptionsAndMenuStates)
{
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(static_cast<CRecordNode *>(Source()), 0, true));
    CDataNode *prepared = CDataNode::GetAutoCitation();
    ASSERT_NE(prepared, nullptr);
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    auto enabled = [window](int id) {
        QMenu menu;
        window->BuildCitationMenu(&menu);
        for (QAction *a : menu.actions())
            if (a->data().toInt() == id)
                return a->isEnabled();
        return false;
    };
    EXPECT_TRUE(enabled(CPropertyDlg::CitMenuViewPrepared));
    EXPECT_TRUE(enabled(CPropertyDlg::CitMenuShowCitationAll));
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuViewPrepared);
    EXPECT_EQ(window->GetCitation(), prepared);
    EXPECT_TRUE(window->IsPreparedCitation());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Prepared Citation: ")));
    EXPECT_EQ(window->TabText(0), QStringLiteral("Prepared Citation"));
    // The tab's picture is the prepared citation's while it is shown.
    EXPECT_EQ(window->Tabs()->Tab(0).image, int(CPropertyDlg::kTabImageCitation));
    EXPECT_EQ(window->TabPicture(CPropertyDlg::kTabImageCitation).toImage(),
              window->TabPicture(CPropertyDlg::kTabImagePrepared).toImage());
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CitationFrameText(), QStringLiteral("Prepared Citation Details"));
    // The prepared citation is not counted among the source's citations.
    EXPECT_EQ(page->SourceFrameText(), QStringLiteral("Source Record [1] - 1 citation"));
    EXPECT_FALSE(enabled(CPropertyDlg::CitMenuViewPrepared));
    EXPECT_FALSE(enabled(CPropertyDlg::CitMenuShowCitationAll));
    EXPECT_FALSE(enabled(CPropertyDlg::CitMenuCopyToPrepared));
    // Showing the prepared citation writes nothing to the history: going
    // back and on never lands on it.
    window->ShowCitation(Ind(5)->FindChild(kCitation));
    EXPECT_NE(window->TabPicture(CPropertyDlg::kTabImageCitation).toImage(),
              window->TabPicture(CPropertyDlg::kTabImagePrepared).toImage());
    window->RecordHistory(false, true);
    for (int i = 0; i < window->History().GetCount(); ++i) {
        CPropGoBackRec *entry = nullptr;
        ASSERT_TRUE(window->History().GetAt(i, &entry));
        EXPECT_NE(entry ? entry->m_citation : nullptr, prepared) << "entry " << i;
    }
}

TEST_F(CitationTest, InformationPanelShowsTheFormattedTextsAndFormats)
{
    CDataNode *citation = Ind(5)->FindChild(kCitation);
    CPropertyDlg *window = OpenCitationWindow(citation, false, false);
    ASSERT_NE(window, nullptr);
    // Open by default ("CitWnd Open"); Show Sources closes it and keeps it closed.
    ASSERT_NE(window->SidePanel(), nullptr);
    window->ToggleSidePanel();
    EXPECT_EQ(window->SidePanel(), nullptr);
    EXPECT_FALSE(Prefs::citWndOpen);
    window->ShowCitation(nullptr);
    window->ShowCitation(citation);
    EXPECT_EQ(window->SidePanel(), nullptr);
    window->ToggleSidePanel();
    EXPECT_TRUE(Prefs::citWndOpen);
    auto *info = dynamic_cast<CInfoSidePanel *>(window->SidePanel());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Text().contains(QStringLiteral("<b>Footnote</b>\nParish register, ")));
    EXPECT_FALSE(info->Text().contains(QStringLiteral("FOOTNOTE FORMAT")));
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuShowFormats);
    // The formats stand literally: their markup is escaped.
    EXPECT_TRUE(info->Text().contains(QStringLiteral("FOOTNOTE FORMAT:")));
    QString bibliography = formats.GenericSourceFormat(2);
    QString escaped = bibliography;
    KwtEncode(escaped);
    EXPECT_NE(escaped, bibliography);
    EXPECT_TRUE(info->Text().contains(QStringLiteral("BIBLIOGRAPHY FORMAT:\n") + escaped));
    EXPECT_TRUE(info->Text().contains(QStringLiteral("TITLE FORMAT:\n(not applicable)")));
    // No citation: an empty panel.
    EXPECT_TRUE(CInfoSidePanel::BuildText(nullptr, true).isEmpty());
    // Copy puts the citation on the clipboard.
    EXPECT_TRUE(window->CopyCitationToClipboard());
    EXPECT_TRUE(CitationClipboardHasOne());
}

TEST_F(CitationTest, FactsTabShowSourcesOpensThePanelOnTheFact)
{
    box->ShowRecord(Ind(5));
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    auto *page = dynamic_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    page->SelectFacts({Birth(5)});
    CitMenuHost host;
    host.choose = CQkPropPageFacts::ItemShowSources;
    SetPropBoxHost(&host);
    page->ShowFactMenu(CQkPropPageFacts::MenuContext, QPoint());
    SetPropBoxHost(nullptr);
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->CurrentField(), Birth(5));
    EXPECT_EQ(panel->RowCount(), 0);
}

} // namespace

// ---- a source that follows a template ----

namespace {

// "Book" with two source fields, one citation field and one whose code no
// longer matches its renamed name.
CSrtRec *CitAddBookTemplate()
{
    SrtDefinition def;
    def.name = QStringLiteral("Book");
    def.category = QStringLiteral("Published");
    def.fields = {{QStringLiteral("Author"), QStringLiteral("Author"), {}, {}, SrtFieldKind::Name, false},
                  {QStringLiteral("Title"), QStringLiteral("Title"), {}, {}, SrtFieldKind::Text, false},
                  {QStringLiteral("Page"), QStringLiteral("Page"), {}, {}, SrtFieldKind::Text, true},
                  {QStringLiteral("Publisher"), QStringLiteral("Publisher"), {}, {}, SrtFieldKind::Text, false}};
    CSrtRec *tpl = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        if (CSrtRec::AddFromDefinition(&def) != 0)
            return nullptr;
        tpl = CSrtRec::AllTemplates().value(0);
        if (CFieldDefNode *renamed = tpl ? tpl->FindFieldDef(QStringLiteral("Publisher")) : nullptr)
            renamed->SetChildText(3078, QStringLiteral("Publishing House"));
    }
    CDataNode::BroadcastAndCommit();
    return tpl;
}

void CitAttachTemplate(CDataNode *source, CSrtRec *tpl)
{
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *link = source->FindChild(3174);
        if (!link)
            link = source->AddChildOfType(3174, false, nullptr, false, false);
        dynamic_cast<CAssocNode *>(link)->SetTarget(tpl);
    }
    CDataNode::BroadcastAndCommit();
}

QStringList CitControlNames(const std::vector<CDataCtl *> &controls)
{
    QStringList out;
    for (CDataCtl *ctl : controls)
        out << ctl->objectName();
    return out;
}

CDataCtl *CitControlNamed(const std::vector<CDataCtl *> &controls, const QString &name)
{
    for (CDataCtl *ctl : controls)
        if (ctl->objectName() == name)
            return ctl;
    return nullptr;
}

} // namespace

TEST_F(CitationTest, TemplateFieldsReplaceThePlaceholderAndEditTheSourceData)
{
    box->ShowRecord(Source());
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // Without a template: the plain layout, no template rows.
    EXPECT_EQ(page->BuiltTabKey(), 1);
    EXPECT_TRUE(page->TemplateControls().empty());
    EXPECT_NE(CitControlNamed(page->Controls(), QStringLiteral("SOUR.AUTH")), nullptr);

    CSrtRec *tpl = CitAddBookTemplate();
    ASSERT_NE(tpl, nullptr);
    CitAttachTemplate(Source(), tpl);
    page->Reload();
    // The template layout; the source's own fields where "<Template Fields>"
    // stood, in the template's order; the citation field and the field whose
    // code no longer matches its name are left out.
    EXPECT_EQ(page->BuiltTabKey(), 2);
    EXPECT_EQ(CitControlNames(page->TemplateControls()),
              QStringList({QStringLiteral("SOUR.~NM-AUTHOR"), QStringLiteral("SOUR.~TX-TITLE")}));
    const QStringList names = CitControlNames(page->Controls());
    EXPECT_EQ(names.indexOf(QStringLiteral("SOUR.TITL")) + 1, names.indexOf(QStringLiteral("SOUR.~NM-AUTHOR")));
    EXPECT_LT(names.indexOf(QStringLiteral("SOUR._SRCT")), names.indexOf(QStringLiteral("SOUR.TITL")));
    EXPECT_LT(names.indexOf(QStringLiteral("SOUR.~TX-TITLE")), names.indexOf(QStringLiteral("SOUR.TEXT")));

    // A value typed is one undo step, filed under the field's key.
    CDataCtl *author = CitControlNamed(page->Controls(), QStringLiteral("SOUR.~NM-AUTHOR"));
    ASSERT_NE(author, nullptr);
    const QString before = CitFileDump();
    const int steps = CUndoLog::GetStepCount();
    author->SetText(QStringLiteral("Jane Doe"));
    page->OnCtlKey(author, CDataCtlSink::KeyEnter);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CSdFieldNode *value = CSdFieldNode::FindIn(Source(), QStringLiteral("Author"), SrtFieldKind::Name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValueText(), QStringLiteral("Jane Doe"));
    EXPECT_EQ(author->GetNode(), value);
    // Escape brings back the stored text; emptied, the field keeps its key.
    author->SetText(QStringLiteral("typing"));
    page->OnCtlKey(author, CDataCtlSink::KeyEscape);
    EXPECT_EQ(author->GetText(), QStringLiteral("Jane Doe"));
    author->SetText(QString());
    page->OnCtlKey(author, CDataCtlSink::KeyEnter);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
    ASSERT_NE(CSdFieldNode::FindIn(Source(), QStringLiteral("Author"), SrtFieldKind::Name), nullptr);
    EXPECT_EQ(CSdFieldNode::FindIn(Source(), QStringLiteral("Author"), SrtFieldKind::Name)->GetValueText(), QString());
    CUndoLog::Undo();
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump().toStdString(), before.toStdString());

    // A renamed field's rows follow at once; taking the template away brings
    // the plain layout back.
    tpl->FindFieldDef(QStringLiteral("Title"))->SetChildText(3078, QStringLiteral("Volume"));
    tpl->FindFieldDef(QStringLiteral("Volume"))->SetChildText(3182, QStringLiteral("Volume"));
    page->Reload();
    EXPECT_EQ(CitControlNames(page->TemplateControls()),
              QStringList({QStringLiteral("SOUR.~NM-AUTHOR"), QStringLiteral("SOUR.~TX-VOLUME")}));
    Source()->DeleteChild(Source()->FindChild(3174));
    page->Reload();
    EXPECT_EQ(page->BuiltTabKey(), 1);
    EXPECT_TRUE(page->TemplateControls().empty());
}

// A template field with a list of values: the drop list offers the values,
// a pick is stored as one undo step, and "<Add new...>" asks for a value that
// the template keeps when the user wants it remembered.
TEST_F(CitationTest, TemplateListFieldOffersTheTemplatesValues)
{
    SrtDefinition def;
    def.name = QStringLiteral("Bound volume");
    def.fields = {{QStringLiteral("Binding"), QStringLiteral("Binding"), QStringLiteral("Cloth | Leather"), {},
                   SrtFieldKind::Enum, false}};
    {
        CUndoStep step(CUndoLog::kAutoStep);
        ASSERT_EQ(CSrtRec::AddFromDefinition(&def), 0);
    }
    CDataNode::BroadcastAndCommit();
    CSrtRec *tpl = CSrtRec::AllTemplates().value(0);
    ASSERT_NE(tpl, nullptr);
    CitAttachTemplate(Source(), tpl);
    const int start = CUndoLog::GetStepCount();
    box->ShowRecord(Source());
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->TemplateControls().size(), 1u);
    auto *list = dynamic_cast<CDataCtlEnumSd *>(page->TemplateControls().front());
    ASSERT_NE(list, nullptr);
    auto items = [&list] {
        QStringList out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out << list->GetItemText(i);
        return out.join(u'|').toStdString();
    };
    EXPECT_EQ(items(), "Cloth|Leather|<Add new...>|<Clear>");
    EXPECT_EQ(list->SelectedItem(), CDataCtlEnum::kNoSelection);
    auto stored = [] {
        CSdFieldNode *value = CSdFieldNode::FindIn(Source(), QStringLiteral("Binding"), SrtFieldKind::Enum);
        return value ? value->GetValueText().toStdString() : std::string("(none)");
    };
    auto valueList = [tpl] { return tpl->FindFieldDef(QStringLiteral("Binding"))->GetPrompt().toStdString(); };

    const QString before = CitFileDump();
    list->SelectItem(1);
    list->OnPicked();
    EXPECT_EQ(stored(), "Leather");
    EXPECT_EQ(CUndoLog::GetStepCount(), start + 1);

    // "<Add new...>": the value typed, remembered or not, or cancelled.
    static QString typed;
    static bool keep = false;
    static bool accept = false;
    CDataCtlEnumSd::SetNewValueHook([](QString &text, bool &remember) {
        text = typed;
        remember = keep;
        return accept;
    });
    struct Case
    {
        const char *typed;
        bool remember, accept;
        const char *stored, *list;
        int steps;
    };
    const Case cases[] = {
        {"Vellum", false, true, "Vellum", "Cloth | Leather", 2},
        {"Half | calf", true, true, "Half | calf", "Cloth | Leather | Half \\| calf", 3},
        {"Paper", true, false, "Half | calf", "Cloth | Leather | Half \\| calf", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typed = QString::fromUtf8(c.typed);
        keep = c.remember;
        accept = c.accept;
        list = dynamic_cast<CDataCtlEnumSd *>(page->TemplateControls().front());
        ASSERT_NE(list, nullptr);
        list->SelectItem(list->AddNewIndex());
        list->OnPicked();
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(valueList(), c.list);
        EXPECT_EQ(CUndoLog::GetStepCount(), start + c.steps);
        EXPECT_EQ(list->GetValue().toStdString(), c.stored);
    }
    CDataCtlEnumSd::SetNewValueHook(nullptr);
    // The remembered value is offered after a reload.
    page->Reload();
    list = dynamic_cast<CDataCtlEnumSd *>(page->TemplateControls().front());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(), "Cloth|Leather|Half | calf|<Add new...>|<Clear>");
    while (CUndoLog::GetStepCount() > start)
        CUndoLog::Undo();
    EXPECT_EQ(CitFileDump().toStdString(), before.toStdString());
    EXPECT_EQ(valueList(), "Cloth | Leather");
}

TEST_F(CitationTest, CitationFrameGetsTheTemplatesCitationFields)
{
    CSrtRec *tpl = CitAddBookTemplate();
    ASSERT_NE(tpl, nullptr);
    CitAttachTemplate(Source(), tpl);
    CDataNode *citation = Ind(5)->FindChild(kCitation);
    CPropertyDlg *window = OpenCitationWindow(citation, false, false);
    ASSERT_NE(window, nullptr);
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // The citation layout has no placeholder: the field comes last.
    ASSERT_FALSE(page->CitationControls().empty());
    CDataCtl *pageField = page->CitationControls().back();
    EXPECT_EQ(pageField->objectName(), QStringLiteral("SOUR.~TX-PAGE"));
    EXPECT_EQ(CitControlNames(page->TemplateControls()),
              QStringList({QStringLiteral("SOUR.~NM-AUTHOR"), QStringLiteral("SOUR.~TX-TITLE"),
                           QStringLiteral("SOUR.~TX-PAGE")}));
    const QString before = CitFileDump();
    pageField->SetText(QStringLiteral("p. 7"));
    page->OnCtlKey(pageField, CDataCtlSink::KeyEnter);
    CSdFieldNode *value = CSdFieldNode::FindIn(citation, QStringLiteral("Page"), SrtFieldKind::Text);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValueText(), QStringLiteral("p. 7"));
    EXPECT_EQ(CSdFieldNode::FindIn(Source(), QStringLiteral("Page"), SrtFieldKind::Text), nullptr);
    EXPECT_FALSE(window->IsSync());
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
}

TEST_F(CitationTest, PreparedCitationButtonsAndAssistantMenu)
{
    CitMenuHost host;
    SetPropBoxHost(&host);
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(static_cast<CRecordNode *>(Source()), 0, true));
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->AssistantButton(), nullptr);
    // An ordinary citation has no buttons.
    EXPECT_TRUE(page->AssistantButton()->isHidden());
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuViewPrepared);
    page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->AssistantButton()->isHidden());
    EXPECT_FALSE(page->CopyButton()->isHidden());

    // The automatic citation button switches through the program's switch.
    struct Switch final : CAutoCitationSwitchSink
    {
        void SwitchAutoCitation(bool on) override
        {
            switched.push_back(on);
            CDataNode::SetAutoCitationOn(on);
        }
        std::vector<bool> switched;
    } autoSwitch;
    const std::vector<bool> &switched = autoSwitch.switched;
    SetAutoCitationSwitchSink(&autoSwitch);
    EXPECT_EQ(page->AutoCitationButton()->text(), QStringLiteral("Enable Automatic"));
    page->AutoCitationButton()->click();
    EXPECT_EQ(page->AutoCitationButton()->text(), QStringLiteral("Disable Automatic"));
    page->AutoCitationButton()->click();
    EXPECT_EQ(switched, std::vector<bool>({true, false}));
    SetAutoCitationSwitchSink(nullptr);

    // No assistant anywhere: the question, and OK opens the store's list.
    int storeOpened = 0;
    QStringList ran;
    DataEntryAssistantServices services;
    QStringList installed;
    services.list = [&installed](const QString *templateName) {
        return templateName ? QStringList() : installed;
    };
    services.run = [&ran](QWidget *, const QString &name) { ran << name; };
    services.browseStore = [&storeOpened](QWidget *) { ++storeOpened; };
    SetDataEntryAssistantServices(services);
    {
        CUtMessageScript script({kIdOk});
        page->RunAssistantMenu();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("You currently do not have any Data Entry")));
    }
    EXPECT_EQ(storeOpened, 1);
    // Installed but none for this kind of source: the menu with the grayed line.
    installed = {QStringLiteral("Census helper")};
    QMenu menu;
    page->BuildAssistantMenu(&menu, {});
    QStringList texts;
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
    EXPECT_EQ(texts, QStringList({QStringLiteral("<No assistants found for this source type> (off)"),
                                  QStringLiteral("Learn about Data Entry Assistants..."),
                                  QStringLiteral("Browse/Install Data Entry Assistants...")}));
    host.choose = CQkPropPageSrcMain::kAssistantBrowse;
    page->RunAssistantMenu();
    EXPECT_EQ(storeOpened, 2);
    // A second click within half a second of the menu closing does nothing.
    page->RunAssistantMenu();
    EXPECT_EQ(storeOpened, 2);
    // An assistant's line runs it.
    page->RunAssistantCommand(CQkPropPageSrcMain::kAssistantFirst, {QStringLiteral("Book helper")});
    EXPECT_EQ(ran, QStringList({QStringLiteral("Book helper")}));
    SetDataEntryAssistantServices({});
    SetPropBoxHost(nullptr);
}

TEST_F(CitationTest, SourceCitationsGoToTheResultWindowFromBothMenus)
{
    auto enabledIn = [](CPropertyDlg *window, int id, bool citationMenu) {
        QMenu menu;
        if (citationMenu)
            window->BuildCitationMenu(&menu);
        else
            window->BuildMenu(&menu);
        for (QAction *a : menu.findChildren<QAction *>())
            if (a->data().toInt() == id)
                return a->isEnabled();
        return false;
    };
    // Without a program to list them the items stay off.
    box->ShowRecord(Source());
    EXPECT_FALSE(enabledIn(box.get(), CPropertyDlg::MenuSourceCitations, false));
    CitMenuHost host;
    SetPropBoxHost(&host);
    EXPECT_TRUE(enabledIn(box.get(), CPropertyDlg::MenuSourceCitations, false));
    box->RunMenuCommand(CPropertyDlg::MenuSourceCitations);
    ASSERT_EQ(host.listed.size(), 1u);
    EXPECT_EQ(host.listed[0], Source());
    // The Citation Window lists its source and stops following the panel.
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsSync());
    EXPECT_TRUE(enabledIn(window, CPropertyDlg::CitMenuSourceCitations, true));
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuSourceCitations);
    ASSERT_EQ(host.listed.size(), 2u);
    EXPECT_EQ(host.listed[1], Source());
    EXPECT_FALSE(window->IsSync());
    SetPropBoxHost(nullptr);
}

TEST_F(CitationTest, CitationRowsMoveAmongTheirKindAsOneUndoStep)
{
    CDataNode *cites[3] = {};
    for (CDataNode *&c : cites) {
        c = Birth(1)->AddChildOfType(kCitation, false, nullptr, false, false);
        ASSERT_NE(c, nullptr);
        dynamic_cast<CGedcomReaderLink *>(c)->SetTarget(static_cast<CRecordNode *>(Source()));
    }
    CDataNode *text = Birth(1)->AddChildOfType(kSourceNote, false, nullptr, false, false);
    ASSERT_NE(text, nullptr);
    text->SetTextValue(QStringLiteral("Family bible"));
    CDataNode::BroadcastAndCommit();
    CCitationListWnd *panel = OpenPanel(Ind(1), Birth(1));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->RowCount(), 4);
    const QString before = CitFileDump();
    const int steps = CUndoLog::GetStepCount();
    // The last linked citation moves up, and stays selected.
    panel->SelectRow(2);
    EXPECT_TRUE(panel->RunCommand(CCitationListWnd::MenuMoveUp));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(panel->RowNode(1), cites[2]);
    EXPECT_EQ(panel->RowNode(2), cites[1]);
    EXPECT_EQ(panel->CurrentCitation(), cites[2]);
    EXPECT_EQ(CCitationListWnd::ListCitations(Birth(1))[1], cites[2]);
    // The first row cannot go up; a linked citation does not pass the text
    // citation, nor the text citation the linked ones.
    panel->SelectRow(0);
    EXPECT_FALSE(panel->IsCommandEnabled(CCitationListWnd::MenuMoveUp));
    panel->SelectRow(2);
    EXPECT_FALSE(panel->IsCommandEnabled(CCitationListWnd::MenuMoveDown));
    panel->SelectRow(3);
    EXPECT_FALSE(panel->IsCommandEnabled(CCitationListWnd::MenuMoveUp));
    // Ctrl+Down in the list moves the row down.
    panel->SelectRow(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(panel->Grid(), &down);
    EXPECT_EQ(panel->RowNode(1), cites[0]);
    CUndoLog::Undo();
    CUndoLog::Undo();
    EXPECT_EQ(CitFileDump(), before);
}

TEST_F(CitationTest, ThePanelComesBackAsTheUserLeftIt)
{
    const bool saved = Prefs::pdCitOpen;
    for (bool open : {true, false}) {
        Prefs::pdCitOpen = open;
        CPropertyDlg other;
        ASSERT_TRUE(other.Create());
        EXPECT_EQ(other.SidePanel() != nullptr, open);
    }
    // Closing it is remembered.
    Prefs::pdCitOpen = true;
    CPropertyDlg third;
    ASSERT_TRUE(third.Create());
    third.ToggleSidePanel();
    EXPECT_FALSE(Prefs::pdCitOpen);
    Prefs::pdCitOpen = saved;
}

TEST_F(CitationTest, MediaLinksCountAndOpenTheMediaTab)
{
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->CitationMediaLink(), nullptr);
    EXPECT_EQ(page->SourceMediaLink()->Text(), QStringLiteral("Source media: 0"));
    EXPECT_EQ(page->CitationMediaLink()->Text(), QStringLiteral("Citation media: 0"));
    page->OnLinkClicked(page->CitationMediaLink(), 0, 0, 0);
    ASSERT_NE(window->GetCurrentPage(), nullptr);
    EXPECT_EQ(window->GetCurrentPage()->GetPageKind(), int(kPropPageMedia));
}

TEST_F(CitationTest, DockingPutsThePanelInTheNewLayoutsPlace)
{
    const bool open = Prefs::pdCitOpen;
    const int dockedPlace = Prefs::pdCitDockedPos2;
    const int undockedPlace = Prefs::pdCitUndockedPos2;
    Prefs::pdCitOpen = true;
    Prefs::pdCitDockedPos2 = 0;
    Prefs::pdCitUndockedPos2 = 2;   // floating: the separate window is not opened for the user
    CPropertyDlg other;
    ASSERT_TRUE(other.Create());
    other.SetDockHost(dockHost);
    EXPECT_EQ(other.SidePanel(), nullptr);
    other.SetDocked(true, true);
    ASSERT_NE(other.SidePanel(), nullptr);
    EXPECT_FALSE(other.SidePanel()->IsFloating());
    other.SetDocked(false, true);
    EXPECT_EQ(other.SidePanel(), nullptr);
    EXPECT_TRUE(Prefs::pdCitOpen);
    Prefs::pdCitOpen = open;
    Prefs::pdCitDockedPos2 = dockedPlace;
    Prefs::pdCitUndockedPos2 = undockedPlace;
}

// The side-panel settings a test changes, put back when it ends.
class SidePanelPrefs
{
public:
    SidePanelPrefs() = default;
    ~SidePanelPrefs()
    {
        Prefs::pdCitOpen = m_open;
        Prefs::pdCitDockedPos2 = m_dockedPlace;
        Prefs::pdCitUndockedPos2 = m_undockedPlace;
        Prefs::pdCitDockedDim = m_dockedDim;
        Prefs::pdCitUndockedDim = m_undockedDim;
    }
    SidePanelPrefs(const SidePanelPrefs &) = delete;
    SidePanelPrefs &operator=(const SidePanelPrefs &) = delete;

private:
    bool m_open = Prefs::pdCitOpen;
    int m_dockedPlace = Prefs::pdCitDockedPos2;
    int m_undockedPlace = Prefs::pdCitUndockedPos2;
    int m_dockedDim = Prefs::pdCitDockedDim;
    int m_undockedDim = Prefs::pdCitUndockedDim;
};

// The panel opened while the box is docked, then the box floated: it makes
// room for the panel beside the pages, whether its floating place was taken
// without the panel or, docked before it was ever shown (as the program
// docks it at start), it had none. It kept 375 pixels and left the pages a
// sliver, their tabs scrolled off.
TEST_F(CitationTest, FloatedAfterOpeningThePanelDocked_MakesRoomForIt)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitDockedPos2 = 1;
    Prefs::pdCitUndockedPos2 = 0;
    Prefs::pdCitUndockedDim = 200;
    for (const bool shownFloating : {false, true}) {
        SCOPED_TRACE(shownFloating ? "shown floating first" : "docked before shown");
        Prefs::pdCitOpen = false;
        Prefs::pdFloat = Rect();
        CPropertyDlg other;
        ASSERT_TRUE(other.Create());
        other.SetDockHost(dockHost);
        if (shownFloating) {
            other.ShowWindowEx(true);
            QApplication::processEvents();
        }
        const int plain = other.width();
        other.SetDocked(true, true);
        other.ToggleSidePanel();
        ASSERT_NE(other.SidePanel(), nullptr);
        const QPoint dockedAt = other.mapToGlobal(QPoint(0, 0));
        other.SetDocked(false, true);
        ASSERT_NE(other.SidePanel(), nullptr);
        ASSERT_FALSE(other.SidePanel()->IsFloating());
        const QRect area = other.screen()->availableGeometry();
        EXPECT_GE(other.width(), std::min(area.width(), plain + 200)) << "plain " << plain;
        // With no place of its own it floats where it stood docked, on the
        // screen (it stood at the corner, its title bar off the screen).
        EXPECT_TRUE(area.contains(other.geometry()));
        if (!shownFloating) {
            EXPECT_EQ(other.x(), std::clamp(dockedAt.x(), area.left(), area.right() + 1 - other.width()));
            EXPECT_EQ(other.y(), std::clamp(dockedAt.y(), area.top(), area.bottom() + 1 - other.height()));
        }
    }
}

// A floating box at its default size with the panel below: the panel adds
// its own height to the window, so the page keeps the height it has without
// the panel; closing the panel gives the height back. A panel taller than the
// screen has room for takes the rest from the page, and closing it gives back
// only what the window grew by.
TEST_F(CitationTest, PanelBelowAddsToTheDefaultSizeNotTakesFromTheFields)
{
    SidePanelPrefs keep;
    Prefs::pdCitUndockedPos2 = 1;
    auto pageHeight = [](CPropertyDlg &window) {
        window.ShowRecord(Ind(1));
        window.ShowWindowEx(true);
        QApplication::processEvents();
        return window.GetCurrentPage() ? window.GetCurrentPage()->height() : -1;
    };
    Prefs::pdCitOpen = false;
    // Boxes at their default size, not where an earlier one was left.
    Prefs::pdFloat = Rect();
    CPropertyDlg plain;
    ASSERT_TRUE(plain.Create());
    plain.SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    const int fieldsOnly = pageHeight(plain);
    ASSERT_GT(fieldsOnly, 200);
    const int room = plain.screen()->availableGeometry().height();

    const struct
    {
        const char *name;
        int stored;   // the panel's stored height
    } cases[] = {{"room for the panel", 100}, {"the screen stops the window", room - plain.height() + 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::pdCitUndockedDim = c.stored;
        Prefs::pdCitOpen = true;
        Prefs::pdFloat = Rect();
        CPropertyDlg withPanel;
        ASSERT_TRUE(withPanel.Create());
        withPanel.SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
        const int shown = pageHeight(withPanel);
        ASSERT_NE(withPanel.SidePanel(), nullptr);
        // Its controls' least height, when more than the stored one.
        const int panel = std::max(c.stored, withPanel.SidePanel()->minimumSizeHint().height());
        EXPECT_EQ(withPanel.SidePanel()->height(), panel);
        EXPECT_GT(withPanel.SidePanel()->y(), withPanel.GetCurrentPage()->mapTo(&withPanel, QPoint()).y());
        // The window grows by the panel, as far as the screen lets it.
        const int wanted = plain.height() + panel + withPanel.findChild<QSplitter *>()->handleWidth();
        EXPECT_EQ(withPanel.height(), std::min(wanted, room));
        EXPECT_EQ(shown, fieldsOnly - std::max(0, wanted - room));
        EXPECT_GE(shown, withPanel.MinPagesLength(true) / 2);

        withPanel.ToggleSidePanel();
        QApplication::processEvents();
        EXPECT_EQ(withPanel.height(), plain.height());
        EXPECT_EQ(withPanel.GetCurrentPage()->height(), fieldsOnly);
    }
}

// Docked, the box cannot grow: a stored panel height larger than the box
// leaves the tab row its least usable height, and one of a sensible size is
// taken as it is.
TEST_F(CitationTest, DockedPanelBelowNeverSqueezesTheFields)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitDockedPos2 = 1;
    box->SetDocked(true, false);
    box->ShowRecord(Ind(1));
    auto *tabs = box->findChild<QWidget *>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    QApplication::processEvents();
    const int dockedHeight = box->height();
    struct Case {
        int stored;
        bool clamped;
    };
    for (const Case c : {Case{2000, true}, Case{180, false}}) {
        SCOPED_TRACE(c.stored);
        Prefs::pdCitDockedDim = c.stored;
        box->ToggleSidePanel();
        QApplication::processEvents();
        ASSERT_NE(box->SidePanel(), nullptr);
        EXPECT_GE(tabs->height(), box->MinPagesLength(true));
        ASSERT_NE(box->GetCurrentPage(), nullptr);
        EXPECT_GE(box->GetCurrentPage()->height(), box->MinPagesLength(true) - tabs->height() / 2);
        if (c.clamped)
            EXPECT_LT(box->SidePanel()->height(), c.stored);
        else
            EXPECT_EQ(box->SidePanel()->height(), c.stored);
        EXPECT_EQ(box->height(), dockedHeight);   // a docked box does not resize
        box->ToggleSidePanel();
        QApplication::processEvents();
        EXPECT_EQ(tabs->minimumHeight(), 0);
    }
}

// Beside the pages the panel opens wide enough for its column headings where
// the box has room for them after the fields' least width, whatever smaller
// width is stored; in a box without that room the fields keep their least
// width and the panel only its controls' minimum.
TEST_F(CitationTest, PanelBesideShowsItsHeadingsWithoutSqueezingTheFields)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitUndockedPos2 = 0;
    Prefs::pdCitUndockedDim = 60;
    box->ShowRecord(Ind(1));
    box->ShowWindowEx(true);
    QApplication::processEvents();
    auto *tabs = box->findChild<QWidget *>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    // Opened afresh in its place beside the pages.
    if (box->SidePanel())
        box->ToggleSidePanel();
    box->ToggleSidePanel();
    QApplication::processEvents();
    auto *panel = box->SidePanel();
    ASSERT_NE(panel, nullptr);
    auto *grid = panel->findChild<QTreeWidget *>(QStringLiteral("citationGrid"));
    ASSERT_NE(grid, nullptr);
    const int headings = panel->GetHeadingsWidth();
    EXPECT_GT(headings, panel->minimumSizeHint().width());
    auto *body = box->findChild<QSplitter *>();
    ASSERT_NE(body, nullptr);
    const struct
    {
        int width;
        bool roomy;   // room for the fields' least and the headings
    } cases[] = {{box->MinPagesLength(false) + headings + 120, true}, {box->MinPagesLength(false) + 40, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        box->resize(c.width, box->height());
        QApplication::processEvents();
        QApplication::processEvents();
        if (c.roomy && body->width() - body->handleWidth() >= box->MinPagesLength(false) + headings) {
            EXPECT_GE(panel->width(), headings);
            EXPECT_GE(grid->header()->sectionSize(0), grid->header()->sectionSizeHint(0));
        }
        if (!c.roomy)
            EXPECT_LT(panel->width(), headings);
        // The fields' least width is never given to the panel.
        EXPECT_GE(tabs->width(), std::min(box->MinPagesLength(false),
                                          body->width() - body->handleWidth() - panel->minimumSizeHint().width()));
        EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    }
    box->ToggleSidePanel();
    QApplication::processEvents();
}

// A small floating box with the panel below its pages, at the largest text:
// the text column, too narrow for "Citation (Text: Footnote)", shows
// "Citation" whole (the tip has the whole heading); a wide box shows it all.
TEST_F(CitationTest, TextHeadingShowsWholeInANarrowBoxAtVeryLargeText)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitUndockedPos2 = 1;
    box->RunMenuCommand(CPropertyDlg::MenuVeryLarge);
    box->ShowRecord(Ind(1));
    box->ShowWindowEx(true);
    box->resize(375, 480);
    if (box->SidePanel())
        box->ToggleSidePanel();
    box->ToggleSidePanel();
    SettleLayout();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    auto *grid = panel->findChild<QTreeWidget *>(QStringLiteral("citationGrid"));
    ASSERT_NE(grid, nullptr);
    const QString full = panel->TextHeading();
    const struct
    {
        int width;
        bool whole;
    } cases[] = {{375, false}, {780, true}, {375, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        box->resize(c.width, 480);
        SettleLayout();
        QHeaderView *header = grid->header();
        EXPECT_EQ(grid->headerItem()->text(0), c.whole ? full : QStringLiteral("Citation"));
        EXPECT_EQ(grid->headerItem()->toolTip(0), full);
        for (int column : {0, 1})
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "column " << column;
    }
    box->ToggleSidePanel();
    box->RunMenuCommand(CPropertyDlg::MenuMedium);
    SettleLayout();
}

// Docked, a panel set beside the pages stands below them while the box is
// too narrow for the fields' least width and the panel's headings (no
// sideways scroll of the fields, no cut headings), with its label and chooser
// on one row; once the box is wide enough it goes back beside them, its label
// above its chooser. The setting and the stored width stay as the user left
// them.
TEST_F(CitationTest, DockedPanelBesideGoesBelowWhileTheBoxIsTooNarrow)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitDockedPos2 = 0;
    Prefs::pdCitDockedDim = 260;
    box->SetDocked(true, false);
    box->ShowRecord(Ind(1));
    box->SelectTab(0);
    box->ToggleSidePanel();
    SettleLayout();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    auto *body = box->findChild<QSplitter *>(QStringLiteral("body"));
    auto *tabs = box->findChild<QWidget *>(QStringLiteral("tabs"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(tabs, nullptr);
    // Room for the fields alone, and for the fields and the panel's headings.
    const int narrow = box->MinPagesLength(false) + 40;
    const int roomy = box->MinPagesLength(false) + panel->GetHeadingsWidth() + body->handleWidth() + 80;
    const struct
    {
        int width;
        bool beside;
    } cases[] = {{narrow, false}, {roomy, true}, {narrow, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        frame.resize(std::max(900, 2 * c.width + 100), 600);
        dockHost->setGeometry(frame.width() - c.width, 0, c.width, 600);
        SettleLayout();
        const CQkPropPage *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(body->orientation(), c.beside ? Qt::Horizontal : Qt::Vertical);
        EXPECT_EQ(panel->IsStacked(), c.beside);
        EXPECT_FALSE(page->Panel()->horizontalScrollBar()->isVisible());
        if (c.beside) {
            EXPECT_GE(panel->width(), panel->GetHeadingsWidth());
            EXPECT_GE(tabs->width(), box->MinPagesLength(false));
        } else {
            EXPECT_GE(tabs->height(), box->MinPagesLength(true));
            EXPECT_GT(panel->y(), tabs->y());
        }
        EXPECT_EQ(Prefs::pdCitDockedPos2, 0);
    }
    EXPECT_EQ(Prefs::pdCitDockedDim, 260);
    box->ToggleSidePanel();
    SettleLayout();
}

// The user's drag of the splitter sets the panel's height: it is stored, the
// pages take a later change of the box's size, and the panel comes back at
// that height.
TEST_F(CitationTest, DraggedPanelHeightIsKept)
{
    SidePanelPrefs keep;
    Prefs::pdCitOpen = false;
    Prefs::pdCitDockedPos2 = 1;
    Prefs::pdCitDockedDim = 150;
    box->SetDocked(true, false);
    box->ShowRecord(Ind(1));
    box->ToggleSidePanel();
    QApplication::processEvents();
    ASSERT_NE(box->SidePanel(), nullptr);
    ASSERT_EQ(box->SidePanel()->height(), 150);
    auto *body = box->findChild<QSplitter *>(QStringLiteral("body"));
    ASSERT_NE(body, nullptr);
    body->setOpaqueResize(true);
    QWidget *handle = body->handle(1);
    // Screen positions: the handle moves under the mouse.
    const QPoint from = handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
    const QPoint to = from - QPoint(0, 40);
    auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, handle->mapFromGlobal(at), at, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    // In steps, the events of each step handled before the next, as a
    // user's hand gives them.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        send(QEvent::MouseMove, from - QPoint(0, 10 * step), Qt::LeftButton);
        QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(box->SidePanel()->height(), 190);
    EXPECT_EQ(Prefs::pdCitDockedDim, 190);
    auto *tabs = box->findChild<QWidget *>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_LE(tabs->geometry().bottom(), box->SidePanel()->geometry().top());   // nothing overlaps

    const int pages = box->GetCurrentPage()->height();
    dockHost->resize(dockHost->width(), dockHost->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(box->SidePanel()->height(), 190);
    EXPECT_EQ(box->GetCurrentPage()->height(), pages + 60);

    box->ToggleSidePanel();
    box->ToggleSidePanel();
    QApplication::processEvents();
    ASSERT_NE(box->SidePanel(), nullptr);
    EXPECT_EQ(box->SidePanel()->height(), 190);
}

// The Citation Window's first place: centred on the main window, and all of
// it inside the screen's available area however the main window stands.
TEST(CitationWindowPlace, DefaultRectIsCentredAndFittedIntoTheAvailableArea)
{
    const QRect available(0, 0, 1600, 1000);
    const struct
    {
        const char *name;
        QSize size;
        QRect mainWindow;
        QRect expected;
    } cases[] = {
        {"centred on the main window", {750, 480}, {0, 0, 1600, 1000}, {425, 260, 750, 480}},
        {"main window narrow at the left edge", {750, 480}, {-200, 100, 400, 600}, {0, 160, 750, 480}},
        {"main window low at the right", {750, 480}, {1400, 900, 400, 400}, {850, 520, 750, 480}},
        {"larger than the screen shrinks to it", {2000, 1200}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
        {"no main window: the corner", {750, 480}, {}, {0, 0, 750, 480}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPropertyDlg::DefaultFloatingRect(c.size, c.mainWindow, available), c.expected);
    }
    // Without a known screen it still never starts at negative coordinates.
    EXPECT_EQ(CPropertyDlg::DefaultFloatingRect({750, 480}, {-900, -300, 400, 300}, QRect()).topLeft(), QPoint(0, 0));
}

TEST_F(CitationTest, WithoutARememberedPlaceTheCitationWindowOpensWhollyOnTheScreen)
{
    Prefs::citWndRect = Rect();
    // The window it opens from stands mostly off the left of the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    box->setGeometry(area.left() - 300, area.top() + 40, 400, 300);
    CPropertyDlg *window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    // All of it, title bar and frame too.
    const QRect placed = window->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                       << placed.height();
    EXPECT_EQ(placed.left(), area.left());
    // A window with a place of its own keeps it.
    EXPECT_FALSE(window->PlaceByDefault(QRect(0, 0, 100, 100)));
    EXPECT_EQ(window->frameGeometry(), placed);

    // Opened again from low at the right, it ends at the area's corner.
    delete FindCitationWindow(false);
    Prefs::citWndRect = Rect();
    box->setGeometry(area.right() - 200, area.bottom() - 150, 400, 300);
    window = OpenCitationWindow(Ind(5)->FindChild(kCitation), false, false);
    ASSERT_NE(window, nullptr);
    const QRect corner = window->frameGeometry();
    EXPECT_TRUE(area.contains(corner));
    EXPECT_EQ(corner.right(), area.right());
    EXPECT_EQ(corner.bottom(), area.bottom());
}

// The citations panel in its own window ("Separate Window"): it opens where
// the user last left it ("PD Cit Dlg"), and moving or sizing it keeps the
// new place for the next time.
TEST_F(CitationTest, SeparatePanelWindowOpensWhereItWasLeft)
{
    SidePanelPrefs keep;
    const Rect savedPlace = Prefs::pdCitDlg;
    Prefs::pdCitOpen = false;
    Prefs::pdCitUndockedPos2 = 2;
    Prefs::pdCitDlg = Rect::FromQRect(QRect(60, 50, 330, 280));
    CPropertyDlg other;
    ASSERT_TRUE(other.Create());
    other.SetDockHost(dockHost);
    other.SetDocked(false, true);
    other.ShowWindowEx(true);
    QApplication::processEvents();
    other.ToggleSidePanel();
    CPropBoxSidePanel *panel = other.SidePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsFloating());
    QApplication::processEvents();
    EXPECT_EQ(panel->geometry(), QRect(60, 50, 330, 280));

    panel->setGeometry(QRect(90, 70, 350, 300));
    QApplication::processEvents();
    EXPECT_EQ(Prefs::pdCitDlg.ToQRect(), QRect(90, 70, 350, 300));
    Prefs::pdCitDlg = savedPlace;
}

// Catches the panel's preferred size fixed at 400 x 220 whatever the box's
// font and resolution: with no place kept, the separate window opens at the
// width of the box's page margins plus 209 and the height of eleven edit rows
// and their gaps in the box's main font, and a larger font asks for more.
TEST_F(CitationTest, SeparatePanelWindowTakesItsPreferredSizeFromTheFont)
{
    SidePanelPrefs keep;
    const Rect savedPlace = Prefs::pdCitDlg;
    const LogFont savedFont = Prefs::razFont;
    Prefs::pdCitUndockedPos2 = 2;
    std::vector<int> heights;
    for (const double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        Prefs::pdCitOpen = false;
        Prefs::pdCitDlg = Rect();
        Prefs::razFont = savedFont;
        Prefs::razFont.lfHeight = int(savedFont.lfHeight * factor);
        CPropertyDlg other;
        ASSERT_TRUE(other.Create());
        other.SetDockHost(dockHost);
        other.SetDocked(false, true);
        other.ShowWindowEx(true);
        QApplication::processEvents();
        other.ToggleSidePanel();
        CPropBoxSidePanel *panel = other.SidePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->IsFloating());
        const int t = QFontMetrics(other.MainFont()).height();
        const int mx = MulDiv(other.logicalDpiX(), 85, 1000), my = MulDiv(other.logicalDpiY(), 85, 1000);
        const int height = 11 * (t + 6) + 9 * MulDiv(3, t, 8) + 2 * (MulDiv(6, t, 8) + my) + 23;
        EXPECT_EQ(panel->GetPreferredWidth(), 2 * mx + 209);
        EXPECT_EQ(panel->GetPreferredHeight(), height);
        const QSize least = panel->minimumSizeHint();
        EXPECT_EQ(panel->width(), std::max(2 * mx + 209, least.width()));
        EXPECT_EQ(panel->height(), std::max(height, least.height()));
        heights.push_back(panel->GetPreferredHeight());
        Prefs::pdCitDlg = Rect();
    }
    EXPECT_GT(heights[1], heights[0]);
    Prefs::razFont = savedFont;
    Prefs::pdCitDlg = savedPlace;
}

// A Property Box floated for the first time ("PD Float" empty) takes the
// default size the preferences worked out from the screen.
TEST_F(CitationTest, FirstFloatingBoxTakesTheScreensDefaultSize)
{
    SidePanelPrefs keep;
    const int savedWidth = Prefs::defaultPdWidth, savedHeight = Prefs::defaultPdHeight;
    const Rect savedFloat = Prefs::pdFloat;
    Prefs::pdCitOpen = false;
    Prefs::pdFloat = Rect();
    for (const QSize size : {QSize(360, 493), QSize(408, 545)}) {
        Prefs::defaultPdWidth = size.width();
        Prefs::defaultPdHeight = size.height();
        CPropertyDlg other;
        ASSERT_TRUE(other.Create());
        other.SetDockHost(dockHost);
        other.SetDocked(false, true);
        EXPECT_EQ(other.size(), size);
    }
    Prefs::defaultPdWidth = savedWidth;
    Prefs::defaultPdHeight = savedHeight;
    Prefs::pdFloat = savedFloat;
}
