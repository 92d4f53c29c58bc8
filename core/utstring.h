#pragma once

// Text helpers shared by the whole program.
//
// Conventions: a text changed in place is a QString&; positions into a text
// are indexes (qsizetype-compatible ints) that the helper moves; an operation
// that finds nothing returns -1 (indexes), false, or an empty std::optional.
// Line breaks: CR LF, LF CR, lone CR and lone LF each count as one break where
// a helper says "line". "Blank" means the space character U+0020.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class CUtTextFile;

// ---------------------------------------------------------------------------
// Quotes, at-signs, punctuation

// With add wraps the text in double quotes; without, removes every double quote.
void UtAddOrStripQuotes(QString& text, bool add);
// True when the text begins with a single or double quote; closed tells
// whether the same quote also ends it (a text of one quote is not closed).
bool UtIsQuoted(const QString& text, bool* closed = nullptr);
// Appends source with every "@@" written as one "@".
void UtAppendCollapsingAts(QString& destination, const QString& source);
inline void UtAppendCollapsingAtsPsz(QString& destination, const QString& source)
{
    UtAppendCollapsingAts(destination, source);
}
// Appends ch unless the text ends with LF, CR, "!", ",", ".", ":", ";", ">" or
// "?"; with trimRight trailing blanks are removed first.
void UtAppendUnlessPunctuated(QString& text, bool trimRight, QChar ch);
// Ends a sentence: trailing blanks trimmed; nothing more when the text is
// empty or ends with CR or LF; after "!", "." or "?" two blanks (twoBlanks) or
// nothing; after ",", ":" or ";" one blank (twoBlanks) or nothing; otherwise
// "." (without twoBlanks) or ".  " (with).
void UtEndSentence(QString& text, bool twoBlanks);
// True for an empty text or one ending with ! , . : ; or ?.
bool UtEndsWithPunctuation(const QString& text);
// Every character that is neither a letter, a digit nor a blank and that
// occurs in set becomes a blank.
void UtBlankOutChars(QString& text, const QString& set);
// Trims blanks and tabs and turns each inner run of them into one blank;
// true when the text changed.
bool UtCollapseWhitespace(QString& text);
void UtCapitaliseFirst(QString& text);
// Upper-cases the first character and every character that follows a blank.
void UtCapitaliseWords(QString& text);
void UtLowerFirst(QString& text);

// ---------------------------------------------------------------------------
// Searching without regard to case

// Index of the first occurrence of pattern, or -1 (also for an empty text or pattern).
int UtStrStrNoCase(const QString& text, const QString& pattern);
// The same; length limits the pattern to its first characters (-1: all of it).
int UtFindNoCase(const QString& text, const QString& pattern, int length = -1);
// True when the text holds pattern at the start of a word: the start of the
// text, or after white space, a quotation mark, a punctuation mark or a
// backslash. False for an empty pattern.
bool UtContainsWordNoCase(const QString& pattern, const QString& text);
// Finds a pattern given in its lower- and upper-case forms (same length),
// each text character matching either form at its position. at receives the index.
bool UtFindWithCasePair(const QString& text, const QString& lowerPattern,
                        const QString& upperPattern, int* at = nullptr);
// Looks backwards for the last occurrence of what that ends at or before
// endIndex (exclusive end); the index just after it, or -1 (also for an empty what).
int UtReverseFindEnd(const QString& text, const QString& what, int endIndex);
// Finds keyword (case-insensitive) and gives the value after it: blanks, and
// then one "=" or ":" with blanks after it, skipped; the value runs to the next
// blank, tab, CR, LF, comma or semicolon. False when the keyword is absent.
bool UtFindKeywordValue(const QString& text, const QString& keyword, QString& value);
// Finds key, skips blanks and tabs, requires separator (unless it is null)
// and skips blanks and tabs after it, requires a digit and reads the decimal
// number. False (out 0) when any step fails.
bool UtFindIntParam(const QString& text, const QString& key, int& out, QChar separator);

// ---------------------------------------------------------------------------
// Letters

// The base letter of an accented Latin-1 letter (the A variants give A, C
// cedilla gives C); other characters unchanged.
QChar UtFoldAccent(QChar c);
// Keeps characters 32 to 126, replaces accented Latin letters and a few
// letter-like symbols (superscript digits) by an ASCII look-alike of the same
// case, drops every other character.
void UtFoldToAscii(QString& text);
// A E I O U in either case, and letters whose ASCII look-alike is one of them.
bool UtIsVowel(QChar c);
// True when every character is a decimal digit 0-9 (also for an empty text).
bool UtIsAllDigits(const QString& text);

// ---------------------------------------------------------------------------
// Lines, labels, private text

