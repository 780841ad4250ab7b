#pragma once
// The overlay layers' pass now lives with the preview engine, shared with the postcard wizard.
#include "src/preview/VisibleLayerPass.h"
