// Text items: the file record at this version and the older layouts, the
// memory image, copying, the Text page exchange over items of different
// fonts, hit testing of unfilled text, the context names and what a deleted
// base person leads to.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitemtext.h"
#include "model/tree/undolog.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

RtRect TextRect(int l, int t, int r, int b)
{
    RtRect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

std::unique_ptr<CRtItemText> TextItem()
{
    auto t = std::make_unique<CRtItemText>();
    t->rect = TextRect(0, 600, 900, 0);
    t->SetText(QStringLiteral("Ancestors of the Brennick family\nsecond line"));
    t->relation = QStringLiteral("%INDI.FAMC.HUSB%");
    t->basePersonId = 7;
    UtParseLogFont(QStringLiteral("-240,0,0,0,700,1,0,0,0,3,2,5,34,Georgia"), t->font);
    t->textColour = 0x204060;
    t->alignment = 2;
    t->wordWrap = false;
    t->margins[0] = 10, t->margins[1] = 20, t->margins[2] = 30, t->margins[3] = 40;
    t->rotation = 450;
    t->fillColour = 0x00eeff;
    return t;
}

QByteArray TextFile(const CRtLayer &l)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    l.WriteToFile(out);
    return bytes;
}

QByteArray TextMemory(const CRtLayer &l)
{
    QByteArray bytes;
    l.WriteToMemory(bytes);
    return bytes;
}

void TextPutString(QDataStream &out, const QString &s)
{
    RtWriteCountedString(out, s);
}

} // namespace

TEST(ItemText, RecordAndMemoryImageRoundTrip)
{
    auto item = TextItem();
    const QByteArray file = TextFile(*item);
    auto read = CRtLayer::CreateLayer(kLayerText);
    ASSERT_TRUE(read);
    QDataStream in(file);
    in.setByteOrder(QDataStream::LittleEndian);
    read->ReadFromFile(in, 18);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(TextFile(*read), file);
    auto *t = static_cast<CRtItemText *>(read.get());
    EXPECT_EQ(t->text.Text(), item->text.Text());
    EXPECT_EQ(t->font, item->font);
    EXPECT_FALSE(t->wordWrap);

    const QByteArray memory = TextMemory(*item);
    EXPECT_EQ(memory.size(), item->GetMemorySize());
    EXPECT_EQ(memory.size(), 44 + 2 * (item->text.Text().size() + item->relation.size()
                                       + UtFormatLogFont(item->font).size()) + 38);
    auto pasted = CRtLayer::CreateLayer(kLayerText);
    RtMemReader reader(memory);
    ASSERT_TRUE(pasted->ReadFromMemory(reader)) << reader.error.toStdString();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(TextMemory(*pasted), memory);
    EXPECT_EQ(TextFile(*pasted), file);

    // A default item: 8 point Tahoma, margins 50, 100, 50, 100, word wrap on.
    CRtItemText fresh;
    EXPECT_EQ(fresh.font.lfHeight, 160);
    EXPECT_EQ(fresh.font.lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_TRUE(fresh.wordWrap);
    EXPECT_EQ(fresh.margins[1], 100);
}

// Version 6 and older: no base part; line and fill after the margins with
// no-line and no-fill bytes. Versions 7 to 14: no word-wrap byte (on).
TEST(ItemText, OlderRecordLayouts)
{
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (qint32 v : {10, 500, 800, 20})
            out << v;
        TextPutString(out, QStringLiteral("Old title"));
        LogFont f;
        UtParseLogFont(QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,5,34,Arial"), f);
        RtWriteLogFont(out, f);
        out << quint32(0x0000ff) << qint32(1);
        for (qint32 m : {11, 22, 33, 44})
            out << m;
        out << quint32(0x00ff00) << qint32(4) << qint32(0) << quint8(1) << quint32(0xabcdef) << quint8(1);
        CRtItemText t;
        QDataStream in(bytes);
        t.ReadFromFile(in, 6);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(t.rect.top, 500);
        EXPECT_EQ(t.text.Text(), QStringLiteral("Old title"));
        EXPECT_EQ(t.font.lfFaceName, QStringLiteral("Arial"));
        EXPECT_EQ(t.alignment, 1);
        EXPECT_EQ(t.margins[3], 44);
        EXPECT_EQ(t.lineStyle, 2) << "the no-line byte";
        EXPECT_EQ(t.filled, 0) << "the no-fill byte";
        EXPECT_EQ(t.fillColour, 0xabcdefu);
        EXPECT_EQ(t.rotation, 0);
        EXPECT_TRUE(t.wordWrap);
    }
    // Later layouts: the version-18 record less its word-wrap byte.
    auto item = TextItem();
    const QByteArray full = TextFile(*item);
    const int wrapAt = full.size() - 16 - 1;
    const QByteArray v14 = full.left(wrapAt) + full.mid(wrapAt + 1);
    CRtItemText t;
    // Version 14 has no lock-position byte either.
    QByteArray v14NoLock = v14;
    v14NoLock.remove(5, 1);
    QDataStream in14(v14NoLock);
    t.ReadFromFile(in14, 14);
    EXPECT_TRUE(in14.atEnd());
    EXPECT_TRUE(t.wordWrap) << "no word-wrap byte: on";
    EXPECT_EQ(t.margins[3], 40);
    EXPECT_EQ(t.text.Text(), item->text.Text());

    // Short records throw -1 wherever they end.
    for (int cut = 0; cut < full.size(); ++cut) {
        CRtItemText s;
        QDataStream cutIn(full.left(cut));
        int thrown = 1;
        try {
            s.ReadFromFile(cutIn, 18);
        } catch (int e) {
            thrown = e;
        }
        EXPECT_EQ(thrown, -1) << "cut at " << cut;
    }
    // A count larger than the file holds throws before anything is made.
    QByteArray huge = full.left(42) + QByteArray("\xff\xff\xff\x0f", 4);
    CRtItemText h;
    QDataStream hugeIn(huge + QByteArray(64, 'a'));
    EXPECT_THROW(h.ReadFromFile(hugeIn, 18), int);
}

TEST(ItemText, DamagedMemoryImagesAreRefused)
{
    auto item = TextItem();
    const QByteArray memory = TextMemory(*item);
    for (int cut = 0; cut < memory.size(); ++cut) {
        CRtItemText t;
        RtMemReader in(memory.left(cut));
        EXPECT_FALSE(t.ReadFromMemory(in)) << "cut at " << cut;
        EXPECT_FALSE(in.error.isEmpty());
    }
    // The font text is checked.
    CRtItemText plain;
    plain.font.lfFaceName = QStringLiteral("X");
    QByteArray bad = TextMemory(plain);
    const QByteArray fontText = UtFormatLogFont(plain.font).toUtf8();
    QByteArray wide;
    for (char c : fontText)
        wide.append(c).append('\0');
    const int at = int(bad.indexOf(wide));
    ASSERT_GT(at, 0);
    for (int i = 0; i < wide.size(); i += 2)
        if (bad[at + i] == ',')
            bad[at + i] = ';';
    CRtItemText t;
    RtMemReader in(bad);
    EXPECT_FALSE(t.ReadFromMemory(in));
    EXPECT_TRUE(in.error.contains(QStringLiteral("font")));

    // Pasted behind other items, a damaged text keeps those pasted before it.
    CRtLayerList source;
    source.Append(std::make_unique<CRtItemRect>())->SetSelected(true);
    source.Append(TextItem())->SetSelected(true);
    const QByteArray image = source.CopySelected();
    CRtLayerList target;
    QString message;
    EXPECT_EQ(target.Paste(image.left(image.size() - 3), &message), 1);
    EXPECT_FALSE(message.isEmpty());
}

TEST(ItemText, CopyAndCloneLeaveWordWrap)
{
    auto item = TextItem();
    CRtItemText other;
    other.CopyFrom(*item);
    EXPECT_EQ(other.text.Text(), item->text.Text());
    EXPECT_EQ(other.font, item->font);
    EXPECT_EQ(other.margins[2], 30);
    EXPECT_EQ(other.rotation, 450);
    EXPECT_TRUE(other.wordWrap) << "the word-wrap flag is not copied";
    auto clone = item->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Kind(), kLayerText);
    EXPECT_EQ(static_cast<CRtItemText *>(clone.get())->relation, item->relation);
    EXPECT_TRUE(clone->HasText());
}

