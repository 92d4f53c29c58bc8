#include "a/a.h"
#include <b/b.h>
int A() { return B() + C(); }
