#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/game_state.h"

namespace {

int letters_apart(const char* a, const char* b)
{
    int apart = 0;
    for (int i = 0; i < 4; i++)
        apart += a[i] != b[i];
    return apart;
}

TEST(Passwords, FourCapitalsFarFromEachOtherAndFromTheCodes)
{
    // The password screen's own codes and the "no password yet" value must
    // never open a level, not even after one mistyped letter.
    const char* reserved[] = {"QUBE", "FROB", "ZIMP", "JOLT", "MIRT", "AAAA"};
    for (int i = 0; i < PASSWORD_COUNT; i++) {
        const char* pw = password_table[i];
        SCOPED_TRACE(std::string("level ") + std::to_string(i + 1) + " " + pw);
        ASSERT_EQ(strlen(pw), 4u);
        for (int k = 0; k < 4; k++)
            EXPECT_TRUE(pw[k] >= 'A' && pw[k] <= 'Z');
        for (const char* code : reserved)
            EXPECT_GE(letters_apart(pw, code), 2) << code;
        for (int j = i + 1; j < PASSWORD_COUNT; j++)
            EXPECT_GE(letters_apart(pw, password_table[j]), 2) << password_table[j];
        // Neighbouring levels share no visible pattern.
        if (i + 1 < PASSWORD_COUNT) {
            EXPECT_GE(letters_apart(pw, password_table[i + 1]), 3);
        }
    }
}

} // namespace
