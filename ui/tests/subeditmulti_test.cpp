#include "ui/subeditmulti.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

namespace {

const QChar kPilcrow(0x00B6);

class Owner : public CUSubEditMultiOwner
{
public:
    bool ShowsLineBreaks() const override { return lineBreaks; }
    void OnEditHot(bool hot) override { events.push_back(hot ? "hot" : "cold"); }
    void OnEditDoubleClick() override { events.push_back("dblclk"); }
    bool lineBreaks = false;
    std::vector<std::string> events;
};

class Sink : public CUSubEditSink
{
public:
    void KillFocus(CUSubEdit *, QWidget *, bool afterPaste) override
    {
        events.push_back(afterPaste ? "killfocus paste" : "killfocus");
    }
    void Changed(CUSubEdit *) override { events.push_back("changed"); }
    void Pasted(CUSubEdit *) override { events.push_back("pasted"); }
    std::vector<std::string> events;
};

class SubEditMultiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 120);
        edit = new CUSubEditMulti(&window);
        edit->setGeometry(5, 5, 280, 100);
        edit->SetOwner(&owner);
        edit->SetSink(&sink);
        window.show();
        edit->setFocus();
        QApplication::processEvents();
    }
    // The owner and sink outlive the window, as a field editor outlives its edit.
    Owner owner;
    Sink sink;
    QWidget window;
    CUSubEditMulti *edit = nullptr;
};

// Pasting a, CR, LF, b in pilcrow mode inserts a, a pilcrow and b; only the
// two notifications follow.
TEST_F(SubEditMultiTest, Paste_PilcrowMode)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    edit->Paste();
    EXPECT_EQ(edit->Text(), QStringLiteral("a") + kPilcrow + QStringLiteral("b"));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"changed", "killfocus paste"}));
}

TEST_F(SubEditMultiTest, Paste_RealLineBreakMode)
{
    owner.lineBreaks = true;
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb"));
    edit->Paste();
    EXPECT_EQ(edit->Text(), QStringLiteral("a\nb"));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"changed", "killfocus paste"}));
}

// Copying with an empty selection leaves the clipboard as it was; a copy in
// pilcrow mode puts a CR before every LF.
TEST_F(SubEditMultiTest, Copy_EmptySelectionLeavesClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    edit->SetTextQuiet(QStringLiteral("x") + kPilcrow + QStringLiteral("y"));
    edit->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    edit->selectAll();
    edit->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x") + kPilcrow + QStringLiteral("y"));
    owner.lineBreaks = true;
    edit->SetTextQuiet(QStringLiteral("p\nq"));
    edit->selectAll();
    edit->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("p\nq"));
}

TEST_F(SubEditMultiTest, HoverAndDoubleClick_GoToTheOwner)
{
    edit->SetTextQuiet(QStringLiteral("word"));
    UiTest::MouseMove(edit->viewport(), QPoint(10, 10));
    UiTest::MouseMove(edit->viewport(), QPoint(12, 10));
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    UiTest::Leave(edit);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"hot", "dblclk", "cold"}));
    EXPECT_EQ(edit->GetSelectedText(), QString());   // the edit's own word selection did not run
}

TEST_F(SubEditMultiTest, Drop_ConvertsInPilcrowMode)
{
    QMimeData data;
    data.setText(QStringLiteral("1\r\n2"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
    EXPECT_EQ(edit->Text(), QStringLiteral("1") + kPilcrow + QStringLiteral("2"));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"changed", "killfocus paste"}));
}

} // namespace
