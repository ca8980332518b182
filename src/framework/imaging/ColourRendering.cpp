#include "framework/imaging/ColourRendering.h"

#include "framework/imaging/ColourRendering_Soundness.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>

#include <lcms2.h>

namespace fw {

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
// No one-pixel cache: the same rendering runs on several threads at once.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// The pictures' 32-bit pixels as they lie in memory (QRgb: blue first on a little-endian
// machine). They are rendered in place, in a copy: the engine leaves their alpha as it is.
constexpr cmsUInt32Number kPixels = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
// A profile that renders every colour within this many levels of itself is sRGB's own.
constexpr int kSameAsSRGB = 2;
// A profile one of whose levels renders more than this many of sRGB's apart from the next
// (a linear one's shadows: its level 1 is sRGB's 13) loses them when a picture is reduced
// in its 8-bit levels before it is rendered: half a step off, more than 2 levels.
constexpr int kSteepStep = 3;
// The profiles whose renderings are kept.
constexpr size_t kKeptRenderings = 16;

enum class Direction { ToSRGB, FromSRGB, FromCMYK, FromInvertedCMYK };

// A profile opened for one rendering, closed with it.
struct Profile {
    explicit Profile(cmsHPROFILE handle) : handle(handle) {}
    ~Profile() {
        if (handle) cmsCloseProfile(handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    cmsHPROFILE handle;
};

} // namespace

// One profile's rendering in one direction.
struct CMYKRendering::Engine {
    ~Engine() {
        if (transform) cmsDeleteTransform(transform);
    }
    cmsHTRANSFORM transform = nullptr; // of colours or inks
    bool grey = false;                 // a grey profile: `greys` renders each level
    std::array<QRgb, 256> greys{};
    bool sameAsSRGB = false; // nothing to render
    bool steep = false;      // rendered before it is reduced (kSteepStep)
};

namespace {

using Engine = CMYKRendering::Engine;

// Whether the transform renders every colour of a grid over the cube within kSameAsSRGB
// levels of itself.
bool rendersAsItself(cmsHTRANSFORM transform) {
    constexpr int kSteps = 17;
    std::array<QRgb, kSteps * kSteps * kSteps> in{}, out{};
    size_t i = 0;
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b)
                in[i++] = qRgb(r * 255 / (kSteps - 1), g * 255 / (kSteps - 1), b * 255 / (kSteps - 1));
    cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(in.size()));
    for (i = 0; i < in.size(); ++i)
        if (std::abs(qRed(in[i]) - qRed(out[i])) > kSameAsSRGB ||
            std::abs(qGreen(in[i]) - qGreen(out[i])) > kSameAsSRGB ||
            std::abs(qBlue(in[i]) - qBlue(out[i])) > kSameAsSRGB)
            return false;
    return true;
}

// The largest step between neighbouring levels of the ramps, 256 pixels each, of any of
// their channels.
int largestStep(const QRgb* ramps, int count) {
    int step = 0;
    for (int i = 0; i < count; ++i)
        for (int v = 1; v < 256; ++v) {
            const QRgb a = ramps[i * 256 + v - 1], b = ramps[i * 256 + v];
            step = std::max({step, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        }
    return step;
}

// Whether an RGB transform's grey, red, green and blue ramps step by more than kSteepStep.
bool steepRamps(cmsHTRANSFORM transform) {
    std::array<QRgb, 4 * 256> ramps{};
    for (int v = 0; v < 256; ++v) {
        ramps[size_t(v)] = qRgb(v, v, v);
        ramps[size_t(256 + v)] = qRgb(v, 0, 0);
        ramps[size_t(512 + v)] = qRgb(0, v, 0);
        ramps[size_t(768 + v)] = qRgb(0, 0, v);
    }
    cmsDoTransform(transform, ramps.data(), ramps.data(), cmsUInt32Number(ramps.size()));
    return largestStep(ramps.data(), 4) > kSteepStep;
}

// A grey profile's 256 levels in sRGB; false when it cannot be rendered. The table is built
// once: each level as the engine renders it in full precision, not through the 8-bit
// shortcut it would take for a picture, which puts a linear grey's first levels at half
// their brightness.
bool renderGreys(cmsHPROFILE grey, cmsHPROFILE srgb, Engine& engine) {
    const cmsHTRANSFORM levels =
        cmsCreateTransform(grey, TYPE_GRAY_8, srgb, TYPE_RGB_8, kIntent, kFlags | cmsFLAGS_NOOPTIMIZE);
    if (!levels) return false;
    std::array<uchar, 256> in{};
    std::array<uchar, 256 * 3> out{};
    for (int v = 0; v < 256; ++v)
        in[size_t(v)] = uchar(v);
    cmsDoTransform(levels, in.data(), out.data(), 256);
    cmsDeleteTransform(levels);
    engine.grey = true;
    engine.sameAsSRGB = true;
    for (size_t v = 0; v < 256; ++v) {
        engine.greys[v] = qRgb(out[3 * v], out[3 * v + 1], out[3 * v + 2]);
        engine.sameAsSRGB = engine.sameAsSRGB && std::abs(int(out[3 * v]) - int(v)) <= kSameAsSRGB &&
                            std::abs(int(out[3 * v + 1]) - int(v)) <= kSameAsSRGB &&
                            std::abs(int(out[3 * v + 2]) - int(v)) <= kSameAsSRGB;
    }
    engine.steep = largestStep(engine.greys.data(), 1) > kSteepStep;
    return true;
}

// The rendering of `bytes` in that direction; nil when the engine cannot make it.
std::shared_ptr<const Engine> makeEngine(Direction direction, const QByteArray& bytes) {
    const Profile profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    const Profile srgb(cmsCreate_sRGBProfile());
    // One that says nothing sound is set aside, as a damaged one is.
    if (!profile.handle || !srgb.handle || !RendersSoundly(profile.handle)) return nullptr;
    // As a number: a profile's header may name a space the engine's list does not.
    const cmsUInt32Number space = cmsGetColorSpace(profile.handle);
    auto engine = std::make_shared<Engine>();
    switch (direction) {
    case Direction::ToSRGB:
        if (space == cmsSigGrayData)
            return renderGreys(profile.handle, srgb.handle, *engine) ? engine : nullptr;
        if (space != cmsSigRgbData) return nullptr;
        engine->transform =
            cmsCreateTransform(profile.handle, kPixels, srgb.handle, kPixels, kIntent, kFlags);
        if (engine->transform) {
            engine->sameAsSRGB = rendersAsItself(engine->transform);
            engine->steep = !engine->sameAsSRGB && steepRamps(engine->transform);
        }
        break;
    case Direction::FromSRGB:
        if (space != cmsSigRgbData) return nullptr;
        engine->transform =
            cmsCreateTransform(srgb.handle, kPixels, profile.handle, kPixels, kIntent, kFlags);
        break;
    case Direction::FromCMYK:
    case Direction::FromInvertedCMYK:
        if (space != cmsSigCmykData) return nullptr;
        engine->transform = cmsCreateTransform(
            profile.handle, direction == Direction::FromCMYK ? TYPE_CMYK_8 : TYPE_CMYK_8_REV, srgb.handle,
            kPixels, kIntent, kFlags);
        break;
    }
    return engine->transform ? engine : nullptr;
}

// The renderings made, each once, kept for the last profiles met.
class Renderings {
public:
    std::shared_ptr<const Engine> Of(Direction direction, const QByteArray& profile) {
        std::shared_ptr<Kept> kept;
        {
            const std::lock_guard lock(mutex_);
            auto found = kept_.find({direction, profile});
            // Kept under bytes of its own: the profile given may be another's bytes.
            if (found == kept_.end())
                found = kept_
                            .emplace(std::pair(direction, QByteArray(profile.constData(), profile.size())),
                                     std::make_shared<Kept>())
                            .first;
            std::shared_ptr<Kept>& slot = found->second;
            slot->used = ++clock_;
            kept = slot;
            if (kept_.size() > kKeptRenderings) {
                auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
                    return a.second->used < b.second->used;
                });
                kept_.erase(oldest); // what uses it keeps it until it is done
            }
        }
        // Made outside the lock: another profile's rendering need not wait for this one. A
        // thread asking for this one meanwhile waits for it, no longer than the making takes,
        // which the profile's cost bounds (see AffordableProfile): a fraction of a second.
        std::call_once(kept->made, [&] { kept->engine = makeEngine(direction, profile); });
        return kept->engine;
    }

private:
    struct Kept {
        std::once_flag made;
        std::shared_ptr<const Engine> engine;
        quint64 used = 0;
    };
    std::mutex mutex_;
    std::map<std::pair<Direction, QByteArray>, std::shared_ptr<Kept>> kept_;
    quint64 clock_ = 0;
};

std::shared_ptr<const Engine> renderingOf(Direction direction, const QByteArray& profile) {
    static Renderings renderings;
    if (profile.isEmpty()) return nullptr;
    return renderings.Of(direction, profile);
}

bool opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

bool greyPixels(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) return false;
    }
    return true;
}

