#include "familysearch/fsclient.h"
