#pragma once
// The project wizard as the new-project choice runs it: modal; a generated project replaces the
// editor's and hides the main window's start panel.
class TStartHost;

void ShowProjectWizard(TStartHost &Host);
