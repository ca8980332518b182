/*
 * Gathers a batch's settings into copies. Now picks the live controls, or NoOptions without them,
 * and passes them to Of, which copies the option values first and decides from that copy whether
 * to ask for a watermark. WatermarkCopy then takes the source's layout and drawn mark. Now
 * finishes with the work folder and the thumbnail and sum preferences.
 */
#include "preparation/PreparationSettings.h"

#include "core/App.h"
#include "framework/base/Text.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Image.h"

namespace ModulePrepPhoto {

namespace {

// Every option control the preparation reads (see OptionControls).
const char* const kSwitches[] = {"CheckCadre",         "CheckBordure",  "CheckOmbre",    "CheckSansModif",
                                 "CheckWatermark",     "CheckRotation", "RadioLargHaut", "RadioHauteur",
                                 "CheckWatermarkOnHD", "RadioLargeur"};
const char* const kTexts[] = {"ChTailCadre", "ChTail", "ChRot"};
const char* const kSliders[] = {"SLQualite"};

// Without a main window every option reads as off, empty or 0.
class NoOptions : public OptionControls {
public:
    bool Value(const QString&) const override { return false; }
    QString Text(const QString&) const override { return {}; }
    int SliderValue(const QString&) const override { return 0; }
};

} // namespace

// Only names in the three lists above are copied: an option missing there reads as off, empty or 0
// whatever its control shows, so a newly read option needs its name added.
OptionValues::OptionValues(const OptionControls& from) {
    for (const char* name : kSwitches)
        values_.insert(name, from.Value(name));
    for (const char* name : kTexts)
        texts_.insert(name, from.Text(name));
    for (const char* name : kSliders)
        sliders_.insert(name, from.SliderValue(name));
}

WatermarkCopy::WatermarkCopy(WatermarkSource& source) : layout_(source.LayoutNow()) {
    // Made once for the whole batch, as each photo would have made it.
    const fw::PicturePtr mark = source.MakeImgWatermark();
    // The source is handed the picture even when it is nil, which replaces the one from an earlier
    // batch.
    source.SetPimageWaterMark(mark);
    if (mark) drawn_ = mark->masked();
}

fw::PicturePtr WatermarkCopy::MakeImgWatermark() {
    // A copy of its own for each caller: photos prepared at once never share one.
    return drawn_.isNull() ? nullptr : std::make_shared<fw::Picture>(drawn_.copy());
}

int WatermarkCopy::RetPosXWatermark(const fw::Picture&, const QRect& photo) {
    // Position at the web photo's own scale; the picture passed in is ignored, since the copied
    // layout works from its own mark.
    return LaidOut(photo, 1).at.x();
}

int WatermarkCopy::RetPosYWatermark(const fw::Picture&, const QRect& photo) {
    return LaidOut(photo, 1).at.y();
}

PlacedMark WatermarkCopy::LaidOut(const PhotoRegion& photo, double scale) const {
    // Without a mark or a layout the result is a default PlacedMark, and an empty function is not
    // called.
    return Draws() && layout_ ? layout_(photo, scale) : PlacedMark{};
}

QSize WatermarkCopy::SizeAt(double scale) const {
    return ScaledSize(drawn_.size(), scale);
}

ThumbnailFit ThumbnailFit::Of(const QString& size, const QString& rule) {
    ThumbnailFit fit;
    fit.size = fw::WholeNumber(size);
    fit.larger = rule == "1";
    fit.height = rule == "2";
    // Exactly one flag ends up true: rule "2" gives height, while an empty or unknown rule gives
    // width.
    fit.width = !fit.larger && !fit.height;
    return fit;
}

PreparationSettings PreparationSettings::Of(const OptionControls& controls,
                                            const std::function<std::shared_ptr<WatermarkSource>()>& source) {
    PreparationSettings s;
    s.options = std::make_shared<OptionValues>(controls);
    s.frameColour = PCouleurCadre;
    // The source is asked for only when the option is on, as asking may create the main window.
    if (source && s.options->Value("CheckWatermark")) {
        if (std::shared_ptr<WatermarkSource> mark = source())
            s.watermark = std::make_shared<WatermarkCopy>(*mark);
    }
    s.markHighResolution = s.watermark && s.watermark->Draws() && s.options->Value("CheckWatermarkOnHD");
    return s;
}

PreparationSettings PreparationSettings::Now() {
    const Windows& windows = PrepWindows();
    std::shared_ptr<OptionControls> live = windows.MainWindowOptions ? windows.MainWindowOptions() : nullptr;
    // The temporary NoOptions lives until Of returns, which is enough because Of keeps values and
    // no reference to the controls.
    PreparationSettings s =
        Of(live ? *live : static_cast<const OptionControls&>(NoOptions()), windows.MainWindowWatermark);
    if (PChildRep) s.workFolder = PChildRep->NativePath();
    s.thumbnailPrefix = App().PPRedPrefix;
    s.thumbnail = ThumbnailFit::Of(App().PPRedTail, App().PPRedBtRadio);
    s.sumHighResolution = App().PPBase_TypeSite != 1;
    return s;
}

} // namespace ModulePrepPhoto
