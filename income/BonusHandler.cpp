#include "income/BonusHandler.h"
