// A click on an item of the main window's toolbar runs the window's command behind it.
#include "core/App.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/Wimage.h"

void Wimage::Toolbar11_Action(fw::ToolItem& item) {
    const Toolbar1& bar = *Toolbar11;
    const fw::ToolItem* clicked = &item;
    // Export and transfer act on the selection only; without one the click does nothing.
    const auto anySelected = [] { return App().PPListeFichiers->CompteSelect() > 0; };
    if (clicked == bar.ToolItem1.get())
        Do_GestionnaireSite();
    else if (clicked == bar.ToolItem2.get())
        Do_AppendFolder();
    else if (clicked == bar.ToolItem3.get())
        Do_AjouteFile();
    else if (clicked == bar.ToolItem4.get())
        Do_SupFileInListe();
    else if (clicked == bar.ToolItem6.get()) {
        if (anySelected()) Do_Export();
    } else if (clicked == bar.ToolItem7.get()) {
        if (anySelected()) Do_Transfert();
    } else if (clicked == bar.ToolItem10.get())
        Do_Quit();
}
