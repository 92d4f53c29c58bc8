#pragma once

// The bodies of the function families (records and fields, dates and ages,
// text, relationships, facts) that the function table in qkfunctions.cpp
// names, and the few helpers they share. Not public API.

#include "query/qkexpr.h"

#include <QString>
#include <QtGlobal>

class CIndRec;

namespace QkFn {

inline const CQkExprArg &Arg(const CQkExpr &node, int i) { return *node.GetArgument(i); }

// True when the node carries exactly the row's declared arguments.
inline bool ArityOk(const CQkExpr &node)
{
    if (!node.Row())
        return false;
    int n = 0;
    while (n < 4 && node.Row()->args[n].type)
        ++n;
    return node.ArgumentCount() == n;
}

inline void SetInt(CQkResult &out, qint64 v, bool isNull = false)
{
    out.integer = qint32(quint32(quint64(v)));   // 32-bit two's complement
    out.isNull = isNull;
}

// The text cut to the caller's buffer (size - 1 characters).
inline QString Cut(const QString &text, const CQkResult &out) { return text.left(qMax(0, out.textSize - 1)); }

// The individual record an argument gives (null when none).
CIndRec *IndArg(const CQkExpr &node, int i, const CQkEvalContext &c);
// The order of two LifeDates()/LifeDates2() calls by the individuals' life
// dates (CompareByLifeDates with the "Std Lifespan Avg" setting; estimates
// with the EXT option), not by their text: "c. 1845" sorts with 1845, "aft
// 1869" with 1869. An individual without dates sorts first; 0 when neither
// call has an individual.
int QkCompareLifeDates(const CQkExpr &n, const CQkEvalContext &a, const CQkEvalContext &b);

#define QKFN_BODY(name) void name(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)

// ---- records and fields -------------------------------------------------------
QKFN_BODY(Name);
QKFN_BODY(RecordName);
QKFN_BODY(RecordType);
QKFN_BODY(RecordId);
QKFN_BODY(Record);
QKFN_BODY(Individual);
QKFN_BODY(GetRecord);
QKFN_BODY(Field);
QKFN_BODY(GetField);
QKFN_BODY(FieldText);
QKFN_BODY(GetFieldText);
QKFN_BODY(GetParentItem);
QKFN_BODY(GetLinkedItem);
QKFN_BODY(LinksTo);
QKFN_BODY(LinksFrom);
QKFN_BODY(SourceLinks);
QKFN_BODY(MediaCount);
QKFN_BODY(ChildCount);
QKFN_BODY(MediaType);
QKFN_BODY(IsEmbedded);
QKFN_BODY(KeywordCount);
QKFN_BODY(HasKeyword);
QKFN_BODY(GetKeyword);
QKFN_BODY(IsInList);
QKFN_BODY(HasNoteInList);
QKFN_BODY(HasFlag);
QKFN_BODY(GetDataWarning);
QKFN_BODY(GetDisplayText);
QKFN_BODY(Sex);
QKFN_BODY(DistanceBetween);

// ---- dates and ages -------------------------------------------------------------
QKFN_BODY(Today);
QKFN_BODY(DateYmd);
QKFN_BODY(CalcDate);
QKFN_BODY(NullDate);
QKFN_BODY(Year);
QKFN_BODY(Month);
QKFN_BODY(Day);
QKFN_BODY(DayNumber);
QKFN_BODY(DayOfWeek);
QKFN_BODY(Timespan);
QKFN_BODY(AgeAt);
QKFN_BODY(EstimatedBirthDate);
QKFN_BODY(EstimatedDeathDate);
QKFN_BODY(EstimatedAgeAt);
QKFN_BODY(LifeDates);
QKFN_BODY(LifeDates2);
QKFN_BODY(LastUpdated);

// ---- text -----------------------------------------------------------------------
QKFN_BODY(ToLower);
QKFN_BODY(ToUpper);
QKFN_BODY(LeftText);
QKFN_BODY(RightText);
QKFN_BODY(MidText);
QKFN_BODY(TextLen);
QKFN_BODY(FindText);
QKFN_BODY(TextPart);
QKFN_BODY(Section);
QKFN_BODY(CombineText);
QKFN_BODY(CombineTextAB);
QKFN_BODY(ExistsText);
QKFN_BODY(NotExistsText);
QKFN_BODY(ContainsText);
QKFN_BODY(GetParagraph);
QKFN_BODY(GetLabelledText);

// ---- relationships and families ---------------------------------------------------
QKFN_BODY(Relationship);
QKFN_BODY(RelationCode);
QKFN_BODY(RelationPool);
QKFN_BODY(AhnentafelNumber);
QKFN_BODY(IsRelativeOf);
QKFN_BODY(DnaBloodRelation);
QKFN_BODY(DnaHalfBlood);
QKFN_BODY(DnaShareYChrom);
QKFN_BODY(DnaShareMtDna);
QKFN_BODY(DnaOverlapXChrom);
QKFN_BODY(DnaRelatedness);
QKFN_BODY(IsSpouseOf);
QKFN_BODY(IsAncestorOf);
QKFN_BODY(IsDescendantOf);
QKFN_BODY(Parentage);
QKFN_BODY(NextSib);
QKFN_BODY(PrevSib);
QKFN_BODY(FamilyAsSpouseCount);
QKFN_BODY(FamilyAsChildCount);

// ---- facts ------------------------------------------------------------------------
QKFN_BODY(FactName);
QKFN_BODY(FactLabel);
QKFN_BODY(FactAbbrev);
QKFN_BODY(FactValue);
QKFN_BODY(FactSet);
QKFN_BODY(IsFact);
QKFN_BODY(IsEvent);
QKFN_BODY(IsAttribute);
QKFN_BODY(IsIndividualFact);
QKFN_BODY(IsFamilyFact);
QKFN_BODY(FactOwner);
QKFN_BODY(FactText);
QKFN_BODY(GetFact);
QKFN_BODY(GetRole);
QKFN_BODY(Witness);
QKFN_BODY(TimelineFactOrder);
QKFN_BODY(TimelineFactAge);
QKFN_BODY(TimelineFactText);
QKFN_BODY(FactSentence);

#undef QKFN_BODY

} // namespace QkFn
