#include "platform/capture/JsonText.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, EscapesWhatJsonForbids) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"\x1b[31m", "\"\\u001b[31m\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
        // UTF-8 passes through: the light shade and the full block.
        {"\xE2\x96\x91\xE2\x96\x88", "\"\xE2\x96\x91\xE2\x96\x88\""},
        {"/", "\"/\""},
    };
    for (const auto& c : cases) {
        // Starting from "x" proves the string is appended rather than replacing the output.
        std::string out = "x";
        appendJsonString(out, c.bytes);
        EXPECT_EQ(out, "x" + c.json);
    }
}

}  // namespace
