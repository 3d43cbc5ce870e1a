#include "data/archive.h"

#include "data/file_read.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* const base_names[ARCHIVE_COUNT] = {"gfx", "sfx", "maps"};
// Room for any path the system allows; an install prefix can be deep.
char data_dir[4096] = "./data";

FILE* archive_files[ARCHIVE_COUNT];
uint8_t* archive_index[ARCHIVE_COUNT];
size_t archive_index_len[ARCHIVE_COUNT];
long archive_file_size[ARCHIVE_COUNT];

int32_t read_le32(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

bool magic_ok(const uint8_t* p)
{
    return p[0] == 'Z' && p[1] == 'D' && p[2] == 'A' && p[3] == 0;
}

// The first record named `name` that lies wholly inside the index, or null.
// Records past the index end and names without their NUL are skipped.
const uint8_t* find_record(const uint8_t* index, size_t length, const char* name)
{
    if (!index || length < (size_t)ARCHIVE_HEADER_SIZE || !magic_ok(index))
        return nullptr;
    int32_t count = read_le32(index + 4);
    if (count <= 0)
        return nullptr;
    size_t fitting = (length - ARCHIVE_HEADER_SIZE) / ARCHIVE_RECORD_SIZE;
    if ((size_t)count > fitting)
        count = (int32_t)fitting;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* rec = index + ARCHIVE_HEADER_SIZE + (size_t)i * ARCHIVE_RECORD_SIZE;
        if (!memchr(rec, 0, ARCHIVE_NAME_SIZE))
            continue;
        if (strcmp((const char*)rec, name) == 0)
            return rec;
    }
    return nullptr;
}

long file_size(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    return size;
}

} // namespace

void archive_set_directory(const char* dir)
{
    snprintf(data_dir, sizeof data_dir, "%s", dir);
}

const char* archive_directory()
{
    return data_dir;
}

FILE* archive_file(int id)
{
    if (id < 0 || id >= ARCHIVE_COUNT)
        return nullptr;
    if (archive_files[id])
        return archive_files[id];
    char path[sizeof data_dir + 16];
    snprintf(path, sizeof path, "%s%c%s.zda", data_dir, '/', base_names[id]);
    archive_files[id] = fopen(path, "rb");
    archive_file_size[id] = archive_files[id] ? file_size(archive_files[id]) : 0;
    return archive_files[id];
}

int32_t archive_index_length(const uint8_t* header12)
{
    if (!magic_ok(header12))
        return 0;
    return read_le32(header12 + 8);
}

int archive_open(int id)
{
    if (id < 0 || id >= ARCHIVE_COUNT || archive_index[id])
        return 1;
    FILE* f = archive_file(id);
    if (!f)
        return 1;
    uint8_t header[ARCHIVE_HEADER_SIZE];
    fseek(f, 0, SEEK_SET);
    if (fread(header, 1, sizeof header, f) != sizeof header)
        return 1;
    int32_t length = archive_index_length(header);
    // An index that claims more than the file holds is corrupt: treat the
    // archive as one without entries.
    if (length < ARCHIVE_HEADER_SIZE || length > archive_file_size[id])
        length = 0;
    uint8_t* block = (uint8_t*)malloc(length > 0 ? (size_t)length : 1);
    if (!block)
        return 1;
    if (length > 0) {
        fseek(f, 0, SEEK_SET);
        if (fread(block, 1, (size_t)length, f) != (size_t)length)
            length = 0;
    }
    archive_index[id] = block;
    archive_index_len[id] = (size_t)length;
    return 0;
}

void archive_open_all()
{
    for (int id = 0; id < ARCHIVE_COUNT; id++) {
        archive_files[id] = nullptr;
        archive_index[id] = nullptr;
        archive_index_len[id] = 0;
        archive_open(id);
    }
}

void archive_close(int id)
{
    if (id < 0 || id >= ARCHIVE_COUNT)
        return;
    if (archive_files[id]) {
        fclose(archive_files[id]);
        archive_files[id] = nullptr;
    }
    free(archive_index[id]);
    archive_index[id] = nullptr;
    archive_index_len[id] = 0;
}

