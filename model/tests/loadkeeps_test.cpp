// What a load repairs belongs to the file as loaded: the records it touches
// keep their change dates and their facts in the file's order, and the load
// report says what was changed. One small fixture per kind of repair
// (model/tests/data/gedio/keeps/): each record has a CHAN, and John's
// occupation (1610) follows his death (1638), as another program may keep it.
// The date order of a new project's import is the one step that moves facts:
// it lists each record it changed, and keeps their change dates while change
// tracking is off, as the import has it.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomvalidate.h"
#include "model/gedcom/loadreport.h"
#include "model/tree/datatree.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace GedioTest;

namespace {

// Per record ("@I1@"), what the tests compare: its CHAN lines, and the tags
// of its level-1 lines in order (the facts and links as the file lists them).
struct RecordShape
{
    QStringList chan;
    QStringList order;
};

std::map<QString, RecordShape> Shapes(const QByteArray &bytes)
{
    std::map<QString, RecordShape> out;
    RecordShape *current = nullptr;
    bool inChan = false;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "0") {
            current = parts[1].startsWith('@') ? &out[QString::fromUtf8(parts[1])] : nullptr;
            continue;
        }
        if (!current)
            continue;
        if (parts[0] == "1") {
            inChan = parts[1] == "CHAN";
            if (!inChan)
                current->order << QString::fromUtf8(parts.size() > 2 && parts[1] != "NAME" && parts[1] != "SEX"
                                                        ? parts[1] + ' ' + parts[2]
                                                        : parts[1]);
        } else if (inChan) {
            current->chan << QString::fromUtf8(line);
        }
    }
    return out;
}

class LoadKeeps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        GetDataTreeFlags().changeTracking = true;
        FreeDataModel();
    }

    // Reads a fixture as another program's file; the report's text in m_report.
    GedcomReadResult Read(const QString &name)
    {
        GedcomReadOptions options;
        options.foreignFile = true;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomFile(FixturePath(QStringLiteral("keeps/") + name), options, &result);
        QFile report(result.reportPath);
        m_report = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
        return result;
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
    QString m_report;
};

} // namespace

