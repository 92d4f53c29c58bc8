#include "model/records/recordlanguage.h"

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
