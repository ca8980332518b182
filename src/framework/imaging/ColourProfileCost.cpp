#include "framework/imaging/ColourProfileCost.h"

#include <QtEndian>

namespace fw {

namespace {

constexpr qint64 kTagCountAt = 128, kTagBytes = 12;

quint32 word32(const QByteArray& bytes, qint64 at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

quint16 word16(const QByteArray& bytes, qint64 at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

// Whether the tag's data, `size` bytes at `at` (within the profile), is affordable.
bool affordableData(const QByteArray& profile, qint64 at, qint64 size) {
    if (size < 4) return true; // no type: the engine reads nothing of it
    const QByteArrayView type(profile.constData() + at, 4);
    if (type == "mpet") return false;
    // curv: type, reserved, count, entries. The engine reads the count whatever the size.
    if (type == "curv") return size >= 12 && word32(profile, at + 8) <= quint32(kMaxCurveEntries);
    // lut16: the entries of each input and output table, after the 3 x 3 matrix.
    if (type == "mft2")
        return size >= 52 && word16(profile, at + 48) <= kMaxCurveEntries &&
               word16(profile, at + 50) <= kMaxCurveEntries;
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
