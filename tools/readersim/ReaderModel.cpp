/*
 * Interprets one reader command line and applies its effect to the transponders in the field.
 * Answer splits the line into words and picks a handler by command word and word count. Each
 * handler checks its arguments before it touches any state and returns a fixed reply string on
 * failure. HDX handlers work on block 1 of hdx_. EM4305 handlers require EmAnswers (a transponder
 * present whose tag mode equals the reader mode), and writes also require MayWrite (not protected,
 * or logged in). Protection is latched in SetEm4305, so it changes only when a transponder is put
 * into the field again.
 */
#include "readersim/ReaderModel.h"

#include <vector>

#include "readersim/HexText.h"

namespace ferrotag::sim {

namespace {

// Words separated by exactly one space; an empty word (doubled, leading or trailing space)
// makes the line malformed.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        auto space = line.find(' ');
        auto word = line.substr(0, space);
        // An empty line, a leading, doubled or trailing space each produce an empty word here, so
        // any returned vector holds at least one non-empty word and Answer may read w[0]
        // unchecked.
        if (word.empty()) {
            return std::nullopt;
        }
        words.push_back(word);
        if (space == std::string_view::npos) {
            return words;
        }
        line.remove_prefix(space + 1);
    }
}

constexpr std::size_t kBlockDigits = 16;
constexpr std::size_t kWordDigits = 8;

}  // namespace

std::string ReaderModel::Answer(std::string_view line) {
    auto words = SplitWords(line);
    if (!words) {
        return std::string(kNak);
    }
    const auto& w = *words;
    const auto command = w[0];
    if (command == "RDX" && w.size() == 2) {
        return ReadBlock(w[1]);
    }
    // Order matters: "WD" with an 8-digit third word is the EM4305 word write, and any other
    // three-word "WD" falls through to the HDX block write. For example, "WD 3 0000ABCD" goes to
    // WriteWord and "WD 1 0011223344556677" goes to WriteBlock.
    if (command == "WD" && w.size() == 3 && w[2].size() == kWordDigits) {
        return WriteWord(w[1], w[2]);
    }
    if ((command == "WD" || command == "WDR" || command == "WDW" || command == "WDM") &&
        w.size() == 3) {
        return WriteBlock(command, w[1], w[2]);
    }
    if (command == "TS" && w.size() == 2) {
        return SetMode(w[1]);
    }
    if (command == "GT" && w.size() == 1) {
        return GetTag();
    }
    if (command == "RD" && w.size() == 2) {
        return ReadWord(w[1]);
    }
    if (command == "PWD" && w.size() == 2) {
        return Login(w[1]);
    }
    if (command == "LD" && w.size() == 2) {
        return Protect(w[1]);
    }
    return std::string(kNak);
}

void ReaderModel::SetEm4305(std::optional<Em4305Transponder> em) {
    em_ = std::move(em);
    loggedIn_ = false;
    protected_ = em_ && (em_->words[Em4305Transponder::kProtectionWord1] != 0 ||
                         em_->words[Em4305Transponder::kProtectionWord2] != 0);
}

std::string ReaderModel::ReadBlock(std::string_view block) {
    // A failed parse (nullopt) also compares unequal to 1, so both a malformed and a wrong block
    // number give NAK.
    if (ParseSmallNumber(block) != 1u) {
        return std::string(kNak);
    }
    if (!hdx_) {
        return std::string(kNoRead);
    }
    std::string answer{hdx_->protocol, ' ', hdx_->type, ' '};
    return answer + BytesToHex(hdx_->block1);
}

std::string ReaderModel::WriteBlock(std::string_view word, std::string_view block,
                                    std::string_view data) {
    std::array<std::uint8_t, 8> bytes{};
    if (!hdx_ || ParseSmallNumber(block) != 1u || data.size() != kBlockDigits ||
        !HexToBytes(data, bytes)) {
        return std::string(kNak);
    }
    // fitting stays empty for any other protocol, or for a 'V' type other than R, W or M; since a
    // command word is never empty, such a transponder refuses every block write.
    std::string_view fitting;
    if (hdx_->protocol == 'T') {
        fitting = "WD";
    } else if (hdx_->protocol == 'V' && hdx_->type == 'R') {
        fitting = "WDR";
    } else if (hdx_->protocol == 'V' && hdx_->type == 'W') {
        fitting = "WDW";
    } else if (hdx_->protocol == 'V' && hdx_->type == 'M') {
        fitting = "WDM";
    }
    const bool readOnly = hdx_->type == 'R';
    if (word != fitting || (readOnly && hdx_->programmed)) {
        return std::string(kNak);
    }
    hdx_->block1 = bytes;
    // programmed is set only by a write to type R and never cleared here, so the first accepted
    // write to a read-only transponder is its only one.
    hdx_->programmed = hdx_->programmed || readOnly;
    return std::string(kAck);
}

std::string ReaderModel::SetMode(std::string_view mode) {
    auto value = ParseSmallNumber(mode);
    if (!value || *value > 1 || mode.size() != 1) {
        return std::string(kNak);
    }
    readerMode_ = *value;
    return std::string(kModeSet);
}

bool ReaderModel::EmAnswers() const {
    return em_ && em_->tagMode == readerMode_;
}

std::string ReaderModel::GetTag() const {
    if (!EmAnswers()) {
        return std::string(kNoValue);
    }
    return WordToHex(em_->words[Em4305Transponder::kUidWord]);
}

std::string ReaderModel::ReadWord(std::string_view number) const {
    auto n = ParseSmallNumber(number);
    if (!n || *n >= Em4305Transponder::kWordCount) {
        return std::string(kNak);
    }
    // The range check comes first, so "RD 16" is NAK while "RD 2" gets the same no-value reply as
    // a missing transponder.
    if (!EmAnswers() || *n == Em4305Transponder::kPasswordWord) {
        return std::string(kNoValue);
    }
    return WordToHex(em_->words[*n]);
}

std::string ReaderModel::WriteWord(std::string_view number, std::string_view data) {
    auto n = ParseSmallNumber(number);
    auto value = HexToWord(data);
    if (!n || !value || *n >= Em4305Transponder::kWordCount || *n == Em4305Transponder::kUidWord ||
        *n == Em4305Transponder::kProtectionWord1 || *n == Em4305Transponder::kProtectionWord2 ||
        !EmAnswers() || !MayWrite()) {
        return std::string(kNak);
    }
    em_->words[*n] = *value;
    return std::string(kAck);
}

std::string ReaderModel::Login(std::string_view data) {
    auto value = HexToWord(data);
    if (!value || !EmAnswers()) {
        return std::string(kNak);
    }
    // A wrong password also ends an earlier login, since loggedIn_ takes the comparison result
    // either way.
    loggedIn_ = *value == em_->words[Em4305Transponder::kPasswordWord];
    return std::string(loggedIn_ ? kAck : kNak);
}

std::string ReaderModel::Protect(std::string_view data) {
    auto value = HexToWord(data);
    if (!value || !EmAnswers() || !MayWrite()) {
        return std::string(kNak);
    }
    em_->words[Em4305Transponder::kProtectionWord1] = *value;
    em_->words[Em4305Transponder::kProtectionWord2] = *value;
    return std::string(kAck);
}

}  // namespace ferrotag::sim
