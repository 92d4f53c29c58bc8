#pragma once

// The node factory's registrations of some class names, noted before a fixture
// registers its own classes under them and put back afterwards, so that the
// other suites of the binary see the classes they had.

#include "model/tree/nodefactory.h"

#include <QString>

#include <utility>
#include <vector>

class SavedNodeClasses
{
public:
    // Notes the class registered under the name now (none is noted too).
    void Save(const char *name)
    {
        const QString n = QString::fromLatin1(name);
        m_saved.emplace_back(n, NodeFactory::Lookup(n));
    }
    template <class Names>
    void SaveAll(const Names &names)
    {
        for (const char *name : names)
            Save(name);
    }
    // Registers the noted classes again (a name that had none is removed), in
    // the order noted; only what was noted, so a set-up stopped half-way is
    // undone as far as it went.
    void Restore()
    {
        for (const auto &[name, fn] : m_saved) {
            if (fn)
                NodeFactory::Register(name, fn);
            else
                NodeFactory::Unregister(name);
        }
        m_saved.clear();
    }

private:
    std::vector<std::pair<QString, NodeFactory::CreateFn>> m_saved;
};
