// The senders' trap bindings: identifiers, integers and texts cut to what
// one binding carries.
#include <gtest/gtest.h>

#include "TrapBindings.h"

// The tests build single bindings and inspect the resulting varbind directly. Texts are cut to 48
// data bytes, integers take four bytes, and dotted identifiers are parsed into at most 24
// components.
TEST(TrapBindings, TextsAreCutToTheDataFieldWithTheLengthOfWhatIsCarried)
{
    struct Case {
        size_t length;
        bool withZero;
        // An appended zero counts towards the 48 bytes: 47 characters keep it, while 48 leave no
        // room for it.
        uint32_t carried;
    } cases[] = {{0, false, 0}, {5, false, 5},  {47, false, 47}, {48, false, 48}, {49, false, 48},
                 {300, false, 48}, {0, true, 1}, {47, true, 48},  {48, true, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.withZero ? " with its zero" : ""));
        std::string text(c.length, 'q');
        varbind vb = KAV::textBinding("1.3.6.1.2.1.1.5", text, c.withZero);
        EXPECT_EQ(4u, vb.variable_type);
        EXPECT_EQ(c.carried, vb.len_data_bytes);
        // Adding the zero to the expected text lets one comparison serve both modes.
        EXPECT_EQ((text + '\0').substr(0, c.carried),
                  std::string(reinterpret_cast<const char*>(vb.data), vb.len_data_bytes));
        ASSERT_EQ(8u, vb.num_oid_components);
        EXPECT_EQ(5u, vb.oid_components[7]);
    }
}

TEST(TrapBindings, IntegersAreLittleEndianAndIdentifiersStopAtTwentyFour)
{
    varbind vb = KAV::integerBinding("1.3.6.1.4.1.47011.2.2.4.14", -2);
    EXPECT_EQ(2u, vb.variable_type);
    EXPECT_EQ(4u, vb.len_data_bytes);
    // As a 32-bit value -2 is 0xFFFFFFFE, stored lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}), std::vector<uint8_t>(vb.data, vb.data + 4));
    EXPECT_EQ(47011u, vb.oid_components[6]);
    std::string longOid = "1";
    for (int i = 0; i < 40; ++i)
        longOid += "." + std::to_string(i);
    // The identifier has 41 components, of which the first 24 stay.
    EXPECT_EQ(24u, KAV::integerBinding(longOid, 1).num_oid_components);
}
