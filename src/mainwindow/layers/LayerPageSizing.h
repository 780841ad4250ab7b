#pragma once
// Sizing the layer option pages share between their tab layout and their resize handlers.
class TPanel;
class TScrollBox;

// The animation panel as tall as its last slot; its sub-page at least as tall as the scroll box.
void SizeAnimationPage(TPanel *Animation, TPanel *TimeOutSlot, TPanel *Page, TScrollBox *Box);
