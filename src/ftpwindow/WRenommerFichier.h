#pragma once
// The sheet that asks for the new name of the selected remote item.
#include "ftpwindow/RemoteNameSheet.h"

class WRenommerFichier : public RemoteNameSheet {
public:
    WRenommerFichier();

    // The item's name when the sheet opened; set by the opener. The rename acts on it
    // even when the list has been listed again meanwhile and the row is gone.
    QString pOldNom;

    fw::Label* StatRenFile = nullptr;

protected:
    void CreateControls() override;
    void EnableFor(const QString& entered) override;
    void Send(const QString& entered) override;
};
