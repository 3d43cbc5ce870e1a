/*
 * Turns a level into a short code string and back again. On the way out, level_data writes the
 * name and rows as legend text. level_to_code puts a version byte and the CRC-32 of that text in
 * front, deflates the text after them and encodes everything in base64url. On the way in,
 * level_from_code decodes the string, checks the version, inflates into a fixed buffer, checks the
 * CRC and rebuilds the level-file bytes cell by cell. Each failure names the 1-based character of
 * the code it starts in. link_pack and link_unpack use the same encoding with no header.
 */
#include "game/level_code.h"

#include "game/level.h"
#include "game/code_deflate.h"
#include "game/level_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The version byte and the four CRC bytes that come before the deflated data.
constexpr int HEADER_BYTES = 5;
// The largest level data a sound code inflates to: the name, its newline,
// twelve rows of twenty cells and their newlines.
constexpr size_t DATA_MAX = LEVEL_CODE_NAME_MAX + 1 + LEVEL_ROWS * (LEVEL_COLS + 1);

// A character's index here is its 6-bit value; alphabet_value maps the other way.
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int alphabet_value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

// Each byte adds 8 bits and each 6 bits make a character, so 3 bytes give 4 characters. Any bits
// left at the end are padded on the right with zeros: one byte gives 2 characters.
std::string to_base64url(const std::vector<uint8_t>& bytes)
{
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t b : bytes) {
        bits = bits << 8 | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += ALPHABET[(bits >> count) & 63];
        }
    }
    if (count > 0)
        out += ALPHABET[(bits << (6 - count)) & 63];
    return out;
}

// The character (1-based) in which byte `index` of the decoded bytes starts.
int char_of_byte(size_t index)
{
    // Byte 1 starts at bit 8, which falls in the second character (bits 6..11): 8 / 6 + 1 = 2.
    return (int)(index * 8 / 6) + 1;
}

std::string at_char(int position, const std::string& what)
{
    return "character " + std::to_string(position) + ": " + what;
}

// Decoded bytes are appended to `bytes`; fewer than 8 bits left at the end are dropped as padding.
bool from_base64url(const std::string& code, std::vector<uint8_t>& bytes, std::string& error)
{
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < code.size(); i++) {
        int v = alphabet_value(code[i]);
        if (v < 0) {
            unsigned char c = (unsigned char)code[i];
            // Printable characters are quoted in the message; anything else is shown by its byte
            // value.
            std::string shown = c >= 0x20 && c < 0x7f ? "'" + std::string(1, code[i]) + "'" : "a byte " + std::to_string(c);
            error = at_char((int)i + 1, shown + " is not part of a level code (letters, digits, '-' and '_' only)");
            return false;
        }
        bits = bits << 6 | (uint32_t)v;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back((uint8_t)(bits >> count));
        }
    }
    // Four characters make three bytes; a lone last character holds no
    // whole byte, so something was lost or added.
    if (code.size() % 4 == 1) {
        error = at_char((int)code.size(), "one character too many or missing: the code was cut or mistyped");
        return false;
    }
    return true;
}

std::string crc_of(const std::string& data, uint8_t out[4])
{
    // zlib's CRC-32 of the uncompressed level text, stored most significant byte first.
    uLong crc = crc32(0L, (const Bytef*)data.data(), (uInt)data.size());
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(crc >> (24 - 8 * i));
    char hex[9];
    // The same checksum as 8 lowercase hex digits, which serve as the level's tag.
    snprintf(hex, sizeof hex, "%08lx", (unsigned long)(crc & 0xffffffffUL));
    return hex;
}

