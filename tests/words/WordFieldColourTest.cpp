/*
 * Table test of WordFieldColour. Each case gives a control id, its text, the results-shown flag,
 * the password state and the read-only flag, and expects the scheme returned, or none for ids
 * outside the panel's fields. A fresh WordPanelState per case carries only the two state values.
 */
#include "words/WordFieldColour.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ferrotag {
namespace {

using Scheme = WordFieldScheme;

struct ColourCase {
    int control;
    std::u16string text;
    bool resultsShown;
    int passwordState;
    bool readOnly;
    // No value: the function leaves the colour to the window's own rules.
    std::optional<Scheme> scheme;
};

TEST(WordFieldColour, FollowsTheWindowsColourRulesForThePanelFields) {
    const std::vector<ColourCase> cases = {
        // Data fields: neutral while read-only, else the window's default.
        {1000, u"XXXXXXXX", true, 1, true, Scheme::Neutral},
        {1015, u"XXXXXXXX", true, 1, false, Scheme::Default},
        // Login field: always neutral.
        {1044, u"XXXXXXXX", true, 2, false, Scheme::Neutral},
        {1044, u"12345678", false, 0, true, Scheme::Neutral},
        // Results before a write run: the default, except a skipped login.
        {1016, u"XXXXXXXX", false, 0, true, Scheme::Default},
        {1017, u"CAFE0001", false, 0, true, Scheme::Default},
        {1030, u"00000000", false, 0, true, Scheme::Default},
        {1018, u"XXXXXXXX", false, 1, true, Scheme::Greyed},
        {1018, u"XXXXXXXX", false, 2, true, Scheme::Default},
        // Results after a write run.
        {1016, u"XXXXXXXX", true, 0, true, Scheme::Bad},
        {1016, u"12345678", true, 0, true, Scheme::Good},
        {1019, u"________", true, 0, true, Scheme::Good},
        {1017, u"XXXXXXXX", true, 0, true, Scheme::Greyed},
        {1017, u"CAFE0001", true, 0, false, Scheme::Greyed},
        {1018, u"12345678", true, 1, true, Scheme::Greyed},
        {1018, u"12345678", true, 2, true, Scheme::Good},
        {1018, u"XXXXXXXX", true, 2, true, Scheme::Bad},
        {1030, u"00000000", true, 0, true, Scheme::Greyed},
        {1031, u"00000000", true, 0, true, Scheme::Greyed},
        {1031, u"0000FFFF", true, 0, true, Scheme::Good},
        {1029, u"00000000", true, 0, true, Scheme::Good},
        {1030, u"XXXXXXXX", true, 0, true, Scheme::Bad},
        {1031, u"xxxxxxxx", true, 0, true, Scheme::Good},  // compared exactly
        // Not panel fields: the window's own rules.
        {999, u"XXXXXXXX", true, 1, true, std::nullopt},
        {1032, u"XXXXXXXX", true, 1, true, std::nullopt},
        {1047, u"XXXXXXXX", true, 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        WordPanelState state;
        state.m_bWordResultsShown = c.resultsShown;
        state.m_nPasswordState = c.passwordState;
        // The optional is compared whole, so a scheme where none is expected fails the case as
        // well.
        EXPECT_EQ(WordFieldColour(c.control, c.text, state, c.readOnly), c.scheme)
            << "control " << c.control << " shown " << c.resultsShown << " password "
            << c.passwordState;
    }
}

}  // namespace
}  // namespace ferrotag
