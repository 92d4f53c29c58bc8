// Media items: kinds, paths resolved against the project, loading, scaled and
// cut copies, fitting, frames and scaled JPEG copies.

#include "mediamixin_fixture.h"

#include "model/records/indrec.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

using namespace MediaTest;

namespace {

struct PathCase
{
    const char *stored;
    bool projectMode;
    const char *expected;   // "<p>" stands for the project's data folder
};

} // namespace

// Stored paths in every form resolve to the right file on Linux and are
// written back exactly as stored.
TEST_F(MediaSourceTest, MediaObject_StoredPaths_ResolveAgainstProjectAndWriteBackUnchanged)
{
    const PathCase cases[] = {
        {"Media\\a.jpg", true, "<p>/Media/a.jpg"},
        {"media\\sub\\b.png", true, "<p>/Media/sub/b.png"},   // folder case of the disk wins
        {"Media/c.jpg", true, "<p>/Media/c.jpg"},
        {"photos\\d.jpg", true, "<p>/photos/d.jpg"},
        {"Media\\a.jpg", false, "<p>/Media/a.jpg"},           // relative outside project mode
        {"./e.jpg", true, "<p>/e.jpg"},
        {"/srv/pics/f.jpg", true, "/srv/pics/f.jpg"},
        {"C:\\Pics\\g.jpg", true, "C:/Pics/g.jpg"},
        {"http://example.com/h.jpg", true, "http://example.com/h.jpg"},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.stored);
        m_projectMode = c.projectMode;
        CObjRec *rec = NewMedia(QString::fromUtf8(c.stored));
        ASSERT_NE(rec, nullptr);
        QString expected = QString::fromUtf8(c.expected);
        expected.replace(QStringLiteral("<p>"), m_project);
        EXPECT_EQ(rec->GetFilePath(), expected);
        const QStringList lines = Write(rec);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(1), QStringLiteral("1 FILE ") + QString::fromUtf8(c.stored));
    }
}

// An empty stored path gives no file path; one in the media folder counts as
// such only in project mode.
TEST_F(MediaSourceTest, MediaObject_EmptyPathAndMediaFolderTest)
{
    CObjRec *rec = NewMedia();
    EXPECT_TRUE(rec->GetFilePath().isEmpty());
    rec->SetFilePath(QStringLiteral("MEDIA\\x.jpg"));
    EXPECT_TRUE(rec->IsInMediaFolder());
    m_projectMode = false;
    EXPECT_FALSE(rec->IsInMediaFolder());
}

// Only a lower-case first letter lets a word be compared; the rest is compared
// without regard to case.
TEST_F(MediaSourceTest, MediaObject_SetKindFromFormat_Table)
{
    const struct {
        const char *word;
        int kind;
    } cases[] = {{"jpg", 1}, {"jpeg", 1}, {"jPG", 1}, {"JPG", 3}, {"Jpeg", 3}, {"ole", 2},
                 {"pdf", 3}, {"tga", 1}, {"wmf", 1}, {"", 3}, {"avi", 3}, {"zip", 3}};
    CObjRec *rec = NewMedia();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        rec->CMediaObject::SetKindFromFormat(QString::fromUtf8(c.word));
        EXPECT_EQ(rec->GetKind(), c.kind);
    }
}

