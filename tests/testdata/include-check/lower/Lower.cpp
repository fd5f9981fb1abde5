// Includes a header of the upper folder by name: the include check must reject it.
#include "Upper.h"
