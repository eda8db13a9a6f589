#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "platform/device/TypeName.hpp"

namespace pf {
struct Widget {};
}  // namespace pf
namespace {
struct Hidden {};
}  // namespace
struct Plain {};

using pf::readableTypeName;

// The compiler's own names, and names it may not make: whatever is not a plain class comes
// back as given.
TEST(TypeName, SpellsClassesAsTheSourceDoesAndLeavesTheRestAlone) {
    EXPECT_EQ(readableTypeName(typeid(Plain).name()), "Plain");
    EXPECT_EQ(readableTypeName(typeid(pf::Widget).name()), "pf::Widget");
    EXPECT_EQ(readableTypeName(typeid(Hidden).name()), "(anonymous namespace)::Hidden");
    EXPECT_EQ(readableTypeName(typeid(std::bad_cast).name()), "std::bad_cast");
    const std::string vector = typeid(std::vector<int>).name();
    EXPECT_EQ(readableTypeName(vector.c_str()), vector);
    const struct {
        const char* mangled;
        const char* readable;
    } cases[] = {
        {"N2pf9TextFieldE", "pf::TextField"},
        {"N2pf8MediatorI8MainMenuEE", "N2pf8MediatorI8MainMenuEE"},
        {"Z4mainE5Local", "Z4mainE5Local"},
        {"N2pf9TextField", "N2pf9TextField"},      // no end
        {"N2pf9TextFieldEx", "N2pf9TextFieldEx"},  // more after the end
        {"9TextFiel", "9TextFiel"},                // shorter than its length
        {"99999999999999999999999x", "99999999999999999999999x"},
        {"0x", "0x"},
        {"NE", "NE"},
        {"i", "i"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readableTypeName(c.mangled), c.readable) << c.mangled;
    EXPECT_EQ(readableTypeName(nullptr), "");
}
