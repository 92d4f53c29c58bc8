// A place's coordinate and a web address: both read into their own nodes and
// are written back as they came; a coordinate typed on a place's main tab is
// stored in the files' form in one step and undo brings the old one back.

#include "propbox/datactlmisc.h"
#include "propbox/tests/propboxfixture.h"

#include "model/gedcom/gedcomwriter.h"
#include "model/schema/schematypeids.h"
#include "model/values/linknodes.h"
#include "ui/cloudiconwnd.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

using PropBoxTest::BoxFixture;
using PropBoxTest::FamilyFixture;

const QByteArray kCoordFile = "0 HEAD\n"
                              "1 SOUR LINDOREL\n"
                              "1 GEDC\n"
                              "2 VERS 5.5.1\n"
                              "2 FORM LINEAGE-LINKED\n"
                              "1 CHAR UTF-8\n"
                              "0 @R1@ REPO\n"
                              "1 NAME County Archive\n"
                              "1 WWW  https://archive.example.org/ \n"
                              "0 @P1@ _PLAC Holmfirth, Yorkshire\n"
                              "1 LATLONG 53.57, -1.79\n"
                              "0 @P2@ _PLAC Nowhere\n"
                              "1 LATLONG somewhere north\n"
                              "0 TRLR\n";

CRecordNode *FirstCoordRecord(const char *tag)
{
    CDataNode *root = CDataNode::GetRecordRootByTag(QString::fromLatin1(tag));
    return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
}

TEST(LatLongNode, ParseFormatTidy)
{
    const struct {
        const char *text;
        bool ok;
        double lat;
        double lon;
    } cases[] = {
        {"N53.962000 W2.016800", true, 53.962, -2.0168},
        {"53.962, -2.0168", true, 53.962, -2.0168},
        {"n 53.962 w 2.0168", true, 53.962, -2.0168},
        {"53.962N 2.0168W", true, 53.962, -2.0168},
        {"S10 E20", true, -10, 20},
        {"-90 180", true, -90, 180},
        {"90.5 10", false, 0, 0},
        {"10 180.01", false, 0, 0},
        {"S-10 E20", false, 0, 0},
        {"53.9", false, 0, 0},
        {"1 2 3", false, 0, 0},
        {"nan inf", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto &c : cases) {
        double lat = 0;
        double lon = 0;
        EXPECT_EQ(CLatLongNode::Parse(QString::fromLatin1(c.text), &lat, &lon), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(lat, c.lat, 1e-9) << c.text;
            EXPECT_NEAR(lon, c.lon, 1e-9) << c.text;
        }
    }
    EXPECT_EQ(CLatLongNode::Format(-0.5, 0), QStringLiteral("S0.500000 E0.000000"));
    EXPECT_EQ(CLatLongNode::Tidy(QStringLiteral(" 53.57, -1.79 ")), QStringLiteral("N53.570000 W1.790000"));
    EXPECT_EQ(CLatLongNode::Tidy(QStringLiteral("  on the moor ")), QStringLiteral("on the moor"));
}

// The coordinate and address fields read into their own nodes, the texts as
// read (an untidy coordinate, blanks around an address), and the file is
// written back byte for byte.
TEST_F(FamilyFixture, CoordinateAndAddress_OwnNodes_SavedByteIdentical)
{
    FreeDataModel();
    ASSERT_TRUE(InitDataModel(&sink));
    LindorelTest::ReadTestGedcom(kCoordFile, QStringLiteral("places.ged"));
    CRecordNode *place = FirstCoordRecord("_PLAC");
    CRecordNode *repo = FirstCoordRecord("REPO");
    ASSERT_TRUE(place && repo);
    auto *coordinate = dynamic_cast<CLatLongNode *>(place->FindChild(TypeId::LATLONG));
    auto *address = dynamic_cast<CUrlNode *>(repo->FindChild(TypeId::WWW));
    ASSERT_NE(coordinate, nullptr);
    ASSERT_NE(address, nullptr);
    double lat = 0;
    double lon = 0;
    EXPECT_TRUE(coordinate->GetLatLong(&lat, &lon));
    EXPECT_NEAR(lat, 53.57, 1e-9);
    EXPECT_NEAR(lon, -1.79, 1e-9);
    EXPECT_TRUE(CUrlNode::IsOpenable(address->GetValue()));

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.ged"));
    bool exception = false;
    ASSERT_EQ(WriteGedcomFile(out, out, &exception), 0);
    QByteArray written = LindorelTest::ReadTestFile(out);
    written.replace("\r\n", "\n");
    const QByteArray records = kCoordFile.mid(kCoordFile.indexOf("0 @R1@"));
    EXPECT_TRUE(written.contains(records)) << written.toStdString();
}

class CoordCtlTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&sink));
        LindorelTest::ReadTestGedcom(kCoordFile, QStringLiteral("places.ged"));
        CUndoLog::Reset();
    }
    static QString Coordinate(CDataNode *place)
    {
        CDataNode *n = place->FindChild(TypeId::LATLONG);
        QString out = QStringLiteral("<none>");
        if (n)
            n->GetText(out);
        return out;
    }
    CDataCtlLatLong *Field() const { return box->findChild<CDataCtlLatLong *>(QStringLiteral("_PLAC.LATLONG")); }
};

