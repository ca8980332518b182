#pragma once
// The ICC colour profile a photo file carries, read out of its bytes as each format holds
// it: a JPEG's in the APP2 "ICC_PROFILE" segments (a profile cut into numbered chunks), a
// PNG's in its iCCP chunk (compressed). A profile that is damaged, cut, missing a chunk,
// larger than kMaxProfileBytes or dearer to render than a photo's (see AffordableProfile)
// is no profile: the photo is then read as sRGB, never refused for it. Every read is
// bounded by the bytes that are there and by that size.
#include <QByteArray>
#include <QList>
#include <utility>

namespace fw {

// The most bytes a profile may take. A camera's or a screen's takes a few hundred bytes to a
// few KB, a printer's a few hundred KB to about 2 MB.
constexpr qint64 kMaxProfileBytes = 4 * 1024 * 1024;

// The bytes when they are an ICC profile as its header describes it: the header whole, the
// profile's signature, a length within the bytes and its tag table inside that length; cut
// to that length, when the colour engine may afford it (AffordableProfile). Empty otherwise.
QByteArray SoundProfile(const QByteArray& bytes);

// The identifier that opens a JPEG's APP2 segment holding a chunk of its profile.
inline const QByteArray kICCSegmentStart = QByteArray("ICC_PROFILE\0", 12);

// The chunks of a JPEG's profile, gathered as its APP2 segments come: each a chunk's number
// (from 1), the count of chunks and its bytes. The profile is whole when every number from 1
// to the count came once, in any order (it is put together by the numbers, as libjpeg's
// own reader does), each chunk telling the same count, all together no larger than
// kMaxProfileBytes; a number missing or doubled, or anything else, breaks it.
class ICCChunks {
public:
    // Whether a chunk of that many bytes is still taken: not once the profile is broken or
    // would grow beyond kMaxProfileBytes (which breaks it). A chunk not taken is skipped.
    bool Takes(qint64 bytes);
    void Add(int number, int count, const QByteArray& bytes);
    // The profile, sound; empty when there is none or it is not whole.
    QByteArray Profile() const;

private:
    QList<std::pair<int, QByteArray>> chunks_; // numbered, as they came
    int count_ = 0;
    qint64 held_ = 0;
    bool broken_ = false;
};

// The profile a PNG's iCCP chunk holds, given the chunk's data: its name, its end, the
// compression method (0, deflate) and the profile deflated, inflated no further than
// kMaxProfileBytes; empty when it is not sound.
QByteArray ICCPProfile(const QByteArray& data);

// A JPEG file's bytes with `profile` written in, in chunks of APP2 segments, after its
// JFIF segment (after its start when it has none); the bytes as they are when the profile
// is empty or they are no JPEG.
QByteArray WithJPEGProfile(const QByteArray& jpeg, const QByteArray& profile);

} // namespace fw
