#include "prepwindows/WPrev.h"

#include "core/App.h"
#include "mainwindow/ClChampImage.h"

void WPrev::Layout() {
    Describe({.frame = Floating, .size = {424, 336}, .title = "Prévisualisation"});
}

void WPrev::CreateControls() {
    ChPrev = add<ClChampImage>({.name = "ChPrev", .at = {8, 7, 408, 321}, .locks = "LTRB"});
}

// The press is taken so that its release comes here, wherever it lands.
bool WPrev::Event_MouseDown(int, int) {
    return true;
}

void WPrev::Event_MouseUp(int, int) {
    Close();
}

void WPrev::Event_Resized() {
    ChPrev->MDessine();
}

void WPrev::Event_Resizing() {
    ChPrev->MDessine();
}

void WPrev::Event_Close() {
    App().PWPrev.reset();
}
