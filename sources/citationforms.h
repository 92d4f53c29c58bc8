#pragma once

// The formatted forms of one source citation: its footnote and short
// footnote, made from its source's formats (the source template's, or the
// generic ones for a source without a template) by the citation text
// generator. The results are rich-text markup; an empty result means the
// text could not be made (no source, no format). UI-thread functions.

#include <QString>

class CDataNode;
class CQkLanguage;
class CSrcRec;

// The source record a citation (type 3115) names; null for a text citation,
// a citation without a source or a node of another kind.
CSrcRec *CitedSource(const CDataNode *citation);
// The footnote (shortForm false) or short footnote format the citation is
// formatted with; empty without a source.
QString GetCitationFootnoteFormat(const CDataNode *citation, bool shortForm);
// The footnote or short footnote of the citation as markup; false (out
// empty) when there is no source or no format.
bool GetCitationFootnoteText(const CDataNode *citation, bool shortForm, QString &out,
                             CQkLanguage *language = nullptr);
