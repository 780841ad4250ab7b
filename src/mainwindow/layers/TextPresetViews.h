#pragma once
// What the browsers of text presets share.

class TImageEnMView;

// Thumbnails of 109 x 40 with borders of 12 on the presets' grey, no captions.
void SetUpPresetBrowser(TImageEnMView *View);
