#pragma once

#include <cstdlib>
#include <string>

namespace ferrotag::test {

// The COM port on which the reader simulator serves for these tests (scripts/windows-tests.sh
// maps one onto the simulator's pty); empty when none was set up.
inline std::string TestComPort() {
    const char* name = std::getenv("FERROTAG_TEST_COM_PORT");
    return name != nullptr ? std::string(name) : std::string();
}

}  // namespace ferrotag::test

// Skips a test that needs the simulator's COM port when there is none.
#define FERROTAG_REQUIRE_COM_PORT(name)                                       \
    const std::string name = ::ferrotag::test::TestComPort();                 \
    if (name.empty()) {                                                       \
        GTEST_SKIP() << "FERROTAG_TEST_COM_PORT names no port with a reader"; \
    }
