// A report plugin's requirements table: values of the wrong type, numbers
// without an integer value among them, keep their defaults instead of
// raising an error outside any protected call.

#include "plugins_fixture.h"

#include "plugins/host/pluginreport.h"

namespace PluginTest {

TEST_F(PluginFixture, ReportRequirementsIgnoreValuesOfTheWrongKind)
{
    struct Case
    {
        const char *table;
        int recordsMin;
        int recordsMax;
        int headingLevels;   // as read (the accessor clamps)
    };
    const Case cases[] = {
        {"{records_min = 2, records_max = 9, heading_levels = 2}", 2, 9, 2},
        {"{records_min = 2.5, records_max = 7.25, heading_levels = 1.5}", 0, -1, 0},
        {"{records_min = 3.0, records_max = '7'}", 3, -1, 0},
        {"{records_min = true, heading_levels = 'two'}", 0, -1, 0},
    };
    const QString folder = m_host.folders.value(35) + QLatin1Char('/');
    for (const Case &c : cases) {
        WritePlugin(QStringLiteral("Req"),
                    QByteArray("function QK_Requirements() return ") + c.table + " end\n");
        CQkPluginReport plugin(nullptr, QStringLiteral("Req"), folder);
        ASSERT_TRUE(plugin.InitLuaState());
        QString error;
        ASSERT_TRUE(plugin.PrepareReport(error)) << error.toStdString();
        plugin.ReadRequirements();
        EXPECT_EQ(plugin.recordsMin, c.recordsMin) << c.table;
        EXPECT_EQ(plugin.recordsMax, c.recordsMax) << c.table;
        EXPECT_EQ(plugin.headingLevels, c.headingLevels) << c.table;
    }
}

} // namespace PluginTest