// Catches a repair that re-stamps or re-orders the records it touches, and
// one made without a word in the report (the added link back was silent).
TEST_F(LoadKeeps, EveryRepairKind_ChangeDatesAndFactOrderAsReadAndReported)
{
    const struct
    {
        const char *file;
        const char *reported;   // a piece of the load report's text
        const char *absent = nullptr;   // a piece it must not have
    } cases[] = {
        {"partner_sex.ged", "Family @F1@: partner roles set by sex"},
        {"link_back.ged", "@I3@ FAMC @F1@: the link back was added (@F1@ CHIL @I3@ had no link back)"},
        {"listed_twice.ged", "was listed twice; merged into the first"},
        {"third_partner.ged", "Family @F1@ already has two partners"},
        {"missing_record.ged", "Pointer to a missing record @F9@ is kept"},
        // The load itself puts nothing in date order; the marriage read
        // after the children goes before them, as the program keeps fields.
        {"date_order.ged", "@F1@ FAM: MARR is put before CHIL"},
        // CHAN after a custom tag, or facts after CHAN: the change stamp is
        // written last wherever it stands, so nothing is put in another order
        // (every record of another program's file was listed, and this
        // program's own file, which writes _UID before CHAN, on every open).
        {"stamp_place.ged", "Tag _UID under FAM is kept as uncategorised data", "is put before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const GedcomReadResult result = Read(QString::fromLatin1(c.file));
        EXPECT_EQ(result.status, 0) << m_report.toStdString();
        if (*c.reported)
            EXPECT_TRUE(m_report.contains(QString::fromUtf8(c.reported))) << m_report.toStdString();
        else
            EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
        if (c.absent)
            EXPECT_FALSE(m_report.contains(QString::fromUtf8(c.absent))) << m_report.toStdString();
        const auto in = Shapes(ReadBytes(FixturePath(QStringLiteral("keeps/") + QString::fromLatin1(c.file))));
        const auto out = Shapes(WriteTreeToBytes());
        for (const auto &[xref, shape] : in) {
            SCOPED_TRACE(xref.toStdString());
            ASSERT_TRUE(out.count(xref));
            EXPECT_EQ(out.at(xref).chan, shape.chan);
            // The facts in the file's order (links the repair added or set
            // aside aside: they are what the report lists).
            QStringList facts = out.at(xref).order, kept = shape.order;
            for (QStringList *list : {&facts, &kept})
                list->removeIf([](const QString &item) {
                    return item.startsWith(QLatin1String("FAMS")) || item.startsWith(QLatin1String("FAMC")) ||
                           item.startsWith(QLatin1String("CHIL")) || item.startsWith(QLatin1String("WIFE")) ||
                           item.startsWith(QLatin1String("_"));
                });
            EXPECT_EQ(facts, kept);
        }
    }
}

// Catches the import's date order stamping the records it moves, leaving the
// spouses and children out of order, or changing records without a word.
TEST_F(LoadKeeps, DateOrderOnImport_ListedAndChangeDatesKeptWhileTrackingIsOff)
{
    Read(QStringLiteral("date_order.ged"));
    GetDataTreeFlags().changeTracking = false;   // as a new project's import has it
    CLoadReport report;
    EXPECT_EQ(FixDateOrderOfAllRecords(&report), 2);
    GetDataTreeFlags().changeTracking = true;
    CDataNode::BroadcastAndCommit();

    QStringList notes;
    for (const CLoadReport::Entry &e : report.Entries())
        notes << e.text;
    EXPECT_EQ(notes, (QStringList{QStringLiteral("Family @F1@: children put in birth order"),
                                  QStringLiteral("Individual @I1@: spouses put in marriage order, events and "
                                                 "attributes put in date order")}));

    const auto in = Shapes(ReadBytes(FixturePath(QStringLiteral("keeps/date_order.ged"))));
    const auto out = Shapes(WriteTreeToBytes());
    for (const auto &[xref, shape] : in)
        EXPECT_EQ(out.at(xref).chan, shape.chan) << xref.toStdString();
    EXPECT_EQ(out.at(QStringLiteral("@I1@")).order,
              (QStringList{QStringLiteral("NAME"), QStringLiteral("SEX"), QStringLiteral("BIRT"),
                           QStringLiteral("OCCU Cooper"), QStringLiteral("DEAT"), QStringLiteral("FAMS @F1@"),
                           QStringLiteral("FAMS @F2@")}));
    EXPECT_EQ(out.at(QStringLiteral("@F1@")).order,
              (QStringList{QStringLiteral("HUSB @I1@"), QStringLiteral("WIFE @I2@"), QStringLiteral("MARR"),
                           QStringLiteral("CHIL @I4@"), QStringLiteral("CHIL @I3@")}));

    // Already in order: nothing more to do, nothing listed.
    CLoadReport again;
    EXPECT_EQ(FixDateOrderOfAllRecords(&again), 0);
    EXPECT_TRUE(again.IsEmpty());
}

// Catches what is done after the load lost or left out of the load report.
TEST_F(LoadKeeps, ReportOfStepsAfterTheLoad_AppendedOrWrittenAnew)
{
    CLoadReport after;
    after.Note(0, QStringLiteral("Individual @I1@: events and attributes put in date order"));
    const QString gedcom = m_dir.filePath(QStringLiteral("Mercer.ged"));
    const QString folder = m_dir.filePath(QStringLiteral("Log Files"));

    // No load report yet: one is written, naming the file.
    const QString made = after.AppendToFile(QString(), gedcom, QStringLiteral("After the load:"), folder);
    ASSERT_FALSE(made.isEmpty());
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(text.contains(QStringLiteral("Load report for")));
    EXPECT_TRUE(text.contains(QStringLiteral("After the load:\r\n\r\nNote: Individual @I1@: events and attributes "
                                             "put in date order\r\n")))
        << text.toStdString();

    // A load report there: its entries stay, the steps' come after them.
    CLoadReport load;
    load.Warn(12, QStringLiteral("Pointer to a missing record @F9@ is kept"));
    const QString loadPath = load.WriteFile(gedcom, m_dir.path());
    ASSERT_EQ(after.AppendToFile(loadPath, gedcom, QStringLiteral("After the load:"), folder), loadPath);
    QFile appended(loadPath);
    ASSERT_TRUE(appended.open(QIODevice::ReadOnly));
    const QString both = QString::fromUtf8(appended.readAll());
    const qsizetype kept = both.indexOf(QStringLiteral("Line 12: Warning: Pointer to a missing record @F9@ is kept"));
    const qsizetype added = both.indexOf(QStringLiteral("Note: Individual @I1@: events and attributes"));
    EXPECT_GE(kept, 0) << both.toStdString();
    EXPECT_GT(added, kept) << both.toStdString();
    EXPECT_EQ(QFile::permissions(loadPath) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}
