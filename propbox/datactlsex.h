#pragma once

// CDataCtlSex: the sex of an individual, the enumeration of the field's
// values male, female, unknown (items 0, 1, 2). A person who is a partner in
// a family keeps a sex: choosing unknown (or no value) for one whose stored
// sex is male or female is refused with a message, and the stored sex comes
// back.
//
// Threads: user-interface thread only.

#include "propbox/datactlenum.h"

class CDataCtlSex : public CDataCtlEnum
{
    Q_OBJECT
public:
    static const QString &RefusalText();   // string 415

    bool Validate() override;
    // 0, 1 and 2 select male, female and unknown; anything else nothing.
    void SetSex(int sex);
};
