#include "appfixture.h"

#include "app/cntritem.h"
#include "ui/occmanager.h"

#include <QDialog>

// Catches the stored item and rectangle not surviving a save and load.
TEST(CntrItem, SaveLoad_RoundTrips_TruncatedFails)
{
    QTemporaryDir dir;
    CQkCntrItem item;
    item.SetData(QByteArray("embedded object bytes"));
    EXPECT_EQ(item.GetRect(), Rect(10, 10, 210, 210));
    const QString path = dir.path() + QStringLiteral("/item.bin");
    ASSERT_TRUE(item.SaveToFile(path));
    EXPECT_FALSE(item.SaveToFile(path));   // created exclusively

    CQkCntrItem loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.GetData(), item.GetData());
    EXPECT_EQ(loaded.GetRect(), item.GetRect());

    // Every truncation fails and leaves the item as it was.
    const QByteArray bytes = item.Serialize();
    for (int size : {0, 3, 10, int(bytes.size()) - 1}) {
        SCOPED_TRACE(size);
        CQkCntrItem other;
        EXPECT_FALSE(other.Deserialize(bytes.left(size)));
        EXPECT_TRUE(other.GetData().isEmpty());
    }
    // A stored length larger than the data is refused before anything is taken.
    QByteArray huge = bytes;
    huge[3] = char(0x7f);
    CQkCntrItem other;
    EXPECT_FALSE(other.Deserialize(huge));
}

// Catches fitting that distorts the item's proportions.
TEST(CntrItem, FitInto_KeepsProportions)
{
    CQkCntrItem item;   // 200 x 200
    EXPECT_EQ(item.FitInto(Rect(0, 0, 400, 100), false), Rect(150, 0, 250, 100));
    EXPECT_EQ(item.FitInto(Rect(0, 0, 100, 400), false), Rect(0, 150, 100, 250));
    EXPECT_EQ(item.FitInto(Rect(0, 0, 100, 400), true), Rect(-150, 0, 250, 400));
}

// Catches the Property Box font applied to a dialog that did not ask for it.
TEST(OccManager, Request_AppliesOnce)
{
    CQkOccManager manager;
    QDialog first, second;
    const QFont original = second.font();
    manager.RequestPropertyBoxFont();
    EXPECT_TRUE(manager.PrepareDialog(&first));
    EXPECT_FALSE(manager.IsRequested());
    EXPECT_FALSE(manager.PrepareDialog(&second));
    EXPECT_EQ(second.font(), original);
}