// The kind description reads the extension (any case) and falls back to the
// format word.
TEST_F(MediaSourceTest, MediaObject_KindDescription_Table)
{
    const struct {
        int kind;
        const char *path;
        const char *format;
        const char *text;
    } cases[] = {
        {1, "a.jpg", "jpg", "Picture"},        {2, "a.ole", "ole", "OLE Object"},
        {3, "clip.Mpeg", "", "Video"},         {3, "a.gif", "", "GIF Picture"},
        {3, "a.wav", "", "Sound"},             {3, "a.pdf", "", "Document"},
        {3, "song.mp3", "", "Other Media (MP3)"}, {3, "noext", "zip", "Other Media (ZIP)"},
        {3, "noext", "", "Other Media"},       {0, "a.jpg", "", "<Unknown> "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        CObjRec *rec = NewMedia(QString::fromUtf8(c.path));
        if (*c.format) {
            CDataNode *file = rec->GetFileField(true);
            file->AddChildOfType(3061)->SetTextValue(QString::fromUtf8(c.format));
        }
        rec->SetKind(c.kind);
        EXPECT_EQ(rec->GetKindDescription(), QString::fromUtf8(c.text));
    }
}

// Display text: the title, else the stored path, else "<no title>".
TEST_F(MediaSourceTest, MediaObject_DisplayText_TitleThenPath)
{
    CObjRec *rec = NewMedia();
    QString out;
    EXPECT_EQ(rec->GetDisplayText(out, 0), 10);
    EXPECT_EQ(out, QStringLiteral("<no title>"));
    rec->SetFilePath(QStringLiteral("  Media\\a.jpg "));
    rec->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("<file: Media\\a.jpg>"));
    rec->SetFileTitle(QStringLiteral(" Grandma "));
    rec->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Media: Grandma"));
}

class MediaPictureTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter p(&image);
        p.fillRect(0, 0, 200, 150, Qt::blue);
        p.end();
        ASSERT_TRUE(image.save(m_project + QStringLiteral("/Media/p.png")));
        m_rec = NewMedia(QStringLiteral("Media\\p.png"));
        m_rec->SetFormatFromExtension();
    }
    CObjRec *m_rec = nullptr;
};

// A picture in the media folder loads with its size; holders share one load.
TEST_F(MediaPictureTest, MediaObject_LoadsPictureAndCountsHolders)
{
    EXPECT_EQ(m_rec->GetKind(), 1);
    m_rec->AddLoadRef();
    m_rec->AddLoadRef();
    EXPECT_TRUE(m_rec->IsLoaded());
    EXPECT_EQ(m_rec->GetSize(), Size(400, 300));
    m_rec->ReleaseLoad();
    EXPECT_TRUE(m_rec->IsLoaded());
    m_rec->ReleaseLoad();
    EXPECT_FALSE(m_rec->IsLoaded());
    // Size is measured without holding the picture.
    EXPECT_EQ(m_rec->GetSize(), Size(400, 300));
    EXPECT_FALSE(m_rec->IsLoaded());
}

