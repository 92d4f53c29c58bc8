// The shared-value lists and their field editors: lists filled when a file
// is read and kept by edits, prefix lookups, completion while typing a place
// on a person's main tab, picking from the list, addresses with line breaks,
// and a file holding every shared-value, date and age field read into the
// typed nodes and written back byte for byte.

#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/values/agenode.h"
#include "model/values/atommgr.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"
#include "records/ui/recordtoolsui.h"
#include "records/ui/workwithdatadlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using PropBoxTest::BoxFixture;
using PropBoxTest::FamilyFixture;

// ---- the lists ----

TEST(AtomMgr, PrefixLookup_UsesAndRemoval)
{
    CAtomMgr list;
    for (const char *v : {"London, England", "Leeds, England", "leeds, England", "Paris, France", "Hepworth, Yorkshire"})
        list.Add(QString::fromLatin1(v));
    EXPECT_EQ(list.Count(), 4);   // one entry for both spellings of Leeds
    EXPECT_EQ(list.Uses(QStringLiteral("LEEDS, ENGLAND")), 2);
    const struct {
        const char *prefix;
        const char *found;
    } cases[] = {
        {"l", "Leeds, England"}, {"Lo", "London, England"}, {"hep", "Hepworth, Yorkshire"},
        {"x", ""},               {"", ""},                  {"London, England, UK", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list.FindByPrefix(QString::fromLatin1(c.prefix)), QString::fromLatin1(c.found)) << c.prefix;
    list.Remove(QStringLiteral("Leeds, England"));
    EXPECT_EQ(list.FindByPrefix(QStringLiteral("le")), QStringLiteral("Leeds, England"));
    list.Remove(QStringLiteral("leeds, england"));
    EXPECT_EQ(list.FindByPrefix(QStringLiteral("le")), QString());
    list.Change(QStringLiteral("Paris, France"), QStringLiteral("Lyon, France"));
    EXPECT_EQ(list.FindByPrefix(QStringLiteral("p")), QString());
    EXPECT_EQ(list.FindByPrefix(QStringLiteral("ly")), QStringLiteral("Lyon, France"));
    // Removing what is not there changes nothing.
    list.Remove(QStringLiteral("Nowhere"));
    EXPECT_EQ(list.Count(), 3);
}

// The lists follow deletions, undo and redo: a deleted field gives up its
// use (a value nothing uses any more leaves the list), undo gives it back,
// and a value put back by undo or redo moves its use.
TEST_F(FamilyFixture, ListsFollowDeleteUndoRedo)
{
    CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    CAtomMgr *jobs = CAtomMgr::Get(CAtomMgr::Occupations);
    ASSERT_EQ(places->Uses(QStringLiteral("London, England")), 2);
    ASSERT_EQ(places->Uses(QStringLiteral("Paris, France")), 1);
    auto deleteBirth = [](CDataNode *ind) {
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
        CDataNode *birth = ind->FindChild(TypeId::BIRT);
        ASSERT_NE(birth, nullptr);
        ind->DeleteChild(birth);
        CUndoLog::EndStep();
        CDataNode::BroadcastAndCommit();
    };
    deleteBirth(Ind(3));
    EXPECT_EQ(places->Uses(QStringLiteral("London, England")), 1);
    deleteBirth(Ind(5));
    EXPECT_EQ(places->FindByPrefix(QStringLiteral("pa")), QString());

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(places->Uses(QStringLiteral("Paris, France")), 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(places->Uses(QStringLiteral("London, England")), 2);
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(places->Uses(QStringLiteral("London, England")), 1);

    auto *job = dynamic_cast<CAtomNode *>(Ind(3)->FindChild(TypeId::OCCU));
    ASSERT_NE(job, nullptr);
    CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    job->SetAtomText(QStringLiteral("Joiner"));
    CUndoLog::EndStep();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(jobs->FindByPrefix(QStringLiteral("c")), QString());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(jobs->Uses(QStringLiteral("Carpenter")), 1);
    EXPECT_EQ(jobs->FindByPrefix(QStringLiteral("j")), QString());
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(jobs->Uses(QStringLiteral("Joiner")), 1);
    EXPECT_EQ(jobs->Uses(QStringLiteral("Carpenter")), 0);
}

// Every shared-value, date and age kind in one file: each field reads into
// its typed node, the lists hold the file's values after the read, and the
// file is written back byte for byte.
TEST_F(FamilyFixture, EveryFieldKind_TypedNodes_ListsFilled_SavedByteIdentical)
{
    const QByteArray file = "0 HEAD\n"
                            "1 SOUR LINDOREL\n"
                            "1 GEDC\n"
                            "2 VERS 5.5.1\n"
                            "2 FORM LINEAGE-LINKED\n"
                            "1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n"
                            "1 NAME Ann /Hale/\n"
                            "1 OCCU Weaver\n"
                            "1 RELI Quaker\n"
                            "1 BIRT\n"
                            "2 DATE ABT 1801\n"
                            "2 PLAC Hepworth, Yorkshire\n"
                            "1 DEAT\n"
                            "2 DATE 2 MAR 1870\n"
                            "2 AGE 68y 3m\n"
                            "1 RESI\n"
                            "2 ADDR 3 Mill Lane\n"
                            "3 CONT Hepworth\n"
                            "0 @S1@ SOUR\n"
                            "1 TITL Parish register\n"
                            "1 _TYPE Church register\n"
                            "0 @P1@ _PLAC Holmfirth, Yorkshire\n"
                            "0 TRLR\n";
    FreeDataModel();
    ASSERT_TRUE(InitDataModel(&sink));
    LindorelTest::ReadTestGedcom(file, QStringLiteral("kinds.ged"));
    CDataNode *ind = Ind(1);
    ASSERT_NE(ind, nullptr);
    CDataNode *birt = ind->FindChild(TypeId::BIRT);
    CDataNode *deat = ind->FindChild(TypeId::DEAT);
    ASSERT_TRUE(birt && deat);
    EXPECT_STREQ(birt->FindChild(TypeId::DATE)->GetClassName(), "CDateNode");
    EXPECT_STREQ(birt->FindChild(TypeId::PLAC)->GetClassName(), "CPlaceNode");
    EXPECT_STREQ(ind->FindChild(TypeId::OCCU)->GetClassName(), "CAtomNode");
    EXPECT_STREQ(deat->FindChild(TypeId::AGE)->GetClassName(), "CAgeNode");
    CDataNode *resi = ind->FindChild(TypeId::RESI);
    ASSERT_NE(resi, nullptr);
    EXPECT_STREQ(resi->FindChild(TypeId::ADDR)->GetClassName(), "CAddressNode");
    CDataNode *place = CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"))->GetFirstChild();
    ASSERT_NE(place, nullptr);
    EXPECT_STREQ(place->GetFirstChild()->GetClassName(), "CAtomPlaceRNode");

    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Places)->FindByPrefix(QStringLiteral("hep")),
              QStringLiteral("Hepworth, Yorkshire"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Places)->FindByPrefix(QStringLiteral("holm")),
              QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Occupations)->FindByPrefix(QStringLiteral("w")), QStringLiteral("Weaver"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Religions)->FindByPrefix(QStringLiteral("q")), QStringLiteral("Quaker"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::SourceTypes)->FindByPrefix(QStringLiteral("c")),
              QStringLiteral("Church register"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Addresses)->FindByPrefix(QStringLiteral("3 mill")),
              QStringLiteral("3 Mill Lane\nHepworth"));

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.ged"));
    bool exception = false;
    ASSERT_EQ(WriteGedcomFile(out, out, &exception), 0);
    QByteArray written = LindorelTest::ReadTestFile(out);
    written.replace("\r\n", "\n");   // the writer's own line ends
    // The header is the program's own; every record comes back as it was.
    const QByteArray records = file.mid(file.indexOf("0 @I1@"));
    EXPECT_TRUE(written.contains(records)) << written.toStdString();
}

