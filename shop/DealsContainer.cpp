#include "shop/DealsContainer.h"
