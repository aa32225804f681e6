#include "income/OfflineEarnings.h"
