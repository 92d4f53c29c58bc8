#include "prefs/prefssrcformat.h"

#include "core/registry.h"

namespace {

constexpr quint32 bit(CPrefsSrcFormat::Field field)
{
    return 1u << field;
}

constexpr quint32 kAllFlags = ((1u << (CPrefsSrcFormat::kFieldCount + 1)) - 1) & ~1u;

bool endsSentence(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last == u',' || last == u'.' || last == u':' || last == u';';
}

void addItem(QString &text, const QString &item)
{
    if (!text.isEmpty())
        text += endsSentence(text) ? QStringLiteral(" ") : QStringLiteral(", ");
    text += item;
}

void endSentence(QString &text)
{
    if (!text.isEmpty() && !endsSentence(text))
        text += u'.';
}

} // namespace

CPrefsSrcFormat::CPrefsSrcFormat(int kind)
{
    SetDefaults(kind);
}

void CPrefsSrcFormat::SetDefaults(int kind)
{
    m_flags = kAllFlags
              & ~(bit(ShortTitle) | bit(TextFromSource) | bit(SourceNote) | bit(Assessment) | bit(CitationText)
                  | bit(CitationNote) | bit(RepositoryNote) | bit(Custom));
    if (kind == ShortFootnote) {
        m_flags &= ~(bit(RepositoryAddress) | bit(Telephone) | bit(Email) | bit(Web) | bit(CallNumber)
                     | bit(CallNumberMedium));
    } else if (kind == Bibliography) {
        m_flags &= ~(bit(CitationPage) | bit(CitationDate));
    }
    formatText.clear();
}

void CPrefsSrcFormat::SetAllFlags(bool value)
{
    m_flags = value ? kAllFlags : 0;
}

void CPrefsSrcFormat::SetFlag(Field field, bool on)
{
    if (on)
        m_flags |= bit(field);
    else
        m_flags &= ~bit(field);
}

QString CPrefsSrcFormat::BuildFormat(bool bibliography) const
{
    if (Flag(Custom))
        return formatText;
    QString text;
    auto add = [&](Field field, const char *item) {
        if (Flag(field))
            addItem(text, QString::fromUtf8(item));
    };
    add(Author, "{%SOUR.AUTH%}");
    if (Flag(Title))
        addItem(text, Flag(ShortTitleAsFallback) ? QStringLiteral("<{%SOUR.TITL%:TITLE}|{%SOUR.ABBR%:TITLE}>")
                                                 : QStringLiteral("{%SOUR.TITL%:TITLE}"));
    add(ShortTitle, "{%SOUR.ABBR%:TITLE}");
    add(Publication, "<({%SOUR.PUBL%})>");
    endSentence(text);
    add(CustomId, "<Custom Id: {%SOUR.REFN%}>;");
    add(TextFromSource, "<Text from Source: {%SOUR.TEXT%}>;");
    add(SourceNote, "{%SOUR.NOTE2%}");
    endSentence(text);
    if (!bibliography) {
        add(CitationPage, "<{%CUR~CITN.PAGE%}>.");
        add(CitationDate, "<Cit. Date: {%CUR~CITN.DATA.DATE%}>.");
        add(Assessment, "<Assessment: {%CUR~CITN.QUAY%}>.");
        add(CitationText, "<{%CUR~CITN.DATA.TEXT%}>.");
        add(CitationNote, "<{%CUR~CITN.NOTE2%}>.");
    }
    if (Flag(Repository)) {
        add(Repository, "{%SOUR.REPO%}");
        add(RepositoryAddress, "<{%SOUR.REPO>ADDR%}>.");
        add(Telephone, "<Tel: {%SOUR.REPO>PHON%}>");
        add(Email, "<Email: {%SOUR.REPO>EMAIL%}>");
        add(Web, "<Web: {%SOUR.REPO>WWW%}>");
        add(CallNumber, "<Call Number: {%SOUR.REPO.CALN%}>");
        add(CallNumberMedium, "<({%SOUR.REPO.CALN.MEDI%})>");
        add(RepositoryNote, "<{%SOUR.REPO>NOTE2%}>");
    }
    endSentence(text);
    return text;
}

QString CPrefsSrcFormat::SubKeyName(int index)
{
    switch (index) {
    case Footnote:
        return QStringLiteral("Generic Src Fmt Footnote");
    case ShortFootnote:
        return QStringLiteral("Generic Src Fmt Short Footnote");
    case Bibliography:
        return QStringLiteral("Generic Src Fmt Bibliography");
    default:
        return QString();
    }
}

void CPrefsSrcFormat::Load(const CRegKey &preferences, int index)
{
    const QString name = SubKeyName(index);
    CRegKey key;
    if (name.isEmpty() || !key.Open(preferences, name, RegAccess::Read))
        return;
    m_flags = UtRegQueryDword(key, QStringLiteral("Flags"), 0) & kAllFlags;
    if (Flag(ShortTitleAsFallback))
        SetFlag(ShortTitle, false);
    formatText.clear();
    if (Flag(Custom))
        UtRegQueryLongString(key, QStringLiteral("Format"), &formatText);
}

void CPrefsSrcFormat::Save(CRegKey &preferences, int index) const
{
    const QString name = SubKeyName(index);
    CRegKey key;
    if (name.isEmpty() || !key.Create(preferences, name))
        return;
    UtRegSetDword(key, QStringLiteral("Flags"), m_flags);
    UtRegSetString(key, QStringLiteral("Format"), Flag(Custom) ? formatText : QString());
}
