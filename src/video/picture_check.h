// The check every picture entry passes before the BMP decoder sees it.
// Free of SDL, so the fuzz targets and other back ends can call it.
#pragma once
#include <cstddef>
#include <cstdint>

struct PictureSize {
    int w, h;
};
// The largest size the game draws of the picture in this archive entry.
PictureSize picture_size_limit(const char* entry);
// True when `bytes` start with a BMP header the decoder can take without
// surprises: at most max_w x max_h pixels, a known depth, uncompressed
// rows (or colour masks), and every row inside the `size` bytes. Checked
// before decoding, since the decoder allocates what the header claims.
bool bmp_header_fits(const uint8_t* bytes, size_t size, int max_w, int max_h);
