// File, format, keyword, number, rectangle and media link nodes.

#include "mediamixin_fixture.h"

#include "core/json.h"
#include "model/tree/editorfactory.h"
#include "model/values/valueeditor.h"

using namespace MediaTest;

namespace {

enum : int { kFile = 3060, kFormat = 3061, kKeywords = 3153, kFrame = 3171, kFrameId = 3172, kRect = 3133 };

} // namespace

// Number texts: leading blanks skipped, a digit must follow.
TEST_F(MediaSourceTest, NumberNode_FromText_Table)
{
    CObjRec *rec = NewMedia();
    auto *num = dynamic_cast<CNumberNode *>(rec->AddFrame(nullptr)->FindChild(kFrameId));
    ASSERT_NE(num, nullptr);
    const struct {
        const char *text;
        bool has;
        int value;
    } cases[] = {{"007", true, 7}, {"-3", false, 0}, {"x1", false, 0}, {" \t12abc", true, 12},
                 {"", false, 0},  {"0", true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        num->SetFromGedcomValue(QString::fromUtf8(c.text));
        EXPECT_EQ(num->HasValue(), c.has);
        EXPECT_EQ(num->GetNumber(), c.value);
    }
}

// A number without value and sub-fields writes nothing; with one, its line.
TEST_F(MediaSourceTest, NumberNode_WriteAndValueElement)
{
    CObjRec *rec = NewMedia();
    CDataNode *frame = rec->AddFrame(nullptr);
    auto *num = dynamic_cast<CNumberNode *>(frame->FindChild(kFrameId));
    ASSERT_NE(num, nullptr);
    EXPECT_TRUE(Write(rec).contains(QStringLiteral("2 _FRID 1")));
    num->SetValue(0, true);
    EXPECT_TRUE(Write(rec).filter(QStringLiteral("_FRID")).isEmpty());
    CJsonObject json;
    num->SetValue(5, false);
    ASSERT_TRUE(num->GetValueElement(json));
    QString text;
    ASSERT_TRUE(json.GetString(u"number", &text));
    EXPECT_EQ(text, QStringLiteral("N,5"));
    CJsonObject in;
    in.AddString(QStringLiteral("number"), QStringLiteral("Y,9"));
    ASSERT_TRUE(num->SetValueElement(in));
    EXPECT_FALSE(num->HasValue());
}

// Rectangles read top, left, bottom, right; blanks allowed; three numbers fail.
TEST_F(MediaSourceTest, RectNode_Text_Table)
{
    CObjRec *rec = NewMedia();
    Rect r0(0, 0, 0, 0);
    auto *node = dynamic_cast<CRectNode *>(rec->AddFrame(&r0)->FindChild(kRect));
    ASSERT_NE(node, nullptr);
    const struct {
        const char *text;
        Rect rect;
    } cases[] = {{"{1,2,3,4}", Rect(2, 1, 4, 3)},
                 {"  { 1, 2 ,3,  4}", Rect(2, 1, 4, 3)},
                 {"{1,2,3}", Rect()},
                 {"1,2,3,4", Rect()},
                 {"{-5,10,20,30}", Rect(10, -5, 30, 20)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        node->SetFromGedcomValue(QString::fromUtf8(c.text));
        EXPECT_EQ(node->GetRect(), c.rect);
    }
    node->SetFromGedcomValue(QStringLiteral(" { 1, 2 ,3,  4}"));
    EXPECT_TRUE(Write(rec).contains(QStringLiteral("2 _RECT {1,2,3,4}")));
}

// Keywords are tidied: empty items and repeats dropped, ", " joins, 40
// characters at most.
TEST_F(MediaSourceTest, KeywordsNode_ListAndAdd)
{
    EXPECT_EQ(CKeywordsNode::ParseKeywords(QStringLiteral("a,, b , a,c")).join(QStringLiteral(", ")),
              QStringLiteral("a, b, c"));
    CObjRec *rec = NewMedia();
    auto *k = dynamic_cast<CKeywordsNode *>(rec->AddChildOfType(kKeywords));
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->AddKeyword(QStringLiteral("one")));
    EXPECT_FALSE(k->AddKeyword(QStringLiteral("one")));
    EXPECT_FALSE(k->AddKeyword(QStringLiteral("  ")));
    EXPECT_TRUE(k->AddKeyword(QString(50, u'x')));
    EXPECT_EQ(k->GetValue(), QStringLiteral("one, ") + QString(40, u'x'));
    EXPECT_TRUE(k->RemoveKeyword(QStringLiteral("one")));
    EXPECT_FALSE(k->RemoveKeyword(QStringLiteral("one")));
}

// A format typed as JPG is stored as jpg and makes the item a picture.
TEST_F(MediaSourceTest, FormatNode_SetFormat_LowerCasesAndSetsKind)
{
    CObjRec *rec = NewMedia(QStringLiteral("a.x"));
    auto *fmt = dynamic_cast<CFormatNode *>(rec->GetFileField(false)->AddChildOfType(kFormat));
    ASSERT_NE(fmt, nullptr);
    fmt->SetFormat(QStringLiteral(" JPG "));
    EXPECT_EQ(fmt->GetValue(), QStringLiteral("jpg"));
    EXPECT_EQ(rec->GetKind(), 1);
    EXPECT_TRUE(rec->NeedsReload());
}

// During an export with path setting 1, relative paths get the project folder
// in front; absolute ones are written as stored; "_FILE" becomes "FILE".
TEST_F(MediaSourceTest, FileNode_ExportPathSetting_Table)
{
    const struct {
        const char *stored;
        bool prefixed;
    } cases[] = {{"Media\\photo.jpg", true}, {"\\srv\\a.jpg", false}, {"/srv/a.jpg", false}, {"C:\\a.jpg", false}};
    // Written with "/" (the stored "\" too): Windows takes it, Linux needs it.
    const QString folder = m_project;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        CObjRec *rec = NewMedia(QString::fromUtf8(c.stored));
        RecordExportOptions o;
        o.rewriting = true;
        o.conversionsActive = true;
        o.pathSetting = 1;
        RecordExportScope scope(o);
        const QString expected = c.prefixed ? folder + QStringLiteral("/Media/photo.jpg") : QString::fromUtf8(c.stored);
        EXPECT_EQ(Write(rec).at(1), QStringLiteral("1 FILE ") + expected);
    }
    CObjRec *rec = NewMedia(QStringLiteral("a.jpg"));
    rec->AddChildOfType(3132)->SetTextValue(QStringLiteral("orig.jpg"));
    RecordExportOptions o;
    o.conversionsActive = true;
    o.fileTagSetting = 0;
    RecordExportScope scope(o);
    EXPECT_TRUE(Write(rec).contains(QStringLiteral("1 FILE orig.jpg")));
}

