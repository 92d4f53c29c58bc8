#include "language/engine/langphrases.h"

#include "language/engine/langpackscript.h"
#include "language/engine/qklanguage.h"

#include "model/facts/factsentence.h"
#include "richtext/kwtwriters.h"

namespace {

bool IsFlagOrWidth(QChar c)
{
    return c.isDigit() || c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'.' || c == u'l' || c == u'h';
}

} // namespace

QString LangPrintf(const QString &format, const QVariantList &args)
{
    QString out;
    out.reserve(format.size() + 32);
    int arg = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int j = i + 1;
        bool leftAlign = false, zeroPad = false;
        while (j < format.size() && (format[j] == u'-' || format[j] == u'0' || format[j] == u'+' ||
                                     format[j] == u' ' || format[j] == u'#')) {
            leftAlign |= format[j] == u'-';
            zeroPad |= format[j] == u'0';
            ++j;
        }
        int width = 0;
        while (j < format.size() && format[j].isDigit() && width < 1000)
            width = width * 10 + format[j++].digitValue();
        while (j < format.size() && IsFlagOrWidth(format[j]))
            ++j;
        if (j >= format.size()) {
            out += QStringView(format).mid(i);
            break;
        }
        const QChar kind = format[j];
        QString piece;
        if (kind == u's') {
            piece = args.value(arg++).toString();
        } else if (kind == u'd' || kind == u'i' || kind == u'u') {
            piece = QString::number(args.value(arg++).toLongLong());
        } else {
            out += QStringView(format).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (piece.size() < width) {
            const QChar fill = zeroPad && !leftAlign && kind != u's' ? QChar(u'0') : QChar(u' ');
            if (leftAlign)
                piece = piece.leftJustified(width, u' ');
            else
                piece = piece.rightJustified(width, fill);
        }
        out += piece;
        i = j;
    }
    return out;
}

QString LangExtractFormatSpecs(const QString &format, int size)
{
    QString letters;
    for (int i = 0; i < format.size() && letters.size() < size - 1; ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 >= format.size())
            break;
        if (format[i + 1] == u'%') {
            ++i;
            continue;
        }
        letters += format[++i];
    }
    return letters;
}

bool LangFormatSpecsAre(const QString &format, const QString &expected)
{
    return LangExtractFormatSpecs(format) == expected;
}

bool LangFormatTranslatedArgs(const QString &format, const QString &expected, const QVariantList &args,
                              QString *out, int context, CQkLanguage *language, bool mark)
{
    if (language) {
        QString copy = format;
        if (language->TranslateMiscText(copy, context, mark) && LangFormatSpecsAre(copy, expected)) {
            *out = LangPrintf(copy, args);
            return true;
        }
    }
    *out = LangPrintf(format, args);
    if (language && mark)
        language->MarkMiscUntranslated(*out);
    return false;
}

bool LangFormatTranslated(const QString &format, const QString &arg, QString *out, int context,
                          CQkLanguage *language)
{
    return LangFormatTranslatedArgs(format, QStringLiteral("s"), {arg}, out, context, language);
}

bool LangFormatTranslatedSD(const QString &format, const QString &s, int n, QString *out, int context,
                            CQkLanguage *language)
{
    return LangFormatTranslatedArgs(format, QStringLiteral("sd"), {s, n}, out, context, language);
}

bool LangFormatTranslatedSS(const QString &format, const QString &s1, const QString &s2, QString *out,
                            int context, CQkLanguage *language)
{
    return LangFormatTranslatedArgs(format, QStringLiteral("ss"), {s1, s2}, out, context, language);
}

bool LangFormatTranslatedNumber(const QString &format, int n, QString *out, int context, CQkLanguage *language)
{
    if (language) {
        QString copy = format;
        if (language->TranslateMiscText(copy, context, true) && LangFormatSpecsAre(copy, QStringLiteral("d"))) {
            *out = LangPrintf(copy, {n});
            return true;
        }
        // The text in front of a final " %d" or " (%d)" on its own.
        int blank = int(format.lastIndexOf(u' '));
        if (blank < 0)
            blank = 0;
        const QString tail = format.mid(blank);
        if (tail == QLatin1String(" %d") || tail == QLatin1String(" (%d)")) {
            QString stem = format.left(blank);
            if (language->TranslateMiscText(stem, context, true)) {
                const QString result = stem + tail;
                if (LangFormatSpecsAre(result, QStringLiteral("d"))) {
                    *out = LangPrintf(result, {n});
                    return true;
                }
            }
        }
    }
    *out = LangPrintf(format, {n});
    if (language)
        language->MarkMiscUntranslated(*out);
    return false;
}

