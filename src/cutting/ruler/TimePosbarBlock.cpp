#include "src/cutting/ruler/TimePosbarBlock.h"
