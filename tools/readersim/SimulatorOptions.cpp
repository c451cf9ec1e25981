/*
 * Turns the ferrotag-readersim arguments into SimulatorOptions. ParseSimulatorOptions fills in the
 * defaults first, then walks the arguments from left to right; an option that takes a value
 * consumes the next argument. A later option replaces an earlier one, except --fault, whose kinds
 * are gathered into a single Fault by ApplyFault. The checks that tie two options together
 * (--em-mode needs --em4305, --reappear needs a vanish fault) run only after the loop, so the
 * order of the options does not matter for them. Every rejected input ends in an OptionError.
 */
#include "readersim/SimulatorOptions.h"

#include <charconv>
#include <vector>

#include "readersim/HexText.h"

namespace ferrotag::sim {

namespace {

// SimulatorUsage returns this text unchanged, and main prints it through data(), which relies on
// the literal's terminating NUL.
constexpr std::string_view kUsage =
    R"(usage: ferrotag-readersim [options]
Serves a simulated RFID reader on a pseudo-terminal until SIGINT or SIGTERM.
Prints "<pty path> <published name>" on stdout, logs each command line to stderr.

  --hdx P,T,HEX         HDX transponder: protocol T|V, type R|W|M, block 1 as 16 hex digits
                        (default T,W,4142434445464748)
  --no-hdx              no HDX transponder in the field
  --em4305 W0,...,W15   EM4305 transponder: 16 words of 8 hex digits (default: none)
  --em-mode 0|1         tag mode in which the EM4305 answers (default 0)
  --fault KIND          nak | silent | delay=MS | garbage | crlf | nul | long | pace | vanish=K
                        for every command; pace combines with the others
  --reappear MS         after vanishing, come back on a new pty after MS
  --baud N              line speed for pace (default 19200)
  --publish NAME        published port name (default SIM0)
  --no-publish          publish no link
  --stream-unsolicited MS  send an unsolicited line every MS
  --unsolicited-line TEXT  the line streamed (default "No Read")
  --seed N              seed for garbage answers
  -h, --help            this text
)";

// Splits at every comma and keeps empty parts: "a,,b" gives three parts with an empty middle, "a,"
// gives "a" and "", and "" gives one empty part, so a stray comma shows up in the callers' count
// checks.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        auto comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(comma + 1);
    }
}

// from_chars rejects a sign, leading spaces and values beyond unsigned long, and the end check
// rejects trailing text: "12ms" stops at 'm' and throws.
unsigned long ParseNumber(std::string_view option, std::string_view text) {
    unsigned long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        throw OptionError(std::string(option) + ": not a number: " + std::string(text));
    }
    return value;
}

// Only the length of the protocol and type parts is checked, so any single letter is taken. Block
// 1 must pass HexToBytes, and programmed stays false.
HdxTransponder ParseHdx(std::string_view text) {
    auto parts = SplitCommas(text);
    HdxTransponder hdx;
    if (parts.size() != 3 || parts[0].size() != 1 || parts[1].size() != 1 ||
        !HexToBytes(parts[2], hdx.block1)) {
        throw OptionError("--hdx: expected P,T,<16 capital hex digits>: " + std::string(text));
    }
    hdx.protocol = parts[0][0];
    hdx.type = parts[1][0];
    return hdx;
}

// Exactly kWordCount parts are required, each converted by HexToWord. tagMode stays 0 here and is
// set after the loop from --em-mode.
Em4305Transponder ParseEm4305(std::string_view text) {
    auto parts = SplitCommas(text);
    Em4305Transponder em;
    if (parts.size() != Em4305Transponder::kWordCount) {
        throw OptionError("--em4305: expected 16 words separated by commas");
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto word = HexToWord(parts[i]);
        if (!word) {
            throw OptionError("--em4305: not 8 capital hex digits: " + std::string(parts[i]));
        }
        em.words[i] = *word;
    }
    return em;
}

