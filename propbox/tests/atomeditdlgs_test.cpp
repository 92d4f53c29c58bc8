// A place record's name on its main tab, changed only by its parts in the
// place name dialog; the dialog's parts; the address dialog's text.

#include "propbox/controls/atomeditdlgs.h"
#include "propbox/datactlatom.h"
#include "propbox/tests/propboxfixture.h"
#include "model/records/plarec.h"

#include "model/schema/schematypeids.h"
#include "model/values/atommgr.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using PropBoxTest::BoxFixture;

TEST(PlaceNameDlg, PartsOfTheName)
{
    const struct {
        const char *name;
        std::vector<const char *> parts;
        const char *joined;
    } cases[] = {
        {"Holmfirth, Yorkshire, England", {"Holmfirth", "Yorkshire", "England"}, "Holmfirth, Yorkshire, England"},
        {" Holmfirth ,, Yorkshire ,", {"Holmfirth", "Yorkshire"}, "Holmfirth, Yorkshire"},
        {"", {}, ""},
    };
    for (const auto &c : cases) {
        QStringList want;
        for (const char *p : c.parts)
            want << QString::fromLatin1(p);
        EXPECT_EQ(CPlaceNameEditDlg::SplitName(QString::fromLatin1(c.name)), want) << c.name;
        EXPECT_EQ(CPlaceNameEditDlg::JoinParts(want), QString::fromLatin1(c.joined)) << c.name;
    }
    CPlaceNameEditDlg dialog(nullptr, QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(dialog.PartsEdit()->toPlainText(), QStringLiteral("Holmfirth\nYorkshire"));
    dialog.PartsEdit()->setPlainText(QStringLiteral("Upperthong\n\n Holmfirth \nYorkshire"));
    EXPECT_EQ(dialog.Name(), QStringLiteral("Upperthong, Holmfirth, Yorkshire"));
    EXPECT_TRUE(dialog.Preview()->text().endsWith(dialog.Name()));
    dialog.PartsEdit()->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.accept();
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
}

TEST(AddressEditDlg, KeepsLines_DropsBlankEnds)
{
    CAtomListMultiEditDlg dialog(QStringLiteral("Address"), QStringLiteral("3 Mill Lane\nHepworth"));
    EXPECT_EQ(dialog.Edit()->toPlainText(), QStringLiteral("3 Mill Lane\nHepworth"));
    dialog.Edit()->setPlainText(QStringLiteral("\n  3 Mill Lane \nHepworth\n\n"));
    dialog.accept();
    EXPECT_EQ(dialog.Text(), QStringLiteral("3 Mill Lane\nHepworth"));
}

const QByteArray kPlaceRecords = "0 HEAD\n"
                                 "1 CHAR UTF-8\n"
                                 "0 @I1@ INDI\n"
                                 "1 NAME Ann /Hale/\n"
                                 "1 BIRT\n"
                                 "2 PLAC Holmfirth, Yorkshire\n"
                                 "0 @P1@ _PLAC Holmfirth, Yorkshire\n"
                                 "0 TRLR\n";

int g_nameRuns = 0;
QString g_nameGiven;
QString g_nameAnswer;
bool g_nameOk = true;
bool AnswerPlaceName(CDataNode *, QString &name)
{
    ++g_nameRuns;
    g_nameGiven = name;
    name = g_nameAnswer;
    return g_nameOk;
}

class PlaceNameCtlTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&sink));
        LindorelTest::ReadTestGedcom(kPlaceRecords, QStringLiteral("places.ged"));
        CUndoLog::Reset();
        CDataCtlPlaceR::SetNameHook(&AnswerPlaceName);
        g_nameRuns = 0;
        g_nameOk = true;
    }
    void TearDown() override
    {
        CDataCtlPlaceR::SetNameHook(nullptr);
        BoxFixture::TearDown();
    }
    static CDataNode *Place()
    {
        return CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"))->GetFirstChild();
    }
    static QString StoredName()
    {
        QString out;
        Place()->GetFirstChild()->GetText(out);
        return out;
    }
};