// Two items of different fonts: the font shows mixed; a new colour alone
// keeps each font; values the user leaves mixed stay as each item had them.
TEST(ItemText, TextPageOverDifferentFonts)
{
    auto a = TextItem(), b = TextItem();
    b->font.lfFaceName = QStringLiteral("Tahoma");
    b->alignment = 0;
    b->SetText(QStringLiteral("Other text"));
    CRtFmtTextValues page;
    for (CRtItemText *t : {a.get(), b.get()})
        t->ExchangeTextPage(page, false);
    EXPECT_TRUE(page.mixedFont);
    EXPECT_FALSE(page.mixedColour);
    EXPECT_TRUE(page.mixedAlignment);
    EXPECT_TRUE(page.mixedText);
    EXPECT_FALSE(page.mixedMargin[0]);

    page.colour = 0x0000ff;
    page.margins[1] = 75;
    for (CRtItemText *t : {a.get(), b.get()})
        t->ExchangeTextPage(page, true);
    EXPECT_EQ(a->font.lfFaceName, QStringLiteral("Georgia"));
    EXPECT_EQ(b->font.lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(a->textColour, 0x0000ffu);
    EXPECT_EQ(b->textColour, 0x0000ffu);
    EXPECT_EQ(a->alignment, 2);
    EXPECT_EQ(b->alignment, 0);
    EXPECT_EQ(b->text.Text(), QStringLiteral("Other text"));
    EXPECT_EQ(a->margins[1], 75);
    EXPECT_EQ(b->margins[1], 75);

    // Face names differing only in case are the same font.
    CRtFmtTextValues same;
    b->font = a->font;
    b->font.lfFaceName = QStringLiteral("GEORGIA");
    a->ExchangeTextPage(same, false);
    b->ExchangeTextPage(same, false);
    EXPECT_FALSE(same.mixedFont);

    // A group passes the page to its text items.
    CRtItemGroup group;
    group.AppendChild(TextItem());
    EXPECT_TRUE(group.HasFormatPage(kFmtPageText));
    CRtFmtTextValues g;
    group.ExchangeTextPage(g, false);
    EXPECT_TRUE(g.filledIn);
    g.alignment = 3;
    group.ExchangeTextPage(g, true);
    EXPECT_EQ(static_cast<CRtItemText *>(group.Child(0))->alignment, 3);
}

// An unfilled text is hit on its outline and on its text area, but not in
// the margin between them; margins that leave nothing draw the frame only.
TEST(ItemText, HitsAndDrawing)
{
    CRtItemText t;
    t.rect = TextRect(0, 600, 900, 0);
    t.filled = 0;
    CRtHitInfo hit;
    hit.lineTolerance = 2;
    struct Case { QPoint p; int code; };
    for (const Case &c : {Case{{450, 300}, kLayerHitBody}, Case{{0, 300}, kLayerHitBody},
                          Case{{10, 300}, 0}, Case{{950, 300}, 0}}) {
        SCOPED_TRACE(c.p.x());
        EXPECT_EQ(t.HitTest(hit, c.p), c.code);
    }

    // Selected, its handles are hit at the top level but not inside a group.
    CRtItemGroup group;
    auto *inner = static_cast<CRtItemText *>(group.AppendChild(std::make_unique<CRtItemText>()));
    inner->rect = t.rect;
    for (CRtItemText *item : {&t, inner}) {
        item->selected = true;
        EXPECT_EQ(item->HitTest(hit, QPoint(900, 300)), item == inner ? kLayerHitBody : kLayerHitHandle);
        item->selected = false;
    }

    QImage img(400, 300, QImage::Format_RGB32);
    auto draw = [&](CRtItemText &item) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(0.4, 0.4);
        p.translate(0, 650);
        EXPECT_TRUE(item.Draw(p, QRect()));
    };
    auto darkInside = [&] {
        int dark = 0;
        for (int y = 20; y < 220; ++y)
            for (int x = 20; x < 340; ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    t.lineStyle = 2;
    t.SetText(QStringLiteral("Brennick Brennick Brennick Brennick"));
    draw(t);
    EXPECT_GT(darkInside(), 20) << "the text is drawn";
    t.margins[0] = t.margins[2] = 1200;
    EXPECT_LE(t.InnerRect().Height(), 0);
    draw(t);
    EXPECT_EQ(darkInside(), 0) << "no room inside the margins: no text";
}

class ItemTextRecords : public DiagramTest::DiagramFixture
{
};

// The context names answer from the base person and the diagram root; a
// deleted base person is forgotten at the next records change, which asks
// for a relayout.
TEST_F(ItemTextRecords, ContextNamesAndDeletedBasePerson)
{
    DiagramTest::Ged g;
    const int husband = g.AddPerson(1), wife = g.AddPerson(2), child = g.AddPerson(1);
    const int fam = g.AddFamily(husband, wife);
    g.AddChild(fam, child);
    Load(g);

    CRtLayerList list;
    list.rootPersonId = child;
    list.rootFamilyId = fam;
    auto *t = static_cast<CRtItemText *>(list.Append(std::make_unique<CRtItemText>()));
    EXPECT_EQ(t->GetContextObject(6), Ind(child)) << "BASE without a base person: the diagram root";
    EXPECT_EQ(t->GetContextObject(9), Ind(child));
    EXPECT_NE(t->GetContextObject(10), nullptr);
    EXPECT_EQ(t->GetContextObject(11), nullptr) << "built from a single person";
    list.rootIsCouple = true;
    EXPECT_EQ(t->GetContextObject(11), t->GetContextObject(10));
    EXPECT_EQ(t->GetContextObject(12), nullptr);

    t->SetText(QStringLiteral("plain"));
    EXPECT_EQ(t->GetContextRecord(), nullptr) << "no expression, no context";
    EXPECT_EQ(t->ExpandedText(), QStringLiteral("plain"));

    EXPECT_EQ(CRtItemText::EvaluateRelation(Ind(child), QStringLiteral("%INDI.FAMC>HUSB>%")), Ind(husband));
    EXPECT_EQ(CRtItemText::EvaluateRelation(Ind(child), QStringLiteral("%INDI.FAMC>%")), nullptr)
        << "a family is no individual";

    t->basePersonId = wife;
    EXPECT_EQ(t->GetContextObject(6), Ind(wife));
    list.OnRecordsChanged();
    EXPECT_FALSE(list.relayout) << "nothing the plain text shows was deleted";

    ASSERT_TRUE(CDataNode::GetRecordRoot(0)->DeleteChild(Ind(wife)));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Reset();
    list.OnRecordsChanged();
    EXPECT_EQ(t->basePersonId, 0);
    EXPECT_TRUE(list.relayout);
    EXPECT_EQ(t->GetContextObject(6), Ind(child));
}
