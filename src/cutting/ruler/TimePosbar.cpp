#include "src/cutting/ruler/TimePosbar.h"
