// The wiring list: start-up registers every library's services, shut-down
// puts every getter back to its default.

#include "appfixture.h"

#include "app/servicelist.h"
#include "model/values/datenode.h"
#include "model/values/valuenode.h"

#include <algorithm>

namespace {

class ServiceListTest : public AppTest
{
protected:
    static bool All(const std::vector<bool> &flags)
    {
        return std::all_of(flags.begin(), flags.end(), [](bool b) { return b; });
    }
    static bool None(const std::vector<bool> &flags)
    {
        return std::none_of(flags.begin(), flags.end(), [](bool b) { return b; });
    }
};

// Catches an entry of the list not called at start-up (or called at a stage
// that never comes), and an entry left registered after shut-down: a second
// start-up would then run against the first run's dead application.
TEST_F(ServiceListTest, StartupRegistersEveryEntry_ShutdownRestoresEveryDefault)
{
    ASSERT_FALSE(ServiceList().empty());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(StartApp());
        for (const ServiceListEntry &entry : ServiceList()) {
            const std::vector<bool> flags = entry.inPlace();
            EXPECT_FALSE(flags.empty()) << entry.name;
            EXPECT_TRUE(All(flags)) << entry.name;
        }
        StopApp();
        for (const ServiceListEntry &entry : ServiceList())
            EXPECT_TRUE(None(entry.inPlace())) << entry.name;
    }
}

// Catches the model's own wiring (record classes to dates and value nodes,
// made by InitDataModel rather than the list) missing after start-up or left
// behind after shut-down, when the record classes are gone.
TEST_F(ServiceListTest, ModelWiresItsOwnSinksWithTheModel)
{
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(SinkInPlace(GetBirthDateSink, SetBirthDateSink));
    EXPECT_TRUE(SinkInPlace(GetSpouseFamilySink, SetSpouseFamilySink));
    StopApp();
    EXPECT_FALSE(SinkInPlace(GetBirthDateSink, SetBirthDateSink));
    EXPECT_FALSE(SinkInPlace(GetSpouseFamilySink, SetSpouseFamilySink));
}

} // namespace
