// Tests of the personal name node: the slash normaliser as typed and as read,
// every name form of the format codes 16-31, sorting, fitting and initials.

#include "values_fixture.h"

#include "core/utstring.h"

#include <map>

using namespace ValuesTest;

namespace {

class NameNodeTest : public ValuesTestBase
{
protected:
    // A name field of the individual with its value and optional sub-fields.
    CNameNode *Name(const QString &stored, const QString &prefix = QString(), const QString &suffix = QString(),
                    const QString &used = QString())
    {
        auto *name = Add<CNameNode>(kName);
        if (!name)
            return nullptr;
        name->AssignValue(stored);
        auto sub = [name](int typeId, const QString &text) {
            if (text.isEmpty())
                return;
            auto *child = dynamic_cast<CEditNode *>(name->AddChildOfType(typeId));
            ASSERT_NE(child, nullptr);
            child->AssignValue(text);
        };
        sub(kNpfx, prefix);
        sub(kNsfx, suffix);
        sub(kUsed, used);
        return name;
    }
    static QString Form(const CNameNode *name, int code, int size = 513)
    {
        QString out;
        name->GetFieldText(out, size, code);
        return out;
    }
};

struct NormaliseCase {
    const char *input;
    const char *typed;   // mode 1
    const char *read;    // mode 0
};

// The normaliser's rules as a table: names without slashes, extra slashes,
// blanks inside and around the slashes, tabs and runs of blanks.
const NormaliseCase kNormaliseCases[] = {
    {"John Smith", "John /Smith/", "John Smith //"},
    {"Mary Ann Smith", "Mary Ann /Smith/", "Mary Ann Smith //"},
    {"Smith", "Smith //", "Smith //"},
    {"John/Smith/Jr", "John /Smith/ Jr", "John /Smith/ Jr"},
    {"John / Smith /", "John /Smith/", "John /Smith/"},
    {"a/b/c/d", "a /b/ c d", "a /b/ c d"},
    {"John /Smith/ Jr /x/", "John /Smith/ Jr x", "John /Smith/ Jr x"},
    {"  John   Paul  /Smith/  ", "John Paul /Smith/", "John Paul /Smith/"},
    {"John\t/Smith/\tJr", "John /Smith/ Jr", "John /Smith/ Jr"},
    {"John /Smith", "John /Smith/", "John /Smith/"},
    {"/ Smith/John", "/Smith/ John", "/Smith/ John"},
    {"John //", "John //", "John //"},
    {"/Smith/ John Paul", "/Smith/ John Paul", "/Smith/ John Paul"},
    {"John /Smith/ Jr", "John /Smith/ Jr", "John /Smith/ Jr"},
    {"John //Smith", "John // Smith", "John // Smith"},
};

} // namespace

// Catches any departure of the normaliser from its rules, in either mode,
// and a tidiness test that disagrees with it.
TEST_F(NameNodeTest, Normaliser_RulesTable)
{
    for (const NormaliseCase &c : kNormaliseCases) {
        SCOPED_TRACE(c.input);
        const QString input = QString::fromUtf8(c.input);
        QString typed = input;
        UtNormaliseNameSlashes(typed, 1);
        EXPECT_EQ(typed, QString::fromUtf8(c.typed));
        QString read = input;
        UtNormaliseNameSlashes(read, 0);
        EXPECT_EQ(read, QString::fromUtf8(c.read));
        EXPECT_EQ(UtIsNameUntidy(input), input != QString::fromUtf8(c.typed) || !input.contains(u'/'));
        EXPECT_FALSE(UtIsNameUntidy(typed));
    }
    EXPECT_FALSE(UtIsNameUntidy(QString()));
}