bool LangTranslateFormat(const QString &format, QString *out, int context, CQkLanguage *language)
{
    if (!language) {
        *out = format;
        return true;
    }
    QString copy = format;
    if (!language->TranslateMiscText(copy, context, true)) {
        *out = format;
        return false;
    }
    if (LangExtractFormatSpecs(copy) != LangExtractFormatSpecs(format)) {
        *out = format;
        return false;
    }
    *out = copy;
    return true;
}

void LangMakeWrapFormat(QString *out, const QString &before, const QString &after)
{
    QString b = before, a = after;
    b.replace(u'%', QStringLiteral("%%"));
    a.replace(u'%', QStringLiteral("%%"));
    *out = b + QStringLiteral("%s") + a;
}

void LangMakeWrapFormatFromParts(QString *out, const QString &text, int start1, int length1, int start2,
                                 int length2)
{
    const QString before = length1 > 0 && start1 >= 0 ? text.mid(start1, length1) : QString();
    const QString after = length2 > 0 && start2 >= 0 ? text.mid(start2, length2) : QString();
    LangMakeWrapFormat(out, before, after);
}

void LangSplitWrapFormat(const QString &format, QString *before, QString *after)
{
    // The first "%s" that is not the second half of a "%%".
    int at = -1;
    for (int i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (format[i + 1] == u'%') {
            ++i;
            continue;
        }
        if (format[i + 1] == u's') {
            at = i;
            break;
        }
    }
    QString b = at < 0 ? format : format.left(at);
    QString a = at < 0 ? QString() : format.mid(at + 2);
    b.replace(QStringLiteral("%%"), QStringLiteral("%"));
    a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    *before = b;
    *after = a;
}

void LangAngleBracketText(QString *out, const QString &text, int start, int end)
{
    out->clear();
    if (start < 0 || start >= text.size() || text[start] != u'<')
        return;
    const int limit = end < 0 || end > text.size() ? int(text.size()) : end;
    const int close = limit > start + 1 ? int(text.lastIndexOf(u'>', limit - 1)) : -1;
    if (close > start)
        *out = text.mid(start + 1, close - start - 1);
}

void LangChildrenIntro(QString *out, int sex, const QString &partnerText, CQkLanguage *language)
{
    if (language) {
        QString pronoun, andWord;
        language->GetPronoun(sex, &pronoun, true);
        if (!pronoun.isEmpty() && pronoun[0] != QChar(0x0004))
            pronoun[0] = pronoun[0].toUpper();
        language->GetAndWord(&andWord, true, true);
        *out = QStringLiteral("  ") + pronoun + andWord;
    } else {
        *out = sex == 0 ? QStringLiteral("  He and ") : sex == 1 ? QStringLiteral("  She and ")
                                                                : QStringLiteral("  He/she and ");
    }
    QString rest;
    LangFormatTranslated(QStringLiteral("%s had the following children:"), partnerText, &rest, 8, language);
    *out += rest;
}

void LangPartnerAgesPhrase(QString *out, const QString &husbandAge, const QString &wifeAge,
                           CQkLanguage *language)
{
    out->clear();
    if (husbandAge.isEmpty() && wifeAge.isEmpty())
        return;
    if (language)
        language->GetWhenWord(out, true);
    else
        *out = QStringLiteral("when ");
    *out += husbandAge;
    if (!husbandAge.isEmpty() && !wifeAge.isEmpty()) {
        QString andWord;
        if (language)
            language->GetAndWord(&andWord, true, true);
        else
            andWord = QStringLiteral(" and ");
        *out += andWord;
    }
    *out += wifeAge;
}

