#pragma once

// Phrases and formats in a pack's language. The report engine and the
// sentence builder put sentences together from fixed English words ("and",
// "he"), small English formats ("%s had the following children:") and pieces
// of sentence templates. A translated format is used only when it keeps
// exactly the conversions of the English one (the same letters in the same
// order), so formatting it with the caller's arguments stays safe; a refused
// or missing translation gives the English text, marked as untranslated when
// the engine marks program texts. Every function works with a null engine
// and then gives the English text. UI thread only.

#include <QString>
#include <QVariant>

class CDataNode;
class CQkLanguage;

// Formats a printf-style format: %s takes a text, %d %i %u an integer (flags
// and a width are honoured for numbers), "%%" gives "%". Missing arguments
// give empty texts; a conversion of another letter is copied as it stands.
QString LangPrintf(const QString &format, const QVariantList &args);

// The conversion letters of format, at most size - 1 of them: the character
// after each "%" ("%%" skipped; a flag or width counts as the letter).
QString LangExtractFormatSpecs(const QString &format, int size = 8);
// True when the conversion letters of format are exactly expected ("s", "sd").
bool LangFormatSpecsAre(const QString &format, const QString &expected);

// out = format formatted with the arguments, the pack's translation of the
// format being used when it has exactly the expected letters. True when the
// translation was used. context: the engine's flags (8 bPlural ...).
bool LangFormatTranslated(const QString &format, const QString &arg, QString *out, int context,
                          CQkLanguage *language);
// One integer; when the whole format is untranslated, a stem in front of a
// final " %d" or " (%d)" is translated on its own and the tail put back.
bool LangFormatTranslatedNumber(const QString &format, int n, QString *out, int context, CQkLanguage *language);
bool LangFormatTranslatedSD(const QString &format, const QString &s, int n, QString *out, int context,
                            CQkLanguage *language);
bool LangFormatTranslatedSS(const QString &format, const QString &s1, const QString &s2, QString *out,
                            int context, CQkLanguage *language);
// The general form: expected letters and arguments given; mark false never
// marks (a report's markup does not carry marks).
bool LangFormatTranslatedArgs(const QString &format, const QString &expected, const QVariantList &args,
                              QString *out, int context, CQkLanguage *language, bool mark = true);
// out = the translated format when its conversion letters equal those of
// format, else format. Without an engine out = format and true.
bool LangTranslateFormat(const QString &format, QString *out, int context, CQkLanguage *language);

// Template wrappers: before + "%s" + after, with each "%" of the parts doubled.
void LangMakeWrapFormat(QString *out, const QString &before, const QString &after);
// The same with before and after taken from text (a length of 0 or less: empty).
void LangMakeWrapFormatFromParts(QString *out, const QString &text, int start1, int length1, int start2,
                                 int length2);
// The texts in front of and behind the first "%s", each with "%%" made "%".
void LangSplitWrapFormat(const QString &format, QString *before, QString *after);
// When text[start] is "<", the text between it and the last ">" in front of
// end (negative: the end of text); otherwise empty.
void LangAngleBracketText(QString *out, const QString &text, int start, int end);

// The lead-in of a children list: two blanks, the pronoun of sex (plural
// context, capitalised), " and ", then "%s had the following children:"
// formatted with the partner's text.
void LangChildrenIntro(QString *out, int sex, const QString &partnerText, CQkLanguage *language);
// The partners' ages at a family fact: "when " + the first + " and " + the
// second; one age alone without "and"; empty when neither is known.
void LangPartnerAgesPhrase(QString *out, const QString &husbandAge, const QString &wifeAge,
                           CQkLanguage *language);
// The partners' ages at a family fact in the pack's language: each side's
// age worded by the pack (QK_GetAgeText, "SENTENCE": the AGE recorded under
// the fact's HUSB or WIFE part or, with compute, the age of a partner linked
// the same way as the other computed at the fact's date), the program's
// English side (PartnerAgeText) where the pack words none, joined by the
// pack's "when" and "and". Without an engine the English phrase.
void LangPartnerAgesPhrase(QString *out, const CDataNode &fact, bool compute, CQkLanguage *language);