// Typed forms are stored in the files' form, in one step each; text that is
// no coordinate is kept (trimmed); undo brings the earlier text back; the
// field shows what is stored after Tab.
TEST_F(CoordCtlTest, TypedCoordinate_StoredTidyOneStep_UndoRestores)
{
    CRecordNode *place = FirstCoordRecord("_PLAC");
    ASSERT_NE(place, nullptr);
    box->ShowRecord(place, true);
    CDataCtlLatLong *field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->LineEdit()->text(), QStringLiteral("53.57, -1.79"));
    QApplication::setActiveWindow(box.get());
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"53.962N 2.0168W", "N53.962000 W2.016800"},
        {" -33.5 151.25 ", "S33.500000 E151.250000"},
        {"  by the church ", "by the church"},
    };
    for (const auto &c : cases) {
        const int steps = CUndoLog::GetStepCount();
        field->LineEdit()->setFocus();
        field->LineEdit()->selectAll();
        QTest::keyClicks(field->LineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(field->LineEdit(), Qt::Key_Tab);
        EXPECT_EQ(Coordinate(place), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1) << c.typed;
        EXPECT_EQ(Field()->LineEdit()->text(), QString::fromLatin1(c.stored)) << c.typed;
    }
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Coordinate(place), QStringLiteral("S33.500000 E151.250000"));
}

// Catches text that reads as no coordinate kept silently: the field says so
// where it was typed; a coordinate it reads says nothing.
TEST_F(CoordCtlTest, TextThatIsNoCoordinateIsSaidWhereTyped)
{
    CRecordNode *place = FirstCoordRecord("_PLAC");
    ASSERT_NE(place, nullptr);
    box->ShowRecord(place, true);
    QApplication::setActiveWindow(box.get());
    for (const bool readable : {false, true}) {
        UiHideTrackingTip(nullptr);
        CDataCtlLatLong *field = Field();
        ASSERT_NE(field, nullptr);
        field->LineEdit()->setFocus();
        field->LineEdit()->selectAll();
        QTest::keyClicks(field->LineEdit(), readable ? QStringLiteral("50.0614 19.9366") : QStringLiteral("5003'41\"N"));
        QTest::keyClick(field->LineEdit(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (readable) {
            EXPECT_FALSE(UiTrackingTipText().contains(QStringLiteral("not a coordinate"))) << UiTrackingTipText().toStdString();
        } else {
            EXPECT_EQ(Coordinate(place), QStringLiteral("5003'41\"N"));
            EXPECT_TRUE(UiTrackingTipText().contains(QStringLiteral("\"5003'41\"N\" is not a coordinate")))
                << UiTrackingTipText().toStdString();
        }
    }
    UiHideTrackingTip(nullptr);
    // The forms the tip offers read.
    double lat = 0, lon = 0;
    for (const char *form : {"N50.0614 E19.9366", "50\u00B03'41\"N 19\u00B056'12\"E"})
        EXPECT_TRUE(CLatLongNode::Parse(QString::fromUtf8(form), &lat, &lon)) << form;
}

} // namespace
