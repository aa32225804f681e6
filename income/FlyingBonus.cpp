#include "income/FlyingBonus.h"
