#include "c/c.h"
int C() { return E(); }
