#include "ftpwindow/WCreatDossier.h"

#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"

WCreatDossier::WCreatDossier() : RemoteNameSheet("Création de Dossier", "Impossible fichier présent !") {}

void WCreatDossier::CreateControls() {
    RemoteNameSheet::CreateControls();
    StatNewFolder =
        add<fw::Label>({.name = "StatNewFolder", .at = {20, 14, 228, 20}, .text = "Nouveau Dossier :"});
    StatNewFolder->SetTextAlign(fw::Label::AlignLeft);
}

// Cancel stays enabled whatever the field holds, so that Escape always closes the sheet.
void WCreatDossier::EnableFor(const QString& entered) {
    BtnOK->SetEnabled(!entered.isEmpty());
}

// Made in the folder listed.
void WCreatDossier::Send(const QString& entered) {
    PWXuFTP->MyFTPSocket->CreateDirectory(PWXuFTP->Remote(entered));
}
