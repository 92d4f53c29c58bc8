// Automatic source citations: the prepared citation in the header, the switch,
// citing at the editor save and at the commit within the edit's undo step, the
// citation clipboard and its references to deleted records.

#include "familyfixture.h"

#include "core/json.h"
#include "model/records/autocitation.h"
#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "model/values/datenode.h"
#include "model/values/textnode.h"

using namespace FamilyTest;

namespace {

class AutoCitationTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        AutoCitation::RegisterServices();
        parish = NewSource(QStringLiteral("Parish Register"));
        census = NewSource(QStringLiteral("Census 1851"));
        ann = Person(QStringLiteral("Ann /Fenwick/"), 2);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    void TearDown() override
    {
        AutoCitation::UnregisterServices();
        RecordsTest::TearDown();
    }

    static CRecordNode *NewSource(const QString &title)
    {
        auto *source = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(int(RecordKind::Source))->AddChild());
        if (source)
            source->SetChildText(TypeId::TITL, title);
        return source;
    }
    // Prepares a citation of the source with the page and switches citing on.
    static void Prepare(CRecordNode *source, const QString &page)
    {
        ASSERT_TRUE(CDataNode::SetAutoCitationSource(source));
        CDataNode *prepared = CDataNode::GetAutoCitation();
        ASSERT_NE(prepared, nullptr);
        if (!page.isEmpty()) {
            prepared->SetChildText(TypeId::PAGE, page);
            CDataNode::BroadcastAndCommit();
        }
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    // The citations of a fact as "source title|page".
    static QStringList Citations(const CDataNode *fact)
    {
        QStringList out;
        for (const CDataNode *c = fact->FindChild(TypeId::SOUR); c; c = fact->FindChild(TypeId::SOUR, c)) {
            QString title, page;
            if (const CRecordNode *r = c->GetLinkedRecord()) {
                if (const CDataNode *t = r->FindChild(TypeId::TITL))
                    t->GetText(title);
            }
            if (const CDataNode *p = c->FindChild(TypeId::PAGE))
                p->GetText(page);
            out << title + QLatin1Char('|') + page;
        }
        return out;
    }
    // A birth fact with a date added as one undo step, then the commit.
    CDataNode *AddBirth(CRecordNode *owner, const QString &date)
    {
        CDataNode *fact = nullptr;
        {
            CUndoStep step(CUndoLog::kAutoStep, 0);
            fact = Fact(owner, RecTypeId::Birt, date);
        }
        CDataNode::BroadcastAndCommit();
        return fact;
    }

    CRecordNode *parish = nullptr;
    CRecordNode *census = nullptr;
    CIndRec *ann = nullptr;
};

TEST_F(AutoCitationTest, SwitchNeedsASourceAndClearingTheSourceSwitchesOff)
{
    EXPECT_EQ(CDataNode::GetAutoCitation(), nullptr);
    EXPECT_FALSE(CDataNode::SetAutoCitationOn(true));   // no prepared citation yet
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());

    Prepare(parish, QStringLiteral("f. 12"));
    EXPECT_EQ(AutoCitation::PreparedSource(), parish);
    EXPECT_TRUE(AutoCitation::PreparedHasDetails());
    EXPECT_TRUE(CDataNode::SetAutoCitationOn(true));

    ASSERT_TRUE(CDataNode::SetAutoCitationSource(nullptr));
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(AutoCitation::PreparedSource(), nullptr);
    EXPECT_NE(CDataNode::GetAutoCitation(), nullptr);   // the details stay
    EXPECT_FALSE(CDataNode::SetAutoCitationOn(true));
}

TEST_F(AutoCitationTest, SettingTheSourceIsOneUndoStep)
{
    Prepare(parish, QString());
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(census));
    QString text;
    ASSERT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_EQ(text, QStringLiteral("Set Automatic Source Citation"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(AutoCitation::PreparedSource(), parish);
}

TEST_F(AutoCitationTest, FactAddedWhileOnIsCitedAndOneUndoRemovesBoth)
{
    Prepare(parish, QStringLiteral("f. 12"));
    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));

    CDataNode *birth = AddBirth(ann, QStringLiteral("3 MAR 1841"));
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(Citations(birth), QStringList{QStringLiteral("Parish Register|f. 12")});

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(ann->FindChild(RecTypeId::Birt), nullptr);
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    // Redo brings the fact back with its citation, not a second one.
    ASSERT_TRUE(CUndoLog::Redo());
    birth = ann->FindChild(RecTypeId::Birt);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(Citations(birth), QStringList{QStringLiteral("Parish Register|f. 12")});
}

