// Read-only access to the three compressed data archives under ./data.
//
// File layout (all integers 32-bit little-endian):
//   header   "ZDA\0", entry count, index length (header + table bytes)
//   table    count records of 52 bytes: name[40] (NUL-terminated),
//            unpacked size, stored size, data offset (from index length)
//   data     one zlib stream per entry holding the XOR-chained bytes
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

enum { ARCHIVE_GFX = 0, ARCHIVE_SFX = 1, ARCHIVE_MAPS = 2, ARCHIVE_COUNT = 3 };

constexpr uint8_t ARCHIVE_XOR_SEED = 0x5B;
constexpr int ARCHIVE_HEADER_SIZE = 12;
constexpr int ARCHIVE_RECORD_SIZE = 52;
constexpr int ARCHIVE_NAME_SIZE = 40;
// Entries above this unpacked size are refused as corrupt.
constexpr int32_t ARCHIVE_MAX_UNPACKED = 64 * 1024 * 1024;
// archive_read_all refuses a table of entries above this size (some 20,000
// entries) before reading it.
constexpr int32_t ARCHIVE_MAX_TABLE = 1024 * 1024;

// Directory that holds gfx.zda, sfx.zda and maps.zda; "./data" by default.
void archive_set_directory(const char* dir);
const char* archive_directory();

void archive_open_all();
int archive_open(int id);          // 0 when the index was loaded, else 1
FILE* archive_file(int id);
void archive_close(int id);
void archive_close_all();

// Owned buffer (release with free) holding the entry's bytes, or nullptr.
uint8_t* archive_read(int id, const char* name, int* size_out);
// Whether the index lists the entry, readable or not: tells a missing
// entry from a broken one in messages.
bool archive_has_entry(int id, const char* name);
// At most the first `limit` bytes of the entry (all of it when smaller),
// for readers that use a fixed-size head and ignore the rest.
uint8_t* archive_read_prefix(int id, const char* name, int32_t limit, int* size_out);
uint8_t* archive_read_file(int id, const char* name, const char* extension, int* size_out);

// Every entry of the archive file at `path` (not one of the three), in
// table order. False with the reason in `error` when the file is missing,
// not a regular file, no archive, or an entry cannot be unpacked. When
// `wanted` is given, only the entries it accepts (asked once each, in
// table order) are unpacked; the others come back with their name and no
// data. An unpacked entry that the table says is larger than `entry_limit`
// is refused before it is unpacked, with its name and the limit in
// `error`.
struct ArchiveFileEntry {
    std::string name;
    std::vector<uint8_t> data;
};
bool archive_read_all(const char* path, std::vector<ArchiveFileEntry>& out, std::string& error,
                      int32_t entry_limit = ARCHIVE_MAX_UNPACKED,
                      const std::function<bool(const std::string&)>& wanted = nullptr);

// Lookups in an index block of `length` bytes; 0 when absent.
int32_t archive_index_length(const uint8_t* header12);
int32_t archive_stored_size(const uint8_t* index, size_t length, const char* name);
int32_t archive_unpacked_size(const uint8_t* index, size_t length, const char* name);
int32_t archive_data_offset(const uint8_t* index, size_t length, const char* name);

// The entry name of an asset path: the text after its first '/', else after
// its first '\', else the whole path.
const char* asset_entry_name(const char* path);
