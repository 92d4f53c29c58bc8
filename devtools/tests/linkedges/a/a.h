#pragma once
#include "c/c.h"
int A();
