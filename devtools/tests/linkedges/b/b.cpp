#include "b.h"
int B() { return 1; }
