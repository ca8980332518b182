#pragma once
// Sums and products of counts a file's header tells (its pixels, its strips' bytes, what they
// cost), which no header can make overflow: each stops at the largest count, which every bound
// it is held against refuses.
#include <QtGlobal>
#include <limits>

namespace fw {

constexpr qint64 kSaturatedCount = std::numeric_limits<qint64>::max();

// Of counts of 0 or more.
constexpr qint64 SaturatedSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kSaturatedCount : sum;
}
constexpr qint64 SaturatedProduct(qint64 a, qint64 b) {
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kSaturatedCount : product;
}
// `count` things at `rate` for each million of them, rounded down.
constexpr qint64 SaturatedPerMillion(qint64 count, qint64 rate) {
    return SaturatedSum(SaturatedProduct(count / 1'000'000, rate),
                        SaturatedProduct(count % 1'000'000, rate) / 1'000'000);
}

} // namespace fw