TEST_F(AutoCitationTest, ChangedDateOfAnExistingFactIsCitedAndUndoIsNotCitedAgain)
{
    CDataNode *birth = AddBirth(ann, QStringLiteral("1841"));
    CUndoLog::Clear();
    CUndoLog::Reset();
    Prepare(parish, QStringLiteral("f. 12"));
    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));

    auto *date = dynamic_cast<CDateNode *>(birth->FindChild(RecTypeId::Date));
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->SetTextWithUndo(QStringLiteral("3 MAR 1841")));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Citations(birth).size(), 1);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DateText(date), QStringLiteral("1841"));
    // The commit after the undo leaves the fact uncited.
    EXPECT_TRUE(Citations(birth).isEmpty());
}

TEST_F(AutoCitationTest, EditorSaveCitesTheOwningFactOnce)
{
    CDataNode *birth = AddBirth(ann, QStringLiteral("1841"));
    Prepare(parish, QStringLiteral("f. 12"));
    CDataNode *date = birth->FindChild(RecTypeId::Date);

    CDataNode::ApplyAutoCitation(date);   // off: nothing
    EXPECT_TRUE(Citations(birth).isEmpty());

    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        CDataNode::ApplyAutoCitation(date);
        CDataNode::ApplyAutoCitation(date);
        CDataNode::ApplyAutoCitation(birth);
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Citations(birth), QStringList{QStringLiteral("Parish Register|f. 12")});
}

TEST_F(AutoCitationTest, CitingComparesSourceAndDetails)
{
    // (prepared source, page) against a fact that already cites the parish
    // register on page "f. 12": how many citations the fact has afterwards.
    const struct {
        const char *name;
        bool census;
        const char *page;
        int expected;
    } cases[] = {
        {"same source and page", false, "f. 12", 1},
        {"other page", false, "f. 13", 2},
        {"other source", true, "f. 12", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CDataNode *birth = AddBirth(ann, QStringLiteral("1841"));
        Prepare(parish, QStringLiteral("f. 12"));
        ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
        CDataNode::ApplyAutoCitation(birth);
        CDataNode::BroadcastAndCommit();
        ASSERT_EQ(Citations(birth).size(), 1);

        Prepare(c.census ? census : parish, QString());
        CDataNode::GetAutoCitation()->SetChildText(TypeId::PAGE, QString::fromLatin1(c.page));
        CDataNode::BroadcastAndCommit();
        ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
        CDataNode::ApplyAutoCitation(birth);
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(Citations(birth).size(), c.expected);

        CDataNode::SetAutoCitationOn(false);
        ann->DeleteChild(birth);
        CDataNode::BroadcastAndCommit();
    }
}

TEST_F(AutoCitationTest, NothingIsCitedWhileOffOrOutsideFacts)
{
    Prepare(parish, QStringLiteral("f. 12"));
    CDataNode *birth = AddBirth(ann, QStringLiteral("1841"));
    EXPECT_TRUE(Citations(birth).isEmpty());

    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
    // A source's title is no fact; the header's own citation is not cited.
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        census->SetChildText(TypeId::TITL, QStringLiteral("Census of 1851"));
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(census->FindChild(TypeId::SOUR), nullptr);
    EXPECT_EQ(CDataNode::GetAutoCitation()->FindChild(TypeId::SOUR), nullptr);
}

// ---------------------------------------------------------------------------
// The citation clipboard

TEST_F(AutoCitationTest, AppendCitationJsonTakesCitationsOnly)
{
    Prepare(parish, QStringLiteral("f. 12"));
    const CDataNode *prepared = CDataNode::GetAutoCitation();

    CJsonValue value = CJsonValue::MakeString(QStringLiteral("stale"));
    AppendCitationJson(value, nullptr);
    EXPECT_TRUE(value.IsArray());   // a value of another kind becomes an array
    EXPECT_EQ(value.GetElementCount(), 0);

    AppendCitationJson(value, prepared);
    ASSERT_EQ(value.GetElementCount(), 1);
    const CJsonObject *object = value.GetElement(0)->GetObject();
    ASSERT_NE(object, nullptr);
    QString assoc;
    EXPECT_TRUE(object->GetString(u"assoc", &assoc));
    EXPECT_EQ(assoc, RecordIdCode(parish));

    // A citation given only as text has no structured form here.
    CDataNode *birth = AddBirth(ann, QStringLiteral("1841"));
    CDataNode *textCitation = birth->AddChildOfType(TypeId::SOURInline);
    ASSERT_NE(textCitation, nullptr);
    AppendCitationJson(value, textCitation);
    EXPECT_EQ(value.GetElementCount(), 1);
}

TEST_F(AutoCitationTest, PasteReplacesThePreparedCitationAndSwitchesOff)
{
    Prepare(parish, QStringLiteral("f. 12"));
    CDataNode *prepared = CDataNode::GetAutoCitation();
    CJsonValue &clip = GetCitationClipboard();
    ClearCitationClipboard();
    EXPECT_FALSE(CitationClipboardHasOne());
    AppendCitationJson(clip, prepared);
    EXPECT_TRUE(CitationClipboardHasOne());

    // Another prepared citation, then paste the copied one back.
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(census));
    prepared->SetChildText(TypeId::PAGE, QStringLiteral("piece 7"));
    prepared->SetChildText(TypeId::QUAY, QStringLiteral("3"));
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
    CUndoLog::Clear();
    CUndoLog::Reset();

    ASSERT_TRUE(CDataNode::PasteAutoCitation());
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(AutoCitation::PreparedSource(), parish);
    EXPECT_EQ(Citations(CDataNode::GetAutoCitation()->GetParent()),
              QStringList{QStringLiteral("Parish Register|f. 12")});
    EXPECT_EQ(CDataNode::GetAutoCitation()->FindChild(TypeId::QUAY), nullptr);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(AutoCitation::PreparedSource(), census);
    EXPECT_EQ(Citations(CDataNode::GetAutoCitation()->GetParent()),
              QStringList{QStringLiteral("Census 1851|piece 7")});
}