// Inflates the level data of a code; `bytes` holds the whole decoded code,
// so the positions in the messages are those of the code's characters.
bool inflate_data(const std::vector<uint8_t>& bytes, std::string& data, std::string& error)
{
    // A negative window size makes zlib read raw deflate, with no zlib header or trailer.
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        error = "out of memory";
        return false;
    }
    // One byte more than any sound level needs, so output that fills it shows an oversized stream
    // instead of being cut silently.
    uint8_t buffer[DATA_MAX + 1];
    z.next_in = (Bytef*)bytes.data() + HEADER_BYTES;
    z.avail_in = (uInt)(bytes.size() - HEADER_BYTES);
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    // A single call: all input and the whole output buffer are given at once.
    int status = inflate(&z, Z_FINISH);
    // `used` counts from the start of the whole code, header included, so char_of_byte gives a
    // position in the code string.
    size_t used = HEADER_BYTES + z.total_in;
    size_t produced = sizeof buffer - z.avail_out;
    size_t left = z.avail_in;
    inflateEnd(&z);
    if (status == Z_DATA_ERROR) {
        error = at_char(char_of_byte(used), "the level data is damaged here: the code was changed or mistyped");
        return false;
    }
    // The buffer filled before the stream ended, so the data is larger than any valid level.
    if (status != Z_STREAM_END && produced > DATA_MAX) {
        error = at_char(char_of_byte(used), "more level data than any level holds");
        return false;
    }
    if (status != Z_STREAM_END) {
        // The code's last character: the one holding the last bits read.
        error = at_char((int)((bytes.size() * 8 + 5) / 6), "the code ends before its level data does: it was cut short");
        return false;
    }
    // Base64 pads the last character with zero bits; a spare byte there is
    // a sign of characters added after the end.
    if (left > 0) {
        error = at_char(char_of_byte(used), "the level ends here, but the code goes on: something was added");
        return false;
    }
    data.assign((const char*)buffer, produced);
    return true;
}

bool name_sound(const std::string& name, std::string& error)
{
    // Bytes of 0x80 and above pass, so multi-byte UTF-8 names are kept; only C0 controls and DEL
    // are refused.
    if (name.size() > (size_t)LEVEL_CODE_NAME_MAX) {
        error = "the name is longer than " + std::to_string(LEVEL_CODE_NAME_MAX) + " bytes";
        return false;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) {
            error = "the name holds a control character";
            return false;
        }
    return true;
}

// The level-file bytes of the rows of the level data, checked cell by
// cell so that a wrong one is named by its row and column. (Straight to
// bytes, not through the text reader, whose streams would weigh more in
// the browser page than all of the codes.)
bool grid_bytes(const std::string& grid, std::vector<uint8_t>& vrl, std::string& error)
{
    // Everything starts as zero, so cut-short rows and missing rows read as holes; that is what
    // makes dropping them in level_data lossless.
    vrl.assign(LEVEL_FILE_SIZE, 0);
    int row = 0, col = 0;
    for (char c : grid) {
        if (c == '\n') {
            // A twelfth newline would open row 13, so a newline after the last row is refused too.
            if (++row >= LEVEL_ROWS) {
                error = "the level has more than " + std::to_string(LEVEL_ROWS) + " rows";
                return false;
            }
            col = 0;
            continue;
        }
        if (col >= LEVEL_COLS) {
            error = "row " + std::to_string(row + 1) + " has more than " + std::to_string(LEVEL_COLS) + " cells";
            return false;
        }
        uint32_t record[4];
        // A blank is refused even before the legend is consulted.
        if (c == ' ' || !level_char_record(c, record)) {
            error = "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                    " holds no tile of the legend";
            return false;
        }
        // Each of the four record values goes out little-endian, in the layout build_play_field
        // reads.
        size_t at = ((size_t)row * LEVEL_COLS + (size_t)col) * LEVEL_RECORD_SIZE;
        for (int v = 0; v < 4; v++)
            for (int i = 0; i < 4; i++)
                vrl[at + 4 * (size_t)v + (size_t)i] = (uint8_t)(record[v] >> (8 * i));
        col++;
    }
    return true;
}

