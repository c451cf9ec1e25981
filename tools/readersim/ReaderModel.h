#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readersim/Transponders.h"

namespace ferrotag::sim {

// What the reader answers to one command line (without its CR), and what the command does to
// the transponders in the field. Plain logic without I/O or threads; the simulator guards it.
//
// HDX, block 1 only:
//   "RDX 1"          -> "<protocol> <type> <16 hex>", "No Read" without an HDX transponder.
//   "WD 1 <16 hex>", "WDR 1 ...", "WDW 1 ...", "WDM 1 ..." -> "ACK" when the command word is
//                       the transponder's: 'T' takes WD (any type), 'V' takes WDR for type R,
//                       WDW for W and WDM for M. Read Only transponders (type R, both
//                       protocols) are programmed once: the first fitting write is taken, every
//                       later one gets "NAK". Any other word, data or block number: "NAK".
// EM4305 (it answers only while the reader's mode, set with TS, equals its tag mode):
//   "TS <0|1>"       -> "OK", with or without a transponder; it sets the reader's mode.
//   "GT"             -> word 1 (the UID) as 8 hex digits, "XXXXXXXX" when none answers.
//   "RD <0..15>"     -> the word as 8 hex digits; the password (word 2) is never readable and
//                       reads "XXXXXXXX", as does every word when no transponder answers.
//   "PWD <8 hex>"    -> "ACK" and logged in when it equals the password word, else "NAK" and
//                       logged out.
//   "WD <n> <8 hex>" -> "ACK" and word n written. "NAK" for word 1 (UID, read-only), for words
//                       14 and 15 (set only with LD), and on a protected transponder without
//                       login.
//   "LD <8 hex>"     -> "ACK" and both protection words (14 and 15) set to the value, as the
//                       chip's protect command writes them together; on a protected transponder
//                       it needs a login too.
// A transponder counts as protected when a protection word was non-zero as it entered the field
// (the chip reads them at power-up), so a run that logs in, writes and protects finishes before
// the protection bites. Leaving the field ends the login.
// With no EM4305 answering, every write, login and LD gets "NAK". Malformed lines (small hex
// letters, extra spaces, wrong lengths, numbers out of range) and unknown commands get "NAK".
class ReaderModel {
  public:
    static constexpr std::string_view kAck = "ACK";
    static constexpr std::string_view kNak = "NAK";
    static constexpr std::string_view kNoRead = "No Read";
    static constexpr std::string_view kNoValue = "XXXXXXXX";
    static constexpr std::string_view kModeSet = "OK";

    std::string Answer(std::string_view line);

    const std::optional<HdxTransponder>& Hdx() const { return hdx_; }
    void SetHdx(std::optional<HdxTransponder> hdx) { hdx_ = std::move(hdx); }

    const std::optional<Em4305Transponder>& Em4305() const { return em_; }
    // Puts a transponder into the field (a power-up: protection latched, logged out) or takes
    // it away.
    void SetEm4305(std::optional<Em4305Transponder> em);

    // The mode the last TS command chose; 0 at start.
    unsigned ReaderMode() const { return readerMode_; }
    bool LoggedIn() const { return loggedIn_; }
    bool Protected() const { return protected_; }

  private:
    std::string ReadBlock(std::string_view block);
    std::string WriteBlock(std::string_view word, std::string_view block, std::string_view data);
    std::string SetMode(std::string_view mode);
    std::string GetTag() const;
    std::string ReadWord(std::string_view number) const;
    std::string WriteWord(std::string_view number, std::string_view data);
    std::string Login(std::string_view data);
    std::string Protect(std::string_view data);
    bool EmAnswers() const;
    bool MayWrite() const { return !protected_ || loggedIn_; }

    std::optional<HdxTransponder> hdx_;
    std::optional<Em4305Transponder> em_;
    unsigned readerMode_ = 0;
    bool loggedIn_ = false;
    bool protected_ = false;
};

}  // namespace ferrotag::sim
