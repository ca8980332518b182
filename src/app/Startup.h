#pragma once
// The program's start-up: file types, the windows other windows reach by class name, the
// application object with its menu bar, the first window, then the event loop until the
// program quits.
int RunVemarix();
// Makes the windows that others reach by class name known to the framework and to the
// photo preparation.
void RegisterWindows();
// Opens the first window of the program.
void OpenDefaultWindow();
