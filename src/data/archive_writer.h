// Builds archives in the format that data/archive.h reads. Used by the
// zda-pack tool and by tests; the game itself never writes archives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> data;
};

// XOR-chains, compresses and writes the entries in the given order.
// Returns false (with a message in `error`) when a name does not fit or the
// file cannot be written.
bool archive_write(const std::string& path, const std::vector<ArchiveEntry>& entries, std::string& error);

// The chaining step alone: each byte becomes itself XOR the plain byte before
// it, the seed standing in front of the first.
void archive_chain(std::vector<uint8_t>& bytes);
