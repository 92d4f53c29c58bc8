#include "model/dates/calendar.h"
#include "model/dates/datetext.h"

#include <QLocale>

namespace {

DateSettings g_settings;

const char *const kGregAbbrev[] = {nullptr, "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const kGregLong[] = {nullptr, "January", "February", "March", "April",
                                 "May", "June", "July", "August", "September",
                                 "October", "November", "December"};
const char *const kGregShort[] = {nullptr, "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kHebAbbrev[] = {nullptr, "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                  "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
const char *const kHebNames[] = {nullptr, "Tishri", "Cheshvan", "Kislev", "Tevet",
                                 "Shevat", "Adar", "Adar Sheni", "Nisan", "Iyar",
                                 "Sivan", "Tammuz", "Av", "Elul"};
const char *const kFrAbbrev[] = {nullptr, "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                 "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
const char *const kFrNames[] = {nullptr, "VENDEMIAIRE", "BRUMAIRE", "FRIMAIRE", "NIVOSE",
                                "PLUVIOSE", "VENTOSE", "GERMINAL", "FLOREAL", "PRAIRIAL",
                                "MESSIDOR", "THERMIDOR", "FRUCTIDOR", "JOUR-COMPLEMENTAIRS"};

const DTMonthTable kGregLongTable{12, kGregAbbrev, kGregLong};
const DTMonthTable kGregShortTable{12, kGregAbbrev, kGregShort};
const DTMonthTable kHebTable{13, kHebAbbrev, kHebNames};
const DTMonthTable kFrTable{13, kFrAbbrev, kFrNames};

} // namespace

thread_local bool g_bMonthOutOfRange = false;

const DateSettings &dateSettings()
{
    return g_settings;
}

void setDateSettings(const DateSettings &settings)
{
    g_settings = settings;
}

namespace DateTables {
const DTMonthTable &gregorianLong() { return kGregLongTable; }
const DTMonthTable &gregorianShort() { return kGregShortTable; }
const DTMonthTable &hebrew() { return kHebTable; }
const DTMonthTable &french() { return kFrTable; }

const DTMonthTable *forCalendar(unsigned calendar, bool shortNames)
{
    switch (calendar) {
    case 0:
    case 1:
        return shortNames ? &kGregShortTable : &kGregLongTable;
    case 2:
        return &kHebTable;
    case 3:
        return &kFrTable;
    default:
        return nullptr;
    }
}
} // namespace DateTables

const char *GetMonthAbbrev(int month, int calendar)
{
    if (calendar < 0 || calendar > 3)
        return nullptr;
    const DTMonthTable *t = DateTables::forCalendar(unsigned(calendar));
    if (month < 1 || month > t->count)
        return nullptr;
    return t->abbrevs[month];
}

const char *GetMonthName(int month, int calendar)
{
    if (calendar < 0 || calendar > 3)
        return nullptr;
    const DTMonthTable *t = DateTables::forCalendar(unsigned(calendar));
    if (month < 1 || month > t->count)
        return nullptr;
    return t->names[month];
}

int MatchMonthName(const DTMonthTable &table, QStringView word)
{
    if (word.isEmpty())
        return 0;
    for (int m = 1; m <= table.count; ++m) {
        const char *name = table.names[m];
        qsizetype i = 0;
        for (; i < word.size(); ++i) {
            const char n = name[i];
            if (n == 0)
                break; // the word is longer than the name
            char16_t un = DateText::upper(char16_t(uchar(n)));
            if (DateText::upper(word[i].unicode()) != un)
                break;
        }
        if (i == word.size())
            return m;
    }
    return 0;
}

bool GetLocaleDateDefaults(int &fmt, char16_t &sep, int &std)
{
    const QLocale locale = QLocale::system();
    bool changed = false;

    // The time separator: the first non-letter between the hour and minute fields.
    const QString timeFmt = locale.timeFormat(QLocale::ShortFormat);
    char16_t timeSep = u':';
    for (qsizetype i = 0; i < timeFmt.size(); ++i) {
        const QChar c = timeFmt[i];
        if ((c == u'h' || c == u'H') && i + 1 < timeFmt.size()) {
            qsizetype j = i;
            while (j < timeFmt.size() && (timeFmt[j] == u'h' || timeFmt[j] == u'H'))
                ++j;
            if (j < timeFmt.size() && !timeFmt[j].isLetter() && !timeFmt[j].isSpace())
                timeSep = timeFmt[j].unicode();
            break;
        }
    }
    DateSettings s = g_settings;
    s.timeSep = timeSep;
    g_settings = s;

    // Order of day, month and year in a date format text.
    auto orderOf = [](const QString &f) {
        const qsizetype d = f.indexOf(u'd');
        const qsizetype m = f.indexOf(u'M');
        const qsizetype y = f.indexOf(u'y');
        if (d >= 0 && m >= 0 && y >= 0) {
            if (d < m && m < y)
                return 2;
            if (y < m && m < d)
                return 3;
        }
        return 1;
    };

    if (fmt < 1 || fmt > 3 || (sep != u'/' && sep != u'.')) {
        const QString shortFmt = locale.dateFormat(QLocale::ShortFormat);
        fmt = orderOf(shortFmt);
        char16_t found = u'/';
        for (QChar c : shortFmt) {
            if (c != u'd' && c != u'M' && c != u'y' && !c.isSpace()) {
                found = c.unicode();
                break;
            }
        }
        sep = (found == u'-' || found == u'.' || found == u'/') ? found : u'/';
        changed = true;
    }
    if (std != 1 && std != 2) {
        std = orderOf(locale.dateFormat(QLocale::LongFormat)) == 2 ? 2 : 1;
        changed = true;
    }
    return changed;
}

bool ApplyLocaleDateDefaults()
{
    int fmt = g_settings.shortDateFmt;
    char16_t sep = g_settings.shortDateSep;
    int std = g_settings.stdDateFmt;
    const bool changed = GetLocaleDateDefaults(fmt, sep, std);
    g_settings.shortDateFmt = fmt;
    g_settings.shortDateSep = sep;
    g_settings.stdDateFmt = std;
    return changed;
}
