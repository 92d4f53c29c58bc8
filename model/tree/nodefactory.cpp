#include "model/tree/nodefactory.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/schema/typenode.h"

#include <QHash>

#include <atomic>
#include <cstdint>

namespace {

QHash<QString, NodeFactory::CreateFn> &Registry()
{
    static QHash<QString, NodeFactory::CreateFn> registry;
    return registry;
}

// Loads create millions of nodes: the class lookup by name is cached per field
// type (direct-mapped by the type's address). Readers on several threads make
// nodes at once, so each thread keeps its own cache; a registration change
// bumps the generation, and a thread that sees a newer one empties its cache
// before the next lookup. Registration itself stays on the start-up thread,
// before any reader runs.
struct TypeCacheEntry
{
    const CTypeNode *type = nullptr;
    QString className;   // a freed schema's address may come back with other classes
    int valueType = 0;
    NodeFactory::CreateFn fn = nullptr;
};
constexpr std::size_t kTypeCacheSize = 1024;

struct TypeCache
{
    quint64 generation = 0;
    TypeCacheEntry entries[kTypeCacheSize];
};

std::atomic<quint64> g_registrationGeneration{1};

void ClearTypeCache()
{
    g_registrationGeneration.fetch_add(1, std::memory_order_release);
}

// This thread's cache, emptied when the registrations changed since it was
// last used.
TypeCache &ThreadTypeCache()
{
    thread_local TypeCache cache;
    const quint64 now = g_registrationGeneration.load(std::memory_order_acquire);
    if (cache.generation != now) {
        for (TypeCacheEntry &e : cache.entries)
            e = TypeCacheEntry();
        cache.generation = now;
    }
    return cache;
}

std::size_t CacheSlot(const CTypeNode *type)
{
    return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kTypeCacheSize;
}

CDataNode *MakeRecordNode() { return new CRecordNode; }
CDataNode *MakeComplexNode() { return new CComplexNode; }
CDataNode *MakePlainTextNode() { return new CPlainTextNode; }

} // namespace

bool NodeFactory::Register(const QString &className, CreateFn fn)
{
    if (className.isEmpty() || !fn)
        return false;
    Registry().insert(className, fn);
    ClearTypeCache();
    return true;
}

bool NodeFactory::IsRegistered(const QString &className)
{
    return Registry().contains(className);
}

CDataNode *NodeFactory::Create(const QString &className, const CTypeNode *type)
{
    const auto it = Registry().constFind(className);
    if (it == Registry().constEnd())
        return nullptr;
    CDataNode *node = (*it)();
    if (node && type)
        node->SetFieldType(type);
    return node;
}

CDataNode *NodeFactory::CreateForType(const CTypeNode *type)
{
    if (!type)
        return nullptr;
    TypeCacheEntry &entry = ThreadTypeCache().entries[CacheSlot(type)];
    if (entry.type != type || entry.valueType != type->ValueType() || entry.className != type->DataClassName()) {
        CreateFn fn = Registry().value(type->DataClassName(), nullptr);
        if (!fn) {
            // No class registered for the type's data class yet: keep the field
            // with a general node of its kind so that nothing read from a file
            // is lost.
            switch (type->ValueType()) {
            case kVtRecord:
                fn = &MakeRecordNode;
                break;
            case kVtComplex:
            case kVtNone:
                fn = &MakeComplexNode;
                break;
            default:
                fn = &MakePlainTextNode;
                break;
            }
        }
        entry.type = type;
        entry.className = type->DataClassName();
        entry.valueType = type->ValueType();
        entry.fn = fn;
    }
    CDataNode *node = entry.fn();
    if (node)
        node->SetFieldType(type);
    return node;
}

NodeFactory::CreateFn NodeFactory::Lookup(const QString &className)
{
    return Registry().value(className, nullptr);
}

void NodeFactory::Unregister(const QString &className)
{
    Registry().remove(className);
    ClearTypeCache();
}

void NodeFactory::UnregisterAll()
{
    Registry().clear();
    ClearTypeCache();
}

void RegisterTreeNodeClasses()
{
    RegisterNodeClass<CDataNode>(QStringLiteral("CDataNode"));
    RegisterNodeClass<CPlainTextNode>(QStringLiteral("CPlainTextNode"));
    RegisterNodeClass<CComplexNode>(QStringLiteral("CComplexNode"));
    RegisterNodeClass<CRecordNode>(QStringLiteral("CRecordNode"));
}
