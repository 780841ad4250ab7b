#pragma once
// Program-wide values of the main window's module, read by several of its parts.
#include <cstdint>

// This version's start counter after the current start; -1 when it could not be counted.
extern int32_t RunsToolsCount;
// While set, ending an undo bracket does not pop up the undo-history hint.
extern bool NoHistoryHint;
