/*
 * Looks up a main window check box afresh at each call; false until one has been read.
 */
#include "core/HighResolutionTick.h"

#include "framework/Implicit.h"
#include "framework/ToggleButtons.h"

bool HighResolutionTick::Read() {
    const fw::WindowPtr main = fw::ExistingInstance("Wimage");
    if (const auto* box = main ? main->control<fw::CheckBox>("CheckHighResol") : nullptr)
        last_ = box->Value();
    return last_;
}
