// The individual's names for display (CIndRec, declared in indrec.h): the
// primary name, name forms, display names fitted to a width, other names.

#include "model/records/indrec.h"
#include "model/records/recordlanguage.h"

#include "core/utstring.h"
#include "model/values/namenode.h"
#include "model/schema/typenode.h"

#include <typeinfo>

namespace {

const QString &Unnamed()
{
    static const QString s = QStringLiteral("[unnamed person]");
    return s;
}

} // namespace
// ---------------------------------------------------------------------------
// Names

CNameNode *CIndRec::GetPrimaryNameNode() const
{
    // Asked for every person when lists are sorted by name: the fields are
    // walked here, and a name field of the name class (all but odd ones) is
    // taken as it is, without the full cast.
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != RecTypeId::Name || n->IsEmpty())
            continue;
        if (typeid(*n) == typeid(CNameNode))
            return static_cast<CNameNode *>(n);
        return dynamic_cast<CNameNode *>(n);
    }
    return nullptr;
}

QString CIndRec::GetName(int nameForm, const QString &defaultText, int option) const
{
    Q_UNUSED(option);
    QString out;
    if (CNameNode *name = GetPrimaryNameNode())
        out = name->FormatName(nameForm, false, QString());
    if (out.isEmpty() && !defaultText.isEmpty())
        out = defaultText;
    return out;
}

QString CIndRec::CopyName(int size) const
{
    if (size <= 0)
        return QString();
    CNameNode *name = GetPrimaryNameNode();
    if (!name)
        return Unnamed().size() < size ? Unnamed() : QString();
    QString text;
    name->GetDisplayText(text, 0);
    if (text.isEmpty() && size > 2)
        return QStringLiteral("?");
    return text.left(size - 1);
}

QString CIndRec::GetPreferredName(int size) const
{
    CNameNode *name = GetPrimaryNameNode();
    return name ? name->GetForm(kNamePreferred, size) : QString();
}

int CIndRec::GetDisplayText(QString &out, int mode) const
{
    Q_UNUSED(mode);
    out.clear();
    if (CNameNode *name = GetPrimaryNameNode())
        name->GetDisplayText(out, 0);
    if (out.isEmpty())
        out = Unnamed();
    return int(out.size());
}

int CIndRec::CompareText(const CDataNode *other, int flags) const
{
    auto *ind = dynamic_cast<const CIndRec *>(other);
    if (!ind)
        return CRecordNode::CompareText(other, flags);
    CNameNode *a = GetPrimaryNameNode();
    CNameNode *b = ind->GetPrimaryNameNode();
    if (a && b)
        return a->CompareText(b, flags);
    if (a)
        return 1;
    if (b)
        return -1;
    return 0;
}

void CIndRec::GetOtherNames(QString &out, const CQkLanguage *language) const
{
    out.clear();
    CDataNode *first = FindChild(RecTypeId::Name);
    if (!first)
        return;
    QStringList names;
    for (CDataNode *n = FindChild(RecTypeId::Name, first); n; n = FindChild(RecTypeId::Name, n)) {
        auto *name = dynamic_cast<CNameNode *>(n);
        const QString s = name ? name->GetForm(kNameFull, 513) : QString();
        if (!s.isEmpty())
            names << s;
    }
    const QString andWord =
        language && names.size() > 1 ? GetRecordLanguageSink().AndWord(language) : QStringLiteral(" and ");
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += (i == names.size() - 1) ? andWord : QStringLiteral(", ");
        out += names[i];
    }
}

void CIndRec::GetDisplayName(QString &out, const DisplayNameOptions &o, const CQkLanguage *language) const
{
    QString text;
    CNameNode *primary = GetPrimaryNameNode();
    if (!o.noName) {
        if (primary)
            text = primary->GetForm(o.nameForm, 513);
        if (text.isEmpty()) {
            text = Unnamed();
            if (language)
                GetRecordLanguageSink().TranslateText(language, text);
        }
        if (o.possessive && !language)
            text += QStringLiteral("'s");
    }
    if (o.append)
        out += text;
    else
        out = text;
    if (o.lifeDates)
        out += QStringLiteral(" (") + GetLifeDatesText(true, false, 512, language) + QLatin1Char(')');
    if (o.recordId)
        out += QStringLiteral(" [%1]").arg(GetRecordId());
    if ((o.knownAs || o.alsoKnownAs) && primary) {
        QString k;
        QString other;
        if (o.knownAs) {
            if (CDataNode *used = primary->FindChild(RecTypeId::KnownAs))
                used->GetText(k);
        }
        if (o.alsoKnownAs)
            GetOtherNames(other, language);
        // In a language, its wording of the formats (the feminine form for a woman).
        const int context = language && GetSex() == 1 ? 16 : 0;
        CRecordLanguageSink &words = GetRecordLanguageSink();
        if (!k.isEmpty() && !other.isEmpty())
            out += words.FormatTranslated(language, QStringLiteral(" (known as %s, and also as %s)"), {k, other}, context);
        else if (!k.isEmpty())
            out += words.FormatTranslated(language, QStringLiteral(" (known as %s)"), {k}, context);
        else if (!other.isEmpty())
            out += words.FormatTranslated(language, QStringLiteral(" (also known as %s)"), {other}, context);
    }
    if (o.fullStop)
        UtAppendUnlessPunctuated(out, true, QLatin1Char('.'));
}

QString CIndRec::GetDisplayName(const DisplayNameOptions &options) const
{
    QString out;
    GetDisplayName(out, options);
    return out;
}

int CIndRec::FitNameToWidth(QString &out, int size, const std::function<int(const QString &)> &measure, int width,
                            const QString &fallback, bool withId) const
{
    out.clear();
    const QString suffix = withId ? QStringLiteral(" [%1]").arg(GetRecordId()) : QString();
    CNameNode *name = GetPrimaryNameNode();
    if (!name) {
        out = (fallback + suffix).left(qMax(0, size - 1));
        return measure ? measure(out) : 0;
    }
    if (suffix.isEmpty())
        return name->GetFittedName(out, size, measure, width, fallback);
    const int suffixWidth = measure ? measure(suffix) : 0;
    QString fitted;
    const int nameWidth = name->GetFittedName(fitted, qMax(0, size - int(suffix.size())), measure,
                                              width - suffixWidth, fallback);
    out = fitted + suffix;
    return nameWidth + suffixWidth;
}