// The file reader takes a tidy name straight from its bytes: exactly the
// names the tidiness test passes, each to the value the text path gives, and
// a continuation line after it joins as after the text path.
TEST_F(NameNodeTest, TidyBytes_OnlyTidyNamesAsTheTextPathReadsThem)
{
    std::vector<QByteArray> names;
    for (const NormaliseCase &c : kNormaliseCases) {
        names.push_back(c.input);
        names.push_back(c.typed);
        names.push_back(c.read);
    }
    for (const char *extra : {"/Smith/", "Ann /O@@Hara/", "John /Smith/ ", " John /Smith/", "John  /Smith/",
                              "John /Smith/Jr", "John/ Smith/", "John /Smith /", "//", "/", "John /Sm/ith/"})
        names.push_back(extra);
    for (const QByteArray &bytes : names) {
        SCOPED_TRACE(bytes.toStdString());
        const QString text = QString::fromLatin1(bytes);
        // Each read then its continuation line, as the reader gives them.
        auto viaText = Make<CNameNode>(kName);
        viaText->SetFromGedcomValue(text);
        const QString read = viaText->GetValue();
        viaText->AppendContinuation(QStringLiteral("son"), 1);
        auto viaBytes = Make<CNameNode>(kName);
        const bool taken = viaBytes->ReadTidyGedcomBytes(bytes);
        EXPECT_EQ(taken, !UtIsNameUntidy(text));
        if (!taken) {
            EXPECT_TRUE(viaBytes->GetValue().isEmpty());
            continue;
        }
        EXPECT_EQ(viaBytes->GetValue(), read);
        viaBytes->AppendContinuation(QStringLiteral("son"), 1);
        EXPECT_EQ(viaBytes->GetValue(), viaText->GetValue());
    }
}

// Catches typed and read names taking the wrong normaliser mode, and a
// setter that skips the undo record for an unchanged name.
TEST_F(NameNodeTest, SetTextAndFileValue_UseTheirModes)
{
    auto *name = Add<CNameNode>(kName);
    ASSERT_TRUE(name);
    name->SetText(QStringLiteral("  John Smith "));
    EXPECT_EQ(name->GetValue(), QStringLiteral("John /Smith/"));
    CDataNode::BroadcastAndCommit();

    const int steps = CUndoLog::GetStepCount();
    name->SetText(QStringLiteral("John /Smith/"));
    EXPECT_TRUE(RecordChanged());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    auto read = Make<CNameNode>(kName);
    read->SetFromGedcomValue(QStringLiteral("John Smith"));
    EXPECT_EQ(read->GetValue(), QStringLiteral("John Smith //"));
    read->SetFromGedcomValue(QStringLiteral("Ann /O@@Hara/"));
    EXPECT_EQ(read->GetValue(), QStringLiteral("Ann /O@Hara/"));
    EXPECT_EQ(Written(read.get()), QByteArray("1 NAME Ann /O@@Hara/\r\n"));
}

// Catches an editor save that stores the typed text untidied, or forgets the
// redisplay request.
TEST_F(NameNodeTest, EditorSave_TidiesAndRequestsRedisplay)
{
    struct PendingCommand final : CIdleCommandSink
    {
        int command = 0;
        void SetPendingIdleCommand(int c) override { command = c; }
    } idle;
    SetIdleCommandSink(&idle);

    auto *name = Add<CNameNode>(kName);
    ui.nextKind = CValueEditor::KindName;
    CDataCtl *control = name->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    editor->text = QStringLiteral(" Mary\nAnn Smith ");
    editor->redisplay = true;
    EXPECT_TRUE(name->LoadEditor(control, true, false));
    EXPECT_EQ(name->GetValue(), QStringLiteral("MaryAnn /Smith/"));
    EXPECT_EQ(idle.command, 14);
    EXPECT_TRUE(editor->modifiedCleared);

    // With "Surname Slashes" 0 the redisplay is not queued.
    idle.command = 0;
    CNameNode::surnameSlashes = 0;
    editor->redisplay = true;
    editor->text = QStringLiteral("Mary /Jones/");
    EXPECT_TRUE(name->LoadEditor(control, true, false));
    EXPECT_EQ(idle.command, 0);

    name->LoadEditor(control, false, false);
    EXPECT_EQ(editor->text, QStringLiteral("Mary /Jones/"));
}

struct PartsCase {
    const char *before;
    const char *parts;   // sub-fields "TAG value" separated by "|"
    const char *after;
    const char *expected;   // the sub-fields after the edit
};

