// The Roots Magic import of a generated table set (by default 100,000
// individuals, 35,000 families, 300,000 events, 20,000 citations), or with
// "tmg" the TMG import of a generated project of the same size (100,000
// people with names, 300,000 events with dates and places, witnesses,
// sources and citations): the time of the import and the peak memory of
// the process. With "genbox" the Genbox import of a generated Access file
// (written by devtools/jetwriter) of 100,000 individuals with names, 33,333
// families with children, 300,000 events with sort dates and places,
// 20,000 citations, 10,000 notes and 10,000 witnesses.
//
//   import_bench [individuals]
//   import_bench tmg [individuals]
//   import_bench genbox [individuals]

#include "import/genbox/importgdb.h"
#include "import/rootsmagic/importrmg.h"
#include "import/tmg/importtmg.h"
#include "import/tmg/tests/tmgwriter_testutil.h"

#include "import/tests/dbfwriter_testutil.h"
#include "jetwriter.h"
#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

using DbfTest::Col;

bool writeTables(const QString &folder, int people)
{
    const auto path = [&](const char *letter) {
        return folder + QStringLiteral("/Bench_") + QLatin1String(letter) + QStringLiteral(".dbf");
    };
    static const char *const given[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Ann", "James", "Sarah"};
    static const char *const surnames[] = {"Smith", "Jones", "Taylor", "Brown", "Williams", "Wilson", "Johnson"};
    QList<QVariantList> rows;
    rows.reserve(people);
    for (int i = 1; i <= people; ++i)
        rows.append({i, i % 2 ? "M" : "F", "", given[i % 8], surnames[i % 7], "", i % 50 == 0 ? "Y" : "N",
                     i % 10 == 0 ? QVariant(QStringLiteral("A note about person %1").arg(i)) : QVariant(QString())});
    if (!DbfTest::Write(path("I"),
                        {Col{QStringLiteral("Personid"), 'I', 4}, Col{QStringLiteral("Sex"), 'C', 1},
                         Col{QStringLiteral("Prefix"), 'C', 10}, Col{QStringLiteral("Given"), 'C', 30},
                         Col{QStringLiteral("Surname"), 'C', 30}, Col{QStringLiteral("Nickname"), 'C', 20},
                         Col{QStringLiteral("Living"), 'C', 1}, Col{QStringLiteral("Note"), 'M', 4}},
                        rows))
        return false;
    const int families = people * 35 / 100;
    rows.clear();
    QList<QVariantList> children;
    for (int f = 1; f <= families; ++f) {
        rows.append({f, 2 * f - 1, 2 * f});
        const int child = 2 * families + f;
        if (child <= people)
            children.append({f, child, 1});
    }
    if (!DbfTest::Write(path("F"),
                        {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Fatherid"), 'I', 4},
                         Col{QStringLiteral("Motherid"), 'I', 4}},
                        rows) ||
        !DbfTest::Write(path("C"),
                        {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Childid"), 'I', 4},
                         Col{QStringLiteral("Childorder"), 'I', 4}},
                        children))
        return false;
    if (!DbfTest::Write(path("T"),
                        {Col{QStringLiteral("Facttypeid"), 'I', 4}, Col{QStringLiteral("Ownertype"), 'C', 1},
                         Col{QStringLiteral("Name"), 'C', 20}, Col{QStringLiteral("Abbrev"), 'C', 10},
                         Col{QStringLiteral("Gedcomtag"), 'C', 10}, Col{QStringLiteral("Details"), 'C', 10}},
                        {{1, "P", "Birth", "", "BIRT", ""}, {2, "P", "Death", "", "DEAT", ""},
                         {3, "P", "Occupation", "", "OCCU", "Y"}, {4, "F", "Marriage", "", "MARR", ""}}))
        return false;
    rows.clear();
    for (int p = 1; p <= 1000; ++p)
        rows.append({p, QStringLiteral("Parish %1, County %2").arg(p).arg(p % 40)});
    if (!DbfTest::Write(path("P"), {Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Name"), 'C', 40}},
                        rows))
        return false;
    rows.clear();
    const int events = people * 3;
    rows.reserve(events);
    for (int e = 1; e <= events; ++e) {
        const int kind = e % 3 + 1;
        const bool family = e % 10 == 0 && families > 0;
        rows.append({e, family ? 4 : kind, family ? "F" : "P", family ? (e / 10) % families + 1 : (e - 1) / 3 + 1,
                     QStringLiteral("D.1%1%2%3%4.00000000")
                         .arg(800 + e % 100, 3, 10, QLatin1Char('0'))
                         .arg(e % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(e % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(e % 7 == 0 ? 3 : 2),
                     "P", e % 1000 + 1, true, false, kind == 3 ? QStringLiteral("Labourer") : QString(), QString()});
    }
    if (!DbfTest::Write(path("E"),
                        {Col{QStringLiteral("Eventid"), 'I', 4}, Col{QStringLiteral("Eventtype"), 'I', 4},
                         Col{QStringLiteral("Ownertype"), 'C', 2}, Col{QStringLiteral("Ownerid"), 'I', 4},
                         Col{QStringLiteral("Date"), 'C', 30}, Col{QStringLiteral("Placetype"), 'C', 1},
                         Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Primary"), 'L', 1},
                         Col{QStringLiteral("Private"), 'L', 1}, Col{QStringLiteral("Details"), 'M', 4},
                         Col{QStringLiteral("Note"), 'M', 4}},
                        rows))
        return false;
    rows.clear();
    if (!DbfTest::Write(path("S"),
                        {Col{QStringLiteral("sourceid"), 'I', 4}, Col{QStringLiteral("name"), 'C', 40},
                         Col{QStringLiteral("refnumber"), 'C', 10}, Col{QStringLiteral("text"), 'M', 4},
                         Col{QStringLiteral("details"), 'M', 4}},
                        {{1, "Census", "", "", ""}, {2, "Parish register", "", "", ""}}) ||
        !DbfTest::Write(path("A"),
                        {Col{QStringLiteral("addressid"), 'I', 4}, Col{QStringLiteral("addrtype"), 'C', 5},
                         Col{QStringLiteral("name"), 'C', 30}, Col{QStringLiteral("address"), 'M', 4}},
                        {{1, "", "Archive", "High St"}}))
        return false;
    const QChar ff(12);
    for (int l = 1; l <= people / 5; ++l)
        rows.append({l, 1, 3, l % 2 + 1, l * 3, 0, QStringLiteral("2") + ff + QStringLiteral("p. %1").arg(l)});
    if (!DbfTest::Write(path("L"),
                        {Col{QStringLiteral("linkid"), 'I', 4}, Col{QStringLiteral("linktype"), 'I', 4},
                         Col{QStringLiteral("subtype"), 'I', 4}, Col{QStringLiteral("id1"), 'I', 4},
                         Col{QStringLiteral("id2"), 'I', 4}, Col{QStringLiteral("id3"), 'I', 4},
                         Col{QStringLiteral("details"), 'M', 4}},
                        rows))
        return false;
    return DbfTest::Write(path("M"),
                          {Col{QStringLiteral("mediaid"), 'I', 4}, Col{QStringLiteral("mediatype"), 'I', 4},
                           Col{QStringLiteral("caption"), 'C', 30}, Col{QStringLiteral("refnumber"), 'C', 10},
                           Col{QStringLiteral("date"), 'C', 30}, Col{QStringLiteral("details"), 'M', 4},
                           Col{QStringLiteral("ownertype"), 'C', 1}, Col{QStringLiteral("ownerid"), 'I', 4},
                           Col{QStringLiteral("primary"), 'L', 1}, Col{QStringLiteral("sortorder"), 'I', 4},
                           Col{QStringLiteral("include1"), 'L', 1}, Col{QStringLiteral("include2"), 'L', 1},
                           Col{QStringLiteral("include3"), 'L', 1}},
                          {});
}

// A TMG project "Bench__.pjc" (version 9) of that many people.
bool writeTmgProject(const QString &folder, int people)
{
    const QString prefix = QStringLiteral("Bench_");
    if (!TmgTest::WriteText(folder + QStringLiteral("/Bench__.pjc"), "[Stamp]\r\nPjcVersion=12\r\n"))
        return false;
    // Rows in the table's column order from name -> value pairs.
    const auto table = [&](const char *letters, int count, const std::function<void(int, QVariantList &, const QHash<QString, int> &)> &fill) {
        const QString t = QString::fromLatin1(letters);
        const QList<Col> cols = TmgTest::Columns(t);
        QHash<QString, int> at;
        QVariantList defaults;
        for (int i = 0; i < cols.size(); ++i) {
            at.insert(cols.at(i).name.toLower(), i);
            defaults.append(cols.at(i).type == 'I' ? QVariant(0) : cols.at(i).type == 'L' ? QVariant(false) : QVariant(QString()));
        }
        QList<QVariantList> rows;
        rows.reserve(count);
        for (int r = 1; r <= count; ++r) {
            QVariantList row = defaults;
            fill(r, row, at);
            rows.append(row);
        }
        return DbfTest::Write(folder + QLatin1Char('/') + prefix + t + QStringLiteral(".dbf"), cols, rows);
    };
    const auto set = [](QVariantList &row, const QHash<QString, int> &at, const char *column, const QVariant &v) {
        row[at.value(QString::fromLatin1(column).toLower())] = v;
    };
    static const char *const given[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Ann", "James", "Sarah"};
    static const char *const surnames[] = {"Smith", "Jones", "Taylor", "Brown", "Williams", "Wilson", "Johnson"};
    const int couples = people / 3;
    bool ok = table("$", people, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Per_no", r);
        set(row, at, "Ref_id", r);
        set(row, at, "Sex", r % 2 ? "M" : "F");
        set(row, at, "Living", r % 50 == 0 ? "Y" : "N");
        if (r > 2 * couples) {
            const int c = (r - 2 * couples - 1) % couples;
            set(row, at, "Father", 2 * c + 1);
            set(row, at, "Mother", 2 * c + 2);
            set(row, at, "Birthorder", QString::number(1 + (r % 3)));
        }
    });
    ok = ok && table("ND", 15, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Uid", r);
        set(row, at, "Value", r <= 8 ? given[r - 1] : surnames[r - 9]);
    });
    ok = ok && table("N", people, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Recno", r);
        set(row, at, "Nper", r);
        set(row, at, "Givid", 1 + r % 8);
        set(row, at, "Surid", 9 + r % 7);
        set(row, at, "Primary", true);
    });
    ok = ok && table("NPV", 0, [](int, QVariantList &, const QHash<QString, int> &) {});
    ok = ok && table("T", 4, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        static const char *const tags[] = {"BIRT", "DEAT", "OCCU", "MARR"};
        static const char *const names[] = {"Birth", "Death", "Occupation", "Marriage"};
        set(row, at, "Etypenum", r == 4 ? 1004 : r);
        set(row, at, "Gedcom_tag", tags[r - 1]);
        set(row, at, "Etypename", names[r - 1]);
        set(row, at, "Active", true);
        set(row, at, "TSentence", "[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[:LABELS]"
                                  "[L=ENGLISH][R=00001][P] [D] [L][R=00002][W] was there");
    });
    ok = ok && table("P", 1000, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Recno", r);
        set(row, at, "Place", QStringLiteral("Town %1$!&$!&County %2").arg(r).arg(r % 40));
    });
    const int events = people * 3;
    ok = ok && table("G", events, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        const int kind = r % 3;   // birth, death, occupation; every 10th a marriage
        const bool marriage = r % 10 == 0 && (r / 10) <= couples;
        set(row, at, "Recno", r);
        set(row, at, "Etype", marriage ? 1004 : kind + 1);
        set(row, at, "Per1", marriage ? 2 * ((r / 10) - 1) + 1 : 1 + (r - 1) / 3 % people);
        set(row, at, "Per2", marriage ? 2 * ((r / 10) - 1) + 2 : 0);
        set(row, at, "Edate", TmgTest::Date(1800 + r % 150, 1 + r % 12, 1 + r % 28));
        set(row, at, "Placenum", 1 + r % 1000);
        set(row, at, "Efoot", kind == 2 ? QStringLiteral("Blacksmith. Later a farmer.") : QString());
    });
    ok = ok && table("E", people / 10, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Eper", 1 + (r * 7) % people);
        set(row, at, "Gnum", r * 3);
        set(row, at, "Role", "00002");
        set(row, at, "Sequence", 1);
        set(row, at, "Wsentence", "[L=ENGLISH][W] witnessed[D]");
    });
    ok = ok && table("R", 10, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Recno", r);
        set(row, at, "Name", QStringLiteral("Archive %1").arg(r));
    });
    ok = ok && table("W", 1000, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Mnumber", r);
        set(row, at, "Rnumber", 1 + r % 10);
        set(row, at, "Primary", true);
    });
    ok = ok && table("U", 2, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Element", r == 1 ? "[AUTHOR]" : "[TITLE]");
        set(row, at, "Groupnum", r);
    });
    ok = ok && table("A", 0, [](int, QVariantList &, const QHash<QString, int> &) {});
    ok = ok && table("M", 1000, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Majnum", r);
        set(row, at, "Title", QStringLiteral("Source %1").arg(r));
        set(row, at, "Info", QStringLiteral("Author %1$!&Title %1").arg(r));
        set(row, at, "Fform", "[AUTHOR], [TITLE]");
    });
    ok = ok && table("S", 20000, [&](int r, QVariantList &row, const QHash<QString, int> &at) {
        set(row, at, "Stype", "E");
        set(row, at, "Refrec", r * 7);
        set(row, at, "Majsource", 1 + r % 1000);
        set(row, at, "Snsure", "2");
        set(row, at, "Citref", QStringLiteral("p. %1").arg(r));
        set(row, at, "Sequence", r);
    });
    ok = ok && table("C", 0, [](int, QVariantList &, const QHash<QString, int> &) {});
    ok = ok && table("F", 0, [](int, QVariantList &, const QHash<QString, int> &) {});
    ok = ok && table("I", 0, [](int, QVariantList &, const QHash<QString, int> &) {});
    return ok;
}

