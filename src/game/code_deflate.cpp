/*
 * Packs the whole string in a single deflate call into a buffer sized by deflateBound, then
 * appends only the bytes produced to out.
 */
#include "game/code_deflate.h"

#include <zlib.h>

bool code_deflate(const std::string& data, std::vector<uint8_t>& out)
{
    z_stream z{};
    // Window bits of -15 select raw deflate with a 32 KiB window. Anything but Z_STREAM_END after
    // Z_FINISH counts as failure.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<uint8_t> buffer(deflateBound(&z, (uLong)data.size()) + 16);
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = buffer.data();
    z.avail_out = (uInt)buffer.size();
    int status = deflate(&z, Z_FINISH);
    size_t produced = buffer.size() - z.avail_out;
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        return false;
    out.insert(out.end(), buffer.begin(), buffer.begin() + (long)produced);
    return true;
}
