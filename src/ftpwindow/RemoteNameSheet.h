#pragma once
// What the create-folder and rename sheets share: a field for a remote name that drops
// "/", ":" and "\" as they are typed and takes at most 30 characters, Cancel and OK, the
// test of the entered name against every row of the FTP window's list, and the closing.
// Each of them adds its label and says when OK is enabled and what OK asks of the socket.
#include "framework/Controls.h"

#include <memory>

class WXuFTP;

class RemoteNameSheet : public fw::Window {
public:
    // The FTP window that opened the sheet; set by the opener before it shows the sheet.
    std::shared_ptr<WXuFTP> PWXuFTP;

    fw::TextField* ChNomDossier = nullptr;
    fw::PushButton* BtnCancel = nullptr;
    fw::PushButton* BtnOK = nullptr;

    // The field's text without the blanks around it.
    QString EnteredName() const;

    void BtnOK_Action();
    void BtnCancel_Action();
    bool ChNomDossier_KeyDown(const QString& key);
    void ChNomDossier_TextChange();
    void Event_Open() override;

protected:
    // `title` is the sheet's own, never translated; `takenText` the refusal shown when
    // the dictionary has no "KFileExist".
    RemoteNameSheet(const QString& title, const QString& takenText);
    void Layout() override;
    // The field and the buttons, in the tab order; the label comes after them.
    void CreateControls() override;
    // Sets the buttons for the entered name, at every change of the field's text.
    virtual void EnableFor(const QString& entered) = 0;
    // Hands the entered name, free in the list, to the FTP window's socket.
    virtual void Send(const QString& entered) = 0;

private:
    QString myTitle;
    QString myTakenText;
};
