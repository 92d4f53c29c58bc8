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

} // namespace PropBoxTest
