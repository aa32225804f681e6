#include "shop/DealObject.h"
