#pragma once
// Asking whether a decoding has passed its ceiling (DecodingCeiling::Passed) asks the kernel
// for the thread's CPU time, a system call of a few hundred ns: a reader that would ask at
// every narrow row, or every data block of a byte, asks once its steps since it last asked
// have made enough to be worth it.
#include "framework/imaging/bound/DecodingCeiling.h"

#include <QtGlobal>

namespace fw {

class CeilingAsks {
public:
    // Whether the decoding has passed its ceiling, asked of DecodingCeiling once the steps
    // counted since it last was reach kSteps: each step counts `steps` (a row its pixels
    // over 64 and one, say).
    bool Passed(qint64 steps = kSteps) {
        due_ += steps;
        if (due_ < kSteps) return false;
        due_ = 0;
        return DecodingCeiling::Passed();
    }
    static constexpr qint64 kSteps = 64;

private:
    qint64 due_ = 0;
};

} // namespace fw
