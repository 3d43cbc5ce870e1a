/*
 * Shrinks PNG files without changing their pixels: png_decode reads 8-bit RGB or palette images
 * (1, 2, 4 or 8 bits) into an RGB buffer, and png_encode_small writes that buffer back in the
 * smallest form it finds. It uses a palette when there are at most 256 colours and RGB otherwise,
 * and tries rows unfiltered and with per-row adaptive filters, each under two deflate strategies.
 * predict serves both unfilter on the way in and filter_rows on the way out, so the two directions
 * mirror each other. png_squeeze_file ties them together and replaces a file only when the result
 * is smaller.
 */
#include "png_squeeze.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int COLOUR_RGB = 2;
constexpr int COLOUR_PALETTE = 3;

uint32_t get_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

// Length, then type and data, then a CRC computed over the type and data only.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put_be32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, (uInt)(out.size() - start));
    put_be32(out, (uint32_t)crc);
}

// Returns whichever of left, up and upper-left is closest to left + up - upper-left, preferring
// left, then up, on ties.
int paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The value filter `type` predicts for byte i of a row, given the row above
// (`up`, zeros for the first row) and `unit` bytes per pixel (at least 1).
int predict(int type, const uint8_t* row, const uint8_t* up, size_t i, size_t unit)
{
    // a is the byte one pixel to the left, b the byte above, c the byte above-left; positions
    // before the first pixel count as 0.
    int a = i >= unit ? row[i - unit] : 0;
    int b = up[i];
    int c = i >= unit ? up[i - unit] : 0;
    switch (type) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) >> 1;
    case 4: return paeth(a, b, c);
    default: return 0;
    }
}

bool unfilter(std::vector<uint8_t>& raw, int height, size_t row_bytes, size_t unit, std::vector<uint8_t>& rows)
{
    // Each raw row is one filter-type byte followed by row_bytes filtered bytes; rows are restored
    // top to bottom and left to right, because each prediction reads bytes already restored in
    // this row and the row above.
    rows.assign((size_t)height * row_bytes, 0);
    std::vector<uint8_t> zero(row_bytes, 0);
    for (int y = 0; y < height; y++) {
        const uint8_t* in = raw.data() + (size_t)y * (row_bytes + 1);
        int type = in[0];
        if (type > 4)
            return false;
        uint8_t* row = rows.data() + (size_t)y * row_bytes;
        const uint8_t* up = y ? row - row_bytes : zero.data();
        for (size_t i = 0; i < row_bytes; i++)
            row[i] = (uint8_t)(in[1 + i] + predict(type, row, up, i, unit));
    }
    return true;
}

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0;
};

bool read_chunks(const std::vector<uint8_t>& file, Header& h, std::vector<uint8_t>& palette,
                 std::vector<uint8_t>& packed, std::string& error)
{
    if (file.size() < 8 || memcmp(file.data(), SIGNATURE, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    bool have_header = false;
    size_t at = 8;
    // Each chunk needs 12 bytes besides its data: length, type and CRC.
    while (at + 12 <= file.size()) {
        uint32_t size = get_be32(&file[at]);
        // Written as a subtraction so a huge size cannot wrap the sum; the loop test already
        // ensures the right side does not underflow.
        if (size > file.size() - at - 12) {
            error = "chunk runs past the end of the file";
            return false;
        }
        const char* type = (const char*)&file[at + 4];
        const uint8_t* data = &file[at + 8];
        // An IHDR of any length other than 13 falls through and is skipped like an unknown chunk.
        if (memcmp(type, "IHDR", 4) == 0 && size == 13) {
            h.width = get_be32(data);
            h.height = get_be32(data + 4);
            h.depth = data[8];
            h.colour = data[9];
            if (data[10] != 0 || data[11] != 0 || data[12] != 0) {
                error = "unsupported compression, filter or interlace method";
                return false;
            }
            have_header = true;
        } else if (memcmp(type, "PLTE", 4) == 0) {
            palette.assign(data, data + size);
        } else if (memcmp(type, "IDAT", 4) == 0) {
            // Image data may span many IDAT chunks; they are joined into one zlib stream.
            packed.insert(packed.end(), data, data + size);
        } else if (memcmp(type, "IEND", 4) == 0) {
            // Anything after IEND is ignored; without an IEND the loop ends at the file's end.
            break;
        }
        at += 12 + (size_t)size;
    }
    if (!have_header || packed.empty()) {
        error = "missing header or image data";
        return false;
    }
    return true;
}

// Sub-byte palette indices are packed from the high bits down.
int index_at(const uint8_t* row, uint32_t x, int depth)
{
    // E.g. depth 2, x 5: four indices per byte, so byte 1, shift 8 - 2 × 2 = 4, mask 3.
    if (depth == 8)
        return row[x];
    int per_byte = 8 / depth;
    int shift = 8 - depth * (int)(x % per_byte + 1);
    return (row[x / per_byte] >> shift) & ((1 << depth) - 1);
}

size_t row_size(uint32_t width, int depth, int channels)
{
    // Bits per row rounded up to whole bytes; e.g. width 5 at 2 bits is 10 bits, so 2 bytes.
    return ((size_t)width * depth * channels + 7) / 8;
}

// Deflate at the strongest level; the better of two strategies.
std::vector<uint8_t> deflate_best(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> best;
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
        z_stream z{};
        // Level 9, a 15-bit window and memory level 9; a strategy that fails to start is skipped.
        if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, strategy) != Z_OK)
            continue;
        // deflateBound sizes the buffer so one Z_FINISH call completes the stream; output without
        // Z_STREAM_END is dropped, and if neither strategy succeeds the result is empty.
        std::vector<uint8_t> out(deflateBound(&z, (uLong)raw.size()));
        z.next_in = const_cast<Bytef*>(raw.data());
        z.avail_in = (uInt)raw.size();
        z.next_out = out.data();
        z.avail_out = (uInt)out.size();
        int rc = deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        if (rc == Z_STREAM_END && (best.empty() || out.size() < best.size()))
            best.swap(out);
    }
    return best;
}

