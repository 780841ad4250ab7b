#pragma once
// Start-up and shut-down of the media engine's player unit, run once each by the program's fixed
// module order.

// Logs its start and end; a second call does nothing.
void PlayerUnitInitialization();
// Releases what the start-up prepared; does nothing unless the start-up ran.
void PlayerUnitFinalization();
