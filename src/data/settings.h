// Where vorp.cfg, vorp.hi and the other per-player files live, and how
// their bytes are read and replaced. What vorp.cfg holds is the table in
// menu/settings_table.h.
#pragma once
#include <cstddef>

// "<dir>vorp.cfg" and the like, in one static buffer each call overwrites.
// The directory prefix is empty (the working directory) unless set.
const char* settings_path(const char* base, const char* extension);
// Points vorp.cfg and vorp.hi (and every other per-player file, see
// data/user_files.h) at another directory; null or "" restores the
// working directory. Tests use this to keep out of each other's way.
void settings_set_directory(const char* dir);

// While a custom level pack is played its highscores and continue level
// are kept beside vorp.cfg in files of their own, "vorp-<name>.hi" and
// "vorp-<name>.cfg", so the main table and CONTINUE stay as they were.
// Call before settings_load; null or "" for the normal sets.
void settings_set_pack(const char* name);
// "<dir>vorp-<name>.<extension>" of the pack (settings_path's buffer), or
// null when no pack is played.
const char* pack_file_path(const char* extension);

// The whole file, or null when it is missing, empty or unreadable, or
// larger than `limit` bytes (refused before reading, see data/file_read.h).
// Every failure but a missing file is told on standard error, naming the
// file, and `kind` ("a settings file") with the limit when it is too large.
// The buffer holds one extra NUL after the file's bytes so text scans stop
// there; the caller frees it.
unsigned char* read_whole_file(const char* path, size_t limit, const char* kind, int* size_out);
// Replaces the file at `path` with `data` so that a crash or kill at any
// moment leaves either the old file or the new one, never a torn one. On
// failure prints "vorp: cannot save <path>: <reason>" to standard error,
// keeps the old file and leaves no temporary file behind.
bool write_file_atomically(const char* path, const void* data, size_t size);
// Temporary files of the form "<name>.XXXXXX" beside `path` that a save
// killed half-way left behind: those of this user untouched for a minute
// (before `now`, in seconds since the epoch) are removed. Returns the count.
int remove_stale_save_temps(const char* path, long now);
bool is_save_temp_name(const char* name, const char* base);

// For reading vorp.cfg's key=value text: whether the `key_len` bytes of
// `key` stand at `pos` of the `size` bytes in `buf`, and the decimal
// number at `text` as atoi reads it, saturating instead of overflowing.
bool settings_key_at(const unsigned char* buf, int size, int pos, const char* key, int key_len);
int settings_read_int(const unsigned char* text);