// Filtered scanlines: every row unfiltered, or each row with the filter
// whose output has the smallest sum of magnitudes.
std::vector<uint8_t> filter_rows(const std::vector<uint8_t>& rows, int height, size_t row_bytes, size_t unit,
                                 bool adaptive)
{
    std::vector<uint8_t> out;
    out.reserve((size_t)height * (row_bytes + 1));
    std::vector<uint8_t> zero(row_bytes, 0), line(row_bytes);
    for (int y = 0; y < height; y++) {
        const uint8_t* row = rows.data() + (size_t)y * row_bytes;
        const uint8_t* up = y ? row - row_bytes : zero.data();
        int best_type = 0;
        long best_cost = -1;
        // Only type 0 unless adaptive; ties go to the lower type, since a later one must be
        // strictly cheaper.
        for (int type = 0; type <= (adaptive ? 4 : 0); type++) {
            long cost = 0;
            for (size_t i = 0; i < row_bytes; i++)
                cost += abs((int8_t)(uint8_t)(row[i] - predict(type, row, up, i, unit)));
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best_type = type;
            }
        }
        out.push_back((uint8_t)best_type);
        for (size_t i = 0; i < row_bytes; i++)
            line[i] = (uint8_t)(row[i] - predict(best_type, row, up, i, unit));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<uint8_t> assemble(const RgbImage& image, int depth, int colour, const std::vector<uint8_t>& palette,
                              const std::vector<uint8_t>& packed)
{
    std::vector<uint8_t> file(SIGNATURE, SIGNATURE + 8);
    std::vector<uint8_t> header;
    put_be32(header, (uint32_t)image.width);
    put_be32(header, (uint32_t)image.height);
    header.push_back((uint8_t)depth);
    header.push_back((uint8_t)colour);
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    put_chunk(file, "IHDR", header);
    // PLTE has to come before IDAT, and only palette images carry one.
    if (colour == COLOUR_PALETTE)
        put_chunk(file, "PLTE", palette);
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});
    return file;
}

// Palette and packed index rows, or false when there are over 256 colours.
bool to_palette(const RgbImage& image, std::vector<uint8_t>& palette, std::vector<uint8_t>& rows, int& depth,
                size_t& row_bytes)
{
    std::map<uint32_t, int> index_of;
    const size_t pixels = (size_t)image.width * image.height;
    for (size_t p = 0; p < pixels; p++) {
        const uint8_t* c = &image.rgb[p * 3];
        uint32_t key = (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
        // emplace's second is true only for a new colour, so the scan stops at the 257th distinct
        // one.
        if (index_of.emplace(key, 0).second && index_of.size() > 256)
            return false;
    }
    int next = 0;
    palette.clear();
    // std::map iterates keys in ascending order, so the palette is sorted by packed RGB value.
    for (auto& [key, index] : index_of) {
        index = next++;
        palette.push_back((uint8_t)(key >> 16));
        palette.push_back((uint8_t)(key >> 8));
        palette.push_back((uint8_t)key);
    }
    // The smallest depth that holds every index: e.g. 3 colours take 2 bits, 17 take 8.
    depth = next <= 2 ? 1 : next <= 4 ? 2 : next <= 16 ? 4 : 8;
    row_bytes = row_size((uint32_t)image.width, depth, 1);
    // Rows start zeroed because indices are ORed into place.
    rows.assign((size_t)image.height * row_bytes, 0);
    for (int y = 0; y < image.height; y++) {
        uint8_t* row = rows.data() + (size_t)y * row_bytes;
        for (int x = 0; x < image.width; x++) {
            const uint8_t* c = &image.rgb[((size_t)y * image.width + x) * 3];
            int index = index_of[(uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2]];
            int per_byte = 8 / depth;
            int shift = 8 - depth * (x % per_byte + 1);
            // The same high-bits-first packing that index_at reads.
            row[x / per_byte] |= (uint8_t)(index << shift);
        }
    }
    return true;
}

} // namespace

