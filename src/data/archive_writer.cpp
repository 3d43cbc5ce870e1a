/*
 * Packs named byte blobs into one archive file: each entry is XOR-chained, zlib-compressed and
 * appended to a data block while its record is filled into a zero-filled index. The index is the
 * fixed header followed by one record per entry. The whole file is built in memory first, then
 * written to a temporary file that is renamed over the target only when every write and the close
 * succeeded.
 */
#include "data/archive_writer.h"

#include "data/archive.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

// Stores v little-endian at out[at..at+3]; the caller must have sized out to hold those four
// bytes.
void put_le32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
    out[at + 2] = (uint8_t)(v >> 16);
    out[at + 3] = (uint8_t)(v >> 24);
}

} // namespace

// Example: seed 0x5B and plain bytes {0x01, 0x02} give 0x01^0x5B = 0x5A, then 0x02^0x01 = 0x03.
void archive_chain(std::vector<uint8_t>& bytes)
{
    uint8_t prev = ARCHIVE_XOR_SEED;
    for (uint8_t& b : bytes) {
        uint8_t plain = b;
        b = (uint8_t)(plain ^ prev);
        // The next byte is chained to this plain byte, not to its chained output.
        prev = plain;
    }
}

bool archive_write(const std::string& path, const std::vector<ArchiveEntry>& entries, std::string& error)
{
    // Example: two entries give 12 + 2 * 52 = 116 bytes.
    size_t index_len = ARCHIVE_HEADER_SIZE + entries.size() * ARCHIVE_RECORD_SIZE;
    std::vector<uint8_t> index(index_len, 0);
    // Copies four bytes, the terminating NUL included, which gives the "ZDA\0" magic.
    memcpy(index.data(), "ZDA", 4);
    put_le32(index, 4, (uint32_t)entries.size());
    put_le32(index, 8, (uint32_t)index_len);

    std::vector<uint8_t> data;
    for (size_t i = 0; i < entries.size(); i++) {
        const ArchiveEntry& e = entries[i];
        // A name needs one byte left for its NUL; the zero-filled index supplies that NUL after
        // the memcpy below.
        if (e.name.empty() || e.name.size() >= (size_t)ARCHIVE_NAME_SIZE) {
            error = "entry name '" + e.name + "' must have 1 to 39 characters";
            return false;
        }
        std::vector<uint8_t> chained = e.data;
        archive_chain(chained);
        // Starts at the worst-case size; compress2 then shrinks packed_len to the real compressed
        // length.
        uLongf packed_len = compressBound(chained.size());
        std::vector<uint8_t> packed(packed_len);
        if (compress2(packed.data(), &packed_len, chained.data(), chained.size(), Z_BEST_COMPRESSION) != Z_OK) {
            error = "cannot compress '" + e.name + "'";
            return false;
        }
        size_t rec = ARCHIVE_HEADER_SIZE + i * ARCHIVE_RECORD_SIZE;
        memcpy(&index[rec], e.name.c_str(), e.name.size());
        put_le32(index, rec + 40, (uint32_t)e.data.size());
        put_le32(index, rec + 44, (uint32_t)packed_len);
        // The offset counts from the end of the index: the data written so far, before this entry
        // is appended.
        put_le32(index, rec + 48, (uint32_t)data.size());
        data.insert(data.end(), packed.begin(), packed.begin() + (long)packed_len);
    }

    // Write beside the target and rename, so a failed build never leaves a
    // half-written archive that looks valid.
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp;
        return false;
    }
    bool ok = fwrite(index.data(), 1, index.size(), f) == index.size() &&
              (data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size());
    // fclose can fail while flushing buffered data, so its result counts too.
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
