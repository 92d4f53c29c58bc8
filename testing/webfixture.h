#pragma once

// The model for the website and record-hint tests: the sample project read
// from its GEDCOM file (its media resolved against the project's data folder),
// or a small tree of GEDCOM text.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "testing/testenv.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace WebTest {

class WebMediaProject : public CMediaProjectSink
{
public:
    QString folder;
    bool ProjectMode() override { return !folder.isEmpty(); }
    QString ProjectDataFolder() override { return folder; }
    QString MakeNewMediaFileName(const QString &, const QString &, const QString &) override { return QString(); }
};

inline WebMediaProject &MediaProject()
{
    static WebMediaProject sink;
    return sink;
}

inline bool StartWebModel()
{
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    return InitDataModel(nullptr);
}

inline bool ReadWebGedcom(const QByteArray &bytes)
{
    return LindorelTest::ReadTestGedcom(bytes, QStringLiteral("web.ged")) == 0;
}

inline QString SampleGedcomPath()
{
    return QStringLiteral(LINDOREL_SAMPLE_GEDCOM);
}

inline CIndRec *Individual(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
}

inline bool SetPrivate(CIndRec *ind)
{
    CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false);
    if (!priv || !ind)
        return false;
    CDataNode *flags = ind->FindChild(TypeId::Flags);
    if (!flags)
        flags = ind->AddChildOfType(TypeId::Flags);
    if (!flags || !flags->AddChild(priv))
        return false;
    CDataNode::BroadcastAndCommit();
    return true;
}

class WebModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartWebModel()); }
    void TearDown() override
    {
        SetMediaProjectSink(nullptr);
        FreeDataModel();
    }
};

} // namespace WebTest
