#pragma once
// A file whose decoding a count missed, as it shows: each ceiling of CPU put on a decoding
// (DecodingCeiling) while this stands allows it nothing, neither its charge nor the spare
// work, so that any decoding of any file is beyond it by all it takes, on any build, on a
// machine however loaded and measured again at whatever rate. The ceilings begun once it is
// gone are as they were.
#include "framework/imaging/bound/DecodingCeiling.h"

struct AllowedNothing {
    AllowedNothing() { fw::DecodingCeiling::SetChargedShareForTests(0, 0); }
    ~AllowedNothing() { fw::DecodingCeiling::SetChargedShareForTests(1); }
    AllowedNothing(const AllowedNothing&) = delete;
    AllowedNothing& operator=(const AllowedNothing&) = delete;
};
