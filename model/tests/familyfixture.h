#pragma once

// Fixture of the individual and family record tests: the program's schema
// (the built qk.xr, loaded into a schema of the fixture's own), the record
// tree on it with the record classes registered, fact types with time frames
// bound to the usual facts, a scripted user-interface sink, and a builder of a
// four-generation family:
//
//   George (m 1800-1870) = Mary (f 1805-1840)        [fGeorgeMary, marr 1825]
//       Albert (m 1826), Beatrice (f 1830)
//   George = Sarah (f 1815)                           [fGeorgeSarah, marr 1845]
//       Charles (m 1846)        birth child: half-brother of Albert and Beatrice
//       Daniel (m 1840)         step (father) / birth (mother): George's stepson
//   Thomas (m 1810-1843) = Sarah                      [fThomasSarah, marr 1838]
//       Daniel
//   Albert = Emma (f 1828)                            [fAlbertEmma, marr 1850]
//       Frederick (m 1852), Harriet (f 1855)
//   Henry (m 1825) = Beatrice                         [fHenryBeatrice, marr 1852]
//       Isabel (f 1856), John (m 1858, adopted by both)
//   Frederick = Isabel (first cousins)                [fCousins, marr 1878]
//       Kate (f 1880)
//
// Sarah's FAMS links stand in the order fGeorgeSarah, fThomasSarah (a
// remarriage listed before the first marriage), so her spouse families are out
// of marriage order.

#include "model/tree/datanode.h"
#include "model/tests/nullsink_fixture.h"
#include "model/tree/datatree.h"
#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/schema/schema.h"

#include "nodeclass_saver.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDateNode;
class CGedcomLinkSink;

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace FamilyTest {

using FixtureSinks::NullSink;

// A user-interface sink that answers from queued answers and records what it
// was asked.
class ScriptedUi : public CRecordUiSink
{
public:
    int AskSex(const QString &caption) override;
    CIndRec *PickIndividual(const QString &title, int roleTypeId, const CIndRec *exclude,
                            const CFamRec *context) override;
    CFamRec *ChooseFamily(int mode, const QList<CFamRec *> &families, CIndRec *subject, CIndRec *other,
                          int *role, bool *cancelled) override;
    CFamRec *PickFamily(const QString &prompt, const QList<CFamRec *> &families) override;
    bool ShowMessage(const QString &text, bool okCancel) override;

    // Answers, used front first; an empty queue cancels (or answers OK).
    std::vector<int> sexes;
    std::vector<CIndRec *> picks;
    struct Choice { CFamRec *family; bool cancel; int role; };
    std::vector<Choice> choices;
    std::vector<CFamRec *> familyPicks;
    bool answerOk = true;

    QStringList asked;      // captions, titles and prompts in order
    QStringList messages;   // texts of message boxes
    std::vector<int> chooseModes;
};

// The fixture family (all pointers owned by the record tree).
struct Family
{
    CIndRec *george, *mary, *sarah, *thomas, *albert, *beatrice, *charles, *daniel, *emma, *henry,
        *frederick, *harriet, *isabel, *john, *kate;
    CFamRec *fGeorgeMary, *fGeorgeSarah, *fThomasSarah, *fAlbertEmma, *fHenryBeatrice, *fCousins;
};

class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // --- building blocks (edits in the current undo step, if any) ---
    // A new individual with a name ("Given /Surname/"), sex (0, 1, 2) and
    // optional birth and death dates (GEDCOM date text).
    CIndRec *Person(const QString &name, int sex, const QString &birth = QString(),
                    const QString &death = QString());
    CFamRec *NewFamily();
    // A fact of the type id with a DATE (and nothing more) on a record.
    CDataNode *Fact(CRecordNode *owner, int typeId, const QString &date);
    // A date node's GEDCOM text.
    static QString DateText(const CDateNode *date);
    // Links both ways: partner (HUSB by sex, WIFE for a female) or child.
    void Partner(CFamRec *family, CIndRec *ind);
    void Child(CFamRec *family, CIndRec *ind);
    // The fixture family above, committed, with the undo log emptied.
    Family BuildFamily();
    // Display texts ("Given SURNAME") of a list, for readable expectations.
    static QStringList Names(const QList<CIndRec *> &list);
    static QString Name(const CIndRec *ind);
    // A fact type of the test's own with the time frame (family or individual).
    CFactType *TestFactType(int timeFrame, bool family = false);
    // Every record and field of the tree as indented text (links as @id@).
    static QString Dump();

    NullSink m_sink;
    ScriptedUi ui;
    // Registrations and the reader's link sink as they were before the test
    // (restored afterwards, so other tests of the binary see the library
    // unchanged).
    SavedNodeClasses m_savedClasses;
    CGedcomLinkSink *m_savedLinkSink = nullptr;   // not owned
    std::unique_ptr<CSchema> m_schema;
    std::vector<std::unique_ptr<CFactType>> m_factTypes;
};

} // namespace FamilyTest
