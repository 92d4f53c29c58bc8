// Stand-ins for the profile persistence of the default diagram options, so
// the options sheet builds before the profile code lands: saving and reading
// do nothing, and the defaults live in memory only.

#include "diagram/options/treeopts.h"

void CTreeOpts::SaveProfileSection(int) {}

void CTreeOpts::ReadProfile() {}

CTreeOpts &GetDefaultTreeOptions()
{
    static CTreeOpts defaults = [] {
        CTreeOpts o;
        o.SetDefaults(0);
        o.scaling = 10000;
        return o;
    }();
    return defaults;
}
