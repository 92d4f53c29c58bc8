#pragma once

// Reading GEDCOM X replies of the FamilySearch API: the person summary that
// every successful PersonRead reply receives (member "~qk": father, mother,
// spouse, birth and death date in the program's date text), and the mapping of
// a GEDCOM X fact type URI to one of the program's fact types.
//
// UI thread (the fact-type lookup may create custom fact types in the schema).

#include <QString>

class CJsonObject;
class CJsonValue;

// The GEDCOM X standard's type namespace, FamilySearch's own (version 1) and
// the two relationship types the link reads.
extern const char kFsGedcomxTypes[];      // "http://gedcomx.org/"
extern const char kFsFamilySearchTypes[]; // "http://familysearch.org/v1/"
extern const char kFsCoupleType[];        // "http://gedcomx.org/Couple"
extern const char kFsParentChildType[];   // "http://gedcomx.org/ParentChild"

enum class FsFactScope : int { Person, Couple, ParentChild };

struct FsFactTypeRow
{
    const char *name;    // GEDCOM X type name (after the namespace)
    const char *label;   // finds or creates the program's type when typeId is 0
    int typeId;          // the program's fact type id; 0 none
    bool familySearch;   // FamilySearch's namespace (else the GEDCOM X one)
    FsFactScope scope;
    bool attribute;      // else an event
};

// The matching row of the table, or null.
const FsFactTypeRow *FsFindFactTypeRow(const QString &typeUri);
// The program's fact type id for the URI, 0 when not mapped; *outIsFamily
// tells whether it is a couple (family) fact. A custom "data:," URI finds or
// creates an individual fact type labelled with its decoded text (an
// attribute when attributeForCustom).
int FsFactTypeFromUri(const QString &typeUri, bool attributeForCustom, bool *outIsFamily);

// Appends the "~qk" summary to a PersonRead reply; false only without a reply.
bool FsAddPersonSummary(CJsonObject *reply);

// The first object of the persons array whose "id" equals the id (case
// sensitive), or null.
const CJsonObject *FsFindPersonById(const CJsonValue *persons, const QString &id);
// Gender from "display.gender": 0 male, 1 female, 2 neither (case ignored).
void FsGetPersonDisplay(const CJsonObject *person, QString *name, int *gender);
// Both of the above; false when the person is not there.
bool FsFindPersonDisplay(const CJsonValue *persons, const QString &id, QString *name, int *gender);
// Whether a "; "-separated list holds the name: an item matches when the name
// begins with it (case sensitive).
bool FsNameListHas(const QString &list, const QString &name);