bool png_decode(const std::vector<uint8_t>& file, RgbImage& out, std::string& error)
{
    Header h;
    std::vector<uint8_t> palette, packed;
    if (!read_chunks(file, h, palette, packed, error))
        return false;
    bool rgb = h.colour == COLOUR_RGB && h.depth == 8;
    bool indexed = h.colour == COLOUR_PALETTE && (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8);
    if (!rgb && !indexed) {
        error = "only 8-bit RGB and palette images are read";
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384) {
        error = "unreasonable image size";
        return false;
    }
    if (indexed && (palette.empty() || palette.size() % 3 != 0)) {
        error = "palette image without a usable palette";
        return false;
    }
    const size_t row_bytes = row_size(h.width, h.depth, rgb ? 3 : 1);
    // One extra byte per row holds its filter type; the inflated data must match this size
    // exactly.
    std::vector<uint8_t> raw((size_t)h.height * (row_bytes + 1));
    uLongf raw_size = (uLongf)raw.size();
    if (uncompress(raw.data(), &raw_size, packed.data(), (uLong)packed.size()) != Z_OK || raw_size != raw.size()) {
        error = "image data does not inflate to the image size";
        return false;
    }
    std::vector<uint8_t> rows;
    if (!unfilter(raw, (int)h.height, row_bytes, rgb ? 3 : 1, rows)) {
        error = "unknown row filter";
        return false;
    }
    out.width = (int)h.width;
    out.height = (int)h.height;
    if (rgb) {
        out.rgb = std::move(rows);
        return true;
    }
    out.rgb.resize((size_t)h.width * h.height * 3);
    const size_t colours = palette.size() / 3;
    for (uint32_t y = 0; y < h.height; y++) {
        const uint8_t* row = rows.data() + (size_t)y * row_bytes;
        for (uint32_t x = 0; x < h.width; x++) {
            size_t index = (size_t)index_at(row, x, h.depth);
            // A palette may have fewer than 2^depth entries, so each index is checked against it.
            if (index >= colours) {
                error = "palette index past the palette";
                return false;
            }
            memcpy(&out.rgb[((size_t)y * h.width + x) * 3], &palette[index * 3], 3);
        }
    }
    return true;
}

std::vector<uint8_t> png_encode_small(const RgbImage& image)
{
    std::vector<uint8_t> palette, rows;
    int depth = 8, colour = COLOUR_RGB;
    size_t row_bytes = (size_t)image.width * 3, unit = 3;
    // A palette is taken whenever there are at most 256 colours, without comparing it against RGB.
    if (to_palette(image, palette, rows, depth, row_bytes)) {
        colour = COLOUR_PALETTE;
        // PNG filters step by whole bytes, so packed sub-byte indices still use a unit of 1.
        unit = 1;
    } else {
        rows = image.rgb;
    }
    std::vector<uint8_t> best;
    for (bool adaptive : {false, true}) {
        std::vector<uint8_t> packed = deflate_best(filter_rows(rows, image.height, row_bytes, unit, adaptive));
        // The smaller of the unfiltered and the adaptively filtered output is kept.
        if (!packed.empty() && (best.empty() || packed.size() < best.size()))
            best.swap(packed);
    }
    return assemble(image, depth, colour, palette, best);
}

bool png_squeeze_file(const std::string& path, std::string& error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> file;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        file.insert(file.end(), buffer, buffer + n);
    fclose(f);

    RgbImage image;
    if (!png_decode(file, image, error)) {
        error = path + ": " + error;
        return false;
    }
    std::vector<uint8_t> small = png_encode_small(image);
    // When not smaller, the file is left untouched and this still counts as success.
    if (small.size() >= file.size())
        return true;
    // Write beside the file and rename, so a failed write keeps the original.
    std::string temporary = path + ".tmp";
    f = fopen(temporary.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temporary;
        return false;
    }
    bool ok = fwrite(small.data(), 1, small.size(), f) == small.size();
    ok = fclose(f) == 0 && ok;
    // Either failure removes the temporary file and leaves the original in place.
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        error = "cannot replace " + path;
        return false;
    }
    return true;
}
