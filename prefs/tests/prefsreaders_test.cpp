// Every preference value must change something: a global of the value table is
// read by code outside the preferences library (directly, or through one
// accessor of the store that such code calls), unless docs/prefs.md names it
// under "Not read here" and says why. The preference pages only show and
// store values, so their reading does not count.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace prefs_readers {

const QString kRoot = QStringLiteral(LINDOREL_SOURCE_DIR);

QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

struct TableRow
{
    QString global;
    QString stored; // the stored name where it is a literal, else the expression
};

// The rows of the table builder: "t.add(n("Name"), &global, ...)" and its
// colour/time/list forms.
std::vector<TableRow> ParseTable(int *calls)
{
    const QString text = ReadText(kRoot + QStringLiteral("/prefs/prefvalues.cpp"));
    const qsizetype start = text.indexOf(QStringLiteral("std::vector<PrefDef> buildTable()"));
    if (start < 0)
        return {};
    const QString body = text.mid(start);
    static const QRegularExpression callRe(QStringLiteral(R"re(\bt\.(?:add|colour|time|list)\()re"));
    static const QRegularExpression rowRe(QStringLiteral(
        R"re(\bt\.(?:add|colour|time|list)\(\s*(?:n\("([^"]+)"\)|((?:[^,()]|\((?:[^()]|\([^()]*\))*\))+)),\s*&?([A-Za-z_]\w*))re"));
    *calls = int(body.count(callRe));
    std::vector<TableRow> rows;
    auto it = rowRe.globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        rows.push_back({m.captured(3), m.captured(1).isEmpty() ? m.captured(2).trimmed() : m.captured(1)});
    }
    return rows;
}

struct Sources
{
    QHash<QString, QString> outside; // product files outside prefs/
    QHash<QString, QString> store;   // the store's own files (prefs/, not its pages)
};

Sources ReadSources()
{
    Sources sources;
    QDirIterator it(kRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(kRoot.size() + 1);
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1Char('.')) ||
            rel.contains(QLatin1String("/tests/")) || rel.startsWith(QLatin1String("bench/")) ||
            rel.startsWith(QLatin1String("fuzz/")) || rel.startsWith(QLatin1String("testing/")) ||
            rel.startsWith(QLatin1String("third_party/")))
            continue;
        // The FamilySearch sign-in window lives beside the pages but is no
        // preference page: what it reads it uses.
        if (rel == QLatin1String("prefs/ui/prefsfamilysearchlogin.cpp")) {
            sources.outside.insert(rel, ReadText(path));
            continue;
        }
        if (rel.startsWith(QLatin1String("prefs/"))) {
            if (!rel.startsWith(QLatin1String("prefs/ui/")) && !rel.startsWith(QLatin1String("prefs/prefvalues.")))
                sources.store.insert(rel, ReadText(path));
            continue;
        }
        sources.outside.insert(rel, ReadText(path));
    }
    return sources;
}

bool UsedIn(const QHash<QString, QString> &files, const QString &word)
{
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.value().contains(re))
            return true;
    return false;
}

// The functions of the store's own files whose bodies name the global.
QStringList AccessorsOf(const QHash<QString, QString> &store, const QString &global)
{
    static const QRegularExpression headRe(QStringLiteral(R"re(^[A-Za-z_][^;{}()]*?\b([A-Za-z_]\w*)\s*\()re"));
    const QRegularExpression useRe(QStringLiteral("\\b%1\\b").arg(global));
    QStringList names;
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".cpp")))
            continue;
        QString current;
        const QStringList lines = it.value().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // A definition starts at the left margin.
            if (!line.isEmpty() && !line.at(0).isSpace() && !line.startsWith(QLatin1String("//")) &&
                !line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1Char('}')) &&
                !line.startsWith(QLatin1Char('{'))) {
                const auto m = headRe.match(line);
                if (m.hasMatch())
                    current = m.captured(1);
            }
            if (!current.isEmpty() && line.contains(useRe) && !names.contains(current))
                names.append(current);
        }
    }
    return names;
}

// The values that docs/prefs.md's "Not read here" section lists.
QSet<QString> DocumentedAsNotRead()
{
    const QString text = ReadText(kRoot + QStringLiteral("/docs/prefs.md"));
    const qsizetype start = text.indexOf(QStringLiteral("\n## Not read here"));
    QSet<QString> names;
    if (start < 0)
        return names;
    qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 5);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    // Stored names in bold quotes; a value whose stored name is made in a
    // loop by its global's name in backticks ("`Prefs::windowRect`").
    static const QRegularExpression nameRe(QStringLiteral(R"re(\*\*"([^"]+)"\*\*|`Prefs::(\w+)`)re"));
    auto it = nameRe.globalMatch(section);
    while (it.hasNext()) {
        const auto m = it.next();
        names.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return names;
}

TEST(PrefsReaders, EveryValueIsReadOutsideThePreferencesOrDocumentedAsNotRead)
{
    int calls = 0;
    const std::vector<TableRow> rows = ParseTable(&calls);
    // The parser must see every row of the builder, or the check proves nothing.
    ASSERT_GT(rows.size(), 250u);
    ASSERT_EQ(int(rows.size()), calls);

    const Sources sources = ReadSources();
    ASSERT_FALSE(sources.outside.isEmpty());
    const QSet<QString> documented = DocumentedAsNotRead();

    QStringList unread;
    QSet<QString> seen;
    for (const TableRow &row : rows) {
        if (seen.contains(row.global))
            continue;
        seen.insert(row.global);
        if (documented.contains(row.stored) || documented.contains(row.global) || UsedIn(sources.outside, row.global))
            continue;
        bool throughAccessor = false;
        for (const QString &accessor : AccessorsOf(sources.store, row.global))
            if (UsedIn(sources.outside, accessor)) {
                throughAccessor = true;
                break;
            }
        if (!throughAccessor)
            unread.append(QStringLiteral("\"%1\" (Prefs::%2)").arg(row.stored, row.global));
    }
    EXPECT_TRUE(unread.isEmpty()) << "values nothing outside prefs/ reads, and docs/prefs.md does not name under "
                                     "\"Not read here\":\n  "
                                  << unread.join(QStringLiteral("\n  ")).toStdString();
}

// The check itself: a global no product code names is reported, one read
// through an accessor that product code calls is not.
TEST(PrefsReaders, AccessorsCountOnlyWhenProductCodeCallsThem)
{
    QHash<QString, QString> store;
    store.insert(QStringLiteral("prefs/prefs.cpp"),
                 QStringLiteral("int CPrefs::Used(int a)\n{\n    return Prefs::alpha + a;\n}\n\n"
                                "bool Unused()\n{\n    return Prefs::beta;\n}\n"));
    QHash<QString, QString> outside;
    outside.insert(QStringLiteral("report/x.cpp"), QStringLiteral("int y = CPrefs::Used(2);\n"));
    EXPECT_EQ(AccessorsOf(store, QStringLiteral("alpha")), QStringList{QStringLiteral("Used")});
    EXPECT_EQ(AccessorsOf(store, QStringLiteral("beta")), QStringList{QStringLiteral("Unused")});
    EXPECT_TRUE(UsedIn(outside, QStringLiteral("Used")));
    EXPECT_FALSE(UsedIn(outside, QStringLiteral("Unused")));
    EXPECT_FALSE(UsedIn(outside, QStringLiteral("Use")));
}

} // namespace prefs_readers
