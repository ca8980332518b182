#pragma once
// The sheet that asks for the name of a new folder in the remote folder shown.
#include "ftpwindow/RemoteNameSheet.h"

class WCreatDossier : public RemoteNameSheet {
public:
    WCreatDossier();

    fw::Label* StatNewFolder = nullptr;

protected:
    void CreateControls() override;
    void EnableFor(const QString& entered) override;
    void Send(const QString& entered) override;
};
