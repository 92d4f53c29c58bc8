#pragma once

// NodeFactory: creates record-tree nodes by the class name that the schema gives
// a field type ("CEditNode", "CIndRec", ...), in place of dynamic creation by
// runtime class.
//
// Classes are registered explicitly (RegisterNodeClass<T>), not by static
// initialisers: objects of a static library that nothing else references would
// be dropped by the linker and their classes never registered. Each library
// that defines node classes offers one registration function, which the data
// model set-up calls once (RegisterStandardNodeClasses covers this file's and
// the record tree's own classes).
//
// Threads: registration at start-up on the user-interface thread, before any
// file reader runs; Create, CreateForType and Lookup may then be called from
// several threads at once (each thread keeps its own lookup cache).

#include <QString>

class CDataNode;
class CTypeNode;

namespace NodeFactory {

using CreateFn = CDataNode *(*)();

// Registers a class name; a second registration of the same name replaces the
// first (tests substitute classes this way). False for an empty name or null fn.
bool Register(const QString &className, CreateFn fn);
bool IsRegistered(const QString &className);
// A new node of the class, with its type set when given; null for an unknown
// class name.
CDataNode *Create(const QString &className, const CTypeNode *type = nullptr);
// A new node for the field type: its data class when registered; otherwise a
// CPlainTextNode for value types that hold text, a CComplexNode for complex
// values and a CRecordNode for record types, so that no value read from a file
// is lost. Null for a null type.
CDataNode *CreateForType(const CTypeNode *type);
// The creation function registered for the name; null when none (tests save
// and restore registrations this way).
CreateFn Lookup(const QString &className);
void Unregister(const QString &className);
// Removes every registration (tests).
void UnregisterAll();

} // namespace NodeFactory

template <class T>
inline bool RegisterNodeClass(const QString &className)
{
    return NodeFactory::Register(className, []() -> CDataNode * { return new T; });
}

// Registers the tree's own node classes: CDataNode, CPlainTextNode, CComplexNode
// and CRecordNode. InitDataTree calls it; safe to call more than once. The value,
// date and record classes are registered by their own libraries' functions
// (RegisterStandardNodeClasses in values/valuenode.h, and the model's set-up).
void RegisterTreeNodeClasses();
