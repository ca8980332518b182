#pragma once
// The main window's "Transfert Photo HD" as a transfer reads it at each photo: by name from
// the open main window, or, once that window is closed, as it was read last, so that a
// batch goes on as it was asked. No main window is made for the question.
class HighResolutionTick {
public:
    bool Read();

private:
    bool last_ = false;
};
