#include "model/records/recordlanguage.h"

QString CRecordLanguageSink::FormatTranslated(const CQkLanguage *language, const QString &format,
                                              const QStringList &args, int context)
{
    Q_UNUSED(language);
    Q_UNUSED(context);
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            out += args.value(next++);
            ++i;
        } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

namespace {

CRecordLanguageSink g_englishRecords;
CRecordLanguageSink *g_recordLanguageSink = &g_englishRecords;

} // namespace

void SetRecordLanguageSink(CRecordLanguageSink *sink)
{
    g_recordLanguageSink = sink ? sink : &g_englishRecords;
}

CRecordLanguageSink &GetRecordLanguageSink()
{
    return *g_recordLanguageSink;
}