// The image rendered by the engine where it lies, made a 32-bit image first (in its place
// where it can be) unless it is one. Its colours are rendered apart from its opacity: the
// renderings take colours not multiplied by it. False when it cannot be made.
bool renderInPlace(QImage& out, const Engine& engine) {
    const bool straight = opaque(out);
    out = std::move(out).convertToFormat(straight ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_ARGB32);
    if (out.isNull()) return false;
    // Its lines follow one another: rendered in one go.
    const bool whole = out.bytesPerLine() == qsizetype(out.width()) * 4;
    const int lines = whole ? 1 : out.height(), width = whole ? out.width() * out.height() : out.width();
    for (int y = 0; y < lines; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (engine.grey)
            for (int x = 0; x < width; ++x)
                line[x] = (engine.greys[qGreen(line[x])] & 0xffffff) | (line[x] & 0xff000000);
        else
            cmsDoTransform(engine.transform, line, line, cmsUInt32Number(width));
    }
    return true;
}

// The image rendered by the engine, in its own format.
QImage rendered(const QImage& image, const Engine& engine) {
    QImage out = image; // shared with the caller's until its first line is written
    if (!renderInPlace(out, engine)) return {};
    return out.format() == image.format() ? out : out.convertToFormat(image.format());
}

// The rendering of a picture of those pixels into sRGB; nil when nothing changes.
std::shared_ptr<const Engine> toSRGBFor(const QImage& image, const QByteArray& profile) {
    if (image.isNull() || image.depth() != 32) return nullptr;
    auto engine = renderingOf(Direction::ToSRGB, profile);
    if (!engine || engine->sameAsSRGB || (engine->grey && !greyPixels(image))) return nullptr;
    return engine;
}

} // namespace

