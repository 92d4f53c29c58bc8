#pragma once

// The date grammar's building blocks (the grammar itself is CDateValue::Parse and
// its fall-backs, implemented in dateparse.cpp).
//
// Keywords in patterns: the letters before "_" are required, those after it may be
// cut short ("BEF_ORE" reads BEF, BEFO, BEFORE). Texts given to the keyword
// functions are already in capitals.

#include <QString>
#include <QStringView>

// The phrase inside a typed or GEDCOM phrase text: enclosing quotes or
// parentheses (and a double quote inside parentheses) dropped, the case kept.
QString ExtractPhrase(QStringView text);

// While alive (on its thread), a phrase that is the whole of `text` - the
// usual case of a long phrase read from continuation lines - shares text's
// characters instead of copying them. Views of other strings, and phrases that
// drop marks or blanks, are copied as without it. Scopes nest.
class DatePhraseSource
{
public:
    explicit DatePhraseSource(const QString &text);
    ~DatePhraseSource();
    DatePhraseSource(const DatePhraseSource &) = delete;
    DatePhraseSource &operator=(const DatePhraseSource &) = delete;

private:
    const QString *m_previous;
};

// Whether the keyword matches at `pos`; on success `after` is the position past the
// keyword and the blanks after it.
bool MatchKeywordAt(const char *keyword, QStringView text, qsizetype pos, bool strict,
                    qsizetype &after);
// The first position at or after `from` where the keyword matches (and, for a
// keyword starting with a letter, no letter comes before it); -1 when none.
qsizetype FindKeyword(const char *keyword, QStringView text, qsizetype from, bool strict,
                      qsizetype &after);
// The Gregorian month whose long name a word of three or more letters begins
// (any case); 0 when none.
int MatchMonthPrefix(QStringView word);
