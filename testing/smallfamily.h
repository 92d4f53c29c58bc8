#pragma once

// The small family that the model-level tests share (testing/data/family.ged):
//
//   I1 John Smith (m, b 1850 London, d 1910) = I2 Mary Jones (f, b 3 May 1850 Leeds)  [F1, marr 1875]
//       I3 William Smith (m, b 1880 London), I4 Alice Smith (f, no birth)
//   I5 Pierre Dupont (m, b 1 Jun 1849 Paris, cites S1), unrelated
//
// Test programs only (LINDOREL_SOURCE_DIR and LINDOREL_BUILD_DATA_DIR come
// from the test target).

#include "model/datamodel.h"
#include "model/tree/datanode.h"

#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QString>

#include <gtest/gtest.h>

namespace LindorelTest {

inline QString SmallFamilyPath()
{
    return QStringLiteral(LINDOREL_SOURCE_DIR "/testing/data/family.ged");
}

inline QByteArray SmallFamilyBytes()
{
    return ReadTestFile(SmallFamilyPath());
}

// Starts the program's data model (schema, fact sets) with a quiet sink and
// reads the small family into it. For a suite's SetUpTestSuite; FreeDataModel
// ends it.
inline void StartModelWithSmallFamily()
{
    ASSERT_TRUE(StartQuietModel());
    const QByteArray bytes = SmallFamilyBytes();
    ASSERT_FALSE(bytes.isEmpty());
    ReadTestGedcom(bytes, QStringLiteral("family.ged"));
    ASSERT_EQ(CDataNode::GetRecordCount(0), 5);
}

} // namespace LindorelTest
