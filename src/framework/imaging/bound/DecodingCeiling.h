#pragma once
// A ceiling for what no count foresaw: each reader is charged the work its file asks, counted
// from what the file tells before it is decoded, but a count may miss a path of a library's
// decoding. The decoding of a file then stops once its thread has spent a few times the CPU
// its charge predicts on this machine, and the file is refused; the libraries' callbacks ask,
// where they ask whether the work was dropped.
#include <QtGlobal>

namespace fw {

class DecodingCeiling {
public:
    // Puts a ceiling on the decoding that runs on this thread until this object goes:
    // `work` is what the decoding was charged, in blocks of JPEG work (JPEGWork.h), the
    // unit every reader's charge is expressed in for the ceiling.
    explicit DecodingCeiling(qint64 work);
    ~DecodingCeiling();
    DecodingCeiling(const DecodingCeiling&) = delete;
    DecodingCeiling& operator=(const DecodingCeiling&) = delete;

    // True on a thread whose decoding has passed its ceiling: its CPU time since the
    // ceiling began is beyond a few times what its work predicts on this machine, the
    // machine measured again on this thread before it is found so (NanosecondsPerWork).
    // Once true it stays true until the ceiling goes. False where no ceiling is set.
    static bool Passed();
    // The decoding on this thread was charged `work` more as it went than when its ceiling
    // was set (a count of what it decodes, as a JPEG coded by arithmetic is counted): its
    // ceiling rises with it. Nothing where no ceiling is set.
    static void Charged(qint64 work);

    // Work done on the thread while one of these stands is not the decoding's: each ceiling
    // set on the thread leaves out the CPU it takes. For what is bounded on its own, once
    // for the process or for a profile whatever the picture (the image library's set-up,
    // the making of a profile's rendering, which a thread may make for every other).
    class Aside {
    public:
        Aside();
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

    private:
        qint64 startNs_ = 0;
    };

    // What a block of work takes of a core on this machine, in nanoseconds: measured on the
    // first ceiling by decoding a photo made here as the program decodes a photo it adds (at
    // 1/8 of its size), the fastest of a few decodings; then measured again, by one such
    // decoding, on the thread of each decoding found beyond its ceiling, which is judged at
    // the rate found (a machine slower than when it was measured refuses no real photo);
    // the ceilings that follow, on every thread, are given that rate (a machine faster
    // again tightens them again).
    static double NanosecondsPerWork();
    // How far beyond its prediction a decoding may go: the CPU its work predicts times
    // kFewTimes, with kSpareWork more for what a decoding costs whatever its size (setting
    // up the library, making the rendering of a colour profile). A large progressive photo
    // takes more of a core for its work than the photo the machine is measured on, the more
    // on a machine whose other cores are busy: real photos took up to about half of their
    // ceiling on one machine, a quarter on another (bench_decoding_ceiling, the rate taken
    // idle and the photos decoded beside a thread a core going through memory), and one
    // that passes it has the machine measured again before it is refused.
    static constexpr qint64 kFewTimes = 8;
    static constexpr qint64 kSpareWork = 2'000'000;

    // For tests: the rate, as though the machine had been measured at `ns` (a machine that
    // many times faster or slower than this one); the ceilings judge at it until a
    // decoding found beyond its own measures the machine again.
    static void SetNanosecondsPerWorkForTests(double ns);
    // For tests: a ceiling begun from now on is given `share` of its work and `spare` blocks
    // besides (1 and kSpareWork by default), as though its file were charged less than its
    // decoding asks, which is how a count that missed a path shows. Given nothing at all, any
    // decoding is beyond it, whatever the machine, its load and the rate it is measured at.
    static void SetChargedShareForTests(double share, qint64 spare = kSpareWork);
    // For benchmarks: called on the decoding's thread as each ceiling goes, with the CPU its
    // decoding spent and the most it was allowed at the rate it was last judged at, in
    // nanoseconds. Nil for none.
    using Observer = void (*)(qint64 spentNs, qint64 limitNs);
    static void SetObserver(Observer observer);

private:
    // What `work` more allows a decoding, in blocks, given `share` of it.
    static double allowedWork(qint64 work, double share);
    // What it may spend at `nsPerWork`.
    qint64 limitNs(double nsPerWork) const;
    // Whether a ceiling on this thread is passed at `nsPerWork`.
    static bool beyond(double nsPerWork);
    // The CPU of `ns` just spent on the thread is not its decodings'.
    static void leaveOut(qint64 ns);

    DecodingCeiling* outer_ = nullptr; // the ceiling it was set within, on this thread
    qint64 startNs_ = 0;               // the thread's CPU time as it began
    double allowedWork_ = 0;           // what it may spend, in blocks of work
    double share_ = 1;                 // of its work (SetChargedShareForTests)
    bool passed_ = false;
};

} // namespace fw
