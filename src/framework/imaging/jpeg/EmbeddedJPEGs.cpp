/*
 * Keeps running totals for a file's streams behind a verdict that, once it leaves Charged, is
 * never set back.
 */
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"

#include <algorithm>

namespace fw {

EmbeddedJPEGs::Verdict EmbeddedJPEGs::Charge(const JPEGHeader& header) {
    if (verdict_ != Verdict::Charged) return verdict_;
    if (header.size.isEmpty() || header.arithmetic || header.scans > kMaxJPEGScans) return Refuse();
    ++count_;
    work_ += header.work + kStreamWork;
    libraryBytes_ = std::max(libraryBytes_, JPEGLibraryBytes(header, 1));
    // The stream that crosses the limit is already counted; a sum of exactly kMaxJPEGWork still
    // passes.
    if (work_ > kMaxJPEGWork) verdict_ = Verdict::TooMuchWork;
    return verdict_;
}

EmbeddedJPEGs::Verdict EmbeddedJPEGs::Refuse() {
    if (verdict_ == Verdict::Charged) verdict_ = Verdict::Refused;
    return verdict_;
}

} // namespace fw
