#include "e/e.h"
int E() { return 5; }
