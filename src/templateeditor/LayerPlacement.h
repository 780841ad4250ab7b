#pragma once
// A text box that sticks out of the page is brought back onto it with its proportions kept.
#include "platform/gr32/GR32.h"

// First the sides out of the page horizontally are cut, the height shrinking about its middle by
// the same ratio; then likewise vertically. A box of no height is left as it is.
TFloatRect FitLocationToPage(TFloatRect Box, const TFloatRect &Page);