QImage RenderedInSRGB(const QImage& image, const QByteArray& profile) {
    const auto engine = toSRGBFor(image, profile);
    return engine ? rendered(image, *engine) : QImage();
}

bool RenderInSRGB(QImage& image, const QByteArray& profile) {
    const auto engine = toSRGBFor(image, profile);
    return engine && renderInPlace(image, *engine);
}

bool RenderedBeforeReducing(const QByteArray& profile) {
    const auto engine = renderingOf(Direction::ToSRGB, profile);
    return engine && engine->steep;
}

QImage RenderedIn(const QImage& image, const QByteArray& profile) {
    if (image.isNull() || image.depth() != 32 || !KeepsRGBProfile(profile)) return {};
    if (renderingOf(Direction::ToSRGB, profile)->sameAsSRGB) return {};
    return rendered(image, *renderingOf(Direction::FromSRGB, profile));
}

bool KeepsRGBProfile(const QByteArray& profile) {
    const auto to = renderingOf(Direction::ToSRGB, profile);
    return to && !to->grey && renderingOf(Direction::FromSRGB, profile) != nullptr;
}

std::shared_ptr<const CMYKRendering> CMYKRendering::Of(const QByteArray& profile, bool inverted) {
    auto engine = renderingOf(inverted ? Direction::FromInvertedCMYK : Direction::FromCMYK, profile);
    return engine ? std::make_shared<CMYKRendering>(std::move(engine)) : nullptr;
}

void CMYKRendering::Render(const uchar* cmyk, QRgb* out, int width) const {
    cmsDoTransform(engine_->transform, cmyk, out, cmsUInt32Number(width));
    for (int x = 0; x < width; ++x)
        out[x] |= 0xff000000; // the engine writes no opacity
}

} // namespace fw
