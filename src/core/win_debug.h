#pragma once
// The debug window: a floating window whose text area collects debug messages, one
// line each.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class win_debug : public fw::Window, public fw::Implicit<win_debug> {
public:
    void ClearMessages();
    // Appends the message and a line end, and shows the end of the text.
    void AddMessage(const QString& message);

    fw::TextArea* ef = nullptr;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