TEST_F(AutoCitationTest, PasteWithoutOneCitationEmptiesThePreparedCitation)
{
    Prepare(parish, QStringLiteral("f. 12"));
    CJsonValue &clip = GetCitationClipboard();
    ClearCitationClipboard();
    AppendCitationJson(clip, CDataNode::GetAutoCitation());
    AppendCitationJson(clip, CDataNode::GetAutoCitation());   // two: not one
    ASSERT_TRUE(CDataNode::PasteAutoCitation());
    EXPECT_EQ(AutoCitation::PreparedSource(), nullptr);
    EXPECT_FALSE(AutoCitation::PreparedHasDetails());
}

TEST_F(AutoCitationTest, CommitEmptiesReferencesToDeletedRecords)
{
    Prepare(parish, QStringLiteral("f. 12"));
    ClearCitationClipboard();
    CJsonValue &clip = GetCitationClipboard();
    AppendCitationJson(clip, CDataNode::GetAutoCitation());
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(census));
    AppendCitationJson(clip, CDataNode::GetAutoCitation());
    // A note link below the first citation names the note record.
    CRecordNode *note = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(int(RecordKind::Note))->AddChild());
    ASSERT_NE(note, nullptr);
    CJsonObject *first = clip.GetElement(0)->GetObject();
    CJsonValue link = CJsonValue::MakeObject();
    link.GetObject()->AddInt(QStringLiteral("type"), TypeId::NOTE);
    link.GetObject()->AddString(QStringLiteral("assoc"), RecordIdCode(note));
    first->FindMember(u"children")->GetValue().AppendElement(std::move(link));
    CDataNode::BroadcastAndCommit();

    const QString parishCode = RecordIdCode(parish);
    CDataNode::GetRecordRoot(int(RecordKind::Source))->DeleteChild(parish);
    CDataNode::GetRecordRoot(int(RecordKind::Note))->DeleteChild(note);
    CDataNode::BroadcastAndCommit();

    QString assoc;
    ASSERT_TRUE(clip.GetElement(0)->GetObject()->GetString(u"assoc", &assoc));
    EXPECT_TRUE(assoc.isEmpty()) << parishCode.toStdString();
    const CJsonValue *children = clip.GetElement(0)->GetObject()->FindValue(u"children");
    ASSERT_NE(children, nullptr);
    const CJsonObject *noteLink = children->GetElement(children->GetElementCount() - 1)->GetObject();
    ASSERT_TRUE(noteLink->GetString(u"assoc", &assoc));
    EXPECT_TRUE(assoc.isEmpty());
    ASSERT_TRUE(clip.GetElement(1)->GetObject()->GetString(u"assoc", &assoc));
    EXPECT_EQ(assoc, RecordIdCode(census));
}

TEST_F(AutoCitationTest, ResetOfTheTreeSwitchesOffAndEmptiesTheClipboard)
{
    Prepare(parish, QStringLiteral("f. 12"));
    ASSERT_TRUE(CDataNode::SetAutoCitationOn(true));
    AppendCitationJson(GetCitationClipboard(), CDataNode::GetAutoCitation());
    ClearRecordTree();
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_TRUE(GetCitationClipboard().IsNull());
}

} // namespace