// The level data a code packs: the name, a newline and the rows. The same
// level always gives the same data, whichever deflate packed it.
bool level_data(const LevelText& level, std::string& data, std::string& error)
{
    // Bytes beyond the level-file size are not looked at.
    if (level.vrl.size() < (size_t)LEVEL_FILE_SIZE) {
        error = "the level has " + std::to_string(level.vrl.size()) + " bytes, not " + std::to_string(LEVEL_FILE_SIZE);
        return false;
    }
    if (!name_sound(level.name, error))
        return false;
    data = level.name + "\n";
    std::string rows;
    size_t kept = 0;   // rows up to the last that has a tile
    for (int row = 0; row < LEVEL_ROWS; row++) {
        std::string line;
        for (int col = 0; col < LEVEL_COLS; col++) {
            const uint8_t* r = &level.vrl[((size_t)row * LEVEL_COLS + col) * LEVEL_RECORD_SIZE];
            auto le = [&](int at) {
                return (uint32_t)r[at] | (uint32_t)r[at + 1] << 8 | (uint32_t)r[at + 2] << 16 | (uint32_t)r[at + 3] << 24;
            };
            // The four values are start marker, kind, variant and teleport marker; '?' marks a
            // cell the legend cannot write.
            char c = level_cell_char(le(0), le(4), le(8), le(12));
            if (c == '?') {
                error = "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                        " holds a cell the text legend has no character for";
                return false;
            }
            line += c;
        }
        // Trailing '.' characters are dropped; an all-'.' row becomes empty.
        line.erase(line.find_last_not_of('.') + 1);
        // Every row but the first gets its newline, even an empty one, and `kept` marks the end of
        // the last row with a tile. Rows "AB", "", "" give "AB\n\n", and resizing to 2 drops the
        // empty tail. An empty grid leaves only the name and its newline.
        if (row > 0)
            rows += '\n';
        rows += line;
        if (!line.empty())
            kept = rows.size();
    }
    rows.resize(kept);
    data += rows;
    return true;
}

} // namespace

bool level_to_code(const LevelText& level, std::string& code, std::string& error)
{
    std::string data;
    if (!level_data(level, data, error))
        return false;
    // The version and checksum are put in first; the deflated data follows them, as the code
    // layout has it.
    std::vector<uint8_t> bytes(HEADER_BYTES);
    bytes[0] = LEVEL_CODE_VERSION;
    // The checksum covers the text before packing, so it does not depend on how the deflate chose
    // to pack it.
    crc_of(data, &bytes[1]);
    if (!code_deflate(data, bytes)) {
        error = "the level data could not be packed";
        return false;
    }
    code = to_base64url(bytes);
    return true;
}

bool level_from_code(const std::string& code, LevelText& out, std::string& error)
{
    if (code.empty()) {
        error = "the code is empty";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!from_base64url(code, bytes, error))
        return false;
    // from_base64url refuses a one-character code, so a non-empty code that gets here decodes to
    // at least one byte.
    if (bytes[0] != LEVEL_CODE_VERSION) {
        error = at_char(1, "a code of format version " + std::to_string(bytes[0]) + "; this game reads version " +
                               std::to_string(LEVEL_CODE_VERSION) + (bytes[0] > LEVEL_CODE_VERSION ? " (a newer game made it)" : ""));
        return false;
    }
    // Only header bytes are present, with no level data after them.
    if (bytes.size() <= (size_t)HEADER_BYTES) {
        error = at_char((int)code.size(), "the code ends before its level data begins: it was cut short");
        return false;
    }
    std::string data;
    if (!inflate_data(bytes, data, error))
        return false;
    uint8_t crc[4];
    crc_of(data, crc);
    // Compared with bytes 1..4 in the order crc_of wrote them.
    if (!std::equal(crc, crc + 4, bytes.begin() + 1)) {
        error = at_char(2, "the checksum does not match the level: the code was changed or mistyped");
        return false;
    }
    // The checksum vouches for the data, so what follows can only fail for
    // a code made by something other than level_to_code.
    size_t newline = data.find('\n');
    if (newline == std::string::npos) {
        error = "invalid level: no grid after the name";
        return false;
    }
    std::string name = data.substr(0, newline);
    std::string why;
    LevelText level;
    // Both checks write their reason into `why`, which then gets one common prefix.
    if (!name_sound(name, why) || !grid_bytes(data.substr(newline + 1), level.vrl, why)) {
        error = "invalid level: " + why;
        return false;
    }
    level.name = name;
    // `out` is replaced only when everything has passed, so a failure leaves it untouched.
    out = std::move(level);
    return true;
}

