#include "model/tree/recordkind.h"

const char *RecordKindTag(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Individual: return "INDI";
    case RecordKind::Family: return "FAM";
    case RecordKind::Note: return "NOTE";
    case RecordKind::Source: return "SOUR";
    case RecordKind::Repository: return "REPO";
    case RecordKind::Submitter: return "SUBM";
    case RecordKind::Submission: return "SUBN";
    case RecordKind::Media: return "OBJE";
    case RecordKind::Place: return "_PLAC";
    case RecordKind::ResearchNote: return "_RNOT";
    case RecordKind::SourceTemplate: return "_SRCT";
    case RecordKind::Header: return "HEAD";
    }
    return "";
}
