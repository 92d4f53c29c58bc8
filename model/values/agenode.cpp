#include "model/values/agenode.h"

#include "core/utstring.h"
#include "model/tree/nodefactory.h"
#include "model/values/valueeditor.h"
#include "model/values/valuenode.h"

QString AgeValueText(const CAgeValue &age)
{
    switch (age.kind) {
    case CAgeValue::KindStillborn:
        return QStringLiteral("STILLBORN");
    case CAgeValue::KindInfant:
        return QStringLiteral("INFANT");
    case CAgeValue::KindChild:
        return QStringLiteral("CHILD");
    default:
        break;
    }
    if (!age.HasNumbers())
        return QString();
    QStringList parts;
    if (age.YearsSet())
        parts << QString::number(age.years) + u'y';
    if (age.MonthsSet())
        parts << QString::number(age.months) + u'm';
    if (age.DaysSet())
        parts << QString::number(age.days) + u'd';
    QString out = parts.join(u' ');
    if (age.kind == CAgeValue::KindYounger)
        out.prepend(u'<');
    else if (age.kind == CAgeValue::KindOlder)
        out.prepend(u'>');
    return out;
}

QString AgeSentenceText(const CAgeValue &age, bool ageWord)
{
    switch (age.kind) {
    case CAgeValue::KindStillborn:
        return QStringLiteral("stillborn");
    case CAgeValue::KindInfant:
        return QStringLiteral("as an infant");
    case CAgeValue::KindChild:
        return QStringLiteral("as a child");
    default:
        break;
    }
    if (!age.HasNumbers())
        return QString();
    const bool yearsOnly = !age.MonthsSet() && !age.DaysSet();
    auto unit = [](int n, const char *one, const char *many) {
        return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
    };
    QStringList parts;
    if (age.YearsSet())
        parts << (yearsOnly ? QString::number(age.years) : unit(age.years, "year", "years"));
    if (age.MonthsSet())
        parts << unit(age.months, "month", "months");
    if (age.DaysSet())
        parts << unit(age.days, "day", "days");
    QString out = parts.join(u' ');
    if (age.kind == CAgeValue::KindYounger)
        out.prepend(QStringLiteral("under "));
    else if (age.kind == CAgeValue::KindOlder)
        out.prepend(QStringLiteral("over "));
    return ageWord ? QStringLiteral("age ") + out : out;
}

QString TidyAgeText(const QString &text)
{
    CAgeValue age;
    if (ParseAgeText(text, &age))
        return AgeValueText(age);
    return text.trimmed();
}

CAgeNode::~CAgeNode() = default;

const CAgeNode::HeldAge *CAgeNode::CurrentHeld() const
{
    if (!m_held || !QAnyStringView::equal(ValueView(), m_held->text))
        return nullptr;
    return m_held.get();
}

bool CAgeNode::GetAge(CAgeValue *out) const
{
    if (const HeldAge *held = CurrentHeld()) {
        *out = held->value;
        return !out->IsEmpty();
    }
    return ParseAgeText(GetValue(), out);
}

void CAgeNode::SetAge(int kind, int years, int months, int days)
{
    auto held = std::make_unique<HeldAge>();
    if (kind > CAgeValue::KindNone && kind <= CAgeValue::KindOlder) {
        held->value.kind = kind;
        held->value.years = qint16(years);
        held->value.months = months < 0 ? CAgeValue::kUnsetMonths : int(quint8(months));
        held->value.days = qint16(days);
    }
    held->text = AgeValueText(held->value);
    AssignValue(held->text);
    m_held = std::move(held);
}

bool CAgeNode::IsEmpty() const
{
    if (const HeldAge *held = CurrentHeld())
        return held->value.IsEmpty();
    return CPlainTextNode::IsEmpty();
}

bool CAgeNode::CopyValueFrom(const CDataNode *other)
{
    if (other == this)
        return true;
    if (!CPlainTextNode::CopyValueFrom(other))
        return false;
    const auto *age = dynamic_cast<const CAgeNode *>(other);
    const HeldAge *held = age ? age->CurrentHeld() : nullptr;
    if (held)
        m_held = std::make_unique<HeldAge>(*held);
    else
        m_held.reset();
    return true;
}

bool CAgeNode::ClearValue()
{
    m_held.reset();
    return CPlainTextNode::ClearValue();
}

bool CAgeNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    bool done = false;
    // The age editor shows the value tidy, as stored.
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, GetValue(), done, true);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        text = TidyAgeText(text);
        if (text != GetValue()) {
            CValueEdit bracket;
            SetText(text);
            CValueEdit::FinishEditorSave(this, editor, commit, true);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void RegisterAgeNodeClasses()
{
    RegisterNodeClass<CAgeNode>(QStringLiteral("CAgeNode"));
}
