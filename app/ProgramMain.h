#pragma once
// The program's start: the editor's window, or an export from the command line without a screen.
// Apart from main so that tests can run it.
int ProgramMain(int argc, char *argv[]);
