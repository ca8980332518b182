#pragma once
// The program's start-up: file types, the application object with its menu bar, the
// first window, then the event loop until the program quits.
int RunVemarix();
// Opens the first window of the program.
void OpenDefaultWindow();
