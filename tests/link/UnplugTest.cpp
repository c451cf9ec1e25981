// The reader's adapter is pulled out: in the middle of a block read, in the middle of a word
// write run, and while the link is idle. Nothing crashes or hangs, the operation reports its
// failure the way it always does, the receive thread ends when the port is closed, and picking
// the port again once the adapter is back works.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PortFakes.h"
#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "label/LabelFields.h"
#include "label/LabelOperations.h"
#include "link/PortSelection.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/ReaderSimulator.h"
#include "support/FakeDialogView.h"
#include "words/WordPanel.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sim::Fault;

constexpr auto kReadTimeout = 1000ms;
constexpr LabelTimeouts kLabelTimeouts{kReadTimeout, kReadTimeout};
constexpr WordTimeouts kWordTimeouts{300ms, 300ms, 300ms, 300ms, 300ms, 300ms};
// What a finished operation may take beyond its one wait; generous for sanitizer runs.
constexpr auto kSlack = 1500ms;

const std::u16string kBlockHex = u"4142434445464748";

class NoChooser : public TransponderFileChooser {
  public:
    bool ChooseTransponderFile(bool, std::string& path) override {
        path.clear();
        return false;
    }
};

std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

std::chrono::milliseconds ProcessCpuTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return std::chrono::duration_cast<std::chrono::milliseconds>(micros(usage.ru_utime) +
                                                                 micros(usage.ru_stime));
}

// A port name of its own for each reader, published so that the port keeps its name when the
// adapter comes back on a new device, as a USB adapter does.
std::string UniquePortName() {
    static std::atomic<int> next{0};
    return "UNPLUG" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

sim::SimulatorConfig Reader(const std::string& portName) {
    sim::SimulatorConfig config;
    sim::HdxTransponder hdx;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    config.hdx = hdx;
    sim::Em4305Transponder em;
    for (unsigned n = 0; n < sim::Em4305Transponder::kWordCount; ++n) {
        em.words[n] = 0x11110000u + n;
    }
    em.words[sim::Em4305Transponder::kProtectionWord1] = 0;
    em.words[sim::Em4305Transponder::kProtectionWord2] = 0;
    config.em4305 = em;
    config.publishName = portName;
    return config;
}

class UnplugTest : public ::testing::Test {
  protected:
    UnplugTest() {
        box.entries = {PortText()};
        box.selected = 0;
        OnCbnSelchangeComboPort(box, link);
    }

    std::u16string PortText() const { return std::u16string(portName.begin(), portName.end()); }

    // Reads block 1 and checks that it arrived whole.
    void ExpectReadWorks() {
        const std::size_t errorsBefore = view.errors.size();
        labels.OnReadLabel();
        EXPECT_EQ(view.errors.size(), errorsBefore) << "read after the port came back";
        EXPECT_EQ(view.FieldText(id::kHexField), kBlockHex);
        EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
    }

    // Closing must end the receive thread and return, whatever state the device is in.
    void ExpectClosesCleanly() {
        const auto start = Clock::now();
        EXPECT_TRUE(link.CloseComPort());
        EXPECT_LT(Since(start), kSlack);
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(link.IsReceiving());
    }

    const std::string portName = UniquePortName();
    sim::ReaderSimulator reader{Reader(portName)};
    SerialLink link{OpenPosixPort, {}};
    test::FakePortBox box;
    test::FakeDialogView view;
    LabelFields fields;
    LabelOperations labels{view, link, fields, kLabelTimeouts};
    NoChooser chooser;
    WordPanelState wordState;
    WordPanel words{link, view, chooser, wordState, kWordTimeouts};
};

TEST_F(UnplugTest, InTheMiddleOfABlockRead) {
    ASSERT_TRUE(link.IsReceiving()) << (box.errors.empty() ? "" : "error box shown");
    ExpectReadWorks();
    view.SetFieldText(id::kHexField, u"0000000000000000");

    // Five bytes of the answer, then the adapter is gone.
    reader.QueueFault(Fault::VanishAfter(5));
    auto start = Clock::now();
    labels.OnReadLabel();
    EXPECT_LT(Since(start), kReadTimeout + kSlack);
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"no answer from reader"});
    EXPECT_EQ(view.FieldText(id::kHexField), u"0000000000000000") << "a cut answer is no answer";
    EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
    EXPECT_EQ(view.busyBegun, view.busyEnded);

    // Still gone: the command cannot go out, which fails at once instead of waiting.
    start = Clock::now();
    labels.OnReadLabel();
    EXPECT_LT(Since(start), kReadTimeout);
    EXPECT_EQ(view.errors.back(), u"no answer from reader");

    ExpectClosesCleanly();
    reader.Reappear();
    OnCbnSelchangeComboPort(box, link);
    EXPECT_TRUE(box.errors.empty());
    ASSERT_TRUE(link.IsReceiving());
    ExpectReadWorks();  // the five bytes from before the unplugging do not lead the new answer
}

