#include "platform/WebRequest.h"
