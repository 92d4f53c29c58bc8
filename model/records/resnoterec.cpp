#include "model/records/resnoterec.h"

#include "core/utstring.h"
#include "model/records/noterec.h"
#include "model/schema/schematypeids.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"

CDataNode *CResNoteRec::GetTextField() const
{
    return FindChild(TypeId::TEXT);
}

QString CResNoteRec::GetPlainText() const
{
    const CDataNode *field = GetTextField();
    if (!field)
        return QString();
    if (const auto *rich = dynamic_cast<const CEditRichNode *>(field))
        return GetNoteMarkupSink().MarkupToPlainText(rich->GetValue(), true);
    QString text;
    field->GetText(text);
    return text;
}

QString CResNoteRec::GetTitle() const
{
    const QString text = GetPlainText();
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed.toString();
    }
    return QString();
}

int CResNoteRec::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += GetTitle();
    return int(out.size());
}

QString CResNoteRec::GetLabelledValue(const QString &label) const
{
    return UtFindLabelledText(GetPlainText(), label).value_or(QString()).trimmed();
}

bool CResNoteRec::MatchesFilter(const QString &title, const QString &type, const QString &status) const
{
    if (title.isEmpty() && type.isEmpty() && status.isEmpty())
        return true;
    const QString text = GetPlainText();
    if (!title.isEmpty() && !UtContainsWordNoCase(title, GetTitle()))
        return false;
    if (!type.isEmpty()
        && !UtContainsWordNoCase(type, UtFindLabelledText(text, QStringLiteral("Type:")).value_or(QString())))
        return false;
    if (!status.isEmpty()
        && !UtContainsWordNoCase(status, UtFindLabelledText(text, QStringLiteral("Status:")).value_or(QString())))
        return false;
    return true;
}