// A name edit and its part sub-fields: parts that repeated their span
// follow it, parts that agreed in part go when they no longer agree, parts
// of their own stay; prefixes go when they no longer lead.
const PartsCase kPartsCases[] = {
    {"Thomas /Ashworth/", "GIVN Thomas|SURN Ashworth", "Thomas James /Ashworth/", "GIVN Thomas James|SURN Ashworth"},
    {"Thomas /Ashworth/", "GIVN Thomas|SURN Ashworth", "Tom /Ashford/", "GIVN Tom|SURN Ashford"},
    {"Mary Ann /Lee/", "GIVN Mary, Ann", "Mary Ann Jane /Lee/", "GIVN Mary Ann Jane"},
    {"Mary Ann /Lee/", "GIVN Mary", "Mary Jane /Lee/", "GIVN Mary"},       // part of it, still agrees
    {"Mary Ann /Lee/", "GIVN Ann", "Mary Jane /Lee/", ""},                 // part of it, no longer
    {"Mary /Lee/", "GIVN Polly", "Mary Jane /Lee/", "GIVN Polly"},          // never agreed: the user's own
    {"John /Smith/ Jr.", "NSFX Jr.", "John /Smith/", ""},
    {"John /Smith/", "NSFX Jr.", "John Henry /Smith/", "NSFX Jr."},        // kept in the sub-field only
    {"Dr. John /Smith/", "NPFX Dr.|GIVN John", "Dr. John Henry /Smith/", "NPFX Dr.|GIVN John Henry"},
    {"Dr. John /Smith/", "NPFX Dr.|GIVN John", "John /Smith/", "GIVN John"},
    {"Jan /van Dijk/", "SPFX van|SURN Dijk", "Jan /van Dyke/", "SPFX van|SURN Dyke"},
    {"Jan /van Dijk/", "SPFX van|SURN Dijk", "Jan /Dijkstra/", "SURN Dijkstra"},
    {"Anna /Lee/", "GIVN Anna|SURN Lee", "Anna //", "GIVN Anna"},
};

// Catches a name edit that leaves its parts behind ("2 GIVN Thomas" under
// "Thomas James /Ashworth/"), or that takes more than one undo step.
TEST_F(NameNodeTest, Edit_PartsFollowTheName_OneUndoStep)
{
    CUndoLog::SetMaxLevels(50);
    const std::map<QString, int> tags = {{"GIVN", kGivn}, {"SURN", kSurn}, {"NPFX", kNpfx},
                                         {"NSFX", kNsfx}, {"SPFX", kSpfx}};
    auto partsOf = [&](const CNameNode *name) {
        QStringList out;
        for (CDataNode *c = name->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->IsDeleted())
                continue;
            for (const auto &[tag, id] : tags)
                if (id == c->GetTypeId())
                    out << tag + u' ' + static_cast<CEditNode *>(c)->GetValue();
        }
        return out.join(u'|');
    };
    for (const PartsCase &c : kPartsCases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after + " with " + c.parts);
        auto *name = Name(QString::fromUtf8(c.before));
        ASSERT_NE(name, nullptr);
        for (const QString &part : QString::fromUtf8(c.parts).split(u'|', Qt::SkipEmptyParts)) {
            const QString tag = part.section(u' ', 0, 0);
            auto *child = dynamic_cast<CEditNode *>(name->AddChildOfType(tags.at(tag)));
            ASSERT_NE(child, nullptr) << tag.toStdString();
            child->AssignValue(part.section(u' ', 1));
        }
        const QString parts = partsOf(name);
        CDataNode::BroadcastAndCommit();
        const int steps = CUndoLog::GetStepCount();

        name->SetText(QString::fromUtf8(c.after));
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(name->GetValue(), QString::fromUtf8(c.after));
        EXPECT_EQ(partsOf(name), QString::fromUtf8(c.expected));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

        // One undo gives back the name and every part.
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(name->GetValue(), QString::fromUtf8(c.before));
        EXPECT_EQ(partsOf(name), parts);
    }
}