void archive_close_all()
{
    for (int id = 0; id < ARCHIVE_COUNT; id++)
        archive_close(id);
}

int32_t archive_stored_size(const uint8_t* index, size_t length, const char* name)
{
    const uint8_t* rec = find_record(index, length, name);
    return rec ? read_le32(rec + 44) : 0;
}

int32_t archive_unpacked_size(const uint8_t* index, size_t length, const char* name)
{
    const uint8_t* rec = find_record(index, length, name);
    return rec ? read_le32(rec + 40) : 0;
}

int32_t archive_data_offset(const uint8_t* index, size_t length, const char* name)
{
    const uint8_t* rec = find_record(index, length, name);
    if (!rec)
        return 0;
    // Summed wide: a forged offset near the top of the range must not wrap
    // (or overflow) into a position inside the file.
    int64_t offset = (int64_t)read_le32(index + 8) + read_le32(rec + 48);
    return offset > 0 && offset <= INT32_MAX ? (int32_t)offset : 0;
}

namespace {

// An entry of the archive open as `f` (of `fsize` bytes) with the index
// block `index`: its first `limit` bytes (all when it is smaller),
// de-chained, or null.
uint8_t* read_entry(FILE* f, long fsize, const uint8_t* index, size_t length, const char* name, int32_t limit,
                    int* size_out)
{
    int32_t stored = archive_stored_size(index, length, name);
    if (stored <= 0)
        return nullptr;
    int32_t offset = archive_data_offset(index, length, name);
    int32_t unpacked = archive_unpacked_size(index, length, name);
    *size_out = unpacked;
    if (unpacked <= 0)
        return nullptr;
    if (unpacked > ARCHIVE_MAX_UNPACKED)
        return nullptr;
    if (!f)
        return nullptr;
    // Offsets and sizes must lie inside the file; a forged table must not
    // make us allocate or seek past it.
    int32_t index_len = read_le32(index + 8);
    if (offset < index_len || (int64_t)offset + stored > fsize)
        return nullptr;
    if (fseek(f, offset, SEEK_SET) != 0)
        return nullptr;
    // Only the wanted bytes are ever held: the packed stream is read in
    // pieces and inflating stops at the limit, so an entry whose index
    // claims a great size costs no more memory than the caller asked for.
    bool whole = limit >= unpacked;
    size_t wanted = whole ? (size_t)unpacked : (size_t)(limit > 0 ? limit : 0);
    if (wanted == 0)
        return nullptr;
    uint8_t* result = (uint8_t*)malloc(wanted);
    if (!result)
        return nullptr;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        free(result);
        return nullptr;
    }
    z.next_out = result;
    z.avail_out = (uInt)wanted;
    uint8_t piece[16384];
    int32_t left = stored;
    int status = Z_OK;
    while (status == Z_OK) {
        if (!whole && z.avail_out == 0)
            break;
        if (z.avail_in == 0) {
            size_t n = left < (int32_t)sizeof piece ? (size_t)left : sizeof piece;
            if (n == 0 || fread(piece, 1, n, f) != n)
                break;
            left -= (int32_t)n;
            z.next_in = piece;
            z.avail_in = (uInt)n;
        }
        // With the output full this still ends a stream that has only its
        // trailer left, and fails one that holds more than recorded.
        status = inflate(&z, Z_NO_FLUSH);
    }
    size_t produced = wanted - z.avail_out;
    // The whole entry must be one complete stream that fits its recorded
    // size; a prefix needs only its own bytes to inflate cleanly.
    bool ok = whole ? status == Z_STREAM_END : (status == Z_OK || status == Z_STREAM_END) && produced > 0;
    inflateEnd(&z);
    if (!ok) {
        free(result);
        return nullptr;
    }
    *size_out = (int)produced;
    uint8_t acc = ARCHIVE_XOR_SEED;
    for (size_t i = 0; i < produced; i++) {
        acc ^= result[i];
        result[i] = acc;
    }
    return result;
}

} // namespace

uint8_t* archive_read(int id, const char* name, int* size_out)
{
    return archive_read_prefix(id, name, ARCHIVE_MAX_UNPACKED, size_out);
}

