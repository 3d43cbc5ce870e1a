/*
 * Serialises a ModSong into the byte layout of a four-channel "M.K." module. mod_write first
 * checks the whole song: the sample, order and pattern counts, each order entry, each sample
 * through check_sample and each pattern cell through check_cell. Any failure returns an empty
 * vector with error set before a byte is emitted, so no partial file is produced. It then writes
 * the title, 31 sample headers, the order table and the tag. After those come the reachable
 * patterns, with notes turned into periods by mod_period, and the raw sample data. Multi-byte
 * fields are big-endian words.
 */
#include "mod_format.h"

#include <algorithm>

// Index is the note number; each row is one octave, and each octave halves the period (856 at C-1,
// 428 at C-2, 214 at C-3).
static const int PERIODS[MOD_NOTES] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Any index outside 0..35, including -1 for an empty cell, gives period 0, which stores no note.
int mod_period(int note)
{
    return note >= 0 && note < MOD_NOTES ? PERIODS[note] : 0;
}

// Text longer than width is cut, and shorter text is padded with zero bytes; no terminator is
// added when the text fills the field.
static void put_text(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; i++)
        out.push_back(i < text.size() ? (uint8_t)text[i] : 0);
}

// Only the low 16 bits are written, high byte first.
static void put_word(std::vector<uint8_t>& out, int value)
{
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

// Lengths are stored in words, hence the even byte counts and the ceiling of 65535 words. A loop
// must be at least one word long and lie wholly inside the data.
static bool check_sample(const ModSample& s, int number, std::string& error)
{
    std::string where = "sample " + std::to_string(number) + " (" + s.name + "): ";
    if (s.data.size() % 2 || s.data.size() > (size_t)MOD_MAX_SAMPLE_BYTES) {
        error = where + "length must be even and at most 131070 bytes";
        return false;
    }
    if (s.volume < 0 || s.volume > 64 || s.finetune < -8 || s.finetune > 7) {
        error = where + "volume or finetune out of range";
        return false;
    }
    if (s.loop_length) {
        bool even = s.loop_start % 2 == 0 && s.loop_length % 2 == 0;
        if (!even || s.loop_start < 0 || s.loop_length < 2 ||
            (size_t)(s.loop_start + s.loop_length) > s.data.size()) {
            error = where + "loop outside the sample";
            return false;
        }
    }
    return true;
}

// A sample number equal to sample_count is allowed because cells count samples from 1; 0 means no
// sample.
static bool check_cell(const ModCell& c, size_t sample_count, std::string& error)
{
    if (c.note < -1 || c.note >= MOD_NOTES || c.sample < 0 || (size_t)c.sample > sample_count ||
        c.effect < 0 || c.effect > 15 || c.param < 0 || c.param > 255) {
        error = "pattern cell out of range";
        return false;
    }
    return true;
}

std::vector<uint8_t> mod_write(const ModSong& song, std::string& error)
{
    std::vector<uint8_t> out;
    if (song.samples.size() > (size_t)MOD_SAMPLES) {
        error = "more than 31 samples";
        return out;
    }
    if (song.orders.empty() || song.orders.size() > (size_t)MOD_MAX_ORDERS) {
        error = "the order list needs 1 to 128 entries";
        return out;
    }
    if (song.patterns.empty() || song.patterns.size() > (size_t)MOD_MAX_PATTERNS) {
        error = "a module holds 1 to 64 patterns";
        return out;
    }
    for (int o : song.orders)
        if (o < 0 || (size_t)o >= song.patterns.size()) {
            error = "order list names a missing pattern";
            return out;
        }
    for (size_t i = 0; i < song.samples.size(); i++)
        if (!check_sample(song.samples[i], (int)i + 1, error))
            return {};
    for (const ModPattern& p : song.patterns)
        for (const auto& row : p.cells)
            for (const ModCell& c : row)
                if (!check_cell(c, song.samples.size(), error))
                    return {};

    put_text(out, song.title, 20);
    for (int i = 0; i < MOD_SAMPLES; i++) {
        ModSample none;
        const ModSample& s = (size_t)i < song.samples.size() ? song.samples[i] : none;
        put_text(out, s.name, 22);
        // Byte counts are halved to words here and in the loop fields, so a 1000-byte sample
        // stores 500.
        put_word(out, (int)s.data.size() / 2);
        // Finetune keeps its low nibble in two's complement, so -1 is stored as 0x0F and 7 as
        // 0x07.
        out.push_back((uint8_t)(s.finetune & 0x0F));
        out.push_back((uint8_t)s.volume);
        // A sample without a loop carries the customary loop of one word at 0.
        put_word(out, s.loop_length ? s.loop_start / 2 : 0);
        put_word(out, s.loop_length ? s.loop_length / 2 : 1);
    }
    out.push_back((uint8_t)song.orders.size());
    out.push_back(127);  // restart byte: unused by players of four-channel modules
    for (int i = 0; i < MOD_MAX_ORDERS; i++)
        out.push_back((size_t)i < song.orders.size() ? (uint8_t)song.orders[i] : 0);
    put_text(out, "M.K.", 4);
    // Players take the pattern count from the highest order entry, so only
    // patterns up to it are stored; any further ones could not be reached.
    int stored = *std::max_element(song.orders.begin(), song.orders.end()) + 1;
    for (int p = 0; p < stored; p++)
        for (const auto& row : song.patterns[p].cells)
            for (const ModCell& c : row) {
                int period = mod_period(c.note);
                // Each cell packs into four bytes. The first holds the sample's high nibble and
                // the top bits of the period, the second the period's low byte, the third the
                // sample's low nibble and the effect, and the fourth the parameter. For example,
                // sample 17, note 12 (period 428 = 0x1AC), effect 0xC and parameter 40 give 0x11
                // 0xAC 0x1C 0x28.
                out.push_back((uint8_t)((c.sample & 0xF0) | (period >> 8)));
                out.push_back((uint8_t)(period & 0xFF));
                out.push_back((uint8_t)(((c.sample & 0x0F) << 4) | c.effect));
                out.push_back((uint8_t)c.param);
            }
    // Sample data follows in header order with nothing between samples, so each sample's offset
    // comes from the lengths before it.
    for (const ModSample& s : song.samples)
        for (int8_t v : s.data)
            out.push_back((uint8_t)v);
    return out;
}
