// The folder sidebar's events in the main window; picking a folder does nothing until
// the sidebar is built.
#include "mainwindow/Wimage.h"

// The sidebar handles its clicks itself.
bool Wimage::ListFichiers_CellClick(int, int, int, int) {
    return false;
}
void Wimage::ListFichiers_Change() {}
