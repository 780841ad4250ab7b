#include "src/cutting/ruler/TimePosbarLayers.h"