// Line number line (from 0) of a multi-line text, leading blanks skipped and
// private passages ("[[" ... "]]") removed. Empty optional when there is no such line.
std::optional<QString> UtGetDisplayLine(const QString& text, int line);
// Line index (from 0), lines separated by CR, LF, CR LF or LF CR; empty
// optional for a negative index or a text with fewer lines.
std::optional<QString> UtGetParagraph(const QString& text, int index);
// The value of the first line beginning with label (compared without regard to
// case over the label's length), the blanks after the label skipped. With
// removePrivate a line holding "[[" comes back without its private passages.
// Empty optional for an empty label or no such line.
std::optional<QString> UtGetLabelledLine(const QString& text, const QString& label,
                                         bool removePrivate);
// The same lookup with no private handling; empty optional also for an empty text.
std::optional<QString> UtFindLabelledText(const QString& text, const QString& label);
// out = text with the first labelled line replaced by label, blank, value
// (removed, line break included, when value is null), or with label, blank,
// value and LF appended (an LF first when the text does not end with one).
// False (out = text) when the label is empty, label or value holds CR or LF,
// or nothing changed.
bool UtSetLabelledLine(const QString& text, QString& out, const QString& label,
                       const QString* value);
// Removes every private passage "[[" ... "]]" with its brackets; where blanks
// stood on both sides only one is kept; an unclosed passage removes the rest.
void UtRemovePrivateText(QString& text);

// ---------------------------------------------------------------------------
// Line breaks

inline constexpr char16_t kPilcrow = u'\u00B6';

void UtLfToPilcrow(QString& text);
void UtPilcrowToLf(QString& text);
inline void UtLineFeedsToPilcrows(QString& text) { UtLfToPilcrow(text); }
inline void UtPilcrowsToLineFeeds(QString& text) { UtPilcrowToLf(text); }
// Every CR LF, LF CR, lone CR or lone LF becomes one LF.
void UtNormaliseToLf(QString& text);
// Inserts a CR before every LF that does not already follow a CR.
void UtLfToCrLf(QString& text);
void UtLfToCrLfA(QByteArray& text);
// Removes every CR and LF.
void UtRemoveLineBreaks(QString& text);
// Each run of CR and LF becomes one blank; a run at the start is dropped.
void UtLineBreaksToBlanks(QString& text);
// Each run of CR and LF becomes ", " (only " " after a punctuation mark); a
// run at the start is dropped.
void UtLineBreaksToCommas(QString& text);
// Removes every LF except a first character that is LF; returns how many were removed.
int CollapseLineBreaks(QString& text);
// Replaces every tab by step blanks; nothing when step is negative.
void UtExpandTabs(QString& text, int step);

// ---------------------------------------------------------------------------
// Fields, tokens, lists

// The next field of a comma-separated text: leading blanks and tabs skipped,
// up to a comma, tab, CR, LF or the end; characters beyond maxLength dropped;
// trailing blanks and tabs removed; pos moved past the separator. False (field
// empty) when pos is at or beyond the end.
bool UtNextCommaField(const QString& text, int& pos, QString& field, int maxLength);
// The field from pos up to the next separator or the end; pos moved past the
// separator. False when pos is negative or at the end.
bool UtNextField(const QString& text, QString& field, int& pos, QChar separator);
// The text from pos up to either delimiter or the end, a backslash making the
// next character part of the text; pos moved past the delimiter. False at the end.
bool UtNextToken(const QString& text, int& pos, QString& out, QChar delimiter1, QChar delimiter2);
// Skips white space, takes the next run of non-white-space characters; false
// (out empty) at the end or for a position outside the text.
bool UtNextWord(const QString& text, QString& out, int& pos);
// The index-th comma-separated item (from 0), as written; false when there are fewer.
bool UtGetCommaItem(const QString& text, int index, QString& out);
// The index-th field between separators; false (out empty) when there are
// fewer. Index 0 of an empty text is an empty field.
bool UtGetDelimitedField(const QString& text, QString& out, int index, QChar separator);
// True when word equals one of the comma-separated items, ignoring case and
// blanks around items.
bool UtInCommaList(const QString& list, const QString& word);
// Splits text into items at commas, tabs and runs of two or more blanks and
// appends them to out joined by ", " (out emptied first unless append).
void UtTidyList(const QString& text, QString& out, bool append);
// Takes the next piece of a text for a line of at most budget - 1 counted
// characters ("@" counts two). A CR or LF ends the piece early (atBreak set,
// the break skipped); otherwise the piece is cut between two characters that
// are not blanks or tabs, or hard at the budget. False when pos was at the end.
bool UtSplitNextLine(int budget, const QString& text, int& pos, QString& piece, bool& atBreak);
// When text opens with a double quote at pos: out = the text up to the
// closing quote (a doubled quote inside stands for one), pos moved past it,
// true. Otherwise false with pos and out unchanged.
bool UtParseQuotedString(const QString& text, int& pos, QString& out);

void UtDoubleChar(QString& text, QChar ch);
void UtUndoubleChar(QString& text, QChar ch);
// Removes each escape character and keeps the one after it; a trailing escape is dropped.
void UtRemoveEscapeChar(QString& text, QChar escape);
// Puts a backslash before every backslash and every double quote.
void UtEscapeForQuotedString(QString& text);

