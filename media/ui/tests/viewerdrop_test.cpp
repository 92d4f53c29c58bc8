// Records dropped on the media viewer: the one-at-a-time rule, the kinds of
// record that take media links, the menu naming the record (its frame item
// only for a picture), the question for a field, and the drag itself (the
// link effect only for the program's record lists and only while something
// is shown; a list of two records refused as a whole).

#include "media/ui/meviewer.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "ui/clipformats.h"
#include "testing/modalscript.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const kDropGedcom = "0 HEAD\n1 CHAR UTF-8\n"
                                "0 @I1@ INDI\n1 NAME John /Smith/\n1 BIRT\n2 DATE 1900\n"
                                "0 @I2@ INDI\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n"
                                "0 @S1@ SOUR\n1 TITL Parish register\n"
                                "0 @S2@ SOUR\n"
                                "0 @N1@ NOTE A note record\n"
                                "0 @O1@ OBJE\n1 FILE %1\n2 FORM png\n"
                                "0 @O2@ OBJE\n1 FILE %2\n"
                                "0 TRLR\n";

// The record of a GEDCOM cross-reference without its @ signs ("I1").
CRecordNode *Record(const char *code)
{
    return FindRecordByIdCode(QString::fromLatin1(code));
}

class DropSink : public CMeViewerSink
{
public:
    QStringList calls;
    int OnDropRecord(CMeViewer *, CMediaObject *media, CDataNode *record, bool frameLink) override
    {
        QString name;
        record->GetDisplayText(name);
        calls << QStringLiteral("%1 %2%3").arg(frameLink ? "frame" : "simple", name, media ? "" : " (no media)");
        return 1;
    }
    int OnDropItem(CMeViewer *, CMediaObject *, CDataNode *item) override
    {
        calls << QStringLiteral("item %1").arg(item->GetTypeId());
        return 1;
    }
};

class ViewerDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString png = m_dir.filePath(QStringLiteral("group.png"));
        ASSERT_TRUE(picture.save(png));
        const QString text = m_dir.filePath(QStringLiteral("letter.txt"));
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a letter");
        f.close();
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        const QByteArray gedcom = QString::fromLatin1(kDropGedcom).arg(png, text).toUtf8();
        ASSERT_GE(LindorelTest::ReadTestGedcom(gedcom, QStringLiteral("drop.ged")), 0);
        m_picture = dynamic_cast<CObjRec *>(Record("O1"));
        m_letter = dynamic_cast<CObjRec *>(Record("O2"));
        ASSERT_NE(m_picture, nullptr);
        ASSERT_NE(m_letter, nullptr);
        m_script = std::make_unique<CUtMessageScript>();
        m_viewer = std::make_unique<CMeViewer>();
        m_viewer->SetSink(&m_sink);
        m_viewer->SetAcceptRecordDrops(true);
        m_viewer->resize(300, 200);
        m_viewer->SetMediaObject(m_picture);
        TestModal().OnMenu([this](QMenu *menu) -> QAction * {
            QStringList items;
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions()) {
                items << a->text() + (a->isEnabled() ? "" : " (off)");
                if (m_pick >= 0 && a == menu->actions().value(m_pick))
                    chosen = a;
            }
            m_menus << items.join(QStringLiteral(" | "));
            return chosen;
        });
    }
    void TearDown() override
    {
        TestModal().OnMenu(nullptr);
        m_viewer.reset();
        m_script.reset();
        FreeDataModel();
    }

    QTemporaryDir m_dir;
    DropSink m_sink;
    CObjRec *m_picture = nullptr;
    CObjRec *m_letter = nullptr;
    std::unique_ptr<CUtMessageScript> m_script;
    std::unique_ptr<CMeViewer> m_viewer;
    int m_pick = -1;   // the menu item the user picks (-1: the menu is closed)
    QStringList m_menus;
};

} // namespace

