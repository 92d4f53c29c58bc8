// The sample project is the first family a new user reads, in the Focus
// Window, the reports and the website: its people keep to their own lives. No
// one takes part in an event dated after their death (burial, cremation and
// probate aside) or before their birth; a child dead at one in 1877 is not
// counted with the family in the 1881 census.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

struct SampleFact
{
    QString tag;
    int year = 0;
};

struct SamplePerson
{
    QString id;
    QString name;
    int born = 0;
    int died = 0;
    std::vector<SampleFact> facts;
};

// The last four-digit year of a date (the later end of a range).
int SampleYearOf(const QString &date)
{
    static const QRegularExpression year(QStringLiteral("\\b(\\d{4})\\b"));
    int last = 0;
    for (auto it = year.globalMatch(date); it.hasNext();)
        last = it.next().captured(1).toInt();
    return last;
}

// The individuals of a GEDCOM text, each with its dated facts.
std::vector<SamplePerson> SamplePeopleOf(const QString &text)
{
    std::vector<SamplePerson> people;
    SamplePerson *person = nullptr;
    QString factTag;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("0 "))) {
            person = nullptr;
            if (line.endsWith(QLatin1String(" INDI"))) {
                people.push_back(SamplePerson{line.section(u' ', 1, 1), QString(), 0, 0, {}});
                person = &people.back();
            }
            continue;
        }
        if (!person)
            continue;
        if (line.startsWith(QLatin1String("1 "))) {
            factTag = line.section(u' ', 1, 1);
            if (factTag == QLatin1String("NAME") && person->name.isEmpty())
                person->name = line.section(u' ', 2);
        } else if (line.startsWith(QLatin1String("2 DATE "))) {
            const int year = SampleYearOf(line.mid(7));
            if (!year)
                continue;
            if (factTag == QLatin1String("BIRT"))
                person->born = year;
            else if (factTag == QLatin1String("DEAT"))
                person->died = year;
            person->facts.push_back(SampleFact{factTag, year});
        }
    }
    return people;
}

} // namespace

TEST(SampleProject, NoOneTakesPartInEventsOutsideTheirLife)
{
    QFile file(QStringLiteral(LINDOREL_SOURCE_DIR
                              "/data/sample/Lindorel Sample Project/Lindorel Sample Project.qk_data/"
                              "Lindorel Sample Project.ged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<SamplePerson> people = SamplePeopleOf(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(people.size(), 40u);
    const QStringList afterDeath = {QStringLiteral("BURI"), QStringLiteral("CREM"), QStringLiteral("PROB")};
    for (const SamplePerson &p : people) {
        SCOPED_TRACE((p.id + QLatin1Char(' ') + p.name).toStdString());
        for (const SampleFact &f : p.facts) {
            if (p.died && !afterDeath.contains(f.tag))
                EXPECT_LE(f.year, p.died) << f.tag.toStdString() << " after the death";
            if (p.born)
                EXPECT_GE(f.year, p.born) << f.tag.toStdString() << " before the birth";
        }
    }
}
