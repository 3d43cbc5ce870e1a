// The browser page packs codes only for the replays it keeps for itself,
// never for a link to hand on, so it writes deflate's stored blocks: the
// codes come out longer, every inflater reads them, and zlib's compressor
// stays out of the page, whose weight is checked.
#include "game/code_deflate.h"

bool code_deflate(const std::string& data, std::vector<uint8_t>& out)
{
    size_t at = 0;
    do {
        size_t n = data.size() - at < 65535 ? data.size() - at : 65535;
        bool last = at + n == data.size();
        out.push_back(last ? 1 : 0);   // BFINAL, BTYPE 00: stored
        out.push_back((uint8_t)(n & 0xff));
        out.push_back((uint8_t)(n >> 8));
        out.push_back((uint8_t)(~n & 0xff));
        out.push_back((uint8_t)((~n >> 8) & 0xff));
        out.insert(out.end(), data.begin() + (long)at, data.begin() + (long)(at + n));
        at += n;
    } while (at < data.size());
    return true;
}