TEST_F(ViewerDropTest, DroppedNodes_MenuMessagesAndSinkCalls)
{
    CRecordNode *john = Record("I1");
    CRecordNode *nameless = Record("I2");
    ASSERT_NE(john, nullptr);
    CDataNode *birth = john->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_NE(birth, nullptr);
    CDataNode *name = john->GetFirstChild();
    ASSERT_NE(name, nullptr);
    const QString menuJohn = QStringLiteral("Add Frame Link to John SMITH | Add Simple Link to John SMITH");
    struct Case
    {
        const char *what;
        QList<CDataNode *> nodes;
        int pick;
        int answer;   // to "Add simple link?"
        QString menu;
        QString message;
        QString call;
    };
    const Case cases[] = {
        {"two records", {john, Record("F1")}, 0, kIdOk, QString(),
         QStringLiteral("You can only drag-and-drop one item at a time onto the media viewer"), QString()},
        {"frame link", {john}, 0, kIdOk, menuJohn, QString(), QStringLiteral("frame John SMITH")},
        {"simple link", {john}, 1, kIdOk, menuJohn, QString(), QStringLiteral("simple John SMITH")},
        {"menu closed", {john}, -1, kIdOk, menuJohn, QString(), QString()},
        {"family", {Record("F1")}, 1, kIdOk, QString(), QString(), QStringLiteral("simple ...of John SMITH")},
        {"source", {Record("S1")}, 1, kIdOk, QString(), QString(), QStringLiteral("simple Parish register")},
        {"unnamed person", {nameless}, 1, kIdOk,
         QStringLiteral("Add Frame Link to [unnamed person] | Add Simple Link to [unnamed person]"), QString(),
         QStringLiteral("simple [unnamed person]")},
        {"untitled source", {Record("S2")}, 1, kIdOk,
         QStringLiteral("Add Frame Link to [untitled] | Add Simple Link to [untitled]"), QString(),
         QStringLiteral("simple [untitled]")},
        {"note record", {Record("N1")}, 1, kIdOk, QString(),
         QStringLiteral("You cannot link media to records of this type"), QString()},
        {"media record", {m_letter}, 1, kIdOk, QString(),
         QStringLiteral("You cannot link media to records of this type"), QString()},
        {"a fact, OK", {birth}, 0, kIdOk, QString(), QStringLiteral("Add simple link?"), QStringLiteral("item %1").arg(birth->GetTypeId())},
        {"a fact, Cancel", {birth}, 0, kIdCancel, QString(), QStringLiteral("Add simple link?"), QString()},
        {"a name", {name}, 0, kIdOk, QString(), QStringLiteral("You cannot link media to items of this type"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_pick = c.pick;
        m_menus.clear();
        m_sink.calls.clear();
        m_script = std::make_unique<CUtMessageScript>(std::initializer_list<int>{c.answer});
        const int result = m_viewer->DropNodes(c.nodes, QPoint(10, 10));
        if (!c.menu.isEmpty())
            EXPECT_EQ(m_menus.join(u'/').toStdString(), c.menu.toStdString());
        EXPECT_EQ(m_script->Texts().join(u'/').toStdString(), c.message.toStdString());
        EXPECT_EQ(m_sink.calls.join(u'/').toStdString(), c.call.toStdString());
        EXPECT_EQ(result, c.call.isEmpty() ? 0 : 1);
    }
}

// A file that is not a picture has no frames: its menu offers the frame item
// greyed, and picking it does nothing.
TEST_F(ViewerDropTest, OtherFile_FrameLinkGreyed)
{
    m_viewer->SetMediaObject(m_letter);
    m_pick = 0;
    EXPECT_EQ(m_viewer->DropNodes({Record("I1")}, QPoint(5, 5)), 0);
    EXPECT_EQ(m_menus, QStringList{QStringLiteral("Add Frame Link to John SMITH (off) | Add Simple Link to John SMITH")});
    EXPECT_TRUE(m_sink.calls.isEmpty());
}

// The drag: the link effect is offered only for the program's record lists
// and only while a media item is shown; the drop runs after the drag's loop.
TEST_F(ViewerDropTest, DragAndDrop_OfferedForRecordListsOnly)
{
    QWidget *port = m_viewer->viewport();
    const QString format = UtClipboardFormatName(kClipDataNodeList);
    auto drag = [&](const QMimeData &data) {
        QDragEnterEvent enter(QPoint(20, 20), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::LinkAction;
    };
    auto drop = [&](const QMimeData &data) {
        QDropEvent event(QPointF(20, 20), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    QMimeData text;
    text.setText(QStringLiteral("John SMITH"));
    EXPECT_FALSE(drag(text));

    QMimeData one;
    one.setData(format, EncodeRecordRefList({Record("I1")}));
    m_viewer->SetMediaObject(nullptr);
    EXPECT_FALSE(drag(one)) << "nothing shown";
    m_viewer->SetMediaObject(m_picture);
    ASSERT_TRUE(drag(one));
    m_pick = 1;
    drop(one);
    EXPECT_EQ(m_sink.calls, QStringList{QStringLiteral("simple John SMITH")});

    // Two records, of which only one is still there: refused as a whole.
    CRecordNode *other = Record("I2");
    QMimeData two;
    two.setData(format, EncodeRecordRefList({Record("I1"), other}));
    ASSERT_TRUE(drag(two));
    other->GetParent()->DeleteChild(other);
    m_sink.calls.clear();
    drop(two);
    EXPECT_TRUE(m_sink.calls.isEmpty());
    EXPECT_EQ(m_script->Texts().value(0),
              QStringLiteral("You can only drag-and-drop one item at a time onto the media viewer"));

    // A viewer that does not take drops offers nothing.
    m_viewer->SetAcceptRecordDrops(false);
    EXPECT_FALSE(drag(one));
}