// A Genbox database of that many individuals (three events each).
bool writeGenbox(const QString &path, int people)
{
    using jetwriter::Column;
    using jetwriter::ColumnKind;
    static const char *const given[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Ann", "James", "Sarah"};
    static const char *const surnames[] = {"Smith", "Jones", "Taylor", "Brown", "Williams", "Wilson", "Johnson"};
    static const char *const tags[] = {"BIRT", "DEAT", "OCCU"};
    const auto col = [](const char *name, ColumnKind kind) { return Column{QString::fromLatin1(name), kind}; };
    jetwriter::Table individuals{QStringLiteral("Individuals"), {col("ID", ColumnKind::Long), col("Sex", ColumnKind::Text)}, {}};
    jetwriter::Table names{QStringLiteral("Individual Names"),
                           {col("Ind ID", ColumnKind::Long), col("Type", ColumnKind::Long), col("Name", ColumnKind::Text),
                            col("Principal", ColumnKind::YesNo), col("Sequence", ColumnKind::Long)},
                           {}};
    jetwriter::Table families{QStringLiteral("Families"),
                              {col("ID", ColumnKind::Long), col("Father", ColumnKind::Long), col("Mother", ColumnKind::Long)},
                              {}};
    jetwriter::Table children{QStringLiteral("Child to Family Links"),
                              {col("Child Ref", ColumnKind::Long), col("Family Ref", ColumnKind::Long)},
                              {}};
    jetwriter::Table places{QStringLiteral("Place Names"),
                            {col("ID", ColumnKind::Long), col("Level", ColumnKind::Long), col("Parent ID", ColumnKind::Long),
                             col("Name", ColumnKind::Text)},
                            {{1, 1, 0, QStringLiteral("England")}}};
    for (int p = 2; p <= 500; ++p)
        places.rows.append({p, 5, 1, QStringLiteral("Town %1").arg(p)});
    jetwriter::Table events{QStringLiteral("Events"),
                            {col("ID", ColumnKind::Long), col("Tag", ColumnKind::Text), col("Primary", ColumnKind::Long),
                             col("Spouse", ColumnKind::Long), col("Other", ColumnKind::Long),
                             col("Sort Date", ColumnKind::Long), col("Date", ColumnKind::Text),
                             col("Place", ColumnKind::Long), col("Text", ColumnKind::Memo),
                             col("Age Primary", ColumnKind::Text), col("Age Spouse", ColumnKind::Text),
                             col("Age Other", ColumnKind::Text), col("Ref Type", ColumnKind::Text)},
                            {}};
    jetwriter::Table sources{QStringLiteral("Sources"),
                             {col("ID", ColumnKind::Long), col("Name", ColumnKind::Text), col("Title", ColumnKind::Text),
                              col("Short Name", ColumnKind::Text), col("Author", ColumnKind::Text),
                              col("Publisher", ColumnKind::Text), col("Source Text", ColumnKind::Memo),
                              col("Type", ColumnKind::Long), col("Ref Type", ColumnKind::Text)},
                             {}};
    for (int s = 1; s <= 1000; ++s)
        sources.rows.append({s, QStringLiteral("Register %1").arg(s), QVariant(), QVariant(), QVariant(), QVariant(),
                             QVariant(), 0, QStringLiteral("S")});
    jetwriter::Table citations{QStringLiteral("Citations"),
                               {col("Ind Ref", ColumnKind::Long), col("Ind Ref2", ColumnKind::Long),
                                col("Ind Ref3", ColumnKind::Long), col("Event Ref", ColumnKind::Long),
                                col("Source Ref", ColumnKind::Long), col("Where In Source", ColumnKind::Text),
                                col("Lead Text", ColumnKind::Memo), col("Excerpt Text", ColumnKind::Memo),
                                col("Data Item Code", ColumnKind::Long), col("Data Item Ref", ColumnKind::Long)},
                               {}};
    jetwriter::Table witnesses{QStringLiteral("Witnesses"),
                               {col("ID", ColumnKind::Long), col("Event ID", ColumnKind::Long), col("Ind ID", ColumnKind::Long),
                                col("Role", ColumnKind::Text), col("Sequence", ColumnKind::Long)},
                               {}};
    jetwriter::Table notes{QStringLiteral("Notes"),
                           {col("Ref", ColumnKind::Long), col("Note Type", ColumnKind::Text), col("Note", ColumnKind::Memo),
                            col("Ref Type", ColumnKind::Text)},
                           {}};
    int eventId = 0;
    for (int i = 1; i <= people; ++i) {
        individuals.rows.append({i, i % 2 ? QStringLiteral("M") : QStringLiteral("F")});
        names.rows.append({i, 0,
                           QStringLiteral("%1 /%2/").arg(QLatin1String(given[i % 8]), QLatin1String(surnames[i % 7])),
                           true, 1});
        for (int e = 0; e < 3; ++e) {
            ++eventId;
            const int year = 1700 + (i + e * 40) % 250;
            events.rows.append({eventId, QLatin1String(tags[e]), i, 0, 0, year * 100000 + ((i % 12) + 1) * 1000 + 152,
                                QVariant(), 2 + i % 499, e == 2 ? QVariant(QStringLiteral("Labourer")) : QVariant(),
                                QVariant(), QVariant(), QVariant(), QStringLiteral("E")});
        }
        if (i % 5 == 0)
            citations.rows.append({0, 0, 0, eventId, 1 + i % 1000, QStringLiteral("p. %1").arg(i), QVariant(), QVariant(), 0, 0});
        if (i % 10 == 0) {
            notes.rows.append({i, QVariant(), QStringLiteral("Note of %1").arg(i), QStringLiteral("I")});
            witnesses.rows.append({i, eventId - 2, i > 1 ? i - 1 : 2, QStringLiteral("Witness"), 1});
        }
    }
    for (int f = 1; f * 3 + 2 <= people; ++f) {
        families.rows.append({f, f * 3, f * 3 + 1});   // father odd or even: sexes settle
        children.rows.append({f * 3 + 2, f});
    }
    QString error;
    if (!jetwriter::WriteDatabaseFile({individuals, names, families, children, places, events, sources, citations, notes, witnesses},
                                      path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool tmg = argc > 1 && qstrcmp(argv[1], "tmg") == 0;
    const bool genbox = argc > 1 && qstrcmp(argv[1], "genbox") == 0;
    if (tmg || genbox) {
        --argc;
        ++argv;
    }
    const int people = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QuietSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const QString gdb = dir.path() + QStringLiteral("/Bench.gdb");
    if (!(tmg ? writeTmgProject(dir.path(), people)
              : genbox ? writeGenbox(gdb, people) : writeTables(dir.path(), people))) {
        std::fprintf(stderr, "the tables could not be written\n");
        return 1;
    }
    std::printf("tables written seconds  %.2f\n", timer.nsecsElapsed() / 1e9);
    timer.restart();
    if (genbox) {
        CImportGdb importer;
        importer.Import(gdb, false, nullptr);
        std::printf("import seconds          %.2f\n", timer.nsecsElapsed() / 1e9);
        for (const QString &line : importer.LogLines())
            std::printf("log: %s\n", qPrintable(line));
    } else if (tmg) {
        CImportTmg importer;
        importer.dataFolder = dir.path() + QStringLiteral("/project");
        const int result = importer.Import(dir.path() + QStringLiteral("/Bench__.pjc"), false, TmgImportOptions());
        std::printf("import seconds          %.2f (result %d)\n", timer.nsecsElapsed() / 1e9, result);
        for (const QString &line : importer.Problems())
            std::printf("problem: %s\n", qPrintable(line));
    } else {
        CImportRmg importer;
        importer.Import(dir.path() + QStringLiteral("/Bench.rmg"), false);
        std::printf("import seconds          %.2f\n", timer.nsecsElapsed() / 1e9);
        for (const QString &line : importer.LogLines())
            std::printf("log: %s\n", qPrintable(line));
    }
    std::printf("individuals             %d\n", CDataNode::GetRecordCount(0));
    std::printf("families                %d\n", CDataNode::GetRecordCount(1));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory MB          %.1f\n", usage.ru_maxrss / 1024.0);
    ClearAllData();
    FreeDataModel();
    return 0;
}
