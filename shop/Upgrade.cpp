#include "shop/Upgrade.h"
