/*
 * Completes the name sheet for renaming: OK needs a name that differs from the old one, and Send
 * builds both paths through the window's Remote.
 */
#include "ftpwindow/WRenommerFichier.h"

#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"

WRenommerFichier::WRenommerFichier()
    : RemoteNameSheet("Renommer Fichier", "Impossible fichier déjà présent !") {}

void WRenommerFichier::CreateControls() {
    RemoteNameSheet::CreateControls();
    StatRenFile =
        add<fw::Label>({.name = "StatRenFile", .at = {20, 14, 228, 20}, .text = "Renommer le fichier :"});
    StatRenFile->SetTextAlign(fw::Label::AlignLeft);
}

// Letter case counts: a change of case alone is a new name.
void WRenommerFichier::EnableFor(const QString& entered) {
    // With pOldNom "a.txt", typing "a.txt " leaves OK disabled, as the blank is trimmed first.
    BtnOK->SetEnabled(!entered.isEmpty() && entered != pOldNom);
}

void WRenommerFichier::Send(const QString& entered) {
    PWXuFTP->MyFTPSocket->Rename(PWXuFTP->Remote(pOldNom), PWXuFTP->Remote(entered));
}
