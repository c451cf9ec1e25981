#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ScriptedReader.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "support/FakeDialogView.h"
#include "words/WordPanel.h"
#include "words/WordPanelState.h"
#include "words/WordTable.h"

namespace ferrotag::test {

using namespace std::chrono_literals;

// Reached only where a test keeps the reader silent on purpose.
inline constexpr WordTimeouts kTestTimeouts{.tagMode = 300ms,
                                            .queryTag = 300ms,
                                            .readWord = 300ms,
                                            .login = 300ms,
                                            .writeWord = 300ms,
                                            .protectWord = 300ms};

class NoFileChooser : public TransponderFileChooser {
  public:
    bool ChooseTransponderFile(bool, std::string& path) override {
        path.clear();
        return false;
    }
};

// A word text of its own for each word: "A000000" and the word number as a hex digit.
inline std::string WordText(int word) {
    return "A000000" + std::string(1, "0123456789ABCDEF"[word]);
}
inline std::u16string WordText16(int word) {
    const std::string text = WordText(word);
    return {text.begin(), text.end()};
}

// A reader with a transponder that takes everything: TS "OK", GT the UID, RD n the word text of
// n, "ACK" to every write and login. `overrides` gives the successive answers to one exact
// command line (nothing: silent); once they are used up the default answers again.
using Overrides = std::map<std::string, std::deque<std::optional<std::string>>>;

inline ScriptedReader::Script WillingReader(Overrides overrides = {}) {
    return [overrides](const std::string& command) mutable -> std::optional<std::string> {
        if (auto it = overrides.find(command); it != overrides.end() && !it->second.empty()) {
            auto answer = it->second.front();
            it->second.pop_front();
            return answer;
        }
        if (command.starts_with("TS ")) {
            return "OK\r";
        }
        if (command == "GT") {
            return "CAFE0001\r";
        }
        if (command.starts_with("RD ")) {
            return WordText(std::stoi(command.substr(3))) + "\r";
        }
        return "ACK\r";
    };
}

class WordRunFixture : public ::testing::Test {
  protected:
    void Open(ScriptedReader::Script script) {
        reader.emplace(std::move(script));
        ASSERT_TRUE(link.OpenComPort(reader->SlavePath()));
    }

    void SetData(int word, std::u16string_view text) {
        view.SetFieldText(words::DataFieldId(word), text);
        ASSERT_EQ(Data(word), text);
    }
    void SetResult(int word, std::u16string_view text) {
        view.SetFieldText(words::ResultFieldId(word), text);
        ASSERT_EQ(Result(word), text);
    }
    void SetAllFields(std::u16string_view text) {
        for (int word = 0; word < words::kWordCount; ++word) {
            SetData(word, text);
            SetResult(word, text);
        }
    }
    std::u16string Data(int word) const { return view.FieldText(words::DataFieldId(word)); }
    std::u16string Result(int word) const { return view.FieldText(words::ResultFieldId(word)); }

    // All commands of the run, once the last one expected has come.
    std::vector<std::string> Commands(std::size_t expected) const {
        return reader->WaitForCommands(expected, 2s);
    }

    std::optional<ScriptedReader> reader;  // outlives the link, which closes first
    FakeDialogView view;
    NoFileChooser chooser;
    WordPanelState state;
    SerialLink link{OpenPosixPort, {}};
    WordPanel panel{link, view, chooser, state, kTestTimeouts};
};

}  // namespace ferrotag::test