void LangPartnerAgesPhrase(QString *out, const CDataNode &fact, bool compute, CQkLanguage *language)
{
    QString sides[2];
    for (int i = 0; i < 2; ++i) {
        const bool husbandSide = i == 0;
        CPartnerAgeSide side;
        if (language && GetPartnerAgeSide(fact, husbandSide, &side) &&
            language->GetAgeText(0, side.age, side.date, side.partner, side.husband, side.partner != nullptr,
                                 !compute, &sides[i]))
            sides[i] = sides[i].trimmed();
        else
            sides[i].clear();
        if (sides[i].isEmpty())
            sides[i] = PartnerAgeText(fact, husbandSide, compute);
    }
    LangPartnerAgesPhrase(out, sides[0], sides[1], language);
}

// ---- the engine's cached phrases ----

void CQkLanguage::MarkMiscUntranslated(QString &text, bool ignoreOption) const
{
    if ((ignoreOption || m_marks.misc) && mode == 0)
        Mark(text, LangColour::kMiscellaneous);
}

void CQkLanguage::GetCachedPhrase(int cache, const QString &english, QString *out, int context)
{
    if (cache < 0 || cache >= kCachedPhraseCount) {
        *out = english;
        return;
    }
    QString &slot = m_cachedPhrases[cache];
    if (slot.isEmpty()) {
        slot = english;
        if (m_script) {
            QString copy = english;
            if (m_script->GetMiscellaneousText(copy, context) == 0 && !copy.isEmpty())
                slot = copy;
            else if (m_marks.misc && mode == 0)
                Mark(slot, LangColour::kMiscellaneous);
        }
    }
    *out = slot;
    if (mode != 0 && out->startsWith(QChar(0x0004)))
        KwtUnmarkHighlight(*out);
}

void CQkLanguage::GetAndWord(QString *out, bool blankBefore, bool blankAfter)
{
    GetCachedPhrase(0, QStringLiteral("and"), out, 0);
    if (blankBefore)
        out->prepend(u' ');
    if (blankAfter)
        out->append(u' ');
}

void CQkLanguage::GetWhenWord(QString *out, bool blankAfter)
{
    GetCachedPhrase(1, QStringLiteral("when"), out, 0);
    if (blankAfter)
        out->append(u' ');
}

void CQkLanguage::GetTheyWord(QString *out) { GetCachedPhrase(2, QStringLiteral("they"), out, 0); }

void CQkLanguage::GetPronoun(int sex, QString *out, bool pluralContext)
{
    const int base = pluralContext ? 3 : 6;
    const int which = sex == 0 ? 0 : sex == 1 ? 1 : 2;
    static const char *const words[3] = {"he", "she", "he/she"};
    GetCachedPhrase(base + which, QString::fromLatin1(words[which]), out, pluralContext ? 8 : 0);
}

void CQkLanguage::GetChildOfPhrase(int sex, QString *out)
{
    const int which = sex == 0 ? 0 : sex == 1 ? 1 : 2;
    static const char *const words[3] = {"son of", "daughter of", "child of"};
    GetCachedPhrase(9 + which, QString::fromLatin1(words[which]), out, 0);
}

void CQkLanguage::WrapOptionalText(QString *out, const QString &arg, bool flag, const QString &templateText,
                                   int start1, int length1, int start2, int length2, int angleStart, int angleEnd,
                                   bool mark)
{
    QString inner, format;
    LangAngleBracketText(&inner, templateText, angleStart, angleEnd);
    LangMakeWrapFormatFromParts(&format, templateText, start1, length1, start2, length2);
    if (m_script) {
        QString result;
        if (m_script->GetSentenceTemplateWrapper(inner, format, arg, flag, result) && !result.isEmpty() &&
            LangFormatSpecsAre(result, QStringLiteral("s"))) {
            *out = LangPrintf(result, {arg});
            return;
        }
    }
    *out = LangPrintf(format, {arg});
    if (mark && mode == 0)
        Mark(*out, LangColour::kMiscellaneous);
}

void CQkLanguage::TranslateWrapper(QString *before, QString *after, const QString &arg, const QString &innerText,
                                   bool flag)
{
    QString format;
    LangMakeWrapFormat(&format, *before, *after);
    if (format.startsWith(QChar(0x0004)))
        KwtUnmarkHighlight(format);
    if (!m_script)
        return;
    QString result;
    if (m_script->GetSentenceTemplateWrapper(innerText, format, arg, flag, result) && !result.isEmpty() &&
        LangFormatSpecsAre(result, QStringLiteral("s")))
        LangSplitWrapFormat(result, before, after);
}
