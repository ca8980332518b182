#include "framework/imaging/colour/ColourProfileCost.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace fw {

namespace {

constexpr qint64 kTagCountAt = 128, kTagBytes = 12;

quint32 word32(const QByteArray& bytes, qint64 at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

quint16 word16(const QByteArray& bytes, qint64 at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

// The bytes of a CLUT of `points[i]` grid points along each of `inputs` inputs, each point
// `outputs` entries of `entryBytes`; beyond kMaxTableBytes, a byte more than that.
qint64 tableBytes(const quint8* points, int inputs, int outputs, int entryBytes) {
    qint64 bytes = qint64(outputs) * entryBytes;
    for (int i = 0; i < inputs && bytes > 0; ++i)
        bytes = std::min(bytes * points[i], kMaxTableBytes + 1);
    return bytes;
}

// Whether a lut8 or lut16 tag of `size` bytes at `at` holds the tables its header claims:
// the engine allocates its CLUT (grid points to the power of the inputs, times the
// outputs) before it reads a byte of it. Its header: type, reserved, inputs, outputs, grid
// points, padding and a 3 x 3 matrix; a lut16's then the entries of each input and output
// table; the input tables, the CLUT, the output tables.
bool holdsLutTables(const QByteArray& profile, qint64 at, qint64 size, bool sixteen) {
    const qint64 header = sixteen ? 52 : 48;
    if (size < header) return false;
    const auto* bytes = reinterpret_cast<const quint8*>(profile.constData()) + at;
    const int inputs = bytes[8], outputs = bytes[9], entry = sixteen ? 2 : 1;
    const qint64 inEntries = sixteen ? word16(profile, at + 48) : 256,
                 outEntries = sixteen ? word16(profile, at + 50) : 256;
    if (inEntries > kMaxCurveEntries || outEntries > kMaxCurveEntries) return false;
    if (inputs > kMaxTableInputs) return false;
    std::array<quint8, kMaxTableInputs> points{};
    points.fill(bytes[10]); // as many along every input
    const qint64 clut = tableBytes(points.data(), inputs, outputs, entry);
    return clut <= kMaxTableBytes &&
           header + (inputs * inEntries + outputs * outEntries) * entry + clut <= size;
}

// Whether the `count` curves from `offset` of a tag of `size` bytes at `at` are held in
// it, none of more than kMaxCurveEntries entries: each a curv (type, reserved, count,
// entries of 2 bytes) or a para (type, reserved, function, reserved, its 1 to 7
// parameters of 4 bytes), the next one at the next multiple of 4, as the engine reads them.
bool holdsCurves(const QByteArray& profile, qint64 at, qint64 size, qint64 offset, int count) {
    static constexpr int kParameters[] = {1, 3, 4, 5, 7}; // of each function type
    for (int i = 0; i < count; ++i) {
        if (offset < 0 || offset > size - 12) return false;
        const QByteArrayView type(profile.constData() + at + offset, 4);
        qint64 bytes = 0;
        if (type == "curv") {
            const quint32 entries = word32(profile, at + offset + 8);
            if (entries > quint32(kMaxCurveEntries)) return false;
            bytes = 12 + 2 * qint64(entries);
        } else if (type == "para") {
            const int function = word16(profile, at + offset + 8);
            if (function >= int(std::size(kParameters))) return false;
            bytes = 12 + 4 * kParameters[function];
        } else {
            return false; // no curve the engine reads
        }
        if (bytes > size - offset) return false;
        offset += (bytes + 3) / 4 * 4;
    }
    return true;
}

// Whether an lutAtoB or lutBtoA tag of `size` bytes at `at` holds the curves and the CLUT
// its header claims. Its header: type, reserved, inputs, outputs, padding, then the offsets
// of its B curves, matrix, M curves, CLUT and A curves (0 for none); B and M curves for each
// output of an lutAtoB, A curves for each input, the other way round in an lutBtoA; the
// CLUT: 16 bytes of grid points (one for each input), its entries' bytes (1 or 2: the engine
// reads no other), padding, the entries.
bool holdsCLUT(const QByteArray& profile, qint64 at, qint64 size, bool aToB) {
    if (size < 32) return false;
    const auto* bytes = reinterpret_cast<const quint8*>(profile.constData()) + at;
    const int inputs = bytes[8], outputs = bytes[9];
    if (inputs > kMaxTableInputs || outputs > kMaxTableInputs) return false;
    const int bCurves = aToB ? outputs : inputs, aCurves = aToB ? inputs : outputs;
    const struct {
        qint64 offsetAt;
        int count;
    } curves[] = {{12, bCurves}, {20, bCurves}, {28, aCurves}}; // B, M and A curves
    for (const auto& c : curves)
        if (const qint64 offset = word32(profile, at + c.offsetAt);
            offset != 0 && !holdsCurves(profile, at, size, offset, c.count))
            return false;
    const qint64 offset = word32(profile, at + 24);
    if (offset == 0) return true; // no CLUT
    if (offset > size - 20) return false;
    const int entry = bytes[offset + 16];
    if (entry != 1 && entry != 2) return false;
    return tableBytes(bytes + offset, inputs, outputs, entry) <= std::min(kMaxTableBytes, size - offset - 20);
}

// Whether the tag's data, `size` bytes at `at` (within the profile), is affordable.
bool affordableData(const QByteArray& profile, qint64 at, qint64 size) {
    if (size < 4) return true; // no type: the engine reads nothing of it
    const QByteArrayView type(profile.constData() + at, 4);
    if (type == "mpet") return false;
    // curv: type, reserved, count, entries. The engine reads the count whatever the size.
    if (type == "curv") return size >= 12 && word32(profile, at + 8) <= quint32(kMaxCurveEntries);
    if (type == "mft1" || type == "mft2") return holdsLutTables(profile, at, size, type == "mft2");
    if (type == "mAB " || type == "mBA ") return holdsCLUT(profile, at, size, type == "mAB ");
    return true;
}

} // namespace

bool AffordableProfile(const QByteArray& profile) {
    if (profile.size() < kTagCountAt + 4) return false;
    const qint64 tags = word32(profile, kTagCountAt);
    if (tags > kMaxProfileTags || kTagCountAt + 4 + tags * kTagBytes > profile.size()) return false;
    for (qint64 i = 0; i < tags; ++i) {
        const qint64 entry = kTagCountAt + 4 + i * kTagBytes;
        // The floating-point tables, device to PCS and back (D2B0 to D2B3, B2D0 to B2D3).
        const QByteArrayView signature(profile.constData() + entry, 4);
        if (signature.startsWith("D2B") || signature.startsWith("B2D")) return false;
        const qint64 at = word32(profile, entry + 4), size = word32(profile, entry + 8);
        if (at < kTagCountAt || at + size > profile.size() || !affordableData(profile, at, size))
            return false;
    }
    return true;
}

} // namespace fw
