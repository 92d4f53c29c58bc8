#pragma once
// Type ids that several test fixtures name (those of the program's schema).
// One definition, so fixtures whose namespaces are both in use do not clash.

namespace FixtureTypeId {

enum : int {
    kHead = 3065,
    kFam = 3055,
    kIndi = 3069,
    kSubm = 3121,
    kName = 3078,
    kSex = 3112,
    kTitle = 3127,
};

} // namespace FixtureTypeId
