#pragma once
// The start screen as the main window holds it (shell/MainFormStart.cpp): put up at the first show
// without a command line, and one way out of it for every command that makes or opens a project.
class TFormStart;
class TMainForm;
class TObject;
class TStartHost;
class TBalloonHintHost;

// Window tests about other things switch it off before the window is shown.
void SetStartScreenAtFirstShow(TMainForm &Form, bool Value);
// At the first show: the start window in the start panel, the editor panels hidden. Nothing when it
// is switched off or up already.
void PutUpStartScreen(TMainForm &Form);
// The start window; nullptr before the first show put it up.
TFormStart *StartWindow(TMainForm &Form);
// The main window's answer to the start screen's windows.
TStartHost &StartWindowHost(TMainForm &Form);
// Hides the start panel and closes the start window: the editor takes the window back.
void CloseStartScreen(TMainForm &Form);
// The main window's answer to its first-use balloons.
TBalloonHintHost &BalloonHintHost(TMainForm &Form);
// The news timer, switched on while it has not done its work in this run (the window's activation).
void ArmNewsTimer(TMainForm &Form);
// No news popup follows in this run (the review prompt shows instead).
void SwitchOffNewsTimer(TMainForm &Form);
// Project > X:Y: the custom ratio dialog, its values applied as one undo step.
void MI_RatioXxYClick(TMainForm &Form, TObject *Sender);
