/*
 * Checks ParseSimulatorOptions in three ways: the defaults with no arguments, a full set of
 * transponder, fault, timing and publishing options, and a list of argument sets that must each
 * throw OptionError.
 */
#include "readersim/SimulatorOptions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace ferrotag::sim {
namespace {

// Takes the vector by value so tests can pass braced argument lists.
SimulatorOptions Parse(std::vector<std::string_view> args) {
    return ParseSimulatorOptions(args);
}

// No arguments give an HDX transponder 'T','W' with block 1 starting at 'A', no EM, name SIM0,
// 19200 baud and no fault.
TEST(SimulatorOptions, DefaultsServeAnHdxTransponderAsSim0) {
    auto options = Parse({});
    ASSERT_TRUE(options.config.hdx);
    EXPECT_EQ(options.config.hdx->protocol, 'T');
    EXPECT_EQ(options.config.hdx->type, 'W');
    EXPECT_EQ(options.config.hdx->block1[0], 'A');
    EXPECT_FALSE(options.config.em4305);
    EXPECT_EQ(options.config.publishName, "SIM0");
    EXPECT_EQ(options.config.baud, 19200u);
    EXPECT_EQ(options.config.fault.kind, FaultKind::None);
}

// The EM takes 16 comma-separated 8-digit hex words. Two --fault options combine because "pace"
// sets the paced flag while "vanish=3" sets the kind and byte count. The stream period lands
// outside config.
TEST(SimulatorOptions, TakesTranspondersAndFaults) {
    auto options =
        Parse({"--no-hdx", "--em4305",
               "00000000,12345678,CAFEF00D,00000003,00000004,00000005,00000006,00000007,"
               "00000008,00000009,0000000A,0000000B,0000000C,0000000D,00000000,00000000",
               "--em-mode", "1", "--fault", "pace", "--fault", "vanish=3", "--reappear", "50",
               "--baud", "9600", "--publish", "SIM7", "--stream-unsolicited", "100"});
    EXPECT_FALSE(options.config.hdx);
    ASSERT_TRUE(options.config.em4305);
    EXPECT_EQ(options.config.em4305->words[2], 0xCAFEF00Du);
    EXPECT_EQ(options.config.em4305->tagMode, 1);
    EXPECT_TRUE(options.config.fault.paced);
    EXPECT_EQ(options.config.fault.kind, FaultKind::Vanish);
    EXPECT_EQ(options.config.fault.vanishAfterBytes, 3u);
    EXPECT_EQ(options.config.fault.reappearAfter, std::chrono::milliseconds(50));
    EXPECT_EQ(options.config.baud, 9600u);
    EXPECT_EQ(options.config.publishName, "SIM7");
    EXPECT_EQ(options.streamPeriod, std::chrono::milliseconds(100));
}

// These refusals include a short or non-hex HDX block, one EM word instead of 16, and --em-mode or
// --reappear given alone. They also include a mode of 2, an unknown fault, a non-numeric delay,
// two fault kinds together, baud 0, a missing --publish value and an unknown option.
TEST(SimulatorOptions, RefusesWhatItDoesNotUnderstand) {
    const std::vector<std::vector<std::string_view>> bad{{"--hdx", "T,W,41424344"},
                                                         {"--hdx", "T,W,414243444546474g"},
                                                         {"--em4305", "00000000"},
                                                         {"--em-mode", "1"},
                                                         {"--em-mode", "2"},
                                                         {"--fault", "sometimes"},
                                                         {"--fault", "delay=soon"},
                                                         {"--fault", "nak", "--fault", "crlf"},
                                                         {"--reappear", "10"},
                                                         {"--baud", "0"},
                                                         {"--publish"},
                                                         {"--frobnicate"}};
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), OptionError) << args.front();
    }
}

}  // namespace
}  // namespace ferrotag::sim
