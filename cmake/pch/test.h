// The precompiled headers of the test programs: the common ones and GoogleTest.
#pragma GCC system_header

#include "common.h"

#include <gtest/gtest.h>
