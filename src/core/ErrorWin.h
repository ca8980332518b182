#pragma once
// The error window: the caution icon, a bold title, a message and OK. A caller makes
// one per error and shows it as a sheet with Set, or fills the implicit instance's
// fields and shows it modally. However it is shown, the window grows from its own size
// to show its whole message, up to a bound of the screen; a message longer still scrolls.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class ErrorWin : public fw::Window, public fw::Implicit<ErrorWin> {
public:
    // Sets the title and the message and shows the window as a sheet of `parent`;
    // returns at once.
    void Set(fw::Window& parent, const QString& title, const QString& message);

    fw::Canvas* IconCanvas = nullptr;
    fw::PushButton* OKButton = nullptr;
    fw::Label* TitleField = nullptr;
    fw::TextArea* MessageField = nullptr;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
    void IconCanvas_Paint(fw::Graphics& g);
    void OKButton_Action();
    void MessageField_TextChanged();
};
