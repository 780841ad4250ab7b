#pragma once
// The main window's side of the web-cam recording tool.
class TMainForm;

// Tools > "Record video from a web-cam": runs the tool; a recording added goes onto the storyboard.
void MI_CaptureWebClick(TMainForm &F);
