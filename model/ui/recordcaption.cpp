#include "model/ui/recordcaption.h"

#include "model/facts/templatestring.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <QRegularExpression>
#include <QString>

#include <iterator>

namespace {

// Caption templates of the record kinds (the record's kind indexes them).
const char16_t *const kPropCaptionTemplates[] = {
    u"Individual: %INDI% [=RecordId()]", u"Family: %FAM% [=RecordId()]",
    u"Note: %NOTE% [=RecordId()]",       u"Source: %SOUR% [=RecordId()]",
    u"Repository: %REPO% [=RecordId()]", u"Submitter: %SUBM% [=RecordId()]",
    u"Submission Record",                u"Media: %OBJE% [=RecordId()]",
    u"Place: %_PLAC% [=RecordId()]",     u"Research Note: %_RNOT% [=RecordId()]",
    u"Source Template: %_SRCT% [=RecordId()]", u"Header Record",
};

// The words before the colon of each caption, used when templates cannot be
// expanded (no expression engine registered).
const char16_t *const kPropKindNames[] = {
    u"Individual", u"Family", u"Note", u"Source", u"Repository", u"Submitter", u"Submission Record",
    u"Media", u"Place", u"Research Note", u"Source Template", u"Header Record",
};

constexpr int kPropKindCount = int(std::size(kPropKindNames));

// A title of one line: a note's caption would hold the whole note. The first
// line (cut at a word near 200 characters, a note's paragraph being one line)
// with "...", and the record id kept at the end when the cut took it. A title
// of one line up to that length stays whole (the heading elides it).
QString OneLineTitle(const QString &title, int recordId)
{
    constexpr qsizetype kMaxTitle = 200;
    const qsizetype lineEnd = title.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (lineEnd < 0 && title.size() <= kMaxTitle)
        return title;
    QString first = (lineEnd < 0 ? title : title.left(lineEnd)).trimmed();
    if (first.size() > kMaxTitle) {
        const qsizetype blank = first.lastIndexOf(u' ', kMaxTitle);
        first.truncate(blank > kMaxTitle / 2 ? blank : kMaxTitle);
    }
    first += QStringLiteral("...");
    const QString id = QStringLiteral(" [%1]").arg(recordId);
    if (recordId > 0 && title.endsWith(id) && !first.endsWith(id))
        first += id;
    return first;
}

} // namespace

QString RecordCaptionTitle(const CDataNode *record)
{
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    const int kind = rec ? rec->GetRecordKind() : -1;
    if (kind < 0 || kind >= kPropKindCount)
        return QString();
    // The user's caption template of the kind; an emptied one falls back to
    // the built-in template.
    QString templateText = kind < Prefs::kRecordCaptionCount ? Prefs::pdCaption[kind] : QString();
    if (templateText.trimmed().isEmpty())
        templateText = QString::fromUtf16(kPropCaptionTemplates[kind]);
    CTemplateString caption(templateText);
    if (caption.HasTemplate()) {
        const QString expanded = caption.Expand(const_cast<CDataNode *>(record));
        if (!expanded.isEmpty())
            return OneLineTitle(expanded, rec->GetRecordId());
    }
    // Without the expression engine: the kind and the record's display text.
    QString text;
    record->GetDisplayText(text, 0);
    const QString name = QString::fromUtf16(kPropKindNames[kind]);
    if (!caption.Text().contains(QLatin1Char('%')) && !caption.Text().contains(QLatin1Char('[')))
        return caption.Text();
    return text.isEmpty() ? name : name + QStringLiteral(": ") + text;
}
