/*
 * Checks the reader model's text answers, first against a table of single commands with a fresh
 * model per row and a given field setup, then through stateful sequences. These sequences cover
 * HDX writes and the command word each transponder takes, one-time programming of read-only HDX
 * types, EM4305 word writes and password changes, tag-mode switching with TS, and write
 * protection. Transponders go in through SetHdx and SetEm4305, via ModelWith or the fixture's
 * PowerUp. Commands are passed to Answer without any line terminator. Re-installing the model's
 * own EM4305 acts as a new power-up, and several expectations depend on that order of steps.
 */
#include "readersim/ReaderModel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ferrotag::sim {
namespace {

// Block 1 holds the letters 'A' to 'H', so a read reports it as the ASCII hex "4142434445464748",
// two digits per letter.
HdxTransponder Hdx(char protocol, char type) {
    HdxTransponder hdx;
    hdx.protocol = protocol;
    hdx.type = type;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    return hdx;
}

// GT and RD 1 answer with this UID; PWD accepts the password only in upper-case hex.
constexpr std::uint32_t kUid = 0x12345678;
constexpr std::uint32_t kPassword = 0xCAFEF00D;

// Word i starts as 0x01010101 * i, so each byte repeats the index (word 3 reads "03030303", word
// 13 "0D0D0D0D", word 0 "00000000"). The UID, password and both protection words then overwrite
// that pattern; with protection 0, word 15 reads "00000000" in the table.
Em4305Transponder Em(std::uint8_t tagMode, std::uint32_t protection = 0) {
    Em4305Transponder em;
    for (unsigned i = 0; i < Em4305Transponder::kWordCount; ++i) {
        em.words[i] = 0x01010101u * i;
    }
    em.words[Em4305Transponder::kUidWord] = kUid;
    em.words[Em4305Transponder::kPasswordWord] = kPassword;
    em.words[Em4305Transponder::kProtectionWord1] = protection;
    em.words[Em4305Transponder::kProtectionWord2] = protection;
    em.tagMode = tagMode;
    return em;
}

// Which transponders are in the field when the command comes; the reader is in mode 0.
enum class Field { Nothing, HdxOnly, EmSameMode, EmOtherMode };

// One table row: the field setup, the command as sent without terminator, and the exact expected
// answer.
struct CommandCase {
    Field field;
    std::string_view command;
    std::string_view answer;
};

// Nothing installs no transponder; HdxOnly installs protocol 'T', type 'W'; the EM cases differ
// only in tag mode 0 or 1.
ReaderModel ModelWith(Field field) {
    ReaderModel model;
    if (field == Field::HdxOnly) {
        model.SetHdx(Hdx('T', 'W'));
    }
    if (field == Field::EmSameMode || field == Field::EmOtherMode) {
        model.SetEm4305(Em(field == Field::EmSameMode ? 0 : 1));
    }
    return model;
}

class CommandTable : public testing::TestWithParam<CommandCase> {};

// Each row builds its own model, so an accepted write in one row never affects another.
TEST_P(CommandTable, AnswersAsTheReader) {
    const auto& c = GetParam();
    auto model = ModelWith(c.field);
    EXPECT_EQ(model.Answer(c.command), c.answer)
        << "command '" << c.command << "' field " << static_cast<int>(c.field);
}

// The rows pin down strict syntax: single spaces, no trailing space, upper-case hex and exact
// digit counts; a trailing NUL or leading LF gives NAK. With no answering EM, GT and RD of a valid
// word give "XXXXXXXX", but RD 16 still gives NAK. WD 1 and WD 14 are refused, while WD 2 (the
// password word) is taken.
INSTANTIATE_TEST_SUITE_P(
    ReaderModel, CommandTable,
    testing::Values(
        // HDX block 1.
        CommandCase{Field::HdxOnly, "RDX 1", "T W 4142434445464748"},
        CommandCase{Field::Nothing, "RDX 1", "No Read"},
        CommandCase{Field::EmSameMode, "RDX 1", "No Read"},
        CommandCase{Field::HdxOnly, "RDX 2", "NAK"}, CommandCase{Field::HdxOnly, "RDX", "NAK"},
        CommandCase{Field::HdxOnly, "RDX  1", "NAK"}, CommandCase{Field::HdxOnly, "RDX 1 ", "NAK"},
        CommandCase{Field::HdxOnly, "rdx 1", "NAK"},
        CommandCase{Field::Nothing, "WD 1 0123456789ABCDEF", "NAK"},
        // EM4305 answering in the reader's mode.
        CommandCase{Field::EmSameMode, "GT", "12345678"},
        CommandCase{Field::EmSameMode, "RD 0", "00000000"},
        CommandCase{Field::EmSameMode, "RD 1", "12345678"},
        CommandCase{Field::EmSameMode, "RD 2", "XXXXXXXX"},
        CommandCase{Field::EmSameMode, "RD 13", "0D0D0D0D"},
        CommandCase{Field::EmSameMode, "RD 15", "00000000"},
        CommandCase{Field::EmSameMode, "RD 16", "NAK"},
        CommandCase{Field::EmSameMode, "RD -1", "NAK"}, CommandCase{Field::EmSameMode, "RD", "NAK"},
        CommandCase{Field::EmSameMode, "TS 1", "OK"}, CommandCase{Field::EmSameMode, "TS 2", "NAK"},
        CommandCase{Field::EmSameMode, "PWD CAFEF00D", "ACK"},
        CommandCase{Field::EmSameMode, "PWD cafef00d", "NAK"},
        CommandCase{Field::EmSameMode, "PWD 00000000", "NAK"},
        CommandCase{Field::EmSameMode, "WD 3 DEADBEEF", "ACK"},
        CommandCase{Field::EmSameMode, "WD 2 DEADBEEF", "ACK"},
        CommandCase{Field::EmSameMode, "WD 1 DEADBEEF", "NAK"},
        CommandCase{Field::EmSameMode, "WD 14 DEADBEEF", "NAK"},
        CommandCase{Field::EmSameMode, "WD 16 DEADBEEF", "NAK"},
        CommandCase{Field::EmSameMode, "WD 3 deadbeef", "NAK"},
        CommandCase{Field::EmSameMode, "WD 3 DEADBEE", "NAK"},
        CommandCase{Field::EmSameMode, "WD 3 ________", "NAK"},
        CommandCase{Field::EmSameMode, "LD 00000000", "ACK"},
        CommandCase{Field::EmSameMode, "LD 0000000", "NAK"},
        // EM4305 answering in the other mode: present, but silent to the reader.
        CommandCase{Field::EmOtherMode, "GT", "XXXXXXXX"},
        CommandCase{Field::EmOtherMode, "RD 3", "XXXXXXXX"},
        CommandCase{Field::EmOtherMode, "WD 3 DEADBEEF", "NAK"},
        CommandCase{Field::EmOtherMode, "PWD CAFEF00D", "NAK"},
        CommandCase{Field::EmOtherMode, "LD 00000000", "NAK"},
        CommandCase{Field::EmOtherMode, "TS 0", "OK"},
        // Nothing in the field.
        CommandCase{Field::Nothing, "GT", "XXXXXXXX"},
        CommandCase{Field::Nothing, "RD 3", "XXXXXXXX"},
        CommandCase{Field::Nothing, "RD 16", "NAK"}, CommandCase{Field::Nothing, "TS 0", "OK"},
        CommandCase{Field::Nothing, "WD 3 DEADBEEF", "NAK"},
        CommandCase{Field::Nothing, "PWD CAFEF00D", "NAK"},
        CommandCase{Field::Nothing, "LD 00000001", "NAK"},
        // Not commands.
        CommandCase{Field::HdxOnly, "", "NAK"}, CommandCase{Field::HdxOnly, "HELLO", "NAK"},
        CommandCase{Field::HdxOnly, std::string_view("RDX 1\0", 6), "NAK"},
        CommandCase{Field::HdxOnly, "\nRDX 1", "NAK"}));

// Which command word each HDX transponder takes: 'T' takes WD for every type, 'V' the word
// of its type.
TEST(ReaderModelHdx, TakesOnlyTheFittingCommandWord) {
    // Two protocols times three types times four words gives 24 cases, each on a fresh model. For
    // example, 'V' with type 'R' and word "WDW" gets NAK, and RDX still shows "V R
    // 4142434445464748".
    for (char protocol : {'T', 'V'}) {
        for (char type : {'R', 'W', 'M'}) {
            for (std::string word : {"WD", "WDR", "WDW", "WDM"}) {
                // 'T' accepts only the bare "WD"; 'V' accepts "WD" followed by its own type
                // letter, so 'V','M' fits only "WDM".
                const bool fits = protocol == 'T' ? word == "WD" : word == std::string("WD") + type;
                ReaderModel model;
                model.SetHdx(Hdx(protocol, type));
                EXPECT_EQ(model.Answer(word + " 1 0123456789ABCDEF"), fits ? "ACK" : "NAK")
                    << protocol << ' ' << type << ' ' << word;
                // An RDX answer is protocol, space, type, space, then the 16 hex digits of block
                // 1.
                const std::string expected = std::string{protocol, ' ', type, ' '} +
                                             (fits ? "0123456789ABCDEF" : "4142434445464748");
                EXPECT_EQ(model.Answer("RDX 1"), expected)
                    << protocol << ' ' << type << ' ' << word;
            }
        }
    }
}

// Type 'R' takes the first fitting write and refuses the second, keeping the first value. Type 'W'
// below accepts repeated writes.
TEST(ReaderModelHdx, ReadOnlyTransponderIsProgrammedOnce) {
    for (auto [protocol, word] : {std::pair{'T', "WD"}, std::pair{'V', "WDR"}}) {
        ReaderModel model;
        model.SetHdx(Hdx(protocol, 'R'));
        EXPECT_EQ(model.Answer(std::string(word) + " 1 1111111111111111"), "ACK");
        EXPECT_EQ(model.Answer(std::string(word) + " 1 2222222222222222"), "NAK");
        EXPECT_EQ(model.Answer("RDX 1"), std::string{protocol} + " R 1111111111111111");
    }
    ReaderModel model;
    model.SetHdx(Hdx('V', 'W'));
    EXPECT_EQ(model.Answer("WDW 1 1111111111111111"), "ACK");
    EXPECT_EQ(model.Answer("WDW 1 2222222222222222"), "ACK");
}

// Lower-case hex, 15 or 17 digits, block 2, a double space or non-hex characters each give NAK,
// and block 1 keeps its original value.
TEST(ReaderModelHdx, MalformedWriteChangesNothing) {
    for (std::string_view line :
         {"WD 1 0123456789abcdef", "WD 1 0123456789ABCDE", "WD 1 0123456789ABCDEF0",
          "WD 2 0123456789ABCDEF", "WD 1  0123456789ABCDEF", "WD 1 ________________"}) {
        ReaderModel model;
        model.SetHdx(Hdx('T', 'W'));
        EXPECT_EQ(model.Answer(line), "NAK") << line;
        EXPECT_EQ(model.Answer("RDX 1"), "T W 4142434445464748") << line;
    }
}

TEST(ReaderModelEm4305, WrittenWordsReadBack) {
    ReaderModel model;
    model.SetEm4305(Em(0));
    for (unsigned n : {0u, 3u, 4u, 13u}) {
        EXPECT_EQ(model.Answer("WD " + std::to_string(n) + " A1B2C3D4"), "ACK") << n;
        EXPECT_EQ(model.Answer("RD " + std::to_string(n)), "A1B2C3D4") << n;
    }
    // Reading the stored word through Em4305() shows the write reached the transponder state, not
    // just the answer text.
    EXPECT_EQ(model.Em4305()->words[4], 0xA1B2C3D4u);
    // A new password is written but never read; the next login takes it.
    EXPECT_EQ(model.Answer("WD 2 00C0FFEE"), "ACK");
    // The password word always reads as "XXXXXXXX", yet a write to it replaces the login password
    // at once, so the old one fails and the new one is accepted.
    EXPECT_EQ(model.Answer("RD 2"), "XXXXXXXX");
    EXPECT_EQ(model.Answer("PWD CAFEF00D"), "NAK");
    EXPECT_EQ(model.Answer("PWD 00C0FFEE"), "ACK");
}

// The tag check of the word editor: TS, GT; on "XXXXXXXX" the other mode.
TEST(ReaderModelEm4305, AnswersOnlyInItsTagMode) {
    // Reader starts in mode 0; the EM answers only after TS 1 switches ReaderMode to 1, then GT
    // gives the UID and RD 3 the pattern value.
    ReaderModel model;
    model.SetEm4305(Em(1));
    EXPECT_EQ(model.Answer("TS 0"), "OK");
    EXPECT_EQ(model.Answer("GT"), "XXXXXXXX");
    EXPECT_EQ(model.Answer("TS 1"), "OK");
    EXPECT_EQ(model.ReaderMode(), 1u);
    EXPECT_EQ(model.Answer("GT"), "12345678");
    EXPECT_EQ(model.Answer("RD 3"), "03030303");
    EXPECT_EQ(model.Answer("WD 3 00000000"), "ACK");
}

// PowerUp installs a fresh mode-0 EM with both protection words set to the argument; the nonzero
// values used here make Protected() true.
class ReaderModelProtection : public testing::Test {
  protected:
    void PowerUp(std::uint32_t protection) { model.SetEm4305(Em(0, protection)); }
    ReaderModel model;
};

// Before login, WD and LD are refused and a wrong password fails, while reading still works. A
// correct PWD enables writes, and a later failed PWD revokes them.
TEST_F(ReaderModelProtection, ProtectedTransponderWritesOnlyAfterLogin) {
    PowerUp(0x000000FF);
    EXPECT_TRUE(model.Protected());
    EXPECT_EQ(model.Answer("WD 3 DEADBEEF"), "NAK");
    EXPECT_EQ(model.Answer("LD 00000000"), "NAK");
    EXPECT_EQ(model.Answer("PWD 00000000"), "NAK");
    EXPECT_EQ(model.Answer("WD 3 DEADBEEF"), "NAK");
    EXPECT_EQ(model.Answer("RD 3"), "03030303");  // reading needs no login
    EXPECT_EQ(model.Answer("PWD CAFEF00D"), "ACK");
    EXPECT_EQ(model.Answer("WD 3 DEADBEEF"), "ACK");
    EXPECT_EQ(model.Answer("RD 3"), "DEADBEEF");
    // A failed login ends the one before.
    EXPECT_EQ(model.Answer("PWD 11111111"), "NAK");
    EXPECT_EQ(model.Answer("WD 3 00000000"), "NAK");
    // Leaving the field ends it too.
    EXPECT_EQ(model.Answer("PWD CAFEF00D"), "ACK");
    // Re-installing the model's current transponder counts as a new power-up, which drops the
    // login.
    model.SetEm4305(model.Em4305());
    EXPECT_EQ(model.Answer("WD 3 00000000"), "NAK");
}

// LD writes its value to words 14 and 15 at once, but writes stay allowed until the transponder is
// re-installed. Only then does Protected() turn true, and clearing it needs a login, LD 00000000
// and another re-install.
TEST_F(ReaderModelProtection, LdSetsBothProtectionWordsEffectiveAtNextPowerUp) {
    PowerUp(0);
    EXPECT_EQ(model.Answer("LD 0000C000"), "ACK");
    EXPECT_EQ(model.Answer("RD 14"), "0000C000");
    EXPECT_EQ(model.Answer("RD 15"), "0000C000");
    // The rest of the run (second LD, more words) still goes through.
    EXPECT_EQ(model.Answer("LD 0000C000"), "ACK");
    EXPECT_EQ(model.Answer("WD 5 01020304"), "ACK");
    model.SetEm4305(model.Em4305());
    EXPECT_TRUE(model.Protected());
    EXPECT_EQ(model.Answer("WD 5 00000000"), "NAK");
    // Logged in, protection is lifted again (from the next power-up).
    EXPECT_EQ(model.Answer("PWD CAFEF00D"), "ACK");
    EXPECT_EQ(model.Answer("LD 00000000"), "ACK");
    model.SetEm4305(model.Em4305());
    EXPECT_FALSE(model.Protected());
    EXPECT_EQ(model.Answer("WD 5 00000000"), "ACK");
}

}  // namespace
}  // namespace ferrotag::sim
