// Source template collections: field codes and unique field names, the
// collection file byte for byte and read in any element order, the renaming
// of clashing custom collections, writes that fail, the format checks,
// template fields in citation texts on real records, adding the Essentials
// collection, and every shipped definition.

#include "sources/citationtext.h"
#include "sources/srctemplates.h"
#include "sources/srctemplatesinks.h"
#include "sources/templatecheck.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/linking.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include "sources/tests/titleformatter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>


namespace {

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::unique_ptr<CSrcTemplateDefField> NewField(const char *name, int type = 0, bool citation = false,
                                               const char *prompt = "")
{
    auto f = std::make_unique<CSrcTemplateDefField>();
    f->name = QString::fromUtf8(name);
    f->code = MakeFieldCode(f->name);
    f->type = type;
    f->citation = citation;
    f->prompt = QString::fromUtf8(prompt);
    return f;
}

// A definition with the fields Author (name), Title, Year (date), Page (citation).
std::unique_ptr<CSrcTemplateDef> BookDef(const char *name = "Book", const char *category = "Published")
{
    auto d = std::make_unique<CSrcTemplateDef>();
    d->name = QString::fromUtf8(name);
    d->category = QString::fromUtf8(category);
    d->subcategory = QStringLiteral("Print");
    d->description = QStringLiteral("A printed book.\nTwo lines & <more>.");
    d->title = QStringLiteral("{Author:SURNAME}, {Title}");
    d->footnote = QStringLiteral("{Author}, {Title:BOOK} <({Year:YEAR})>, {Page}.");
    d->shortFootnote = QStringLiteral("{Author:SURNAME}, {Page}.");
    d->bibliography = QStringLiteral("{Author:REVERSE}. {Title:BOOK}.");
    std::unique_ptr<CSrcTemplateDefField> fields[] = {NewField("Author", 1), NewField("Title"), NewField("Year", 2),
                                                      NewField("Page", 0, true)};
    for (auto &f : fields)
        d->AddField(f, false);
    return d;
}

class SourceTemplates : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_standard.isValid() && m_custom.isValid());
        SetSrcTemplateFolders(m_standard.path(), m_custom.path());
        RegisterSourceTemplateServices();
        SetSourceCitationSink(&m_titles);
        ClearAllData();
        m_book = Prefs::reportFootnoteStyleBook;
        Prefs::reportFootnoteStyleBook = 1;
    }
    void TearDown() override
    {
        UnregisterSourceTemplateServices();
        SetSourceCitationSink(nullptr);
        SetSrcTemplateFolders(QString(), QString());
        ClearAllData();
        Prefs::reportFootnoteStyleBook = m_book;
    }
    static void Read(const char *gedcom)
    {
        ClearAllData();
        LindorelTest::ReadTestGedcom(QByteArray(gedcom), QStringLiteral("t.ged"));
    }
    static CDataNode *First(RecordKind kind)
    {
        CDataNode *root = CDataNode::GetRecordRoot(int(kind));
        return root ? root->GetFirstChild() : nullptr;
    }
    QString Standard(const QString &file) const { return m_standard.path() + u'/' + file; }
    QString Custom(const QString &file) const { return m_custom.path() + u'/' + file; }

    QTemporaryDir m_standard, m_custom;
    int m_book = 1;
    TitleFormatter m_titles;
};

} // namespace