// pace only sets the paced flag, so it combines with any kind. Repeating the same kind is allowed
// and its argument replaces the earlier one: delay=5 and then delay=9 leaves 9 ms.
void ApplyFault(std::string_view text, Fault& fault) {
    auto equals = text.find('=');
    auto name = text.substr(0, equals);
    // Without '=' the argument is empty, so delay or vanish with no number throws in ParseNumber.
    // The other kinds ignore an argument, so "nak=3" counts as nak.
    auto argument = equals == std::string_view::npos ? std::string_view{} : text.substr(equals + 1);
    if (name == "pace") {
        fault.paced = true;
        return;
    }
    FaultKind kind{};
    if (name == "nak") {
        kind = FaultKind::Nak;
    } else if (name == "silent") {
        kind = FaultKind::Silent;
    } else if (name == "delay") {
        kind = FaultKind::Delay;
        fault.delay = std::chrono::milliseconds(ParseNumber("--fault delay", argument));
    } else if (name == "garbage") {
        kind = FaultKind::Garbage;
    } else if (name == "crlf") {
        kind = FaultKind::CrLf;
    } else if (name == "nul") {
        kind = FaultKind::Nul;
    } else if (name == "long") {
        kind = FaultKind::LongLine;
    } else if (name == "vanish") {
        kind = FaultKind::Vanish;
        fault.vanishAfterBytes = ParseNumber("--fault vanish", argument);
    } else {
        throw OptionError("--fault: unknown kind: " + std::string(text));
    }
    // A second, different kind is refused, but pace is accepted either before or after any kind
    // because it returns before this check.
    if (fault.kind != FaultKind::None && fault.kind != kind) {
        throw OptionError("--fault: only pace combines with another fault");
    }
    fault.kind = kind;
}

}  // namespace

// The HDX default is set before the loop, so --no-hdx removes it and a later --hdx brings it back.
SimulatorOptions ParseSimulatorOptions(std::span<const std::string_view> args) {
    SimulatorOptions options;
    auto& config = options.config;
    HdxTransponder hdx;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    config.hdx = hdx;
    config.publishName = std::string(SimulatorOptions::kDefaultPortName);
    std::optional<std::uint8_t> emMode;
    std::optional<std::chrono::milliseconds> reappear;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto option = args[i];
        // The lambda advances i, so the loop skips the value it consumed. An option at the very
        // end that needs a value throws here.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size()) {
                throw OptionError(std::string(option) + ": needs a value");
            }
            return args[++i];
        };
        // Help only sets a flag, and parsing goes on, so a bad option later in the list still
        // throws.
        if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "--hdx") {
            config.hdx = ParseHdx(value());
        } else if (option == "--no-hdx") {
            config.hdx.reset();
        } else if (option == "--em4305") {
            config.em4305 = ParseEm4305(value());
        } else if (option == "--em-mode") {
            auto mode = value();
            if (mode != "0" && mode != "1") {
                throw OptionError("--em-mode: 0 or 1");
            }
            // mode is already known to be "0" or "1", so this gives 0 or 1.
            emMode = static_cast<std::uint8_t>(mode[0] - '0');
        } else if (option == "--fault") {
            ApplyFault(value(), config.fault);
        } else if (option == "--reappear") {
            reappear = std::chrono::milliseconds(ParseNumber(option, value()));
        } else if (option == "--baud") {
            auto baud = ParseNumber(option, value());
            // The allowed range is 1 to 4,000,000.
            if (baud == 0 || baud > 4'000'000) {
                throw OptionError("--baud: out of range");
            }
            config.baud = static_cast<unsigned>(baud);
        } else if (option == "--publish") {
            config.publishName = std::string(value());
        } else if (option == "--no-publish") {
            config.publishName.clear();
        } else if (option == "--stream-unsolicited") {
            options.streamPeriod = std::chrono::milliseconds(ParseNumber(option, value()));
        } else if (option == "--unsolicited-line") {
            options.unsolicitedLine = std::string(value());
        } else if (option == "--seed") {
            // The cast keeps the low 32 bits: 4294967297 becomes seed 1.
            config.seed = static_cast<std::uint32_t>(ParseNumber(option, value()));
        } else {
            throw OptionError("unknown option: " + std::string(option));
        }
    }
    // This check runs after the loop so that --em-mode may come before --em4305.
    if (emMode) {
        if (!config.em4305) {
            throw OptionError("--em-mode needs --em4305");
        }
        config.em4305->tagMode = *emMode;
    }
    // A --reappear without a vanish kind is refused. --fault pace vanish=K still qualifies,
    // because pace leaves the kind alone.
    if (reappear) {
        if (config.fault.kind != FaultKind::Vanish) {
            throw OptionError("--reappear needs --fault vanish=K");
        }
        config.fault.reappearAfter = reappear;
    }
    return options;
}

std::string_view SimulatorUsage() {
    return kUsage;
}

}  // namespace ferrotag::sim
