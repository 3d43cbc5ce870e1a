// Archive files: the index, every entry it names, and reads of a prefix.
#include "data/archive.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = fuzz_scratch_dir();
    fuzz_write_file(dir + "/gfx.zda", data, size);
    // Closing first means each run opens the file just written, not an archive left over from the
    // last input.
    archive_close_all();
    archive_set_directory(dir.c_str());
    archive_open_all();
    // The names the index holds, straight from the bytes, plus one it lacks.
    int32_t count = size >= 12 ? (int32_t)(data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24) : 0;
    // Reads each record up to index 16 by name. When count is 16 or less, i == count keeps the
    // missing name, so count 3 reads records 0..2 and then one miss. A negative count skips the
    // loop.
    for (int32_t i = 0; i <= 16 && i <= count; i++) {
        char name[ARCHIVE_NAME_SIZE + 1] = "no such entry";
        size_t at = ARCHIVE_HEADER_SIZE + (size_t)i * ARCHIVE_RECORD_SIZE;
        // A record cut off by the input keeps the missing name. The extra byte in name ends a
        // field that fills its whole width.
        if (i < count && at + ARCHIVE_NAME_SIZE <= size) {
            memcpy(name, data + at, ARCHIVE_NAME_SIZE);
            name[ARCHIVE_NAME_SIZE] = 0;
        }
        int got = 0;
        uint8_t* bytes = archive_read(ARCHIVE_GFX, name, &got);
        if (bytes) {
            FUZZ_REQUIRE(got > 0 && got <= ARCHIVE_MAX_UNPACKED, "entry size out of range");
            FUZZ_REQUIRE(archive_has_entry(ARCHIVE_GFX, name), "read an entry the index lacks");
            free(bytes);
        }
        bytes = archive_read_prefix(ARCHIVE_GFX, name, 100, &got);
        if (bytes) {
            FUZZ_REQUIRE(got > 0 && got <= 100, "prefix longer than asked");
            free(bytes);
        }
    }
    archive_close_all();
    return 0;
}