// Codes keep ASCII letters and digits; an apostrophe vanishes, other runs are one "_".
TEST_F(SourceTemplates, MakeFieldCode_Table)
{
    const struct {
        const char *name, *code;
    } cases[] = {{"Author's Name", "Authors_Name"}, {"Page No.", "Page_No"}, {"Vol/Page", "Vol_Page"},
                 {"  Date accessed ", "Date_accessed"}, {"...", ""}, {"Café Noël", "Cafe_Noel"},
                 {"A\u4e2dB", "AB"}, {"1st Line", "1st_Line"}};
    for (const auto &c : cases)
        EXPECT_EQ(MakeFieldCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

// Clashing names or codes get "(2)", "(3)", ... or after the number they carry.
TEST_F(SourceTemplates, AddField_MakesNamesUnique)
{
    CSrcTemplateDef d;
    auto a = NewField("Page");
    ASSERT_TRUE(d.AddField(a, true));
    EXPECT_EQ(a, nullptr);   // taken
    const struct {
        const char *name, *expectedName, *expectedCode;
    } cases[] = {{"page", "page (2)", "page_2"},
                 {"Page", "Page (3)", "Page_3"},
                 {"Page (7)", "Page (7)", "Page_7"},
                 {"Page (7)", "Page (8)", "Page_8"},
                 {"Page!", "Page! (4)", "Page_4"}};   // clashes by code until "Page_4"
    for (const auto &c : cases) {
        auto f = NewField(c.name);
        ASSERT_TRUE(d.AddField(f, true)) << c.name;
        const CSrcTemplateDefField *added = d.Field(d.FieldCount() - 1);
        EXPECT_EQ(added->name, QString::fromUtf8(c.expectedName)) << c.name;
        EXPECT_EQ(added->code, QString::fromUtf8(c.expectedCode)) << c.name;
    }
    // Without renaming a clash is kept as given; a field cannot be added twice.
    auto same = NewField("Page");
    CSrcTemplateDefField *raw = same.get();
    ASSERT_TRUE(d.AddField(same, false));
    std::unique_ptr<CSrcTemplateDefField> again(raw);
    EXPECT_FALSE(d.AddField(again, false));
    (void)again.release();
    std::unique_ptr<CSrcTemplateDefField> none;
    EXPECT_FALSE(d.AddField(none, true));
}

// The written file, byte for byte: BOM, CR LF, sorted, empty elements short,
// entities escaped, Citation only for citation fields.
TEST_F(SourceTemplates, Write_GoldenFile)
{
    CSrcTemplateCollection c(QStringLiteral("Golden"), true);
    c.description = QStringLiteral("Test collection");
    c.AppendDef(BookDef("Zeta", "B"));
    auto second = std::make_unique<CSrcTemplateDef>();
    second->name = QStringLiteral("Alpha");
    second->category = QStringLiteral("A");
    auto f = NewField("Kind", 6, false, "one|two");
    f->type = 6;
    second->AddField(f, false);
    auto unset = NewField("Note");
    unset->type = -1;
    second->AddField(unset, false);
    c.AppendDef(std::move(second));
    ASSERT_TRUE(c.Write());
    const QByteArray written = FileBytes(Custom(QStringLiteral("Golden.qkst")));
    const QByteArray golden = FileBytes(QStringLiteral(LINDOREL_SOURCE_DIR "/sources/tests/data/golden.qkst"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(written, golden);
    EXPECT_EQ(c.Def(0)->name, QStringLiteral("Alpha"));   // sorted by category first

    // Read back: the same texts, fields and flags.
    CSrcTemplateCollection back(QStringLiteral("Golden"), true);
    ASSERT_TRUE(back.Read(Custom(QStringLiteral("Golden.qkst"))));
    ASSERT_EQ(back.DefCount(), 2);
    const CSrcTemplateDef *z = back.Def(1);
    EXPECT_EQ(z->description, QStringLiteral("A printed book.\nTwo lines & <more>."));
    EXPECT_EQ(z->footnote, c.Def(1)->footnote);
    ASSERT_EQ(z->FieldCount(), 4);
    EXPECT_TRUE(z->Field(3)->citation);
    EXPECT_EQ(z->Field(0)->type, 1);
    EXPECT_EQ(back.Def(0)->Field(1)->type, 0);   // unset was written as Text
    EXPECT_EQ(back.Def(0)->subcategory, QString());
    EXPECT_EQ(back.description, QStringLiteral("Test collection"));
    EXPECT_EQ(back.ToText(), c.ToText());
}

// Elements in any order, a Field without Type, "yes" in any case, unknown
// elements, LF line ends without a BOM; a broken file reads nothing.
TEST_F(SourceTemplates, Read_AnyOrder)
{
    CSrcTemplateCollection c(QStringLiteral("x"), false);
    ASSERT_TRUE(c.ReadText(QStringLiteral(
        "<?xml version=\"1.0\"?>\n<Collection><Copyright>(c) me</Copyright><Extra>kept out</Extra>"
        "<Template><Field><Citation>yes</Citation><Code>Pg</Code><Name>Page</Name></Field>"
        "<Footnote>{Pg}</Footnote><Name>N</Name><Subcategory>S</Subcategory><Category>C</Category>"
        "<Field><Type>date</Type><Name>When</Name><Code>When</Code></Field></Template></Collection>")));
    EXPECT_EQ(c.copyright, QStringLiteral("(c) me"));
    EXPECT_EQ(c.description, QString());
    ASSERT_EQ(c.DefCount(), 1);
    const CSrcTemplateDef *d = c.Def(0);
    EXPECT_EQ(d->GetDisplayName(), QStringLiteral("N (C/S)"));
    EXPECT_EQ(d->footnote, QStringLiteral("{Pg}"));
    ASSERT_EQ(d->FieldCount(), 2);
    EXPECT_TRUE(d->Field(0)->citation);
    EXPECT_EQ(d->Field(0)->type, 0);
    EXPECT_EQ(d->Field(1)->type, 2);
    EXPECT_EQ(d->GetCollectionName(), QStringLiteral("x"));

    CSrcTemplateCollection broken(QStringLiteral("b"), false);
    EXPECT_FALSE(broken.ReadText(QStringLiteral("<Collection><Template></Collection>")));
    EXPECT_EQ(broken.DefCount(), 0);
    CSrcTemplateCollection other(QStringLiteral("o"), false);
    EXPECT_TRUE(other.ReadText(QStringLiteral("<Other/>")));
    EXPECT_EQ(other.DefCount(), 0);
}

// Custom collections named like loaded ones are renamed on loading, on disk too.
TEST_F(SourceTemplates, Load_RenamesClashingCustomCollections)
{
    CSrcTemplateCollection one(QStringLiteral("Essentials"), true);
    one.AppendDef(BookDef());
    const QByteArray text = one.ToText().toUtf8();
    WriteBytes(Standard(QStringLiteral("Essentials.qkst")), text);
    WriteBytes(Standard(QStringLiteral("Mine (5).qkst")), text);
    WriteBytes(Custom(QStringLiteral("essentials.qkst")), text);
    WriteBytes(Custom(QStringLiteral("Essentials (2).qkst")), text);
    WriteBytes(Custom(QStringLiteral("MINE (5).qkst")), text);
    WriteBytes(Custom(QStringLiteral("Other.qkst")), "not xml <");
    // A damaged custom file whose name clashes is left as it is.
    WriteBytes(Standard(QStringLiteral("Broken.qkst")), text);
    WriteBytes(Custom(QStringLiteral("broken.qkst")), "<SourceTemplates><Template>damaged");

    const SrcTemplateCollections list = LoadSrcTemplateCollections();
    QStringList names;
    for (const auto &c : list)
        names << c->name + (c->custom ? QStringLiteral("*") : QString());
    // "essentials" clashes; "(2)" is a file of the folder, so it becomes "(3)".
    // Listed in the folder's order, renamed where they stand.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Broken"), QStringLiteral("Essentials"), QStringLiteral("Mine (5)"),
                                  QStringLiteral("broken*"), QStringLiteral("essentials (3)*"),
                                  QStringLiteral("Essentials (2)*"), QStringLiteral("MINE (6)*"),
                                  QStringLiteral("Other*")}));
    EXPECT_TRUE(QFileInfo::exists(Custom(QStringLiteral("essentials (3).qkst"))));
    EXPECT_FALSE(QFileInfo::exists(Custom(QStringLiteral("essentials.qkst"))));
    EXPECT_TRUE(QFileInfo::exists(Custom(QStringLiteral("MINE (6).qkst"))));
    EXPECT_EQ(list[4]->DefCount(), 1);
    EXPECT_EQ(list.back()->DefCount(), 0);   // unreadable, still listed
    EXPECT_EQ(list[3]->DefCount(), 0);
    EXPECT_EQ(FileBytes(Custom(QStringLiteral("broken.qkst"))), QByteArray("<SourceTemplates><Template>damaged"));
    EXPECT_FALSE(QFileInfo::exists(Custom(QStringLiteral("broken (2).qkst"))));
}

// Standard collections are never written; an empty collection deletes its
// file; a folder that cannot be written keeps the old file and answers false.
TEST_F(SourceTemplates, Write_RefusalsAndFailures)
{
    CSrcTemplateCollection standard(QStringLiteral("S"), false);
    standard.AppendDef(BookDef());
    EXPECT_FALSE(standard.Write());

    CSrcTemplateCollection c(QStringLiteral("Mine"), true);
    c.AppendDef(BookDef());
    ASSERT_TRUE(c.Write());
    const QString path = Custom(QStringLiteral("Mine.qkst"));
    const QByteArray before = FileBytes(path);
    ASSERT_FALSE(before.isEmpty());

    // The new file cannot take the old one's place (a folder stands there):
    // false, a message, no temporary file left.
    CSrcTemplateCollection blocked(QStringLiteral("Blocked"), true);
    blocked.AppendDef(BookDef());
    ASSERT_TRUE(QDir(m_custom.path()).mkpath(QStringLiteral("Blocked.qkst/inside")));
    {
        CUtMessageScript script;
        EXPECT_FALSE(blocked.Write());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("An error has occurred.  Unable to rename file")));
    }
    EXPECT_TRUE(QFileInfo(Custom(QStringLiteral("Blocked.qkst"))).isDir());
    EXPECT_EQ(QDir(m_custom.path()).entryList(QDir::Files), QStringList{QStringLiteral("Mine.qkst")});

    // No temporary file can be made (the custom folder is a file): false, the
    // message, nothing changed.
    QTemporaryDir other;
    const QString notAFolder = other.path() + QStringLiteral("/file");
    WriteBytes(notAFolder, "x");
    SetSrcTemplateFolders(m_standard.path(), notAFolder);
    c.Def(0)->name = QStringLiteral("Changed");
    {
        CUtMessageScript script;
        EXPECT_FALSE(c.Write());
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("A problem occurred.  Task may not have completed correctly.")});
    }
    EXPECT_EQ(FileBytes(notAFolder), QByteArray("x"));
    SetSrcTemplateFolders(m_standard.path(), m_custom.path());

    // A folder the user may not write to (meaningless for root, who may).
    if (::geteuid() != 0) {
        QFile::setPermissions(m_custom.path(), QFile::ReadOwner | QFile::ExeOwner);
        CUtMessageScript script;
        EXPECT_FALSE(c.Write());
        QFile::setPermissions(m_custom.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(FileBytes(path), before);

    c.RemoveDef(c.Def(0));
    EXPECT_TRUE(c.Write());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The checks of Part of the editor: codes, citation fields, qualifiers, groups.
TEST_F(SourceTemplates, CheckTemplateCodes_Table)
{
    const auto d = BookDef();
    const struct {
        const char *format;
        bool style, citation;
        const char *errors;
    } cases[] = {
        {"plain text, no codes.", false, false, ""},
        {"{Title:title}", true, true, "\r\nInvalid qualifier: \"title\""},
        {"{Page}", false, false, "\r\nCitation field code not valid in this context: Page"},
        {"{Page}", true, true, ""},
        {"{Title:BOOK}", true, false, ""},
        {"{Title:BOOK}", false, false, "\r\nStyle qualifier not valid in this context: \"BOOK\""},
        {"{%}", true, true, "\r\nCode not found: %"},
        {"{=}", true, true, "\r\nCode not found: ="},
        {"{Nope} {Author:YEAR}", true, true, "\r\nCode not found: Nope\r\nInvalid qualifier: \"YEAR\""},
        {"<({Year:YEAR})", true, true, "\r\nInvalid expression"},
        {"<{Title:>} {=Number(1)}>", true, true, "\r\nInvalid qualifier: \">\""},
        {"{Title", true, true, "\r\nInvalid expression"},
        {"{Nope} <{Title}> {Other}", true, true, "\r\nCode not found: Nope"},
        {"{%SOUR.TITL%} {%SOUR.NOSUCHTAG%}", true, true, "\r\nInvalid expression"},
        {"<a <b {Author:GIVEN}> c>", true, true, ""},
    };
    for (const auto &c : cases) {
        QString errors;
        const bool ok = CheckTemplateCodes(*d, QString::fromUtf8(c.format), c.style, c.citation, errors);
        EXPECT_EQ(errors, QString::fromUtf8(c.errors)) << c.format;
        EXPECT_EQ(ok, errors.isEmpty()) << c.format;
    }
}

// Errors in all four formats: four groups in their order.
TEST_F(SourceTemplates, CheckTemplateFormats_Groups)
{
    auto d = BookDef();
    QString errors;
    EXPECT_TRUE(CheckTemplateFormats(*d, errors));
    EXPECT_EQ(errors, QString());
    d->title = QStringLiteral("{Title:BOOK}");
    d->bibliography = QStringLiteral("{Page}");
    d->footnote = QStringLiteral("{X}");
    d->shortFootnote = QStringLiteral("{Y}");
    EXPECT_FALSE(CheckTemplateFormats(*d, errors));
    EXPECT_EQ(errors, QStringLiteral("Record Title Errors: \r\nStyle qualifier not valid in this context: \"BOOK\"\r\n"
                                     "Bibliography Errors: \r\nCitation field code not valid in this context: Page\r\n"
                                     "Footnote Errors: \r\nCode not found: X\r\n"
                                     "Short Footnote Errors: \r\nCode not found: Y"));
}

namespace {

const char kTemplatedTree[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @R1@ REPO\n1 NAME County Archive\n1 ADDR 1 High Street, Leeds\n"
    "0 @T1@ _SRCT\n1 NAME Book\n1 TITL {Author:SURNAME}, {Title}\n"
    "1 _FOOT {Author}, {Title:BOOK} <({Year:YEAR})>, {Page}; {Held:LOCATION}.\n"
    "1 _SFOOT {Author:GIVEN} {Author:REVERSE}, {Page}.\n1 _BIBL {Author:REVERSE}. {Title:BOOK}. {Held}.\n"
    "1 FIELD\n2 NAME Author\n2 CODE Author\n2 TYPE 1\n"
    "1 FIELD\n2 NAME Title\n2 CODE Title\n2 TYPE 0\n"
    "1 FIELD\n2 NAME Year\n2 CODE Year\n2 TYPE 2\n"
    "1 FIELD\n2 NAME Held at\n2 CODE Held\n2 TYPE 5\n"
    "1 FIELD\n2 NAME Page\n2 CODE Page\n2 TYPE 0\n2 CITE Y\n"
    "0 @S1@ SOUR\n1 _SRCT @T1@\n1 _SDATA NM-AUTHOR Mary Ann /Jones/\n1 _SDATA TX-TITLE Leeds Parishes\n"
    "1 _SDATA DT-YEAR 3 MAR 1901\n1 _SDATA RP-HELD County Archive\n"
    "0 @S2@ SOUR\n1 TITL Plain\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SOUR @S1@\n2 PAGE p. 1\n2 _SDATA TX-PAGE folio 12\n"
    "1 SOUR @S2@\n0 TRLR\n";

} // namespace

// Template fields in titles and footnotes: citation fields from the citation,
// the others from the source, the value qualifiers, a source without a template.
TEST_F(SourceTemplates, FieldCodes_OnTemplateRecords)
{
    Read(kTemplatedTree);
    auto *source = dynamic_cast<CSrcRec *>(First(RecordKind::Source));
    ASSERT_NE(source, nullptr);
    CDataNode *tpl = source->GetTemplate();
    ASSERT_NE(tpl, nullptr);
    CDataNode *person = First(RecordKind::Individual);
    CDataNode *citation = person->FindChild(TypeId::SOUR);
    ASSERT_NE(citation, nullptr);

    auto format = [&](CDataNode *cite, CDataNode *src, CDataNode *t, const char *f, bool rich) {
        QString out;
        FormatCitationText(cite, src, t, QString::fromUtf8(f), out, rich);
        return out;
    };
    EXPECT_EQ(format(citation, source, tpl, "{Author}, {Title:BOOK} <({Year:YEAR})>, {Page}; {Held:LOCATION}.", false),
              QStringLiteral("Mary Ann Jones, Leeds Parishes (1901), folio 12; 1 High Street, Leeds."));
    EXPECT_EQ(format(citation, source, tpl, "{Author:GIVEN} {Author:REVERSE}, {Page}.", false),
              QStringLiteral("Mary Ann Jones, Mary Ann, folio 12."));
    EXPECT_EQ(format(citation, source, tpl, "{Title:BOOK}", true), QStringLiteral("<i>Leeds Parishes</i>"));
    EXPECT_EQ(format(citation, source, tpl, "{Held}", false), QStringLiteral("County Archive"));
    // Without a citation the citation field is empty and its part vanishes.
    EXPECT_EQ(format(nullptr, source, tpl, "{Title}, {Page}.", false), QStringLiteral("Leeds Parishes."));
    // A code the template lacks, and a source without a template.
    EXPECT_EQ(format(citation, source, tpl, "{Nope}", false), QStringLiteral("ERROR: ***  ***"));
    EXPECT_EQ(format(nullptr, source, nullptr, "{Title}", false), QStringLiteral("ERROR: ***  ***"));

    // The automatic title is built from the template's title format.
    source->UpdateAutoTitle();
    CDataNode::BroadcastAndCommit();
    QString title;
    CDataNode *titleField = source->FindChild(TypeId::TITL);
    ASSERT_NE(titleField, nullptr);
    titleField->GetText(title);
    EXPECT_EQ(title, QStringLiteral("Jones, Leeds Parishes"));
}

// The record side: field definitions, uses, changing a field's kind, and
// matching definitions against records.
TEST_F(SourceTemplates, TemplateRecord_FieldDefsAndDefinitions)
{
    Read(kTemplatedTree);
    auto *tpl = dynamic_cast<CSrtRec *>(First(RecordKind::SourceTemplate));
    ASSERT_NE(tpl, nullptr);
    ASSERT_EQ(tpl->GetFieldDefs().size(), 5);
    CFieldDefNode *page = tpl->FindFieldDef(QStringLiteral("page"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsFlagSet());
    EXPECT_EQ(page->GetFieldType(), 0);
    EXPECT_EQ(page->CountUses(), 1);
    EXPECT_EQ(tpl->FindFieldDef(QStringLiteral("Author"))->CountUses(), 1);
    EXPECT_EQ(tpl->FindFieldDefByCodeName(QStringLiteral("HELD"))->GetName(), QStringLiteral("Held at"));
    EXPECT_EQ(tpl->GetFieldDefIndex(page), 4);
    EXPECT_EQ(CFieldDefNode::GetTypeName(5), QStringLiteral("Repository"));
    EXPECT_EQ(CFieldDefNode::GetTypeName(8), QString());

    auto *source = dynamic_cast<CSrcRec *>(First(RecordKind::Source));
    auto *year = dynamic_cast<CSdFieldNode *>(source->FindSourceDataField(QStringLiteral("year"), 2));
    ASSERT_NE(year, nullptr);
    CSdFieldNode *moved = CSdFieldNode::ChangeFieldKind(source, year, 0, QStringLiteral("Yr"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetValue(), QStringLiteral("TX-YR 3 MAR 1901"));
    EXPECT_EQ(source->FindSourceDataField(QStringLiteral("Year"), 2), nullptr);
    CDataNode::BroadcastAndCommit();

    // The record as a definition matches itself; a changed copy only loosely.
    SrtDefinition d = tpl->ToDefinition();
    bool exact = false;
    EXPECT_TRUE(tpl->MatchesDefinition(d, &exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(CSrtRec::GetDefinitionState(d), 1);
    EXPECT_EQ(CSrtRec::AddFromDefinition(&d), 2);
    d.fields[0].prompt = QStringLiteral("changed");
    EXPECT_EQ(CSrtRec::GetDefinitionState(d), 2);
    EXPECT_EQ(CSrtRec::AddFromDefinition(&d), 3);
    d.name = QStringLiteral("New One");
    EXPECT_EQ(CSrtRec::GetDefinitionState(d), 3);
    EXPECT_EQ(CSrtRec::AddFromDefinition(&d), 0);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CSrtRec::GetDefinitionState(d), 1);
    EXPECT_EQ(CSrtRec::AddFromDefinition(nullptr), 1);
}

// Adding a collection to a project that holds some of it adds the others and
// answers false; one undo takes them all away again.
TEST_F(SourceTemplates, AddEssentials_PartlyPresent)
{
    CSrcTemplateCollection c(QStringLiteral("Essentials"), true);
    c.AppendDef(BookDef("One"));
    c.AppendDef(BookDef("Two"));
    c.AppendDef(BookDef("Three"));
    WriteBytes(Standard(QStringLiteral("Essentials.qkst")), c.ToText().toUtf8());
    Read("0 HEAD\n0 TRLR\n");
    const SrtDefinition two = c.Def(2)->ToRecordDefinition();   // sorted: One, Three, Two
    ASSERT_EQ(two.name, QStringLiteral("Two"));
    ASSERT_EQ(CSrtRec::AddFromDefinition(&two), 0);
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();

    EXPECT_FALSE(AddEssentialsCollection(QStringLiteral("Essentials"), false));
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 3);
    EXPECT_EQ(CSrtRec::AllTemplates().back()->FieldText(TypeId::COLL), QStringLiteral("Essentials"));
    CUndoLog::Undo();
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 1);
    EXPECT_FALSE(AddEssentialsCollection(QStringLiteral("Missing"), false));
}

// Every installed definition passes the checks and, with every field filled
// in, formats without an error marker.
TEST_F(SourceTemplates, ShippedCollections_CheckAndFormat)
{
    SetSrcTemplateFolders(QStringLiteral(LINDOREL_STANDARD_SOURCETEMPLATES), m_custom.path());
    const SrcTemplateCollections list = LoadSrcTemplateCollections();
    int total = 0;
    bool haveEssentials = false;
    for (const auto &c : list) {
        ASSERT_GT(c->DefCount(), 0) << c->name.toStdString();
        haveEssentials = haveEssentials || c->name == QLatin1String("Essentials");
        for (int i = 0; i < c->DefCount(); ++i) {
            CSrcTemplateDef *d = c->Def(i);
            ++total;
            const std::string where = (c->name + u'/' + d->name).toStdString();
            QString errors;
            EXPECT_TRUE(CheckTemplateFormats(*d, errors)) << where << errors.toStdString();
            EXPECT_FALSE(d->description.isEmpty()) << where;
            EXPECT_FALSE(d->footnote.isEmpty() || d->shortFootnote.isEmpty() || d->bibliography.isEmpty()
                         || d->title.isEmpty())
                << where;
            bool anyCitation = false;
            for (int k = 0; k < d->FieldCount(); ++k) {
                const CSrcTemplateDefField *f = d->Field(k);
                anyCitation = anyCitation || f->citation;
                EXPECT_FALSE(f->prompt.isEmpty()) << where << " " << f->name.toStdString();
                EXPECT_EQ(f->code, MakeFieldCode(f->name)) << where;
            }
            EXPECT_TRUE(anyCitation) << where;

            // A project with this template, a source and a citation filling every field.
            Read("0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
            const SrtDefinition def = d->ToRecordDefinition();
            ASSERT_EQ(CSrtRec::AddFromDefinition(&def), 0) << where;
            CDataNode *tpl = CSrtRec::AllTemplates().front();
            CDataNode *source = CDataNode::GetRecordRoot(int(RecordKind::Source))->AddChild();
            ASSERT_NE(source, nullptr);
            auto *link = dynamic_cast<CAssocNode *>(source->AddChildOfType(TypeId::SourceTemplate));
            ASSERT_NE(link, nullptr);
            link->SetTarget(static_cast<CRecordNode *>(tpl));
            CDataNode *citation = First(RecordKind::Individual)->AddChildOfType(TypeId::SOUR);
            ASSERT_NE(citation, nullptr);
            for (int k = 0; k < d->FieldCount(); ++k) {
                const CSrcTemplateDefField *f = d->Field(k);
                const QString value = f->type == 1 ? QStringLiteral("Ann /Lee/")
                                                   : f->type == 2 ? QStringLiteral("4 JUL 1890")
                                                                  : QStringLiteral("v") + QString::number(k);
                ASSERT_NE(CSdFieldNode::AddTo(f->citation ? citation : source, f->type, f->code, value), nullptr)
                    << where;
            }
            CDataNode::BroadcastAndCommit();
            for (const QString &format : {d->title, d->footnote, d->shortFootnote, d->bibliography}) {
                QString out;
                FormatCitationText(citation, source, tpl, format, out, format != d->title);
                EXPECT_FALSE(out.contains(QLatin1String("ERROR"))) << where << " " << out.toStdString();
                EXPECT_FALSE(out.isEmpty()) << where;
            }
        }
    }
    EXPECT_TRUE(haveEssentials);
    EXPECT_GE(total, 40);
    EXPECT_LE(total, 150);
}
