#pragma once
// libjpeg's own modules as it declares them for one another (its header has no guard of its
// own): the reading counts a scan coded by arithmetic through its entropy decoder.
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>
extern "C" {
#include <jpegint.h>
}