// Typing changes nothing; the dialog starts from the name; a new name is
// stored at once in one step and the places list follows; the same name, a
// blank one or Cancel change nothing.
TEST_F(PlaceNameCtlTest, NameChangedOnlyByTheDialog)
{
    box->ShowRecord(Place(), true);
    auto *field = box->findChild<CDataCtlPlaceR *>(QStringLiteral("_PLAC.TEXT"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Edit()->toPlainText(), QStringLiteral("Holmfirth, Yorkshire"));
    QApplication::setActiveWindow(box.get());
    field->Edit()->setFocus();
    QTest::keyClicks(field->Edit(), QStringLiteral("xyz"));
    QTest::keyClick(field->Edit(), Qt::Key_Tab);
    EXPECT_EQ(StoredName(), QStringLiteral("Holmfirth, Yorkshire"));

    const struct {
        const char *answer;
        bool ok;
        const char *stored;
    } cases[] = {
        {"Holmfirth, Yorkshire", true, "Holmfirth, Yorkshire"},
        {"  ", true, "Holmfirth, Yorkshire"},
        {"Upperthong, Yorkshire", false, "Holmfirth, Yorkshire"},
        {"Upperthong, Yorkshire", true, "Upperthong, Yorkshire"},
    };
    for (const auto &c : cases) {
        const int steps = CUndoLog::GetStepCount();
        g_nameAnswer = QString::fromLatin1(c.answer);
        g_nameOk = c.ok;
        auto *shown = box->findChild<CDataCtlPlaceR *>(QStringLiteral("_PLAC.TEXT"));
        ASSERT_NE(shown, nullptr);
        const QString before = shown->Edit()->toPlainText();
        shown->EditName();
        EXPECT_EQ(g_nameGiven, before) << c.answer;
        EXPECT_EQ(StoredName(), QString::fromLatin1(c.stored)) << c.answer;
        const bool changed = QString::fromLatin1(c.stored) != before;
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + (changed ? 1 : 0)) << c.answer;
    }
    // The record and the birth's place, which followed the record's name.
    CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    EXPECT_EQ(places->Uses(QStringLiteral("Upperthong, Yorkshire")), 2);
    EXPECT_EQ(places->Uses(QStringLiteral("Holmfirth, Yorkshire")), 0);
}

// A Place record's new name is the place's new name: the events that named
// it by the old name (whatever its case) take the new one in the same undo
// step and keep their record; another place, and a place of another record
// named by its standardized name, stay. Undo puts all back.
TEST_F(PlaceNameCtlTest, RenamedRecordTakesItsEventsAlong)
{
    FreeDataModel();
    ASSERT_TRUE(InitDataModel(&sink));
    LindorelTest::ReadTestGedcom("0 HEAD\n1 CHAR UTF-8\n"
                                 "0 @I1@ INDI\n1 NAME Ann /Hale/\n1 BIRT\n2 PLAC Holmfirth, Yorkshire\n"
                                 "1 DEAT\n2 PLAC Hepworth, Yorkshire\n"
                                 "0 @I2@ INDI\n1 NAME Tom /Hale/\n1 BURI\n2 PLAC HOLMFIRTH, Yorkshire \n"
                                 "0 @P1@ _PLAC Holmfirth, Yorkshire\n"
                                 "0 @P2@ _PLAC Hepworth, Yorkshire\n"
                                 "0 TRLR\n",
                                 QStringLiteral("rename.ged"));
    CUndoLog::Reset();
    const auto placeOf = [](int person, int fact) {
        CDataNode *f = FindIndRecById(person)->FindChild(fact);
        QString out;
        if (CDataNode *plac = f ? f->FindChild(TypeId::PLAC) : nullptr)
            plac->GetText(out);
        return out;
    };
    box->ShowRecord(Place(), true);
    auto *field = box->findChild<CDataCtlPlaceR *>(QStringLiteral("_PLAC.TEXT"));
    ASSERT_NE(field, nullptr);
    const int steps = CUndoLog::GetStepCount();
    g_nameAnswer = QStringLiteral("Holmfirth, West Riding, Yorkshire");
    field->EditName();
    EXPECT_EQ(StoredName(), QStringLiteral("Holmfirth, West Riding, Yorkshire"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(placeOf(1, TypeId::BIRT), QStringLiteral("Holmfirth, West Riding, Yorkshire"));
    EXPECT_EQ(placeOf(2, TypeId::BURI), QStringLiteral("Holmfirth, West Riding, Yorkshire"));
    EXPECT_EQ(placeOf(1, TypeId::DEAT), QStringLiteral("Hepworth, Yorkshire"));
    EXPECT_EQ(PlaceRecordOfFact(FindIndRecById(2)->FindChild(TypeId::BURI)), Place());

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(StoredName(), QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(placeOf(1, TypeId::BIRT), QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(placeOf(2, TypeId::BURI), QStringLiteral("HOLMFIRTH, Yorkshire "));   // as read
}

// A double-click on the name (it lands on the edit's viewport) opens the
// dialog, as the button does, and stores its answer.
TEST_F(PlaceNameCtlTest, DoubleClickOpensTheNameDialog)
{
    box->ShowRecord(Place(), true);
    auto *field = box->findChild<CDataCtlPlaceR *>(QStringLiteral("_PLAC.TEXT"));
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(box.get());
    g_nameGiven.clear();
    g_nameAnswer = QStringLiteral("Holmfirth, Kirklees, Yorkshire");
    g_nameOk = true;
    QTest::mouseDClick(field->Edit()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(g_nameGiven, QStringLiteral("Holmfirth, Yorkshire"));
    EXPECT_EQ(StoredName(), QStringLiteral("Holmfirth, Kirklees, Yorkshire"));
}

} // namespace
