#include "language/ui/langmissingtext.h"
#include "sources/valuelist.h"

#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "sources/citationtext.h"

#include <QSet>

#include <memory>

QStringList LangSplitValueList(const QString &list)
{
    return SrcSplitValueList(list);
}

namespace {

struct LanguageEnd
{
    void operator()(CQkLanguage *language) const
    {
        language->LangPackEnd();
        delete language;
    }
};

} // namespace

int LangAddMissingCitationText(const QString &packId, QList<CLangTransItem> &items, bool *failed)
{
    if (failed)
        *failed = false;
    // Marking off, messages on; the engine notes what it cannot translate.
    std::unique_ptr<CQkLanguage, LanguageEnd> engine(CQkLanguage::Create(packId, CQkLanguage::Marks(), true));
    if (!engine) {
        if (failed)
            *failed = true;
        return 0;
    }
    engine->LangPackBegin();
    engine->collectUntranslated = true;
    engine->untranslatedTexts.clear();
    QStringList values;
    auto produce = [&](CDataNode *templateRecord, const QString &format) {
        if (format.isEmpty())
            return;
        QString out;
        FormatCitationText(nullptr, nullptr, templateRecord, format, out, true, engine.get());
    };
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
    for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
        auto *srt = dynamic_cast<CSrtRec *>(record);
        if (!srt || record->IsDeleted())
            continue;
        for (CFieldDefNode *field : srt->GetFieldDefs())
            if (field && field->GetFieldType() == SrtFieldKind::Enum)
                values += LangSplitValueList(field->GetPrompt());
        const QString footnote = srt->FieldText(TypeId::Footnote);
        produce(record, footnote);
        produce(record, srt->FieldText(TypeId::ShortFootnote));
        produce(record, srt->FieldText(TypeId::Bibliography));
        produce(record, footnote);
    }
    for (int i = 0; i < 3; ++i)
        produce(nullptr, GetSourceCitationSink().GenericSourceFormat(i));
    QStringList texts = engine->untranslatedTexts;
    for (const QString &v : values)
        if (!texts.contains(v))
            texts.append(v);
    QSet<QString> known;
    for (const CLangTransItem &item : items)
        if (item.special.isEmpty())
            known.insert(item.from);
    int added = 0;
    for (const QString &text : texts) {
        if (text.isEmpty() || known.contains(text))
            continue;
        known.insert(text);
        items.append({text, QString(), QString()});
        ++added;
    }
    return added;
}