uint8_t* archive_read_prefix(int id, const char* name, int32_t limit, int* size_out)
{
    if (id < 0 || id >= ARCHIVE_COUNT || !name)
        return nullptr;
    if (!archive_index[id] || archive_index_len[id] == 0)
        return nullptr;
    FILE* f = archive_stored_size(archive_index[id], archive_index_len[id], name) > 0 ? archive_file(id) : nullptr;
    if (!f)
        return nullptr;
    return read_entry(f, archive_file_size[id], archive_index[id], archive_index_len[id], name, limit, size_out);
}

bool archive_read_all(const char* path, std::vector<ArchiveFileEntry>& out, std::string& error,
                      int32_t entry_limit, const std::function<bool(const std::string&)>& wanted)
{
    out.clear();
    std::string why;
    FILE* f = open_regular_file(path, why);
    if (!f) {
        // The path is the caller's to name.
        error = why.substr(why.find(": ") + 2);
        return false;
    }
    long fsize = file_size(f);
    uint8_t header[ARCHIVE_HEADER_SIZE];
    int32_t length = 0;
    if (fsize >= ARCHIVE_HEADER_SIZE && fread(header, 1, sizeof header, f) == sizeof header)
        length = archive_index_length(header);
    if (length < ARCHIVE_HEADER_SIZE || length > fsize) {
        fclose(f);
        error = "not a data archive";
        return false;
    }
    if (length > ARCHIVE_MAX_TABLE) {
        fclose(f);
        error = "the table of entries is too large (" + std::to_string(length) + " bytes; the limit is " +
                size_text(ARCHIVE_MAX_TABLE) + ")";
        return false;
    }
    std::vector<uint8_t> index((size_t)length);
    fseek(f, 0, SEEK_SET);
    bool ok = fread(index.data(), 1, index.size(), f) == index.size();
    int32_t count = ok ? read_le32(index.data() + 4) : 0;
    size_t fitting = (index.size() - ARCHIVE_HEADER_SIZE) / ARCHIVE_RECORD_SIZE;
    for (int32_t i = 0; ok && i < count && (size_t)i < fitting; i++) {
        const uint8_t* rec = index.data() + ARCHIVE_HEADER_SIZE + (size_t)i * ARCHIVE_RECORD_SIZE;
        if (!memchr(rec, 0, ARCHIVE_NAME_SIZE))
            continue;
        ArchiveFileEntry e;
        e.name = (const char*)rec;
        if (wanted && !wanted(e.name)) {
            out.push_back(std::move(e));
            continue;
        }
        int32_t unpacked = read_le32(rec + 40);
        if (unpacked > entry_limit) {
            error = "entry " + e.name + " is too large (" + std::to_string(unpacked) + " bytes; the limit is " +
                    size_text((size_t)entry_limit) + ")";
            ok = false;
            break;
        }
        int size = 0;
        uint8_t* bytes = read_entry(f, fsize, index.data(), index.size(), e.name.c_str(), entry_limit, &size);
        if (!bytes) {
            error = "entry " + e.name + " is damaged";
            ok = false;
            break;
        }
        e.data.assign(bytes, bytes + size);
        free(bytes);
        out.push_back(std::move(e));
    }
    fclose(f);
    if (ok && (count < 0 || (size_t)count > fitting)) {
        error = "the table of entries is damaged";
        ok = false;
    }
    return ok;
}

bool archive_has_entry(int id, const char* name)
{
    if (id < 0 || id >= ARCHIVE_COUNT || !name || !archive_index[id])
        return false;
    return find_record(archive_index[id], archive_index_len[id], name) != nullptr;
}

uint8_t* archive_read_file(int id, const char* name, const char* extension, int* size_out)
{
    char entry[1024];
    if (extension && extension[0])
        snprintf(entry, sizeof entry, "%s.%s", name, extension);
    else
        snprintf(entry, sizeof entry, "%s", name);
    int local_size = 0;
    return archive_read(id, entry, size_out ? size_out : &local_size);
}

const char* asset_entry_name(const char* path)
{
    const char* slash = strchr(path, '/');
    if (slash)
        return slash + 1;
    const char* backslash = strchr(path, '\\');
    if (backslash)
        return backslash + 1;
    return path;
}