// A media link node holding its own file shows its title or file.
TEST_F(MediaSourceTest, ObjNode_DisplayTextAndEquality)
{
    CRecordNode *indi = NewRecord(kIndiKind);
    auto *a = dynamic_cast<CObjNode *>(indi->AddChildOfType(3089));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(GetDataTreeFlags().inRecordMedia);
    QString out;
    a->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("<no title>"));
    a->SetStoredPath(QStringLiteral("Media\\A.jpg"));
    a->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("<file:Media\\A.jpg>"));
    auto *b = dynamic_cast<CObjNode *>(indi->AddChildOfType(3089));
    b->SetStoredPath(QStringLiteral("media\\a.JPG"));
    EXPECT_TRUE(a->ValueEquals(b));
    // Changing the file marks the item for reloading.
    EXPECT_TRUE(b->NeedsReload());
}

namespace {

// The value face of a control as the Property Box would hand it out.
class TextEditor : public CValueEditor
{
public:
    int GetKind() const override { return KindEdit; }
    bool IsBusy() const override { return false; }
    void SetBusy(bool) override {}
    QString GetText() const override { return text; }
    void SetText(const QString &t) override { text = t; }
    void ClearModified() override {}
    void SelectAll() override { selected = true; }
    void CaretToStart() override {}
    bool IsOneLineMode() const override { return true; }
    int GetCurSel() const override { return -1; }
    void SetCurSel(int) override {}
    void ClearChanged() override {}
    void Clear() override { text.clear(); }
    void LoadFromNode(const CDataNode *) override {}
    bool TakeRedisplayRequest() override { return false; }
    void Redraw() override {}
    void ShowAndFocus() override {}

    QString text;
    bool selected = false;
};

class OneEditorFactory : public CEditorFactory
{
public:
    CDataCtl *CreateEditor(CDataNode *, const Rect &, QWidget *, int, const QFont *, CDataCtlSink *) override
    {
        return Control();
    }
    bool LoadEditor(CDataNode *, CDataCtl *, bool, bool) override { return true; }
    CDataCtl *CreateControl(const QString &, const CTypeNode *) override { return nullptr; }
    CValueEditor *GetEditor(CDataCtl *) override { return &editor; }
    void DestroyControl(CDataCtl *) override {}
    CDataCtl *Control() { return reinterpret_cast<CDataCtl *>(&editor); }
    TextEditor editor;
};

class EditorSaveTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        SetEditorFactory(&m_factory);
    }
    void TearDown() override
    {
        SetEditorFactory(nullptr);
        MediaSourceTest::TearDown();
    }
    // Saves text typed into the node's control.
    void Save(CDataNode *node, const QString &text)
    {
        m_factory.editor.text = text;
        EXPECT_TRUE(node->LoadEditor(m_factory.Control(), true, true));
    }
    OneEditorFactory m_factory;
};

} // namespace

// Editor saves: a typed path replaces embedded data; keywords are tidied in the
// control too; a format is lower-cased; a number without leading digit is none.
TEST_F(EditorSaveTest, ValueNodes_EditorSave)
{
    Read(QStringLiteral("0 HEAD\n0 @O1@ OBJE\n1 BLOB\n2 CONT ") + QStringLiteral("ABCD")
         + QStringLiteral("\n1 FILE\n2 FORM dat\n1 _KEYS x\n1 _FRAME f\n2 _FRID 4\n0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->IsEmbedded());
    CDataNode *file = rec->FindChild(kFile);
    Save(file, QStringLiteral("Media\\new.jpg"));
    EXPECT_FALSE(rec->IsEmbedded());
    EXPECT_EQ(rec->GetStoredPath(), QStringLiteral("Media\\new.jpg"));

    Save(file->FindChild(kFormat), QStringLiteral("JPG"));
    EXPECT_EQ(rec->GetFormatText(), QStringLiteral("jpg"));
    EXPECT_EQ(rec->GetKind(), 1);

    Save(rec->FindChild(kKeywords), QStringLiteral("b,,a , b"));
    EXPECT_EQ(m_factory.editor.text, QStringLiteral("b, a"));
    EXPECT_EQ(Text(rec->FindChild(kKeywords)), QStringLiteral("b, a"));

    auto *id = dynamic_cast<CNumberNode *>(rec->FindChild(kFrame)->FindChild(kFrameId));
    ASSERT_NE(id, nullptr);
    Save(id, QStringLiteral("-3"));
    EXPECT_FALSE(id->HasValue());
    m_factory.editor.text.clear();
    id->SetValue(12, false);
    EXPECT_TRUE(id->LoadEditor(m_factory.Control(), false, false));
    EXPECT_EQ(m_factory.editor.text, QStringLiteral("12"));
}
