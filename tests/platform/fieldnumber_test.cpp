#include "platform/fieldnumber.h"

#include <gtest/gtest.h>

// The same texts through both rules: they part on trailing text and agree on the rest.
TEST(FieldNumber, LeadingAndWholeNumbersReadTheirRules) {
    const struct {
        const char* text;
        int32_t leading;
        int32_t whole;
    } cases[] = {
        {"180", 180, 180},
        {"  12", 12, 12},
        {"12  ", 12, 12},
        {"-5", -5, -5},
        {"+7", 7, 7},
        {"12abc", 12, 0},
        {"12 34", 12, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 0, 0},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"99999999999999999999", 0, 0},
        {"\xC4\x8D"
         "12",
         0, 0}, // a letter (UTF-8 of c with caron) first
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(leadingNumber(text), c.leading) << '"' << c.text << '"';
        EXPECT_EQ(wholeNumber(text), c.whole) << '"' << c.text << '"';
    }
}
