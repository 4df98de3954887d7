// save_picture(): the picture so far kept beside the script, and the names
// it refuses, with the real interpreter and drawing runtime.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {}  // namespace
