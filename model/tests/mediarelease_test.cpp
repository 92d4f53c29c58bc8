// A media item leaves the display (the thumbnail loader, whose worker reads
// items through virtual calls under its lock) while it is still whole: the
// display's ReleaseMedia can still ask the item for its path. Released from
// the media base's destructor instead, the call reached a half-destroyed item
// ("pure virtual method called", or garbage read by the worker).

#include "mediamixin_fixture.h"

using namespace MediaTest;

namespace {

class RecordingDisplay final : public CMediaDisplaySink
{
public:
    void LockThumbnails() override {}
    void UnlockThumbnails() override {}
    void ReleaseThumbnail(CMediaFrame *frame) override { frame->thumbnail.reset(); }
    quint32 PictureFrameColour() override { return 0; }
    void ReleaseMedia(CMediaObject *item) override { paths << item->GetStoredPath(); }
    QStringList paths;
};

} // namespace

TEST_F(MediaSourceTest, MediaRecordLeavesTheDisplayWhileStillWhole)
{
    RecordingDisplay display;
    CObjRec *rec = NewMedia(QStringLiteral("Media\\whole.jpg"));
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->GetFrameList(true), nullptr);   // the loader would hold its frame
    // Committed, as every record is before a user can delete it: a record
    // still queued as changed is freed only through the tree.
    CDataNode::BroadcastAndCommit();
    SetMediaDisplaySink(&display);
    rec->Unlink();
    delete rec;
    SetMediaDisplaySink(nullptr);
    ASSERT_FALSE(display.paths.isEmpty());
    EXPECT_EQ(display.paths.first(), QStringLiteral("Media\\whole.jpg"));
}