bool level_from_code_playable(const std::string& code, LevelText& out, std::string& error)
{
    if (!level_from_code(code, out, error))
        return false;
    PlayField built;
    build_play_field(out.vrl.data(), (int)out.vrl.size(), built);
    std::vector<LevelProblem> problems = field_problems(built);
    // Only the first problem is reported, in the order field_problems finds them.
    if (problems.empty())
        return true;
    const LevelProblem& p = problems.front();
    error = "the level cannot be played: " + p.text;
    // Problems tied to a cell have a column of 1 or more; a missing start has none.
    if (p.col > 0)
        error += " (column " + std::to_string(p.col) + ", row " + std::to_string(p.row) + ")";
    return false;
}

std::string level_code_tag(const LevelText& level)
{
    std::string data, error;
    if (!level_data(level, data, error))
        return "00000000";
    uint8_t unused[4];
    return crc_of(data, unused);
}

std::string level_code_from_paste(const std::string& text)
{
    std::string s = text;
    // The last "level=" counts, and anything from the next '&' on is cut, so "...#level=ABC&x=1"
    // gives "ABC".
    size_t at = s.rfind("level=");
    if (at != std::string::npos)
        s = s.substr(at + 6);
    size_t amp = s.find('&');
    if (amp != std::string::npos)
        s.resize(amp);
    size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    // Spaces, tabs and line breaks around the code are trimmed; text that is all blanks gives "".
    size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string link_pack(const std::string& text)
{
    std::vector<uint8_t> bytes;
    code_deflate(text, bytes);
    return to_base64url(bytes);
}

bool link_unpack(const std::string& link, size_t max_size, std::string& text, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!from_base64url(link, bytes, error))
        return false;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        error = "out of memory";
        return false;
    }
    std::string out;
    // Output comes in 16 KiB chunks until the stream ends, an error occurs or the size limit is
    // passed.
    std::vector<uint8_t> buffer(16384);
    z.next_in = bytes.data();
    z.avail_in = (uInt)bytes.size();
    int status = Z_OK;
    // The limit is checked before each chunk, so `out` can run up to one chunk past `max_size`
    // before the loop stops and the size is refused.
    while (status == Z_OK && out.size() <= max_size) {
        z.next_out = buffer.data();
        z.avail_out = (uInt)buffer.size();
        status = inflate(&z, Z_NO_FLUSH);
        out.append((const char*)buffer.data(), buffer.size() - z.avail_out);
        // Z_BUF_ERROR means no progress was possible: the input ran out before the stream ended.
        if (status == Z_BUF_ERROR)
            break;
    }
    size_t used = z.total_in;
    inflateEnd(&z);
    // The size check comes first, so an oversized link is reported as too large even if later data
    // is damaged.
    if (out.size() > max_size) {
        error = "it unpacks to more than " + std::to_string(max_size) + " bytes";
        return false;
    }
    if (status == Z_DATA_ERROR) {
        error = at_char(char_of_byte(used), "the link is damaged here: it was changed or mistyped");
        return false;
    }
    if (status != Z_STREAM_END) {
        error = at_char((int)link.size(), "the link ends too early: it was cut short");
        return false;
    }
    text = std::move(out);
    return true;
}
