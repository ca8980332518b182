#include "ftp/FTPListing.h"
#include <gtest/gtest.h>
