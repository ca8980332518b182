// Linked into every test that reads photos: the program's picture decoders installed
// before any test runs, as the program's start does, so that photos are read as the
// program reads them.
#include "plugins/GMPictureReader.h"

#include <gtest/gtest.h>

namespace {

class PictureDecoders : public ::testing::Environment {
public:
    void SetUp() override { InstallPictureDecoders(); }
};

const auto* const installed = ::testing::AddGlobalTestEnvironment(new PictureDecoders);

} // namespace