// ---- the field editors on the main tab ----

int g_selectCalls = 0;
bool PickHolmfirth(CAtomMgr *, QString &value)
{
    ++g_selectCalls;
    value = QStringLiteral("Holmfirth, Yorkshire");
    return true;
}

class AtomCtlTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        m_completion = Prefs::enableAutoComplete;
        Prefs::enableAutoComplete = true;
        g_selectCalls = 0;
    }
    void TearDown() override
    {
        Prefs::enableAutoComplete = m_completion;
        CDataCtlAtom::SetSelectHook(nullptr);
        BoxFixture::TearDown();
    }
    CDataCtlAtom *BirthPlace() const
    {
        return box->findChild<CDataCtlAtom *>(QStringLiteral("INDI.BIRT[preferred].PLAC"));
    }
    static QString BirthPlaceOf(CDataNode *ind)
    {
        CDataNode *birt = ind->FindChild(TypeId::BIRT);
        CDataNode *plac = birt ? birt->FindChild(TypeId::PLAC) : nullptr;
        QString out = QStringLiteral("<none>");
        if (plac)
            plac->GetText(out);
        return out;
    }
    bool m_completion = false;
};

// The lists hold the family's places after the read; typing the first letters
// of one completes it with the rest selected; Tab stores it in one step and
// the list follows the edit.
TEST_F(AtomCtlTest, TypedPlaceCompletes_TabStoresOneStep_ListKept)
{
    CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    ASSERT_EQ(places->FindByPrefix(QStringLiteral("le")), QStringLiteral("Leeds, England"));
    box->ShowRecord(Ind(4), true);
    CDataCtlAtom *place = BirthPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetAtomManager(), places);
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box.get());
    place->Edit()->setFocus();
    QTest::keyClicks(place->Edit(), QStringLiteral("Pa"));
    EXPECT_EQ(place->GetText(), QStringLiteral("Paris, France"));
    EXPECT_EQ(place->Edit()->textCursor().selectedText(), QStringLiteral("ris, France"));
    QTest::keyClick(place->Edit(), Qt::Key_Tab);
    EXPECT_EQ(BirthPlaceOf(Ind(4)), QStringLiteral("Paris, France"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // Two fields and the name of the Place record made for the place.
    EXPECT_EQ(places->Uses(QStringLiteral("Paris, France")), 3);

    // A new place with blanks round it is stored without them and joins the list.
    place->Edit()->setFocus();
    place->SelectAll();
    QTest::keyClicks(place->Edit(), QStringLiteral(" Zennor, Cornwall "));
    QTest::keyClick(place->Edit(), Qt::Key_Tab);
    EXPECT_EQ(BirthPlaceOf(Ind(4)), QStringLiteral("Zennor, Cornwall"));
    EXPECT_EQ(places->FindByPrefix(QStringLiteral("zen")), QStringLiteral("Zennor, Cornwall"));
    EXPECT_EQ(places->Uses(QStringLiteral("Paris, France")), 2);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(BirthPlaceOf(Ind(4)), QStringLiteral("Paris, France"));
    EXPECT_EQ(place->GetText(), QStringLiteral("Paris, France"));
}

// A place typed for an event gets a Place record of that name in the same
// undo step, so that it can be given coordinates and shows on the map; a
// place that has one already (whatever its case) makes no second, and undo
// takes the made record away with the text.
TEST_F(AtomCtlTest, NewPlaceGetsItsPlaceRecordInTheSameStep)
{
    const int kind = int(RecordKind::Place);
    const int before = CDataNode::GetRecordCount(kind);
    ASSERT_EQ(FindPlaceRecordByText(QStringLiteral("Zennor, Cornwall")), nullptr);
    QApplication::setActiveWindow(box.get());
    const auto type = [this](int person, const QString &text) {
        box->ShowRecord(Ind(person), true);
        CDataCtlAtom *place = BirthPlace();
        ASSERT_NE(place, nullptr);
        place->Edit()->setFocus();
        place->SelectAll();
        QTest::keyClicks(place->Edit(), text);
        QTest::keyClick(place->Edit(), Qt::Key_Tab);
    };
    const int steps = CUndoLog::GetStepCount();
    type(4, QStringLiteral(" Zennor, Cornwall "));
    EXPECT_EQ(BirthPlaceOf(Ind(4)), QStringLiteral("Zennor, Cornwall"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CPlaRec *made = FindPlaceRecordByText(QStringLiteral("Zennor, Cornwall"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPlaceName(), QStringLiteral("Zennor, Cornwall"));
    EXPECT_FALSE(made->HasLatLong());
    EXPECT_EQ(made->CountPlaceUses(), 1);
    EXPECT_EQ(CDataNode::GetRecordCount(kind), before + 1);

    // The same place for another person, in another case: no second record.
    type(1, QStringLiteral("zennor, cornwall"));
    EXPECT_EQ(CDataNode::GetRecordCount(kind), before + 1);
    EXPECT_EQ(FindPlaceRecordByText(QStringLiteral("Zennor, Cornwall")), made);

    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_NE(BirthPlaceOf(Ind(4)), QStringLiteral("Zennor, Cornwall"));
    EXPECT_EQ(FindPlaceRecordByText(QStringLiteral("Zennor, Cornwall")), nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(kind), before);
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_NE(FindPlaceRecordByText(QStringLiteral("Zennor, Cornwall")), nullptr);
}

// Typing in the middle of the text completes nothing.
TEST_F(AtomCtlTest, TypingInTheMiddle_CompletesNothing)
{
    box->ShowRecord(Ind(1), true);
    CDataCtlAtom *place = BirthPlace();
    ASSERT_NE(place, nullptr);
    QApplication::setActiveWindow(box.get());
    place->Edit()->setFocus();
    QTextCursor c = place->Edit()->textCursor();
    c.setPosition(0);
    place->Edit()->setTextCursor(c);
    QTest::keyClicks(place->Edit(), QStringLiteral("P"));
    EXPECT_EQ(place->GetText(), QStringLiteral("PLondon, England"));
}

// The button picks from the list: the value is shown and stored at once.
TEST_F(AtomCtlTest, ButtonPicksFromList_StoresAtOnce)
{
    box->ShowRecord(Ind(1), true);
    CDataCtlAtom *place = BirthPlace();
    ASSERT_NE(place, nullptr);
    ASSERT_NE(place->Button(), nullptr);
    CDataCtlAtom::SetSelectHook(&PickHolmfirth);
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box.get());
    place->Edit()->setFocus();
    QTest::mouseClick(place->Button(), Qt::LeftButton);
    EXPECT_EQ(g_selectCalls, 1);
    EXPECT_EQ(BirthPlaceOf(Ind(1)), QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// What the list's follow-ups ask of the application, and whether the list
// was still open then.
class FollowUpHost : public CRecordToolsHost
{
public:
    void OpenResultSet(CQkResultSet *resultSet) override { delete resultSet; }
    void ShowNamedList(const QString &) override {}
    void CommitAllEdits() override {}
    void ListenToBroadcasts(QObject *, std::function<void(BroadcastHint)>) override {}
    bool IsProjectOpen() const override { return false; }
    void RunValidation(int) override {}
    bool CanFollowUp(int) const override { return true; }
    void ShowRecordInPropertyBox(CRecordNode *r) override
    {
        shown = r;
        for (QWidget *w : QApplication::topLevelWidgets())
            listStillThere = listStillThere || w->objectName() == QLatin1String("workWithData");
    }
    CRecordNode *shown = nullptr;
    bool listStillThere = false;
};

// The button opens the work-with-data list in its pick mode on the field's
// value; OK stores the value picked in one step. A follow-up (the place's
// Place record) leaves the field as it was and is carried out once the list
// is gone.
TEST_F(AtomCtlTest, ButtonOpensTheListOnTheValue_PickStores_FollowUpAfterwards)
{
    FollowUpHost host;
    SetRecordToolsHost(&host);
    box->ShowRecord(Ind(1), true);
    CDataCtlAtom *place = BirthPlace();
    ASSERT_NE(place, nullptr);
    QApplication::setActiveWindow(box.get());
    place->Edit()->setFocus();
    QString startedOn;
    CWorkWithDataDlg::SetTestHooks(
        [&](CWorkWithDataDlg &list) {
            EXPECT_TRUE(list.IsPickMode());
            startedOn = list.SelectedValue();
            ASSERT_TRUE(list.SelectValue(QStringLiteral("Leeds, England")));
            list.accept();
        },
        nullptr);
    int steps = CUndoLog::GetStepCount();
    QTest::mouseClick(place->Button(), Qt::LeftButton);
    EXPECT_EQ(startedOn, QStringLiteral("London, England"));
    EXPECT_EQ(BirthPlaceOf(Ind(1)), QStringLiteral("Leeds, England"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    CRecordNode *leeds = FindPlaceRecordByText(QStringLiteral("Leeds, England"));
    ASSERT_NE(leeds, nullptr);
    CWorkWithDataDlg::SetTestHooks(
        [&](CWorkWithDataDlg &list) {
            QPushButton *record = list.findChild<QPushButton *>(QStringLiteral("showRecord"));
            ASSERT_NE(record, nullptr);
            ASSERT_TRUE(record->isEnabled());
            record->click();
            EXPECT_EQ(host.shown, nullptr);
        },
        nullptr);
    steps = CUndoLog::GetStepCount();
    place->SelectValue();
    CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
    SetRecordToolsHost(nullptr);
    EXPECT_EQ(host.shown, leeds);
    EXPECT_FALSE(host.listStillThere);
    EXPECT_EQ(BirthPlaceOf(Ind(1)), QStringLiteral("Leeds, England"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
}

// A control without a list ignores its button; an address of two lines shows
// as one line with a pilcrow and comes back unchanged.
TEST(AtomCtl, NoListIgnoresButton_AddressLinesRoundTrip)
{
    QWidget frame;
    CDataCtlAtom::SetSelectHook(&PickHolmfirth);
    g_selectCalls = 0;
    auto *plain = new CDataCtlAtom;
    ASSERT_TRUE(plain->Create(true, Rect{0, 0, 200, 24}, &frame, nullptr, 1, nullptr, nullptr, nullptr,
                              CDataCtl::StyleNormal));
    EXPECT_EQ(plain->GetAtomManager(), nullptr);
    plain->SelectValue();
    EXPECT_EQ(g_selectCalls, 0);

    auto *address = new CDataCtlAddress;
    ASSERT_TRUE(address->Create(true, Rect{0, 30, 200, 54}, &frame, nullptr, 2, nullptr, nullptr, nullptr,
                                CDataCtl::StyleNormal));
    EXPECT_EQ(address->GetAtomManager(), CAtomMgr::Get(CAtomMgr::Addresses));
    address->SetText(QStringLiteral("3 Mill Lane\nHepworth"));
    EXPECT_EQ(address->Edit()->toPlainText(), QStringLiteral("3 Mill Lane\u00b6Hepworth"));
    CDataCtlAtom::SetSelectHook(nullptr);
    delete plain;
    delete address;
}

} // namespace
