#pragma once

// Writes TMG projects for the importer's tests, the journey test and the
// benchmark: each table "<prefix><letters>.dbf" as a Visual FoxPro table
// with only the columns the importer's statements use (our own layouts;
// there are no real TMG files here), rows given as column -> value maps.

#include "import/tests/dbfwriter_testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QVariantMap>

namespace TmgTest {

using DbfTest::Col;

inline QList<Col> Columns(const QString &letters)
{
    const auto I = [](const char *n) { return Col{QString::fromLatin1(n), 'I', 4}; };
    const auto C = [](const char *n, int length) { return Col{QString::fromLatin1(n), 'C', length}; };
    const auto M = [](const char *n) { return Col{QString::fromLatin1(n), 'M', 4}; };
    const auto L = [](const char *n) { return Col{QString::fromLatin1(n), 'L', 1}; };
    const QString t = letters.toUpper();
    if (t == QLatin1String("$"))
        return {I("Per_no"), I("Ref_id"), C("Sex", 1), C("Reference", 20), C("Living", 1), C("Multibirth", 2),
                C("Adopted", 1), C("Ance_int", 1), C("Desc_int", 1), I("Father"), I("Mother"), C("Birthorder", 3),
                C("Flag1", 1), C("Flag2", 1), I("Dsid")};
    if (t == QLatin1String("N"))
        return {I("Recno"), I("Nper"), I("Surid"), I("Givid"), L("Primary"), C("Name", 80), I("Dsid")};
    if (t == QLatin1String("ND"))
        return {I("Uid"), C("Value", 40)};
    if (t == QLatin1String("NPV"))
        return {I("Recno"), I("Uid"), I("Type"), I("Dsid")};
    if (t == QLatin1String("G"))
        return {I("Recno"), I("Etype"), I("Per1"), I("Per2"), C("Edate", 40), C("Srtdate", 40), I("Placenum"),
                M("Efoot"), I("Dsid")};
    if (t == QLatin1String("T"))
        return {I("Etypenum"), C("Gedcom_tag", 10), C("Etypename", 30), L("Active"), C("PastTense", 20),
                C("Abbrev", 10), M("TSentence"), I("Dsid")};
    if (t == QLatin1String("E"))
        return {I("Eper"), I("Gnum"), C("Role", 20), M("Wsentence"), M("Witmemo"), I("Sequence"), I("Dsid")};
    if (t == QLatin1String("M"))
        return {I("Majnum"), I("Ref_Id"), M("Abbrev"), M("Title"), I("Type"), I("Custtype"), M("Text"), M("Info"),
                M("Fform"), M("Sform"), M("Bform"), M("Uncitedfld"), I("Dsid")};
    if (t == QLatin1String("S"))
        return {C("Stype", 1), I("Refrec"), I("Majsource"), M("Subsource"), C("Snsure", 1), C("Sssure", 1),
                C("Sdsure", 1), C("Spsure", 1), C("Sfsure", 1), M("Citmemo"), M("Citref"), I("Sequence"), I("Dsid")};
    if (t == QLatin1String("U"))
        return {C("Element", 30), I("Groupnum"), I("Dsid")};
    if (t == QLatin1String("A"))
        return {I("Ruleset"), I("SourType"), C("Name", 30), M("Foot"), M("Short"), M("Bib"), M("Custfoot"),
                M("Custshort"), M("Custbib"), I("Dsid")};
    if (t == QLatin1String("R"))
        return {C("Name", 40), I("Recno"), C("Abbrev", 20), I("Address"), M("Rnote"), I("Dsid")};
    if (t == QLatin1String("W"))
        return {I("Mnumber"), I("Rnumber"), C("Reference", 20), L("Primary"), I("Dsid")};
    if (t == QLatin1String("I"))
        return {C("Rltype", 1), I("Rlnum"), C("Xname", 40), C("Ifilename", 120), C("Afilename", 120),
                C("Tfilename", 120), M("Text"), Col{QStringLiteral("Image"), 'W', 4}, M("Descript"),
                C("Vfilename", 120), I("Id_person"), I("Id_event"), I("Id_source"), I("Id_place"), M("Caption"),
                I("Dsid")};
    if (t == QLatin1String("C"))
        return {C("Flaglabel", 20), C("Flagfield", 10), C("Flagvalue", 10), I("Dsid")};
    if (t == QLatin1String("F"))
        return {I("Child"), I("Parent"), I("Dsid")};
    if (t == QLatin1String("P"))
        return {I("Recno"), M("Place"), I("Dsid")};
    if (t == QLatin1String("PD"))
        return {I("Uid"), C("Value", 40)};
    if (t == QLatin1String("PPV"))
        return {I("Recno"), I("Uid"), I("Type"), I("Dsid")};
    if (t == QLatin1String("D"))
        return {I("Dsid"), C("Dsname", 30)};
    return {};
}

// The data set id rows get when they do not name one.
inline int g_defaultDsid = 0;

// Writes "<folder>/<prefix><letters>.dbf" with the table's columns less
// those dropped (an older version's table); a value not given is empty.
inline bool Write(const QString &folder, const QString &prefix, const QString &letters,
                  const QList<QVariantMap> &rows, const QStringList &drop = {})
{
    QList<Col> cols;
    for (const Col &c : Columns(letters))
        if (!drop.contains(c.name, Qt::CaseInsensitive))
            cols.append(c);
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        QVariantList v;
        v.reserve(cols.size());
        for (const Col &c : cols) {
            QVariant value;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                if (it.key().compare(c.name, Qt::CaseInsensitive) == 0)
                    value = it.value();
            if (!value.isValid() && c.name == QLatin1String("Dsid"))
                value = g_defaultDsid;
            if (!value.isValid())
                value = c.type == 'I' ? QVariant(0) : c.type == 'L' ? QVariant(false) : QVariant(QString());
            v.append(value);
        }
        values.append(v);
    }
    return DbfTest::Write(folder + QLatin1Char('/') + prefix + letters + QStringLiteral(".dbf"), cols, values);
}

