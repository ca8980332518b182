/*
 * Extracts an ICC profile from the bytes a JPEG or PNG holds it in, and writes one into a JPEG.
 * JPEG chunks are gathered one by one and joined by number at the end, while PNG data is inflated
 * in a single call into a bounded buffer. Both paths finish in SoundProfile, which checks the
 * header and tag table before the cost check, so a caller gets either a checked profile or empty
 * bytes. Writing is separate: it cuts the profile it is given into numbered segments without
 * checking it.
 */
#include "framework/imaging/colour/ColourProfile.h"

#include "framework/imaging/colour/ColourProfileCost.h"

#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace fw {

namespace {

constexpr qint64 kHeaderBytes = 128;
constexpr qint64 kTagEntryBytes = 12;

// Checks no bounds: the caller must know that four bytes are there at `at`.
quint32 big32(const QByteArray& bytes, qint64 at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

} // namespace

QByteArray SoundProfile(const QByteArray& bytes) {
    if (bytes.size() < kHeaderBytes + 4) return {};
    const qint64 length = big32(bytes, 0);
    if (length < kHeaderBytes + 4 || length > bytes.size() || length > kMaxProfileBytes) return {};
    if (bytes.mid(36, 4) != "acsp") return {};
    const qint64 tags = big32(bytes, kHeaderBytes);
    // Counted in 64 bits, so a huge tag count cannot wrap past the check. One tag needs 128 + 4 +
    // 12 = 144 bytes.
    if (tags < 1 || kHeaderBytes + 4 + tags * kTagEntryBytes > length) return {};
    for (qint64 i = 0; i < tags; ++i) {
        const qint64 entry = kHeaderBytes + 4 + i * kTagEntryBytes;
        const qint64 offset = big32(bytes, entry + 4), size = big32(bytes, entry + 8);
        if (offset < kHeaderBytes || offset + size > length) return {};
    }
    // Cut first, so that the cost check measures against the declared length and not against bytes
    // trailing it.
    QByteArray profile = bytes.left(length);
    return AffordableProfile(profile) ? profile : QByteArray();
}

bool ICCChunks::Takes(qint64 bytes) {
    if (broken_) return false;
    if (held_ + bytes > kMaxProfileBytes) {
        broken_ = true;
        chunks_.clear();
        return false;
    }
    return true;
}

// The first chunk taken sets the count that later ones must repeat. Nothing resets broken_, so one
// bad chunk loses the whole profile.
void ICCChunks::Add(int number, int count, const QByteArray& bytes) {
    if (!Takes(bytes.size())) return;
    // Numbered from 1 to their count, every one telling the same count: no more of them
    // than that count. Which number is missing or doubled shows once all have come.
    if (count < 1 || number < 1 || number > count || (!chunks_.isEmpty() && count != count_) ||
        chunks_.size() == count) {
        broken_ = true;
        chunks_.clear();
        return;
    }
    count_ = count;
    chunks_.append({number, bytes});
    held_ += bytes.size();
}

QByteArray ICCChunks::Profile() const {
    if (broken_ || chunks_.isEmpty() || chunks_.size() != count_) return {};
    QList<std::pair<int, QByteArray>> numbered = chunks_;
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray profile;
    profile.reserve(held_);
    // As many as the count, each from 1 to it: all there once, or one doubled and another missing.
    for (qsizetype i = 0; i < numbered.size(); ++i) {
        // With a count of 3 and numbers 1, 3, 3, the second place holds 3 where 2 is due.
        if (numbered[i].first != i + 1) return {};
        profile += numbered[i].second;
    }
    return SoundProfile(profile);
}

namespace {

// The profile's name (1 to 79 bytes), its end and the compression method come first.
constexpr qint64 kMaxICCPBytes = kMaxProfileBytes + 81;

} // namespace

QByteArray ICCPProfile(const QByteArray& data) {
    if (data.size() > kMaxICCPBytes) return {};
    const qsizetype end = data.indexOf('\0');
    if (end < 1 || end > 79 || end + 2 > data.size() || data[end + 1] != 0) return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    // One byte more than the limit, so that a profile just too large can show itself in the total
    // made.
    QByteArray profile(kMaxProfileBytes + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()) + end + 2);
    stream.avail_in = uInt(data.size() - end - 2);
    stream.next_out = reinterpret_cast<Bytef*>(profile.data());
    stream.avail_out = uInt(profile.size());
    const int result = inflate(&stream, Z_FINISH);
    const qint64 made = qint64(stream.total_out);
    inflateEnd(&stream);
    // Beyond the largest profile, or not a whole stream: not taken.
    if (result != Z_STREAM_END || made > kMaxProfileBytes) return {};
    profile.truncate(made);
    // Gives back the rest of the 4 MB buffer, which a small profile would otherwise keep.
    profile.squeeze();
    return SoundProfile(profile);
}

QByteArray WithJPEGProfile(const QByteArray& jpeg, const QByteArray& profile) {
    // A segment holds 65535 bytes with its length, the identifier and the chunk's number
    // and count.
    constexpr qint64 kChunkBytes = 65535 - 2 - 14;
    // Rounded up: 65519 bytes fit one chunk, 65520 need two. The number and count take one byte
    // each, hence at most 255 chunks.
    const qint64 count = (profile.size() + kChunkBytes - 1) / kChunkBytes;
    const auto markerAt = [&](qint64 at) {
        return at + 3 < jpeg.size() ? quint16(quint8(jpeg[at]) << 8 | quint8(jpeg[at + 1])) : 0;
    };
    if (profile.isEmpty() || count > 255 || markerAt(0) != 0xffd8) return jpeg;
    qint64 at = 2;
    // The segment's length counts its own two bytes but not the marker's: a length of 16 moves
    // from 2 to 20.
    if (markerAt(at) == 0xffe0) at += 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
    if (at > jpeg.size()) return jpeg;
    QByteArray segments;
    segments.reserve(profile.size() + count * 18);
    for (qint64 n = 0; n < count; ++n) {
        const QByteArray chunk = profile.mid(n * kChunkBytes, kChunkBytes);
        const qint64 length = 2 + kICCSegmentStart.size() + 2 + chunk.size();
        segments.append(char(0xff)).append(char(0xe2)).append(char(length >> 8)).append(char(length & 0xff));
        segments.append(kICCSegmentStart).append(char(n + 1)).append(char(count)).append(chunk);
    }
    QByteArray out;
    out.reserve(jpeg.size() + segments.size());
    out.append(jpeg.constData(), at).append(segments).append(jpeg.constData() + at, jpeg.size() - at);
    return out;
}

} // namespace fw
