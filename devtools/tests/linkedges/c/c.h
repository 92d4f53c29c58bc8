#pragma once
#include "e/e.h"
int C();
