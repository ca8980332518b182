/*
 * Serves the preparation's reads of the main window. WindowOptionControls looks a control up by
 * name and type at each read. The default LayoutNow draws the mark once, then returns a function
 * that sizes and places it for a given photo area and scale. PrepWindows holds the accessors
 * through which these windows are reached.
 */
#include "preparation/ModulePrepPhoto_Windows.h"

#include "framework/PopupMenu.h"
#include "framework/Sliders.h"
#include "framework/ToggleButtons.h"
#include "framework/Window.h"
#include "preparation/ModulePrepPhoto_Image.h"

namespace ModulePrepPhoto {

WatermarkSource::Layout WatermarkSource::LayoutNow() {
    const fw::PicturePtr mark = MakeImgWatermark();
    const QImage drawn = mark ? mark->masked() : QImage();
    return [this, drawn](const PhotoRegion& region, double scale) -> PlacedMark {
        const QRect photo = region.Bounds();
        if (drawn.isNull()) return {};
        // Each side is bounded on its own: at a scale other than 1, an 800 by 100 mark on a 600 by
        // 400 photo is resampled to 600 by 100.
        const QSize size = ScaledSize(drawn.size(), scale).boundedTo(photo.size());
        if (size.isEmpty()) return {};
        auto picture = std::make_shared<fw::Picture>(
            scale == 1 ? drawn : drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return {picture, QPoint(RetPosXWatermark(*picture, photo), RetPosYWatermark(*picture, photo))};
    };
}

Windows& PrepWindows() {
    // Built at the first call and shared from then on, so accessors set through the reference are
    // seen by later callers.
    static Windows windows;
    return windows;
}

bool WindowOptionControls::Value(const QString& control) const {
    if (!window_) return false;
    if (auto* check = window_->control<fw::CheckBox>(control)) return check->Value();
    if (auto* radio = window_->control<fw::RadioButton>(control)) return radio->Value();
    return false;
}

QString WindowOptionControls::Text(const QString& control) const {
    auto* menu = window_ ? window_->control<fw::PopupMenu>(control) : nullptr;
    return menu ? menu->Text() : QString();
}

int WindowOptionControls::SliderValue(const QString& control) const {
    auto* slider = window_ ? window_->control<fw::RangeControl>(control) : nullptr;
    return slider ? slider->Value() : 0;
}

} // namespace ModulePrepPhoto