// Load failures carry the texts the viewers show.
TEST_F(MediaPictureTest, MediaObject_LoadFailures_GiveErrorTexts)
{
    CObjRec *missing = NewMedia(QStringLiteral("Media\\gone.png"));
    missing->SetFormatFromExtension();
    missing->AddLoadRef();
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(missing->GetErrorText(), QStringLiteral("File not found"));
    EXPECT_EQ(missing->GetSize(), Size(0, 0));
    missing->ReleaseLoad();

    QFile bad(m_project + QStringLiteral("/Media/bad.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    CObjRec *unknown = NewMedia(QStringLiteral("Media\\bad.dat"));
    unknown->SetKind(1);
    unknown->AddLoadRef();
    EXPECT_EQ(unknown->GetErrorText(), QStringLiteral("Unable to load object.  Object type not recognised."));
    unknown->ReleaseLoad();
}

// Scaled and cut copies: none for the picture's own height, cached per
// (rectangle, height) with their own holders, cuts clamped to the picture.
TEST_F(MediaPictureTest, MediaObject_ScaledCopies)
{
    m_rec->AddLoadRef();
    EXPECT_EQ(m_rec->GetScaledCopy(Rect(), 300), nullptr);
    const QImage *half = m_rec->GetScaledCopy(Rect(), 150);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->size(), QSize(200, 150));
    EXPECT_EQ(m_rec->GetScaledCopy(Rect(), 150), half);   // shared
    const QImage *cut = m_rec->GetScaledCopy(Rect(-10, -10, 100, 50), 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size(), QSize(100, 50));
    EXPECT_EQ(cut->pixelColor(5, 5), QColor(Qt::blue));
    m_rec->ReleaseScaledCopy(Rect(), 150);
    EXPECT_NE(m_rec->FindScaledCopy(Rect(), 150), nullptr);
    m_rec->ReleaseScaledCopy(Rect(), 150);
    EXPECT_EQ(m_rec->FindScaledCopy(Rect(), 150), nullptr);
    m_rec->ReleaseLoad();
}

// Fitting keeps proportions, never enlarges without exact fit, and aligns.
TEST_F(MediaPictureTest, MediaObject_FitIntoRect_Table)
{
    m_rec->AddLoadRef();
    const struct {
        Rect space;
        int align;
        bool exact;
        Rect expected;
    } cases[] = {
        {Rect(0, 0, 200, 300), 0, false, Rect(0, 75, 200, 225)},      // scaled to the width
        {Rect(0, 0, 800, 600), 1, false, Rect(200, 150, 600, 450)},   // fits: unscaled, centred
        {Rect(0, 0, 800, 600), 1, true, Rect(0, 0, 800, 600)},        // exact fit enlarges
        {Rect(0, 0, 500, 300), 2, false, Rect(100, 0, 500, 300)},     // right aligned
    };
    for (const auto &c : cases) {
        Rect r = c.space;
        ASSERT_TRUE(m_rec->FitIntoRect(r, nullptr, c.exact, c.align, 2));
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    m_rec->ReleaseLoad();
}

// The whole-picture entry answers an all-zero rectangle; link frames are
// listed once each.
TEST_F(MediaPictureTest, MediaObject_FrameList)
{
    CMediaFrame *made = m_rec->GetFrameList(false);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->rect.IsNull());
    const Rect zero;
    EXPECT_EQ(m_rec->FindFrame(&zero), made);
    EXPECT_EQ(m_rec->FindFrame(nullptr), made);
    EXPECT_EQ(m_rec->GetFrameList(false), nullptr);   // nothing new
}

// Scaled JPEG copies are named by their size and written as JPEG.
TEST_F(MediaPictureTest, MediaObject_ExportScaledJpeg_NamesBySize)
{
    const QString folder = m_dir.path() + u'/';
    QString name = QStringLiteral("Photo");
    int w = 0, h = 0;
    ASSERT_TRUE(m_rec->ExportScaledJpeg(folder, nullptr, 200, 0, &w, &h, name, true, 96, false, false));
    EXPECT_EQ(name, QStringLiteral("photo-200x150.jpg"));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    QImageReader reader(folder + name);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(200, 150));
    // A frame is cut out first.
    Rect frame(0, 0, 100, 100);
    name = QStringLiteral("cut");
    ASSERT_TRUE(m_rec->ExportScaledJpeg(folder, &frame, 0, 0, &w, &h, name, true, 96, false, false));
    EXPECT_EQ(name, QStringLiteral("cut-100x100.jpg"));
}

// Drawing paints the picture into the fitted place.
TEST_F(MediaPictureTest, MediaObject_Draw_PaintsFittedPicture)
{
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_TRUE(m_rec->Draw(painter, Rect(0, 0, 100, 100), nullptr, false, 1, 2, false, false));
    painter.end();
    EXPECT_EQ(target.pixelColor(50, 5), QColor(Qt::white));   // above the 100 x 75 picture
    EXPECT_EQ(target.pixelColor(10, 20), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(90, 80), QColor(Qt::red));
    EXPECT_FALSE(m_rec->IsLoaded());   // held only while drawing
}

