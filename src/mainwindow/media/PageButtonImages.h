#pragma once
// The window's page-bar icons (PageButtonsImageListNormal): 0 files, 1 footage, 7 sounds, 8 voice
// recording, 20 × 20, drawn in code; the entries between are empty.
class TCustomImageList;
class TMainForm;

// Made on first need, owned by the window.
TCustomImageList *PageButtonsImageListNormal(TMainForm &Form);