// The editor's save (the Property Box's road) makes the parts follow in the
// same step; reading a file changes no part.
TEST_F(NameNodeTest, EditorSaveFollowsParts_FileValueDoesNot)
{
    CUndoLog::SetMaxLevels(50);
    auto *name = Name(QStringLiteral("Thomas /Ashworth/"));
    auto *givn = dynamic_cast<CEditNode *>(name->AddChildOfType(kGivn));
    ASSERT_NE(givn, nullptr);
    givn->AssignValue(QStringLiteral("Thomas"));
    CDataNode::BroadcastAndCommit();
    const int steps = CUndoLog::GetStepCount();

    ui.nextKind = CValueEditor::KindName;
    CDataCtl *control = name->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    ui.editors.back()->text = QStringLiteral("Thomas James Ashworth");
    EXPECT_TRUE(name->LoadEditor(control, true, true));
    EXPECT_EQ(name->GetValue(), QStringLiteral("Thomas James /Ashworth/"));
    EXPECT_EQ(givn->GetValue(), QStringLiteral("Thomas James"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(name->GetValue(), QStringLiteral("Thomas /Ashworth/"));
    EXPECT_EQ(givn->GetValue(), QStringLiteral("Thomas"));

    name->SetFromGedcomValue(QStringLiteral("Tom /Ashworth/"));
    EXPECT_EQ(givn->GetValue(), QStringLiteral("Thomas"));
}

// The full forms do not repeat a prefix or suffix the name already holds.
TEST_F(NameNodeTest, AdornedFull_PrefixAndSuffixOnce)
{
    const struct {
        const char *stored, *prefix, *suffix;
        int code;
        const char *expected;
    } cases[] = {
        {"Lt. Joseph /Allen/ jr.", "Lt.", "jr.", kNameAdornedFull, "Lt. Joseph ALLEN jr."},
        {"Joseph /Allen/", "Lt.", "jr.", kNameAdornedFull, "Lt. Joseph ALLEN jr."},
        {"Joseph Henry /Allen/", "", "", kNameAdornedFull, "Joseph Henry ALLEN"},
        {"Lt. Joseph /Allen/ jr.", "Lt.", "jr.", kNamePrefixedFull, "Lt. Joseph ALLEN jr."},
        {"Joseph /Allen/ jr.", "", "jr.", kNameSuffixedFull, "Joseph ALLEN jr."},
        {"Ltd Joseph /Allen/", "Lt.", "", kNameAdornedFull, "Lt. Ltd Joseph ALLEN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const CNameNode *name = Name(QString::fromUtf8(c.stored), QString::fromUtf8(c.prefix),
                                     QString::fromUtf8(c.suffix));
        EXPECT_EQ(Form(name, c.code), QString::fromUtf8(c.expected));
    }
}

struct FormCase {
    int code;
    const char *expected;
};

// Catches wrong name forms for an ordinary name with text after the surname:
// the full forms keep it where it stands, GIVEN_ALL and MIDDLE join it to the
// given names, SURNAME_FIRST keeps both texts as they stand, PREFERRED (GIVEN
// and SURNAME) leaves it out.
TEST_F(NameNodeTest, Forms_GivenNamesSurnameAndSuffix)
{
    CNameNode *name = Name(QStringLiteral("John Paul /Smith/ Jr"));
    ASSERT_TRUE(name);
    const FormCase cases[] = {
        {16, "SMITH"},
        {17, "John"},
        {18, "John"},
        {19, "John Paul Jr"},
        {20, "Paul Jr"},
        {21, "John Paul SMITH Jr"},
        {0, "John Paul SMITH Jr"},
        {22, "SMITH, John Paul  Jr"},
        {23, "John SMITH"},
        {24, "John SMITH"},
        {27, "John Paul SMITH Jr"},
        {30, "John Paul /Smith/ Jr"},
        {31, "S530"},
        {5, ""},
        {35, ""},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Form(name, c.code), QString::fromUtf8(c.expected));
    }
    // The surname's case follows the preference.
    CNameNode::surnamesInUpperCase = false;
    EXPECT_EQ(Form(name, 16), QStringLiteral("Smith"));
    EXPECT_EQ(Form(name, 21), QStringLiteral("John Paul Smith Jr"));
    CNameNode::surnamesInUpperCase = true;
    EXPECT_EQ(name->FormatName(16, true, QString()), QStringLiteral("Smith"));
}

// Catches name forms that break for a surname first, no surname, no slashes
// or an empty name.
TEST_F(NameNodeTest, Forms_UnusualShapes)
{
    struct Case {
        const char *stored;
        int code;
        const char *expected;
    };
    const Case cases[] = {
        {"/Smith/ John Paul", 17, "John"},       // surname first: the given names follow it
        {"/Smith/ John Paul", 18, "John"},
        {"/Smith/ John Paul", 19, "John Paul"},
        {"/Smith/ John Paul", 20, "Paul"},
        {"/Smith/ John Paul", 21, "SMITH John Paul"},
        {"/Smith/ John Paul", 22, "SMITH, John Paul"},
        {"/Smith/ John Paul", 23, "John SMITH"},
        {"John /Smith/ Jr", 19, "John Jr"},
        {"John /Smith/ Jr", 22, "SMITH, John  Jr"},
        {"John Paul /Smith/", 20, "Paul"},
        {"John Smith //", 16, ""},
        {"John Smith //", 19, "John Smith"},
        {"John Smith //", 21, "John Smith"},
        {"John Smith", 16, "SMITH"},           // no slashes: the last word
        {"John Smith", 18, "John"},
        {"John Smith", 19, "John"},
        {"John Smith", 22, "SMITH, John"},
        {"Smith", 18, ""},                     // one word without slashes is the surname
        {"", 21, "[unnamed person]"},
        {"", 23, " "},
        {"", 16, ""},
        {"", 31, ""},
        {"", 24, " "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + std::to_string(c.code));
        CNameNode *name = Name(QString::fromUtf8(c.stored));
        ASSERT_TRUE(name);
        EXPECT_EQ(Form(name, c.code), QString::fromUtf8(c.expected));
    }
}

// Catches the prefix, suffix and used-name sub-fields ignored or misplaced.
TEST_F(NameNodeTest, Forms_PrefixSuffixAndUsedName)
{
    CNameNode *name = Name(QStringLiteral("John Paul /Smith/"), QStringLiteral("Dr"), QStringLiteral("PhD"),
                           QStringLiteral("Paul"));
    ASSERT_TRUE(name);
    const FormCase cases[] = {
        {18, "Paul"},
        {23, "Paul SMITH"},
        {24, "Dr Paul SMITH PhD"},
        {25, "Dr Paul SMITH"},
        {26, "Paul SMITH PhD"},
        {27, "Dr John Paul SMITH PhD"},
        {28, "Dr John Paul SMITH"},
        {29, "John Paul SMITH PhD"},
        {17, "John"},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Form(name, c.code), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(name->GetGivenName(121, true), QStringLiteral("John"));
    // Parts that do not fit are left out, the name itself is cut.
    EXPECT_EQ(Form(name, 24, 14), QStringLiteral("Dr Paul SMITH"));
}

// Catches Soundex codes that count the first letter's digit, keep vowels'
// separation wrong, or ignore accents and punctuation.
TEST_F(NameNodeTest, Soundex_Table)
{
    const struct {
        const char *surname;
        const char *code;
    } cases[] = {
        {"Rupert", "R163"}, {"Lloyd", "L430"}, {"Ashcraft", "A226"}, {"Tymczak", "T522"},
        {"O'Brien", "O165"}, {"\xc3\x89luard", "E463"}, {"Lee", "L000"}, {"123", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.surname);
        EXPECT_EQ(NameSoundex(QString::fromUtf8(c.surname)), QString::fromUtf8(c.code));
    }
    CNameNode *name = Name(QStringLiteral("Robert /Rupert/"));
    EXPECT_EQ(Form(name, 31), QStringLiteral("R163"));
    EXPECT_EQ(Form(name, 31, 4), QString());   // buffer too small: nothing
}

// Catches names sorted by their whole text instead of surname first.
TEST_F(NameNodeTest, CompareText_SurnameFirst)
{
    struct Case {
        const char *a;
        const char *b;
        int code;
        int expected;
    };
    const Case cases[] = {
        {"/Smith/", "/Smithson/", 0, -1},
        {"Zoe /Smith/", "Adam /Smithson/", 21, -1},
        {"Anne /Smith/", "John /Smith/", 0, -1},
        {"John /Smith/", "john /SMITH/", 0, 0},
        {"John /Smith/ Sr", "Anne /Smith/ Jr", 0, 1},     // text after the surname: GIVEN_ALL decides
        {"John Smith", "Adam /Jones/", 0, 1},             // no complete surname: SURNAME forms
        {"Adam /Jones/", "Zed /Smith/", 17, -1},          // other codes: the forms of that code
        {"Ann /Rupert/", "Ann /Robert/", 31, 0},          // same Soundex
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        CNameNode *a = Name(QString::fromUtf8(c.a));
        CNameNode *b = Name(QString::fromUtf8(c.b));
        EXPECT_EQ(a->CompareText(b, c.code), c.expected);
        EXPECT_EQ(b->CompareText(a, c.code), -c.expected);
    }
}

// Catches slashes dropped from names that are not of the simple form.
TEST_F(NameNodeTest, TextNoSlashes)
{
    const struct {
        const char *stored;
        const char *expected;
    } cases[] = {
        {"John Paul /Smith/", "John Paul Smith"},
        {"John /Smith/ Jr", "John /Smith/ Jr"},
        {"/Smith/ John", "/Smith/ John"},
        {"John /Van Dyke/", "John /Van Dyke/"},
        {"John Smith", "John Smith"},
        {"John //", "John //"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        CNameNode *name = Name(QString::fromUtf8(c.stored));
        EXPECT_EQ(name->GetTextNoSlashes(), QString::fromUtf8(c.expected));
    }
}

// Catches initials that keep given names whole, separate consecutive
// initials, or shorten the wrong part first when fitting.
TEST_F(NameNodeTest, InitialsAndFitting)
{
    CNameNode *name = Name(QStringLiteral("John Paul /Smith/"));
    EXPECT_EQ(name->GetInitialsName(121, QStringLiteral("?"), false, false), QStringLiteral("JP SMITH"));
    EXPECT_EQ(name->GetInitialsName(121, QStringLiteral("?"), true, true), QStringLiteral("J.P.Smith"));

    auto measure = [](const QString &t) { return int(t.size()) * 10; };
    QString out;
    EXPECT_EQ(name->GetFittedName(out, 121, measure, 500, QStringLiteral("?")), 150);
    EXPECT_EQ(out, QStringLiteral("John Paul SMITH"));
    EXPECT_EQ(name->GetFittedName(out, 121, measure, 120, QStringLiteral("?")), 120);
    EXPECT_EQ(out, QStringLiteral("John P SMITH"));
    EXPECT_EQ(name->GetFittedName(out, 121, measure, 10, QStringLiteral("?")), 80);
    EXPECT_EQ(out, QStringLiteral("JP SMITH"));   // the used name goes last, then it stops

    CNameNode *empty = Name(QString());
    EXPECT_EQ(empty->GetInitialsName(121, QStringLiteral("?"), true, false), QStringLiteral("?"));
    EXPECT_EQ(empty->GetFittedName(out, 121, measure, 10, QStringLiteral("--")), 20);
    EXPECT_EQ(out, QStringLiteral("--"));
}

// Catches the display text showing slashes or losing the unnamed text, and
// the stored text through GetText losing them.
TEST_F(NameNodeTest, DisplayTextAndStoredText)
{
    CNameNode *name = Name(QStringLiteral("John /Smith/"));
    QString out;
    name->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Name: John SMITH"));
    name->GetText(out);
    EXPECT_EQ(out, QStringLiteral("John /Smith/"));
    EXPECT_EQ(name->GetChecksum(), [] {
        int s = 0;
        for (QChar c : QStringLiteral("John /Smith/"))
            s += c.unicode();
        return s;
    }());
    CNameNode *empty = Name(QString());
    empty->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("[unnamed person]"));
    EXPECT_TRUE(name->SupportsFormat(16) && name->SupportsFormat(31));
    EXPECT_FALSE(name->SupportsFormat(32));
}

// Catches a name with more slashes than a surname needs changed on reading
// (slashes turned into blanks) and split at its second slash: read from a
// file it is kept as written, its surname running from the first slash to
// the last, and the text after it stands with the given names.
TEST_F(NameNodeTest, UnsplitSlashes_KeptAsReadAndSplitAtTheOuterSlashes)
{
    auto read = Make<CNameNode>(kName);
    const QString text = QStringLiteral("Chalpaidis /(Alpa\u00efde / Alpais)/ de Bruyeres");
    read->SetFromGedcomValue(text);
    EXPECT_EQ(read->GetValue(), text);
    EXPECT_TRUE(CNameNode::HasUnsplitSlashes(text));
    EXPECT_EQ(read->GetSurname(), QStringLiteral("(Alpa\u00efde / Alpais)"));
    EXPECT_EQ(Form(read.get(), 19), QStringLiteral("Chalpaidis de Bruyeres"));
    EXPECT_EQ(Form(read.get(), 22), QStringLiteral("(ALPA\u00cfDE / ALPAIS), Chalpaidis  de Bruyeres"));
    EXPECT_EQ(Written(read.get()), (QStringLiteral("1 NAME ") + text + QStringLiteral("\r\n")).toUtf8());
    // A well-formed surname at the end keeps the earlier slashes as given-name text.
    EXPECT_FALSE(CNameNode::HasUnsplitSlashes(QStringLiteral("Hugh (4th/5th Baron) /Oakes/")));
    read->SetFromGedcomValue(QStringLiteral("Odo/Ferrand/of/Brie"));
    EXPECT_EQ(read->GetValue(), QStringLiteral("Odo/Ferrand/of/Brie"));
}

// Catches the dangling comma of a surname-first name without a surname
// (lists showed "أحمد ," for a given name alone).
TEST_F(NameNodeTest, SurnameFirst_GivenNameAloneTakesNoComma)
{
    const struct { QString text; QString form; } cases[] = {
        {QString::fromUtf8("أحمد"), QString::fromUtf8("أحمد")},
        {QStringLiteral("Anna //"), QStringLiteral("Anna")},
        {QStringLiteral("/Lee/"), QStringLiteral("LEE")},
        {QStringLiteral("Anna /Lee/"), QStringLiteral("LEE, Anna")},
    };
    for (const auto &c : cases) {
        CNameNode *name = Name(c.text);
        ASSERT_TRUE(name) << c.text.toStdString();
        EXPECT_EQ(Form(name, 22), c.form) << c.text.toStdString();
    }
}

// Catches text after the surname sorted before the given names: "William
// Jefferson /Blythe/ II" sorts by surname, then by the given names with
// that text after them.
TEST_F(NameNodeTest, SuffixPart_SortsAfterTheGivenNames)
{
    CNameNode *second = Name(QStringLiteral("William Jefferson /Blythe/ II"));
    CNameNode *first = Name(QStringLiteral("William /Blythe/ III"));
    CNameNode *third = Name(QStringLiteral("William Jefferson /Blythe/ IV"));
    ASSERT_TRUE(first && second && third);
    EXPECT_LT(first->CompareText(second, 0), 0);    // "William" before "William Jefferson"
    EXPECT_LT(second->CompareText(third, 0), 0);    // then the suffix
    EXPECT_EQ(Form(second, 22), QStringLiteral("BLYTHE, William Jefferson  II"));
    EXPECT_EQ(Form(second, 23), QStringLiteral("William BLYTHE"));
    QString initials = second->GetInitialsName(121, QString(), true, false);
    EXPECT_EQ(initials, QStringLiteral("W.J.BLYTHE II"));
}
