#include "src/cutting/ruler/TimePosbarSkin.h"
