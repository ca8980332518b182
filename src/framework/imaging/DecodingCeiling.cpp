#include "framework/imaging/DecodingCeiling.h"

#include "framework/imaging/JPEGReader.h"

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

// The small photo: 768 x 512 of smooth light and colour with a camera's grain, coded as a
// camera's photo made progressive is (4:2:0, quality 92, libjpeg's scans), as the photos
// whose charge the ceiling follows. Empty when the library fails.
std::vector<uchar> photo() {
    constexpr int kWidth = 768, kHeight = 512;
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

// The fastest of a few decodings, which the least else disturbed, over the photo's charge.
double measured() {
    // Should the library fail on its own photo, a block is taken as a slow machine's.
    constexpr double kSlowMachine = 1000;
    const std::vector<uchar> coded = photo();
    QByteArray bytes(reinterpret_cast<const char*>(coded.data()), qsizetype(coded.size()));
    QBuffer device(&bytes);
    if (coded.empty() || !device.open(QIODevice::ReadOnly)) return kSlowMachine;
    const qint64 work = ReadJPEGHeader(device).work;
    qint64 fastest = -1;
    for (int i = 0; i < 5; ++i) {
        const qint64 ns = decodingNs(coded);
        if (ns > 0 && (fastest < 0 || ns < fastest)) fastest = ns;
    }
    return work > 0 && fastest > 0 ? double(fastest) / double(work) : kSlowMachine;
}

} // namespace

double DecodingCeiling::NanosecondsPerWork() {
    static const double rate = measured();
    return rate;
}

namespace {

// What `work` more allows a decoding to spend, given `share` of it.
double allowedNs(qint64 work, double share) {
    return double(DecodingCeiling::kFewTimes) * double(std::max<qint64>(work, 0)) * share *
           DecodingCeiling::NanosecondsPerWork();
}

} // namespace

DecodingCeiling::DecodingCeiling(qint64 work) : outer_(current), share_(chargedShare) {
    const double allowed = allowedNs(work, share_) + double(kSpareWork) * NanosecondsPerWork();
    limitNs_ = qint64(std::min(allowed, 1e18));
    startNs_ = threadCpuNs(); // after the measuring, which the first ceiling waits for
    current = this;
}

DecodingCeiling::~DecodingCeiling() {
    current = outer_;
    if (const Observer observed = observer) observed(threadCpuNs() - startNs_, limitNs_);
}

bool DecodingCeiling::Passed() {
    if (!current) return false;
    if (asides > 0) return current->passed_;
    const qint64 now = threadCpuNs();
    // A ceiling set within another is under both.
    for (DecodingCeiling* ceiling = current; ceiling; ceiling = ceiling->outer_)
        if (ceiling->passed_ || now - ceiling->startNs_ > ceiling->limitNs_) return current->passed_ = true;
    return false;
}

// The outermost one's start counts; within it nothing is judged.
DecodingCeiling::Aside::Aside() {
    startNs_ = asides++ == 0 && current ? threadCpuNs() : -1;
}

DecodingCeiling::Aside::~Aside() {
    --asides;
    if (!current || startNs_ < 0) return;
    const qint64 spent = threadCpuNs() - startNs_;
    for (DecodingCeiling* ceiling = current; ceiling; ceiling = ceiling->outer_)
        ceiling->startNs_ += spent;
}

void DecodingCeiling::Charged(qint64 work) {
    if (current)
        current->limitNs_ =
            qint64(std::min(double(current->limitNs_) + allowedNs(work, current->share_), 1e18));
}

void DecodingCeiling::SetChargedShareForTests(double share) {
    chargedShare = share;
}

void DecodingCeiling::SetObserver(Observer observed) {
    observer = observed;
}

} // namespace fw