// The caption joins the linked record, the item's date, the individual's age
// at that date and the title; an age first in the text is capitalised.
TEST_F(MediaSourceTest, MediaObject_CaptionText)
{
    UseRecordClasses();
    Read(QStringLiteral("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Hill/\n1 BIRT\n2 DATE 3 MAR 1850\n"
                        "0 @O1@ OBJE\n1 FILE a.jpg\n2 TITL Wedding\n1 _DATE 12 JUN 1881\n0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    auto *ann = dynamic_cast<CIndRec *>(First(kIndiKind));
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(ann, nullptr);
    const QString full = rec->GetCaptionText(QString(), ann, ann, true, true, true);
    EXPECT_TRUE(full.contains(QLatin1String("Ann"))) << full.toStdString();
    EXPECT_TRUE(full.contains(QLatin1String("1881"))) << full.toStdString();
    EXPECT_TRUE(full.endsWith(QLatin1String(", age 31, Wedding"))) << full.toStdString();
    EXPECT_EQ(rec->GetCaptionText(QString(), nullptr, ann, false, true, false), QStringLiteral("Age 31"));
}

namespace {

// Answers the missing-file dialogs from a script and records what was asked.
class ScriptedMediaUi : public CMediaUiSink
{
public:
    int AskFileNotFound(const QString &path) override
    {
        asked = path;
        return choice;
    }
    QString SearchForFile(const QString &name, bool *browse, bool *cancelled) override
    {
        searched = name;
        *browse = pressBrowse;
        *cancelled = false;
        return found;
    }
    QString BrowseForFile(const QString &, const QString &title) override
    {
        browseTitle = title;
        return browsed;
    }
    void ShowMessage(const QString &text) override { messages.append(text); }
    void RunCommand(int command) override { commands.append(command); }

    int choice = Cancel;
    bool pressBrowse = false;
    QString found, browsed, asked, searched, browseTitle;
    QStringList messages;
    QList<int> commands;
};

} // namespace

// The missing-file flow: each choice of the dialog, and a file found inside
// the media folder stored in the shared "Media\" form.
TEST_F(MediaSourceTest, MediaObject_FixMissingFile)
{
    ScriptedMediaUi ui;
    SetMediaUiSink(&ui);
    CObjRec *rec = NewMedia(QStringLiteral("Media\\lost.jpg"));
    rec->SetFormatFromExtension();
    CDataNode::BroadcastAndCommit();

    ui.choice = CMediaUiSink::OpenLinksTool;
    EXPECT_FALSE(rec->FixMissingFile());
    EXPECT_EQ(ui.commands, QList<int>({CMediaUiSink::kFileLinksCommand}));
    EXPECT_EQ(ui.asked, m_project + QStringLiteral("/Media/lost.jpg"));

    ui.choice = CMediaUiSink::LetProgramSearch;
    EXPECT_FALSE(rec->FixMissingFile());
    EXPECT_EQ(ui.searched, QStringLiteral("lost.jpg"));
    EXPECT_EQ(ui.messages, QStringList({QStringLiteral("File not found")}));

    ui.found = m_project + QStringLiteral("/Media/found/Lost.PNG");
    EXPECT_TRUE(rec->FixMissingFile());
    EXPECT_EQ(rec->GetStoredPath(), QStringLiteral("Media/found/Lost.PNG"));
    EXPECT_EQ(rec->GetFormatText(), QStringLiteral("png"));

    ui.choice = CMediaUiSink::SearchManually;
    ui.browsed = QStringLiteral("/elsewhere/x.gif");
    EXPECT_TRUE(rec->FixMissingFile());
    EXPECT_EQ(ui.browseTitle, QStringLiteral("Find File \"Lost.PNG\""));
    EXPECT_EQ(rec->GetStoredPath(), QStringLiteral("/elsewhere/x.gif"));
    SetMediaUiSink(nullptr);
}

// Drawing in device units maps the logical rectangle through the painter's
// transformation and draws untransformed.
TEST_F(MediaPictureTest, MediaObject_DrawInDeviceUnits)
{
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.scale(2, 2);
    EXPECT_TRUE(m_rec->DrawInDeviceUnits(painter, Rect(0, 0, 100, 100), nullptr, false, 1, 2, false, false));
    EXPECT_EQ(painter.transform().m11(), 2.0);   // restored
    painter.end();
    EXPECT_EQ(target.pixelColor(20, 40), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(180, 160), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(100, 10), QColor(Qt::white));
}
