#include "preparation/BatchChoices.h"

#include "core/App.h"
#include "framework/Implicit.h"
#include "framework/ToggleButtons.h"
#include "framework/Window.h"

namespace ModulePrepPhoto {

BatchChoices BatchChoices::Read() {
    BatchChoices choices;
    // The options first: without a main window, reading them makes the one the box is
    // then read from.
    choices.preparation = PreparationSettings::Now();
    const fw::WindowPtr main = fw::ExistingInstance("Wimage");
    const auto* box = main ? main->control<fw::CheckBox>("CheckHighResol") : nullptr;
    choices.highResolution = box && box->Value();
    // A copy that is not sent stays the photo's bytes, which a gallery knows the photo by.
    choices.preparation.markHighResolution = choices.preparation.markHighResolution && choices.highResolution;
    choices.thumbnailFolder = App().PPRedDossier;
    return choices;
}

} // namespace ModulePrepPhoto
