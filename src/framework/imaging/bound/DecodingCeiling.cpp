#include "framework/imaging/bound/DecodingCeiling.h"

#include "framework/imaging/jpeg/JPEGReader.h"

#include <QBuffer>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <ctime>
#include <vector>

#include <jpeglib.h>

namespace fw {

namespace {

thread_local DecodingCeiling* current = nullptr;
// The Asides standing on the thread.
thread_local int asides = 0;

std::atomic<double> chargedShare{1.0};
std::atomic<qint64> spareWork{DecodingCeiling::kSpareWork};
std::atomic<DecodingCeiling::Observer> observer{nullptr};

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The library's failures jump back rather than end the program.
struct Failure {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
};

[[noreturn]] void failed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->back, 1);
}

// The photo the machine is measured on: 1024 x 768 of smooth light and colour with a
// camera's grain, coded as a camera's photo made progressive is (4:2:0, quality 92,
// libjpeg's scans), as the photos whose charge the ceiling follows. Large enough that what
// a decoding costs whatever its size (the library's set-up and its allocations, which a
// sanitizer's allocator makes dear) weighs little beside its blocks, and that its
// coefficients (2.4 MB) leave a core's own caches as a photo's do; small enough that a
// decoding of it takes a few milliseconds. Empty when the library fails.
std::vector<uchar> photo() {
    constexpr int kWidth = 1024, kHeight = 768;
    std::vector<uchar> pixels(size_t(kWidth) * kHeight * 3);
    quint32 seed = 24;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uchar* p = &pixels[(size_t(y) * kWidth + x) * 3];
            const int band = ((x / 19 + y / 23) % 2) * 30; // edges
            const int base[3] = {90 + 120 * x / kWidth + band, 60 + 140 * y / kHeight + band,
                                 180 - 100 * y / kHeight};
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525 + 1013904223;
                p[c] = uchar(std::clamp(base[c] + int(seed >> 24) % 25 - 12, 0, 255));
            }
        }
    jpeg_compress_struct info{};
    Failure failure;
    unsigned char* bytes = nullptr;
    unsigned long length = 0;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failed;
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&info);
        free(bytes);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &bytes, &length);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[size_t(info.next_scanline) * kWidth * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uchar> coded(bytes, bytes + length);
    free(bytes);
    return coded;
}

// The thread's CPU time decoding the photo at 1/8, as the program decodes a photo it adds;
// -1 when the library fails.
qint64 decodingNs(const std::vector<uchar>& coded) {
    jpeg_decompress_struct info{};
    Failure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failed;
    std::vector<uchar> row;
    const qint64 start = threadCpuNs();
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, coded.data(), static_cast<unsigned long>(coded.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW at = row.data();
        jpeg_read_scanlines(&info, &at, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return threadCpuNs() - start;
}

// The photo, made once for the process, and what its decoding is charged.
struct MeasuringPhoto {
    std::vector<uchar> coded;
    qint64 work = 0;
};

const MeasuringPhoto& measuringPhoto() {
    static const MeasuringPhoto made = [] {
        MeasuringPhoto s{photo(), 0};
        QByteArray bytes(reinterpret_cast<const char*>(s.coded.data()), qsizetype(s.coded.size()));
        QBuffer device(&bytes);
        if (!s.coded.empty() && device.open(QIODevice::ReadOnly)) s.work = ReadJPEGHeader(device).work;
        return s;
    }();
    return made;
}

// The fastest of `decodings` of the photo on this thread, which the least else disturbed,
// over its charge.
double measured(int decodings) {
    // Should the library fail on its own photo, a block is taken as a slow machine's.
    constexpr double kSlowMachine = 1000;
    const MeasuringPhoto& photo = measuringPhoto();
    if (photo.work <= 0) return kSlowMachine;
    qint64 fastest = -1;
    for (int i = 0; i < decodings; ++i) {
        const qint64 ns = decodingNs(photo.coded);
        if (ns > 0 && (fastest < 0 || ns < fastest)) fastest = ns;
    }
    return fastest > 0 ? double(fastest) / double(photo.work) : kSlowMachine;
}

// The machine's rate as last measured, by whichever thread measured it.
std::atomic<double> machineRate{0};

} // namespace

double DecodingCeiling::NanosecondsPerWork() {
    // Measured first on the first ceiling, the best of a few decodings; measured again
    // only where a decoding would be refused (Passed).
    static const bool first = (machineRate = measured(3), true);
    (void)first;
    return machineRate.load(std::memory_order_relaxed);
}

void DecodingCeiling::SetNanosecondsPerWorkForTests(double ns) {
    NanosecondsPerWork();
    machineRate = ns;
}

DecodingCeiling::DecodingCeiling(qint64 work)
    : outer_(current), allowedWork_(allowedWork(work, chargedShare) + double(spareWork)),
      share_(chargedShare) {
    NanosecondsPerWork(); // the first measuring, left out of the decoding's CPU
    startNs_ = threadCpuNs();
    current = this;
}

DecodingCeiling::~DecodingCeiling() {
    current = outer_;
    if (const Observer observed = observer) observed(threadCpuNs() - startNs_, limitNs(NanosecondsPerWork()));
}

double DecodingCeiling::allowedWork(qint64 work, double share) {
    return double(kFewTimes) * double(std::max<qint64>(work, 0)) * share;
}

qint64 DecodingCeiling::limitNs(double nsPerWork) const {
    return qint64(std::min(allowedWork_ * nsPerWork, 1e18));
}

// Whether a ceiling on this thread, or one it was set within, is passed at `nsPerWork`.
bool DecodingCeiling::beyond(double nsPerWork) {
    const qint64 now = threadCpuNs();
    for (DecodingCeiling* ceiling = current; ceiling; ceiling = ceiling->outer_)
        if (ceiling->passed_ || now - ceiling->startNs_ > ceiling->limitNs(nsPerWork)) return true;
    return false;
}

bool DecodingCeiling::Passed() {
    if (!current) return false;
    if (asides > 0 || current->passed_) return current->passed_;
    if (!beyond(NanosecondsPerWork())) return false;
    // The machine may have slowed since it was measured (a laptop leaving its turbo or
    // meeting its thermal limit, a sibling hyper-thread taken by other work): before the
    // file is refused, the machine is measured again here, that measuring left out of the
    // decoding's CPU, and the decoding judged at the rate found, which the next ones keep.
    const qint64 before = threadCpuNs();
    // The fastest of three, as at first: one decoding disturbed by other work would loosen
    // every ceiling that follows.
    const double fresh = measured(3);
    machineRate = fresh;
    leaveOut(threadCpuNs() - before);
    return current->passed_ = beyond(fresh);
}

void DecodingCeiling::leaveOut(qint64 ns) {
    for (DecodingCeiling* ceiling = current; ceiling; ceiling = ceiling->outer_)
        ceiling->startNs_ += ns;
}

// The outermost one's start counts; within it nothing is judged.
DecodingCeiling::Aside::Aside() {
    startNs_ = asides++ == 0 && current ? threadCpuNs() : -1;
}

DecodingCeiling::Aside::~Aside() {
    --asides;
    if (current && startNs_ >= 0) leaveOut(threadCpuNs() - startNs_);
}

void DecodingCeiling::Charged(qint64 work) {
    if (current) current->allowedWork_ += allowedWork(work, current->share_);
}

void DecodingCeiling::SetChargedShareForTests(double share, qint64 spare) {
    chargedShare = share;
    spareWork = spare;
}

void DecodingCeiling::SetObserver(Observer observed) {
    observer = observed;
}

} // namespace fw
