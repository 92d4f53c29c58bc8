#pragma once

// A small family read with the program's schema (tests/data/family.ged):
//
//   I1 John Smith = I2 Mary Jones [F1]; children I3 William (occupation
//   Carpenter) and I4 Alice; I5 Pierre Dupont; S1 "Parish register".
//
// The tree is read afresh for every test (edits and undo steps start clean);
// the data-node sink records the hints and passes them to the Property Box as
// the application does.

#include "testing/testenv.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/relations/relatives.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactlfactory.h"
#include "propbox/propertydlg.h"
#include "testing/gedcomtest.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace PropBoxTest {

class HintSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *sender, BroadcastHint hint, void *object, bool) override
    {
        hints.push_back(hint);
        if (box)
            box->OnUpdate(sender, hint, object);
    }
    std::vector<BroadcastHint> hints;
    CPropertyDlg *box = nullptr;   // not owned
};

class FamilyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        // The kit's pictures (the tab row's buttons) from the source tree.
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
        ASSERT_TRUE(InitDataModel(&sink));
        const QByteArray bytes = LindorelTest::ReadTestFile(LindorelTest::dataDir() + QStringLiteral("/family.ged"));
        ASSERT_FALSE(bytes.isEmpty());
        LindorelTest::ReadTestGedcom(bytes, QStringLiteral("family.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 5);
        CUndoLog::SetMaxLevels(100);
        CUndoLog::Reset();
        RegisterDataCtlFactory();
        sink.hints.clear();
    }
    void TearDown() override
    {
        sink.box = nullptr;
        UnregisterDataCtlFactory();
        CUndoLog::Clear();
        FreeDataModel();
    }
    static CRecordNode *Ind(int id) { return FindIndRecById(id); }
    static QString FieldText(CDataNode *record, int typeId)
    {
        CDataNode *n = record ? record->FindChild(typeId) : nullptr;
        QString out;
        if (n)
            n->GetText(out);
        return out;
    }
    int Hint1Count() const { return int(std::count(sink.hints.begin(), sink.hints.end(), BroadcastHint::DataChanged)); }

    HintSink sink;
};

// The family and a shown Property Box over it, with the program's layouts
// and a frame window whose dock host the box may dock into. A fixture adds
// its own widgets to the frame in AddToFrame (before the frame is shown) and
// may place the dock host elsewhere.
class BoxFixture : public FamilyFixture
{
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        frame.resize(900, 600);
        AddToFrame();
        dockHost = new QWidget(&frame);
        dockHost->setGeometry(DockHostRect());
        new QVBoxLayout(dockHost);
        frame.show();
        box = std::make_unique<CPropertyDlg>();
        ASSERT_TRUE(box->Create());
        box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
        box->SetDockHost(dockHost);
        sink.box = box.get();
    }
    void TearDown() override
    {
        sink.box = nullptr;
        box.reset();
        FamilyFixture::TearDown();
    }
    virtual void AddToFrame() {}
    virtual QRect DockHostRect() const { return QRect(500, 0, 400, 600); }

    QWidget frame;
    QWidget *dockHost = nullptr;   // child of frame
    std::unique_ptr<CPropertyDlg> box;
};

// A shown Property Box over a tree read from a test's own GEDCOM text. The
// fixture calls ReadTree and ShowBox in SetUp (setting its preferences
// between them), CloseBox and FreeTree in TearDown.
class TextBoxFixture : public ::testing::Test
{
protected:
    void ReadTree(const char *gedcom, const QString &fileName)
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
        ASSERT_TRUE(InitDataModel(&sink));
        LindorelTest::ReadTestGedcom(QByteArray(gedcom), fileName);
    }
    void StartUndo()
    {
        CUndoLog::SetMaxLevels(100);
        CUndoLog::Reset();
        RegisterDataCtlFactory();
    }
    // The frame is 900 wide; the dock host fills its right part.
    void ShowBox(int frameHeight, const QRect &dockRect)
    {
        frame.resize(900, frameHeight);
        dockHost = new QWidget(&frame);
        dockHost->setGeometry(dockRect);
        new QVBoxLayout(dockHost);
        frame.show();
        box = std::make_unique<CPropertyDlg>();
        ASSERT_TRUE(box->Create());
        box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
        box->SetDockHost(dockHost);
        sink.box = box.get();
    }
    void CloseBox()
    {
        sink.box = nullptr;
        box.reset();
    }
    static void FreeTree()
    {
        UnregisterDataCtlFactory();
        CUndoLog::Clear();
        FreeDataModel();
    }
    static CRecordNode *Record(int kind, int id)
    {
        for (CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling()) {
            auto *rec = dynamic_cast<CRecordNode *>(r);
            if (rec && rec->GetRecordId() == id)
                return rec;
        }
        return nullptr;
    }
    // The record's page of that kind, shown (null when the record has none).
    template <class Page> Page *ShowPageOf(CDataNode *record, int pageKind)
    {
        box->ShowRecord(record);
        const int tab = box->FindTabByPageKind(pageKind);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        return dynamic_cast<Page *>(box->TabPage(tab));
    }

    HintSink sink;
    QWidget frame;
    QWidget *dockHost = nullptr;   // child of frame
    std::unique_ptr<CPropertyDlg> box;
};

} // namespace PropBoxTest
