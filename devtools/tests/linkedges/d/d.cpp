#include "d/d.h"
int D() { return 4; }
