#include "core/uterror.h"

void UtThrowError()
{
    throw Lindorel::kUtErrorThrown;
}

void UtThrowShortRead()
{
    throw Lindorel::kUtShortRead;
}
