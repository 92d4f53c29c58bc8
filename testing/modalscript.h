#pragma once

// The test binary's one modal script: made (and made the modal service) on
// first use, it answers the dialogs and menus of the handlers a test sets and
// hands every other one on as if it were not there. A test sets its handlers
// (TestModal().OnDialog(...), OnMenuId(...), Prepare(...)) and removes them
// with an empty one when it is done, as the fixtures' TearDown do.

#include "core/ui/modalservice.h"

inline CModalScript &TestModal()
{
    static CModalScript script;
    return script;
}
