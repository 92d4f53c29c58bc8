// This program loads Qt WebEngine: its sanitizer settings.
#include "testing/webenginesanitizer.h"
