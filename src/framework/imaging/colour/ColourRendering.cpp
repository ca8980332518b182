#include "framework/imaging/colour/ColourRendering.h"

#include "framework/imaging/PictureRows.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/colour/ColourProfileCost.h"
#include "framework/imaging/colour/ColourRendering_Precise.h"
#include "framework/imaging/colour/ColourRendering_Soundness.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <lcms2.h>
#include <lcms2_plugin.h>

namespace fw {

// What the engine allocates for one rendering, counted as it goes: never more at once than
// the rendering was charged (RenderingBytes); an allocation beyond fails, and so does the
// making of the rendering.
struct EngineMemory {
    qint64 cap = 0;
    std::atomic<qint64> held{0};
};

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
// No one-pixel cache: the same rendering runs on several threads at once.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// The pictures' 32-bit pixels as they lie in memory (QRgb: blue first on a little-endian
// machine). They are rendered in place, in a copy: the engine leaves their alpha as it is.
constexpr cmsUInt32Number kPixels = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
// A profile that renders every colour within this many levels of itself is sRGB's own.
constexpr int kSameAsSRGB = 2;
// The engine's transform of 8-bit pixels serves where it renders within this many levels
// of the exact rendering.
constexpr int kAsExact = 2;
// A profile one of whose levels renders more than this many of sRGB's apart from the next
// (a linear one's shadows: its level 1 is sRGB's 13; a camera's, 6 to 21) loses them when a
// picture is reduced in its 8-bit levels before it is rendered: a reduced level lies
// anywhere between two levels and is rounded to one, half a step off, more than 2 levels.
constexpr double kSteepStep = 4;
// Grey samples of 16 bits, each followed by three unused: a pixel of red, green, blue and
// one unused whose red is its grey.
constexpr cmsUInt32Number kGrey16 = COLORSPACE_SH(PT_GRAY) | EXTRA_SH(3) | CHANNELS_SH(1) | BYTES_SH(2);
// The profiles whose renderings are kept.
constexpr size_t kKeptRenderings = 16;

enum class Direction { ToSRGB, FromSRGB, FromCMYK, FromInvertedCMYK };

// A profile opened, or a transform made, for one rendering, closed with it.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// Each block carries its size before it, kept at the alignment malloc gives.
constexpr qint64 kBlockHead = alignof(std::max_align_t);

EngineMemory& memoryOf(cmsContext context) {
    return *static_cast<EngineMemory*>(cmsGetContextUserData(context));
}

void* engineMalloc(cmsContext context, cmsUInt32Number size) {
    EngineMemory& memory = memoryOf(context);
    const qint64 bytes = kBlockHead + qint64(size);
    if (memory.held.fetch_add(bytes) + bytes > memory.cap) {
        memory.held -= bytes;
        return nullptr;
    }
    auto* block = static_cast<char*>(std::malloc(size_t(bytes)));
    if (!block) {
        memory.held -= bytes;
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof bytes);
    return block + kBlockHead;
}

void engineFree(cmsContext context, void* pointer) {
    if (!pointer) return;
    char* block = static_cast<char*>(pointer) - kBlockHead;
    qint64 bytes = 0;
    std::memcpy(&bytes, block, sizeof bytes);
    memoryOf(context).held -= bytes;
    std::free(block);
}

void* engineRealloc(cmsContext context, void* pointer, cmsUInt32Number size) {
    void* fresh = engineMalloc(context, size);
    if (!fresh || !pointer) return fresh;
    qint64 bytes = 0;
    std::memcpy(&bytes, static_cast<char*>(pointer) - kBlockHead, sizeof bytes);
    std::memcpy(fresh, pointer, size_t(std::min<qint64>(bytes - kBlockHead, size)));
    engineFree(context, pointer);
    return fresh;
}

cmsPluginMemHandler engineMemoryPlugin = {
    {cmsPluginMagicNumber, 2000, cmsPluginMemHandlerSig, nullptr},
    engineMalloc,
    engineFree,
    engineRealloc,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

// One profile's rendering in one direction, in an engine context of its own, whose memory
// it counts and caps.
struct RenderingEngine {
    explicit RenderingEngine(qint64 cap) {
        memory.cap = cap;
        context = cmsCreateContext(&engineMemoryPlugin, &memory);
    }
    ~RenderingEngine() {
        if (transform) cmsDeleteTransform(transform);
        if (precise) cmsDeleteTransform(precise);
        if (context) cmsDeleteContext(context);
    }
    RenderingEngine(const RenderingEngine&) = delete;
    RenderingEngine& operator=(const RenderingEngine&) = delete;
    EngineMemory memory;
    cmsContext context = nullptr;
    cmsHTRANSFORM transform = nullptr; // of colours or inks
    // Into sRGB from 16-bit samples, four to a pixel (red, green, blue and one unused; a
    // grey profile's grey as red): pictures of 16 bits a sample, and pictures reduced in 16.
    // Each colour evaluated exactly: the tables the engine would build for 16-bit samples
    // lose the shadows they are for (a linear grey's level 1 renders at 6 rather than 13,
    // a camera's matrix beyond the PCS's white up to 50 levels off).
    cmsHTRANSFORM precise = nullptr;
    std::unique_ptr<PreciseTables> tables; // the same, built once where it can be
    // Pictures of 8 bits a sample are rendered by `transform`, or where it departs from the
    // exact rendering, widened to 16 bits, by `tables` or `precise`.
    bool eightBitAsExact = true;
    bool grey = false; // a grey profile: `greys` renders each level
    std::array<QRgb, 256> greys{};
    bool sameAsSRGB = false; // nothing to render
    bool steep = false;      // reduced in 16 bits before it is rendered (kSteepStep)
};

namespace {

using Engine = RenderingEngine;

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

// The largest step, in sRGB's 8-bit levels, between neighbouring levels of the ramps of 256
// pixels each rendered by `measure` (into 16-bit sRGB), of any channel.
double largestStep(const std::vector<std::array<cmsUInt16Number, 4>>& ramps, cmsHTRANSFORM measure) {
    std::vector<std::array<cmsUInt16Number, 3>> out(ramps.size());
    cmsDoTransform(measure, ramps.data(), out.data(), cmsUInt32Number(ramps.size()));
    int step = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (i % 256)
            for (size_t c = 0; c < 3; ++c)
                step = std::max(step, std::abs(int(out[i][c]) - int(out[i - 1][c])));
    return step / 257.0;
}

// Whether a reduction in a profile's own 8-bit levels would put its rendering more than 2
// levels off (kSteepStep), judged once from its curves: the ramp of its greys, each level
// rendered exactly. (A saturated primary's ramp, which the gamut's clipping bends, says
// nothing of them: Rec. 2020's red steps by 4.8 levels at its first, its greys by 2.5.)
bool steepCurves(cmsHTRANSFORM measure) {
    std::vector<std::array<cmsUInt16Number, 4>> ramp(256);
    for (size_t v = 0; v < 256; ++v) {
        const auto level = cmsUInt16Number(v * 257);
        ramp[v] = {level, level, level, 0};
    }
    return largestStep(ramp, measure) > kSteepStep;
}

// A grey profile's 256 levels in sRGB, as `measure` renders them: each in full precision,
// not through the 8-bit shortcut the engine would take for a picture, which puts a linear
// grey's first levels at half their brightness.
void renderGreys(cmsHTRANSFORM measure, Engine& engine) {
    std::array<std::array<cmsUInt16Number, 4>, 256> in{};
    std::array<std::array<cmsUInt16Number, 3>, 256> out{};
    for (size_t v = 0; v < 256; ++v)
        in[v][0] = cmsUInt16Number(v * 257);
    cmsDoTransform(measure, in.data(), out.data(), 256);
    engine.grey = true;
    engine.sameAsSRGB = true;
    for (size_t v = 0; v < 256; ++v) {
        const int r = EightBitLevel(out[v][0]), g = EightBitLevel(out[v][1]), b = EightBitLevel(out[v][2]);
        engine.greys[v] = qRgb(r, g, b);
        engine.sameAsSRGB = engine.sameAsSRGB && std::abs(r - int(v)) <= kSameAsSRGB &&
                            std::abs(g - int(v)) <= kSameAsSRGB && std::abs(b - int(v)) <= kSameAsSRGB;
    }
}

// `width` pixels of 16 bits a sample into sRGB, by the tables where they were built.
void renderSixteen(const Engine& engine, const quint16* rgbx, QRgb* out, int width) {
    if (engine.tables)
        engine.tables->Render(rgbx, out, width);
    else
        cmsDoTransform(engine.precise, rgbx, out, cmsUInt32Number(width));
}

// Whether the engine's transform of 8-bit pixels renders as the exact rendering does, judged
// once for each profile. Little CMS's optimised transform may not: through a camera's matrix
// whose white lies beyond the PCS's, green comes out cyan; through a camera's tables, sampled
// on a grid of its own, saturated colours up to 30 levels off.
bool eightBitAsExact(const Engine& engine) {
    const auto render = [&engine](const quint16* rgbx, QRgb* out, int width) {
        std::vector<QRgb> pixels(size_t(width), 0);
        for (int x = 0; x < width; ++x)
            pixels[size_t(x)] = qRgb(rgbx[4 * x] / 257, rgbx[4 * x + 1] / 257, rgbx[4 * x + 2] / 257);
        cmsDoTransform(engine.transform, pixels.data(), out, cmsUInt32Number(width));
    };
    return RendersAsExact(render, engine.precise, true, kAsExact);
}

// The rendering of `bytes` in that direction; nil when the engine cannot make it.
std::shared_ptr<const Engine> makeEngine(Direction direction, const QByteArray& bytes) {
    auto engine = std::make_shared<Engine>(RenderingBytes(bytes.size()));
    const cmsContext context = engine->context;
    if (!context) return nullptr;
    const Profile profile(
        cmsOpenProfileFromMemTHR(context, bytes.constData(), cmsUInt32Number(bytes.size())));
    const Profile srgb(cmsCreate_sRGBProfileTHR(context));
    if (!profile || !srgb) return nullptr;
    // As a number: a profile's header may name a space the engine's list does not.
    const cmsUInt32Number space = cmsGetColorSpace(profile.get());
    const cmsUInt32Number samples = space == cmsSigRgbData    ? TYPE_RGBA_16
                                    : space == cmsSigGrayData ? kGrey16
                                    : space == cmsSigCmykData ? TYPE_CMYK_16
                                                              : 0;
    if (!samples) return nullptr;
    // The rendering a photo gets, each colour evaluated exactly (no table built), to judge
    // the profile by: one that says nothing sound is set aside, as a damaged one is.
    const Transform measure(cmsCreateTransformTHR(context, profile.get(), samples, srgb.get(), TYPE_RGB_16,
                                                  kIntent, kFlags | cmsFLAGS_NOOPTIMIZE));
    if (!RendersSoundly(measure.get(), space)) return nullptr;
    switch (direction) {
    case Direction::ToSRGB:
        if (space == cmsSigGrayData) {
            renderGreys(measure.get(), *engine);
            engine->steep = steepCurves(measure.get());
            engine->precise = cmsCreateTransformTHR(context, profile.get(), kGrey16, srgb.get(), kPixels,
                                                    kIntent, kFlags | cmsFLAGS_NOOPTIMIZE);
            if (!engine->precise) return nullptr;
            engine->tables = PreciseTables::OfGrey(engine->precise);
            return engine;
        }
        if (space != cmsSigRgbData) return nullptr;
        engine->transform =
            cmsCreateTransformTHR(context, profile.get(), kPixels, srgb.get(), kPixels, kIntent, kFlags);
        if (!engine->transform) return nullptr;
        engine->sameAsSRGB = rendersAsItself(engine->transform);
        if (engine->sameAsSRGB) return engine;
        engine->steep = steepCurves(measure.get());
        engine->precise = cmsCreateTransformTHR(context, profile.get(), TYPE_RGBA_16, srgb.get(), kPixels,
                                                kIntent, kFlags | cmsFLAGS_NOOPTIMIZE);
        if (!engine->precise) return nullptr;
        engine->tables = PreciseTables::OfMatrixShaper(profile.get(), srgb.get(), engine->precise);
        engine->eightBitAsExact = eightBitAsExact(*engine);
        return engine;
    case Direction::FromSRGB:
        if (space != cmsSigRgbData) return nullptr;
        engine->transform =
            cmsCreateTransformTHR(context, srgb.get(), kPixels, profile.get(), kPixels, kIntent, kFlags);
        break;
    case Direction::FromCMYK:
    case Direction::FromInvertedCMYK:
        if (space != cmsSigCmykData) return nullptr;
        engine->transform = cmsCreateTransformTHR(
            context, profile.get(), direction == Direction::FromCMYK ? TYPE_CMYK_8 : TYPE_CMYK_8_REV,
            srgb.get(), kPixels, kIntent, kFlags);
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
        // A decoding's ceiling leaves it out: the profile's cost bounds it, whatever the picture.
        std::call_once(kept->made, [&] {
            const DecodingCeiling::Aside aside;
            kept->engine = makeEngine(direction, profile);
        });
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

// 32-bit pixels rendered where they lie from their samples widened to 16 bits, a piece at a
// time: the rendering of 16-bit samples, where the engine's 8-bit one departs from it.
void renderWidened(const Engine& engine, QRgb* line, int width) {
    constexpr int kPiece = 1024;
    std::vector<quint16> wide(size_t(4 * kPiece));
    for (int at = 0; at < width; at += kPiece) {
        const int n = std::min(kPiece, width - at);
        WidenRow(line + at, wide.data(), n);
        renderSixteen(engine, wide.data(), line + at, n);
    }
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
        else if (engine.eightBitAsExact)
            cmsDoTransform(engine.transform, line, line, cmsUInt32Number(width));
        else
            renderWidened(engine, line, width);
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
    if (!engine || engine->sameAsSRGB || (engine->grey && !GreyPicture(image))) return nullptr;
    return engine;
}

} // namespace

bool GreyPicture(const QImage& image) {
    if (image.isGrayscale()) return true;
    PictureRows rows(image);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return false;
        for (int x = 0; x < image.width(); ++x) {
            if (rows.Sixteen()) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(line)[x];
                if (p.red() != p.green() || p.green() != p.blue()) return false;
            } else {
                const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
                if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
            }
        }
    }
    return true;
}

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

std::shared_ptr<const SixteenBitRendering> SixteenBitRendering::Of(const QByteArray& profile) {
    auto engine = renderingOf(Direction::ToSRGB, profile);
    if (!engine || engine->sameAsSRGB) return nullptr;
    return std::make_shared<SixteenBitRendering>(std::move(engine));
}

bool SixteenBitRendering::Grey() const {
    return engine_->grey;
}

void SixteenBitRendering::Render(const quint16* rgbx, QRgb* out, int width) const {
    renderSixteen(*engine_, rgbx, out, width);
}

void CMYKRendering::Render(const uchar* cmyk, QRgb* out, int width) const {
    cmsDoTransform(engine_->transform, cmyk, out, cmsUInt32Number(width));
    for (int x = 0; x < width; ++x)
        out[x] |= 0xff000000; // the engine writes no opacity
}

} // namespace fw
