#pragma once

// The JSON text of an individual: one object, written as text without blanks
// or line breaks: {"Individual Id":7,"Name":"...","Sex":"Male","Facts":[...]}.
// Names and sex appear in the order of the fields; every fact is an object
// {"Type":"...","Date":"...","Place":"...","Value":"..."} with the members the
// fact has.
//
// Threads: user-interface thread.

#include <QString>

class CDataNode;
class CIndRec;
class CUtTextFile;

// Appends the individual's object to out; without facts the array is empty.
void WriteIndividualJson(const CIndRec *individual, QString &out, bool noFacts);
// Appends it to an open text file; false when the file refuses the text.
bool WriteIndividualJson(const CIndRec *individual, CUtTextFile &file, bool noFacts);
// Appends the object of one fact field.
void WriteFactJson(const CDataNode *fact, QString &out);
// Appends the objects of the record's fact fields, in field order, separated
// by commas (the inside of a "Facts" array).
void WriteFactsJson(const CDataNode *record, QString &out);