inline bool WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// A TMG date string of a simple date (qualifier and second date empty).
inline QString Date(int year, int month, int day, char qualifier = '3')
{
    return QStringLiteral("1") + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')) + QLatin1Char('0') + QLatin1Char(qualifier) +
           QStringLiteral("0000000000");
}

inline QByteArray Jpeg()
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A small version 9 project "Penrose__.pjc" (prefix "Penrose_") in the
// folder: three people with names (one with name parts), a marriage, a
// birth with date and place, a witness with a local sentence, a source with
// its repository and a citation, a flag and an exhibit holding a JPEG; with
// two data sets when asked. The project file's path.
inline QString WriteSmallProject(const QString &folder, bool twoDatasets = false)
{
    QDir().mkpath(folder);
    const QString p = QStringLiteral("Penrose_");
    const QString pjc = folder + QStringLiteral("/Penrose__.pjc");
    WriteText(pjc, "[Stamp]\r\nPjcVersion=12\r\n");
    bool ok = true;
    g_defaultDsid = twoDatasets ? 1 : 0;
    ok &= Write(folder, p, QStringLiteral("$"),
                {{{"Per_no", 1}, {"Ref_id", 1}, {"Sex", "M"}, {"Reference", "AP-1"}, {"Flag1", "Y"}},
                 {{"Per_no", 2}, {"Ref_id", 2}, {"Sex", "F"}, {"Living", "N"}},
                 {{"Per_no", 3}, {"Ref_id", 3}, {"Sex", "F"}, {"Living", "Y"}, {"Father", 1}, {"Mother", 2},
                  {"Birthorder", "1"}}});
    ok &= Write(folder, p, QStringLiteral("ND"),
                {{{"Uid", 1}, {"Value", "Penrose"}}, {{"Uid", 2}, {"Value", "Arthur"}}, {{"Uid", 3}, {"Value", "Carver"}},
                 {{"Uid", 4}, {"Value", "Edith"}}, {{"Uid", 5}, {"Value", "Ivy"}}, {{"Uid", 6}, {"Value", "Rev."}}});
    ok &= Write(folder, p, QStringLiteral("N"),
                {{{"Recno", 11}, {"Nper", 1}, {"Surid", 1}, {"Givid", 2}, {"Primary", true}},
                 {{"Recno", 12}, {"Nper", 2}, {"Surid", 3}, {"Givid", 4}, {"Primary", true}},
                 {{"Recno", 13}, {"Nper", 3}, {"Surid", 1}, {"Givid", 5}, {"Primary", true}}});
    ok &= Write(folder, p, QStringLiteral("NPV"), {{{"Recno", 11}, {"Uid", 6}, {"Type", 1}}});
    ok &= Write(folder, p, QStringLiteral("T"),
                {{{"Etypenum", 1}, {"Gedcom_tag", "BIRT"}, {"Etypename", "Birth"}, {"Active", true},
                  {"TSentence", "[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[:LABELS]"
                                "[L=ENGLISH][R=00001][P] <was|is> born [D] [L][R=00002][W] witnessed the birth of [P]"}},
                 {{"Etypenum", 1004}, {"Gedcom_tag", "MARR"}, {"Etypename", "Marriage"}, {"Active", true}}});
    ok &= Write(folder, p, QStringLiteral("P"), {{{"Recno", 1}, {"Place", "Truro$!&$!&Cornwall"}}});
    ok &= Write(folder, p, QStringLiteral("G"),
                {{{"Recno", 100}, {"Etype", 1}, {"Per1", 3}, {"Edate", Date(1905, 4, 12)}, {"Placenum", 1}},
                 {{"Recno", 101}, {"Etype", 1004}, {"Per1", 1}, {"Per2", 2}, {"Edate", Date(1901, 0, 0, '2')},
                  {"Placenum", 1}}});
    ok &= Write(folder, p, QStringLiteral("E"),
                {{{"Eper", 3}, {"Gnum", 100}, {"Role", "00001"}, {"Sequence", 1}},
                 {{"Eper", 2}, {"Gnum", 100}, {"Role", "00002"}, {"Sequence", 2},
                  {"Wsentence", "[L=ENGLISH][W] held the baby[D]"}}});
    ok &= Write(folder, p, QStringLiteral("R"), {{{"Name", "Kresen Kernow"}, {"Recno", 1}, {"Address", 1}}});
    ok &= Write(folder, p, QStringLiteral("W"), {{{"Mnumber", 1}, {"Rnumber", 1}, {"Reference", "P/12"}, {"Primary", true}}});
    ok &= Write(folder, p, QStringLiteral("U"), {{{"Element", "[AUTHOR]"}, {"Groupnum", 1}}});
    ok &= Write(folder, p, QStringLiteral("A"), {{{"Ruleset", 1}, {"SourType", 5}, {"Name", "Parish Register"}}});
    ok &= Write(folder, p, QStringLiteral("M"),
                {{{"Majnum", 1}, {"Abbrev", "Truro PR"}, {"Title", "Truro parish registers"}, {"Type", 5},
                  {"Info", "Rev. Hicks"}, {"Fform", "[AUTHOR], [TITLE]"}}});
    ok &= Write(folder, p, QStringLiteral("S"),
                {{{"Stype", "E"}, {"Refrec", 100}, {"Majsource", 1}, {"Subsource", "Entry 7"}, {"Snsure", "3"},
                  {"Citref", "folio 7"}, {"Sequence", 1}}});
    ok &= Write(folder, p, QStringLiteral("C"), {{{"Flaglabel", "Printed"}, {"Flagfield", "FLAG1"}}});
    ok &= Write(folder, p, QStringLiteral("F"), {});
    ok &= Write(folder, p, QStringLiteral("I"),
                {{{"Xname", "Ivy as a baby"}, {"Image", Jpeg()}, {"Id_person", 3}, {"Caption", "Ivy, 1906"}}});
    if (twoDatasets)
        ok &= Write(folder, p, QStringLiteral("D"), {{{"Dsid", 1}, {"Dsname", "Penrose line"}},
                                                     {{"Dsid", 2}, {"Dsname", "Carver line"}}});
    g_defaultDsid = 0;
    return ok ? pjc : QString();
}

} // namespace TmgTest
