#pragma once

// Test helpers shared by every test binary.

#include <QString>

namespace LindorelTest {

// The temporary folder that LINDOREL_HOME points at for this test binary.
// Created before the first test and removed after the last.
QString homeDir();

// Folder of the calling test binary's fixtures (<library>/tests/data).
inline QString dataDir()
{
#ifdef LINDOREL_TEST_DATA_DIR
    return QStringLiteral(LINDOREL_TEST_DATA_DIR);
#else
    return QString();
#endif
}

} // namespace LindorelTest
