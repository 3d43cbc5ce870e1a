#include "core/game_state.h"

#include <cstring>

constinit thread_local GameState game{};

// Four capitals each; none equals a password-screen code or "AAAA", and no
// two differ in fewer than two letters, so one typo never lands on another
// level; neighbouring levels differ in at least three, and none is a word,
// so one password tells nothing about the next.
const char password_table[PASSWORD_COUNT][5] = {
    "IMUV", "WIQU", "NUFC", "CAJI", "LIRO", "XUSA", "AKAB", "SOVA",
    "COMI", "UZEB", "BODI", "RYDO", "GUSC", "OSYZ", "SYRW", "ULUV",
    "OPAD", "XOHY", "KYAD", "AGEJ", "ADYF", "SUAW", "RYFU", "KUAH",
    "KYFS", "BUXO", "SAPY", "XANU", "JIVP", "BANW", "FIYJ", "YPYL",
    "DAVR", "FEPI", "EKAN", "FEYW", "VUJA", "DIOP", "VYWC", "GOKO",
    "EDEG", "UDAD", "FYLJ", "CIYW", "ZAFE", "EHUV", "SELE", "GAWU",
    "DOEF", "XARG", "ZEIC", "BEMN", "CYIF", "HUMH", "NUOV", "HIXA",
    "LYZO", "HUOF", "EVUM", "TEVO", "KIBX", "ERYC", "XYSH", "CUVY",
};

char last_pw[5] = "AAAA";

void game_state_reset()
{
    game = GameState{};
    std::memcpy(last_pw, "AAAA", 5);
}

const char* password_for_level(int level)
{
    if (level < 1 || level > PASSWORD_COUNT)
        return nullptr;
    return password_table[level - 1];
}
