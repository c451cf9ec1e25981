#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/ControlIds.h"
#include "label/LabelFields.h"
#include "label/LabelOperations.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "support/FakeDialogView.h"
#include "support/PtyPair.h"

namespace ferrotag::test {

using namespace std::chrono_literals;

// Short enough to keep the suite quick, long enough for a loaded sanitizer run.
inline constexpr LabelTimeouts kShortTimeouts{400ms, 400ms};

// Stands in for the reader with one canned answer: reads the next command line off the pty's
// master side and answers it, on its own thread while the operation blocks the test's.
class ScriptedReader {
  public:
    explicit ScriptedReader(PtyPair& pty) : pty_(pty) {}
    ~ScriptedReader() { Join(); }
    ScriptedReader(const ScriptedReader&) = delete;
    ScriptedReader& operator=(const ScriptedReader&) = delete;

    // `answer` goes out with a CR after the next command line; nothing when it is empty.
    void AnswerNext(std::optional<std::string> answer) {
        Join();
        command_.clear();
        thread_ = std::thread([this, answer = std::move(answer)] {
            while (command_.empty() || command_.back() != '\r') {
                std::string byte = pty_.Read(1, 2s);
                if (byte.empty()) {
                    return;
                }
                command_ += byte;
            }
            if (answer) {
                pty_.Write(*answer + "\r");
            }
        });
    }
    // The command line received, CR included.
    std::string Command() {
        Join();
        return command_;
    }

  private:
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    PtyPair& pty_;
    std::string command_;
    std::thread thread_;
};

// The window's label part over a pty: fake view with the change reactions routed, label state,
// serial link, and the operations with short time-outs.
class LabelOperationsFixture : public ::testing::Test {
  protected:
    LabelOperationsFixture() {
        view.SetFieldChangeHook([this](int fieldId) { fields.OnFieldChanged(fieldId, view); });
        link.m_strComPort = "COM3";
    }

    void OpenPort() { ASSERT_TRUE(link.OpenComPort(pty.SlavePath())); }

    // A line the reader sent on its own, before any command; waits until the link has it.
    void ReaderSendsUnasked(const std::string& line) {
        pty.Write(line + "\r");
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (link.ReceivedText().find(u'\r') == std::u16string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_NE(link.ReceivedText().find(u'\r'), std::u16string::npos);
    }

    void SetRadios(bool vessorId, bool ti, bool readOnly, bool readWrite, bool multipage) {
        view.SetChecked(id::kVessorId, vessorId);
        view.SetChecked(id::kTi, ti);
        view.SetChecked(id::kReadOnly, readOnly);
        view.SetChecked(id::kReadWrite, readWrite);
        view.SetChecked(id::kMultipage, multipage);
    }

    // Fills both fields without reactions and shows both marks, then arms the reactions as the
    // window's start-up does; the call record starts afresh.
    void Prepare(std::u16string_view hex, std::u16string_view ascii) {
        fields.m_bHexArmed = fields.m_bAsciiArmed = false;
        view.SetFieldText(id::kHexField, hex);
        view.SetFieldText(id::kAsciiField, ascii);
        view.ShowPicture(id::kReadMark, true);
        view.ShowPicture(id::kWriteMark, true);
        fields.Arm();
        view.calls.clear();
    }

    // Every operation starts by hiding both marks and repainting before anything else.
    void ExpectMarksHiddenAndRedrawnFirst() {
        ASSERT_GE(view.calls.size(), 3u);
        EXPECT_EQ(view.calls[0], "hide " + std::to_string(id::kReadMark));
        EXPECT_EQ(view.calls[1], "hide " + std::to_string(id::kWriteMark));
        EXPECT_EQ(view.calls[2], "redraw");
    }

    PtyPair pty;
    SerialLink link{OpenPosixPort, {}};
    FakeDialogView view;
    LabelFields fields;
    LabelOperations ops{view, link, fields, kShortTimeouts};
    ScriptedReader reader{pty};
};

}  // namespace ferrotag::test
