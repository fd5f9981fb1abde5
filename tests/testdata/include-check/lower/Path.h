// Includes a header of the upper folder by path: the include check must reject it.
#include "../upper/Upper.h"
#include <vector>
