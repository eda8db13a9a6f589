/*
 * Checks that an address is recognised as a placeholder by its host alone, with scheme, login,
 * port, letter case and a trailing dot set aside.
 */
#include <gtest/gtest.h>

#include "platform/device/PlaceholderHost.hpp"

using pf::PlaceholderHost;

TEST(PlaceholderHost, KnowsTheReservedNamesAndOnlyThem) {
    const struct {
        const char* url;
        bool placeholder;
    } cases[] = {
        {"https://analytics.example.com/collect", true},
        {"https://files.example.com/games/x/quentaConfig.json", true},
        {"http://EXAMPLE.ORG.:8080/a", true},
        {"https://user:pw@example.net/", true},
        {"https://collector.example/batch", true},
        {"http://host.invalid", true},
        {"example.com/path", true},
        {"http://127.0.0.1:40223/collect", false},
        {"http://[::1]:8080/example.com", false},
        {"https://notexample.com/", false},
        {"https://example.com.evil.net/", false},
        {"https://www.example.co.uk/", false},
        {"https://ex.com/?u=https://example.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceholderHost::in(c.url), c.placeholder) << c.url;
}
