#pragma once
// The text styles' new-item marks and sort order are one kind of the catalogue marks.
#include "src/titles/NewItemMarks.h"