// The two quoting forms stored files use: record links in rich text escape
// with backslashes; property box definitions double the quote.
enum class UtQuoteStyle { Backslash, DoubledQuote };
// The text in double quotes, escaped in the given style.
QString UtQuoteString(const QString& text, UtQuoteStyle style);

bool UtReplaceAll(QString& text, const QString& replacement, const QString& pattern,
                  int patternLength = -1);
bool UtReplaceFirst(QString& text, const QString& replacement, const QString& pattern,
                    int patternLength = -1);
bool UtReplaceChar(QString& text, QChar from, QChar to);
void UtRemoveChar(QString& text, QChar ch);

// Inserts before the first entry that compares greater without regard to case.
void UtInsertSorted(QStringList& list, const QString& text);
bool UtListContainsNoCase(const QStringList& list, const QString& text);
// Index of the first entry equal to text without regard to case; -1 for an
// empty text or when there is none.
int UtFindStringNoCase(const QStringList& list, const QString& text);
// "Name (3)" gives "Name" and 3; a text without such a number gives itself (trimmed) and 0.
void UtSplitNumberedName(const QString& text, QString& base, int& number);
// out = at most size - 1 characters of text; returns the length copied.
int UtCopyToBuffer(const QString& text, QString& out, int size);

// The first n characters; with ellipsis, when n > 3 and the text is longer,
// at most n - 3 characters cut back to a word end when that loses at most 20
// characters (never below 3), followed by "...".
QString UtTruncateText(const QString& text, int n, bool ellipsis);
inline void UtTruncateText(const QString& text, int n, bool ellipsis, QString& out)
{
    out = UtTruncateText(text, n, ellipsis);
}

// ---------------------------------------------------------------------------
// Personal names and places

// True when the normaliser would change the name, and for every non-empty
// name without slashes; false for the empty name.
bool UtIsNameUntidy(const QString& name);
// Puts the surname slashes of a name in their tidy form; mode 0 (file reading)
// or 1 (typing, which wraps the last of two or more words in slashes).
void UtNormaliseNameSlashes(QString& name, int mode);

// Rebuilds a place text from its parts: parts end at a comma, a tab, or a
// blank followed by the end, a comma, a tab or another blank; parts joined
// with ", " where a comma or tab separated them and " " otherwise.
void UtNormalisePlaceText(const QString& text, QString& out, bool append);
// The comma-separated parts in reverse order joined with ", "; texts of more
// than 500 characters are left alone.
void UtReversePlaceText(QString& text);
// Drops the empty parts (trimmed) and joins the rest with ", "; texts of
// more than 500 characters are left alone.
void UtTidyPlaceText(QString& text);

// ---------------------------------------------------------------------------
// HTML, URL, RTF

// "&" "<" ">" as entities (a double quote too with quot). nbspDash keeps "( -"
// and "- )" together with "&nbsp;"; wrap inserts a newline after a blank once
// more than 80 characters followed the last break; linkify turns web
// addresses into "<a class="qkextlink" href="...">...</a>" links.
QString UtHtmlEncode(const QString& text, bool linkify, bool wrap, bool nbspDash, bool quot);
void UtHtmlEncodeInPlace(QString& text, bool linkify, bool quot);
// Each line as "<p>" + "&nbsp;" per leading blank + the rest + "</p>\n"
// ("<p>&nbsp;</p>\n" for an empty line); encode first runs UtHtmlEncode with
// linkify and nbspDash.
QString UtHtmlParagraphs(const QString& text, bool encode);
// Writes UtHtmlParagraphs(text, encode) to an open file; false when writing fails.
bool UtWriteHtmlParagraphs(CUtTextFile& file, const QString& text, bool encode);
// Removes every tag from "<" to ">", then decodes the quote entities.
void UtStripHtml(QString& text);
// "&#8220;" and "&#8221;" become a double quote, "&#8211;" a hyphen.
void UtDecodeHtmlQuoteEntities(QString& text);
// Blank " # % & / : ; < = > ? @ [ \ ] ^ ` { | } ~ as "%XX" (upper-case hex).
void UtPercentEncode(QString& text);
// The reverse, for exactly those characters; other "%" sequences stay.
void UtPercentDecode(QString& text);
// UTF-8 bytes; letters, digits, "-", ".", "_", "~" (and "+" with keepPlus)
// kept, every other byte as "%XX".
void UtUrlEncode(QString& text, bool keepPlus);
// Removes \b \i \b0 \i0 \ul \ulnone, turns \tab into a tab, \par into CR LF
// and \\ into a backslash (used for notes of imported databases).
void UtStripRtfCodes(QString& text);
// A backslash before every "\", "{" and "}".
QString UtEscapeRtfText(const QString& text);

// colour, Colour, coloured, centre, Centre, Behaviour (and their other
// forms) in American spelling.
void UtToAmericanSpelling(QString& text);