TEST_F(UnplugTest, InTheMiddleOfAWordWriteRun) {
    ASSERT_TRUE(link.IsReceiving());
    for (int word = 0; word < 16; ++word) {
        // Data 2222000n; zeros in the protection words, which the run then leaves alone.
        std::u16string data = u"2222000";
        data += u"0123456789ABCDEF"[word];
        view.SetFieldText(id::kWordData0 + word, word >= 14 ? u"00000000" : data);
    }
    // The run sends TS 0, GT, WD 0, RD 1, PWD, WD 2, WD 3, ...: the adapter goes in the middle of
    // the answer to WD 3.
    reader.QueueFault(Fault{}, 6);
    reader.QueueFault(Fault::VanishAfter(2));
    const auto start = Clock::now();
    words.OnBnClickedWriteDataToTag();
    // One wait runs out (the cut answer); every later command fails to go out without waiting.
    EXPECT_LT(Since(start), kWordTimeouts.writeWord + kSlack);

    EXPECT_EQ(view.FieldText(id::kWordResult0 + 0), u"22220000");
    EXPECT_EQ(view.FieldText(id::kWordResult0 + 1), u"11110001") << "the UID read back";
    EXPECT_EQ(view.FieldText(id::kWordResult0 + 2), u"22220002");
    for (int word = 3; word < 14; ++word) {
        EXPECT_EQ(view.FieldText(id::kWordResult0 + word), u"________")
            << "word " << word << ": a failed exchange leaves the result field as it was";
    }
    EXPECT_EQ(view.busyBegun, view.busyEnded);
    EXPECT_EQ(reader.Counters().commands, 7u) << "nothing reaches a vanished reader";
    // The reader did write word 3; only its answer was lost, so the run cannot tell.
    const auto em = reader.Em4305();
    ASSERT_TRUE(em);
    EXPECT_EQ(em->words[3], 0x22220003u);

    ExpectClosesCleanly();
    reader.Reappear();
    OnCbnSelchangeComboPort(box, link);
    ASSERT_TRUE(link.IsReceiving());
    ExpectReadWorks();
}

TEST_F(UnplugTest, WhileIdle) {
    ASSERT_TRUE(link.IsReceiving());
    reader.Vanish();

    // The receive loop notices the hang-up and idles instead of spinning on it.
    std::this_thread::sleep_for(50ms);
    const auto cpuBefore = ProcessCpuTime();
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(ProcessCpuTime() - cpuBefore, 150ms) << "something spins on the vanished port";

    // Picking the port while it is away: the old one closes, the new one cannot be opened.
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"Faild to open " + PortText()});
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.IsReceiving());

    labels.OnReadLabel();
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"Faild to open " + PortText()});

    reader.Reappear();
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(box.errors.size(), 1u);
    ASSERT_TRUE(link.IsReceiving());
    ExpectReadWorks();
    ExpectClosesCleanly();
}

}  // namespace
}  // namespace ferrotag
