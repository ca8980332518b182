// The counters of the selected photos: the captions of the export and transfer buttons,
// and the buttons that work on the selection usable only while there is one.
#include "core/App.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"

void Wimage::MCalcPhoto() {
    const int n = App().PPListeFichiers->CompteSelect();
    const bool any = n >= 1; // one selected photo already takes the plural
    const QString plural = any ? "s" : "";
    BtnExport->SetCaption(App().Dico("KMsgExport", "Exporter Image") + plural);
    BtnTransfert->SetCaption(App().Dico("KMsgTransfert", any ? "Transfert " : "Transfert") + " " +
                             QString::number(n) + " " + App().Dico("KMsgPhotos", " Photo") + plural);
    BtnTransfert->SetEnabled(any);
    BtnExport->SetEnabled(any);
    BtMoins->SetEnabled(any);
}
