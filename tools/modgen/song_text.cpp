/*
 * Compiles song text into a ModSong in two passes. compile_song reads line by line without
 * comments, and read_line records the following in a shared SongBuild: title, tempo, volume
 * overrides, chord instruments, phrases, pattern headers with their raw channel lines, and the
 * order list. The first failure is kept in b.why and stops reading. build_patterns then numbers
 * patterns by first appearance in the order list. It expands each channel line through add_item
 * and add_token into per-row Events, which to_cell turns into notes and sample numbers assigned in
 * order of first use. Last, each used instrument is synthesised into a sample, with any volume
 * override.
 */
#include "song_text.h"

#include "audio/audio_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// The number of rows each token fills, and the tokens with '|' separators already removed.
struct Phrase {
    int rows_per_token = 1;
    std::vector<std::string> tokens;
};

// One row of one channel before instruments become sample numbers.
struct Event {
    int midi = -1;            // sounding note, -1 none
    std::string instrument;   // with midi
    int effect = -1, param = 0;
};

// A pattern as read; its channels are expanded once every phrase is known.
struct PatternText {
    std::string name;
    int rows = MOD_ROWS;
    // Reported when the pattern itself fails, such as a missing free effect column for its break.
    int line = 0;
    // Captured at the header, so a later chords line affects only patterns after it.
    std::string chord_major, chord_minor;  // in force where the pattern stands
    std::vector<std::pair<int, std::string>> channels;  // line number, text
};

struct SongBuild {
    const std::map<std::string, Instrument>* instruments = nullptr;
    std::map<std::string, Phrase> phrases;
    std::vector<PatternText> patterns;
    // A per-song sample volume that replaces the instrument's own, clamped to 0..64.
    std::map<std::string, int> volume_override;
    std::vector<std::string> samples_used;  // sample n is samples_used[n - 1]
    std::vector<std::string> order_names;
    std::string chord_major, chord_minor;
    std::string title = "untitled";
    int speed = 6, bpm = 125;
    std::string why;  // the first failure

    // While one channel line is expanded.
    std::string current_instrument;
    // One Event per row of the channel being expanded. Rows a token only extends are default
    // Events, with no note and no effect.
    std::vector<Event> rows;
};

// Keeps only the first message, so the earliest cause is reported. It always returns false, so
// callers can write return fail(...).
bool fail(SongBuild& b, const std::string& message)
{
    if (b.why.empty())
        b.why = message;
    return false;
}

// A missing name also records the failure, so callers only need to return.
const Instrument* find_instrument(SongBuild& b, const std::string& name)
{
    auto it = b.instruments->find(name);
    if (it == b.instruments->end()) {
        fail(b, "unknown instrument '" + name + "'");
        return nullptr;
    }
    return &it->second;
}

// Only instruments with a drum kind match. The map is in name order, so when two drums share a key
// the alphabetically first one wins.
const Instrument* drum_for_key(const SongBuild& b, char key)
{
    for (const auto& [name, in] : *b.instruments)
        if (!in.drum.empty() && in.key == key)
            return &in;
    return nullptr;
}

// A note (c4, f#3, bb2) or chord (Am3, Eb4, F#m4) at the start of `token`;
// `pos` moves past it.
bool read_pitch(SongBuild& b, const std::string& token, size_t& pos, int& midi, bool& minor)
{
    // Semitones above C for a..g. The octave digit gives midi = (octave + 1) * 12 + semitone: c4 =
    // 60, f#3 = 4 * 12 + 6 = 54, and bb2 = 3 * 12 + 10 = 46.
    static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    // Callers pass only a..g or A..G here, which keeps the table index in range. An upper-case
    // letter marks a chord, whose 'm' means minor.
    bool chord = isupper((unsigned char)token[pos]);
    int semitone = SEMITONES[tolower(token[pos]) - 'a'];
    pos++;
    auto next = [&](size_t at) { return at < token.size() ? token[at] : '\0'; };
    if (next(pos) == '#') {
        semitone++, pos++;
    } else if (next(pos) == 'b' && (isdigit((unsigned char)next(pos + 1)) || next(pos + 1) == 'm')) {
        semitone--, pos++;
    }
    minor = chord && next(pos) == 'm';
    if (minor)
        pos++;
    if (!isdigit((unsigned char)next(pos)))
        return fail(b, "note '" + token + "' needs an octave digit");
    midi = (token[pos] - '0' + 1) * 12 + semitone;
    pos++;
    return true;
}

// Reads the suffixes *N, vN and !XYZ after position `pos`.
bool read_suffixes(SongBuild& b, const std::string& token, size_t pos, Event& e, int& length)
{
    // *N sets a length of 1..64 rows. vN is effect C with a volume of 0..64. !XYZ sets effect X
    // with parameter YZ in hex. A token carries at most one effect.
    length = 1;
    while (pos < token.size()) {
        char kind = token[pos++];
        const char* at = token.c_str() + pos;
        char* end = nullptr;
        if (kind == '*') {
            // When no digits follow '*', strtol yields 0, which the range check refuses.
            long n = strtol(at, &end, 10);
            if (n < 1 || n > MOD_ROWS)
                return fail(b, "bad length in '" + token + "'");
            length = (int)n;
        } else if (kind == 'v' || kind == '!') {
            if (e.effect >= 0)
                return fail(b, "two effects in '" + token + "'");
            if (kind == 'v') {
                e.effect = 0xC;
                e.param = (int)strtol(at, &end, 10);
                if (end == at || e.param < 0 || e.param > 64)
                    return fail(b, "volume out of 0..64 in '" + token + "'");
            } else {
                std::string hex = token.substr(pos, 3);
                bool ok = hex.size() == 3 && std::all_of(hex.begin(), hex.end(), [](char c) {
                              return isxdigit((unsigned char)c);
                          });
                if (!ok)
                    return fail(b, "effect needs three hex digits in '" + token + "'");
                e.effect = (int)strtol(hex.substr(0, 1).c_str(), nullptr, 16);
                e.param = (int)strtol(hex.substr(1).c_str(), nullptr, 16);
                // end is moved past the three hex digits so parsing resumes after them.
                end = (char*)at + 3;
            }
        } else {
            return fail(b, "cannot read '" + token + "'");
        }
        // Parsing resumes where the number ended, so "c4*2v40" gives length 2 and volume 40.
        pos = end - token.c_str();
    }
    return true;
}

// Appends one token's rows to the channel being expanded.
bool add_token(SongBuild& b, const std::string& token, int rows_per_token, int transpose)
{
    // '@NAME' changes the instrument for the notes that follow and adds no row.
    if (token[0] == '@') {
        if (!find_instrument(b, token.substr(1)))
            return false;
        b.current_instrument = token.substr(1);
        return true;
    }
    Event e;
    size_t pos = 1;
    char c = token[0];
    bool minor = false;
    // A '-' rest puts volume 0 (effect C00) on the row, with no note.
    if (c == '-') {
        e.effect = 0xC;
        e.param = 0;
    } else if (c >= 'a' && c <= 'g') {
        pos = 0;
        if (!read_pitch(b, token, pos, e.midi, minor))
            return false;
        e.midi += transpose;
        e.instrument = b.current_instrument;
        if (e.instrument.empty())
            return fail(b, "note '" + token + "' before any instrument");
    } else if (c >= 'A' && c <= 'G') {
        pos = 0;
        if (!read_pitch(b, token, pos, e.midi, minor))
            return false;
        e.midi += transpose;
        e.instrument = minor ? b.chord_minor : b.chord_major;
        if (e.instrument.empty())
            return fail(b, "chord '" + token + "' without a 'chords' line");
    } else if (const Instrument* drum = drum_for_key(b, c)) {
        // midi 0 only marks the row as sounding; to_cell replaces it with the drum's own note.
        e.midi = 0;  // drums play at their own note
        e.instrument = drum->name;
    } else if (c != '.') {
        return fail(b, "cannot read token '" + token + "'");
    }
    int length;
    if (!read_suffixes(b, token, pos, e, length))
        return false;
    // Far past a pattern's rows the count is refused at once, before a
    // long repeat of long notes grows the channel without bound; a modest
    // overrun is left to the pattern's own check, which names the count.
    if (b.rows.size() + (size_t)length * (size_t)rows_per_token > (size_t)MOD_ROWS * 16)
        return fail(b, "a channel runs far past 64 rows at '" + token + "'");
    b.rows.push_back(e);
    // The token's Event goes on its first row and blank rows follow. With /4, "c4*2" covers 2 * 4
    // = 8 rows.
    b.rows.resize(b.rows.size() + length * rows_per_token - 1);
    return true;
}

// An item of a channel line: a phrase reference, /N, or an inline token.
bool add_item(SongBuild& b, const std::string& item, int& rows_per_token)
{
    // /N changes the rows per token for the inline tokens after it on this line; phrases keep
    // their own value.
    if (item[0] == '/') {
        long n = strtol(item.c_str() + 1, nullptr, 10);
        rows_per_token = n >= 1 && n <= MOD_ROWS ? (int)n : 0;
        return rows_per_token >= 1 || fail(b, "bad rows per token '" + item + "'");
    }
    // A phrase name ends at the first '+', '-' or '*', so "riff+12*2" plays phrase riff an octave
    // up, twice. An item whose name is no phrase is read whole as an inline token, such as "c4*2".
    std::string name = item.substr(0, item.find_first_of("+-*"));
    auto it = b.phrases.find(name);
    if (it == b.phrases.end())
        return add_token(b, item, rows_per_token, 0);
    long transpose = 0, repeat = 1;
    const char* rest = item.c_str() + name.size();
    char* end = nullptr;
    if (*rest == '+' || *rest == '-') {
        transpose = strtol(rest, &end, 10);
        rest = end;
    }
    if (*rest == '*') {
        repeat = strtol(rest + 1, &end, 10);
        rest = end;
    }
    // Eight octaves either way and a pattern's worth of repeats are the
    // most a channel can use; a phrase of instrument changes alone adds no
    // rows, so its repeat count must be bounded here.
    if (*rest != 0 || repeat < 1 || repeat > MOD_ROWS || transpose < -96 || transpose > 96)
        return fail(b, "cannot read '" + item + "'");
    for (int i = 0; i < repeat; i++)
        for (const std::string& token : it->second.tokens)
            if (!add_token(b, token, it->second.rows_per_token, (int)transpose))
                return false;
    return true;
}

// Numbers start at 1 and follow first use, and a later use of the same instrument gets its
// existing number.
int sample_number(SongBuild& b, const std::string& instrument)
{
    auto it = std::find(b.samples_used.begin(), b.samples_used.end(), instrument);
    if (it != b.samples_used.end())
        return (int)(it - b.samples_used.begin()) + 1;
    b.samples_used.push_back(instrument);
    return (int)b.samples_used.size();
}

bool to_cell(SongBuild& b, const Event& e, ModCell& cell)
{
    if (e.midi >= 0) {
        const Instrument* in = find_instrument(b, e.instrument);
        if (!in)
            return false;
        int finetune;
        int base = instrument_base_note(*in, &finetune);
        // A tonal note is placed relative to the instrument's own base. For example, midi 60 on an
        // instrument whose base note is 48 lies 12 semitones above its C-2 and becomes note 24.
        // Drums ignore e.midi and always sound at C-2 plus play.
        cell.note = in->drum.empty() ? e.midi - base + MOD_NOTE_C2 : MOD_NOTE_C2 + in->play;
        if (cell.note < 0 || cell.note >= MOD_NOTES)
            return fail(b, "a note of '" + e.instrument + "' falls outside its three octaves (" +
                               std::to_string(e.midi - base) + " semitones from its C-2)");
        cell.sample = sample_number(b, e.instrument);
    }
    // Effect -1 means none, which leaves the cell's effect and parameter at 0.
    if (e.effect >= 0) {
        cell.effect = e.effect;
        cell.param = e.param;
    }
    return true;
}

// The line reads "CH INSTRUMENT : items", where '-' means no starting instrument. Its rows fill
// the channel from row 0.
bool channel_line(SongBuild& b, ModPattern& pattern, int pattern_rows, const std::string& line)
{
    std::istringstream words(line);
    int channel;
    std::string instrument, colon, item;
    if (!(words >> channel >> instrument >> colon) || colon != ":" || channel < 1 ||
        channel > MOD_CHANNELS)
        return fail(b, "channel lines read 'CH INSTRUMENT : ...' with CH 1..4");
    b.current_instrument = instrument == "-" ? "" : instrument;
    if (!b.current_instrument.empty() && !find_instrument(b, b.current_instrument))
        return false;
    b.rows.clear();
    int rows_per_token = 1;
    while (words >> item)
        if (item != "|" && !add_item(b, item, rows_per_token))
            return false;
    // The count is checked after expansion, so the message gives the exact number of rows.
    if ((int)b.rows.size() > pattern_rows)
        return fail(b, "channel " + std::to_string(channel) + " has " +
                           std::to_string(b.rows.size()) + " rows, more than " +
                           std::to_string(pattern_rows));
    for (size_t r = 0; r < b.rows.size(); r++)
        if (!to_cell(b, b.rows[r], pattern.cells[r][channel - 1]))
            return false;
    return true;
}

// Puts an effect on a row in the first channel whose effect column is free.
bool place_effect(SongBuild& b, ModPattern& pattern, int row, int effect, int param)
{
    // An effect column counts as free only when both effect and parameter are 0. Channels are
    // tried from 1 to 4.
    for (ModCell& c : pattern.cells[row])
        if (c.effect == 0 && c.param == 0) {
            c.effect = effect;
            c.param = param;
            return true;
        }
    return fail(b, "no free effect column on row " + std::to_string(row));
}

std::vector<std::string> split_words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// One line of the song text (comment removed, split into words).
void read_line(SongBuild& b, const std::string& line, const std::vector<std::string>& w,
               int number)
{
    // compile_song skips blank lines, so w always has a first word.
    const std::string& key = w[0];
    if (key == "title") {
        // The title is cut from the raw line after "title", keeping its inner spacing, then
        // trimmed. Only its first 20 bytes, zero-padded, are checked.
        b.title = line.substr(line.find("title") + 5);
        b.title.erase(0, b.title.find_first_not_of(" \t"));
        b.title.erase(b.title.find_last_not_of(" \t\r") + 1);
        uint8_t field[MODULE_TITLE_SIZE] = {};
        memcpy(field, b.title.data(), std::min(b.title.size(), sizeof field));
        if (!module_title_fits(field))
            fail(b, "title is plain text (ASCII 32..126) that does not open like another module format");
    } else if (key == "speed" && w.size() == 2) {
        b.speed = atoi(w[1].c_str());
        if (b.speed < 1 || b.speed > 31)
            fail(b, "speed is 1..31");
    } else if (key == "bpm" && w.size() == 2) {
        b.bpm = atoi(w[1].c_str());
        if (b.bpm < 32 || b.bpm > 255)
            fail(b, "bpm is 32..255");
    } else if (key == "volume" && w.size() == 3) {
        if (find_instrument(b, w[1]))
            b.volume_override[w[1]] = std::clamp(atoi(w[2].c_str()), 0, 64);
    } else if (key == "chords" && w.size() == 3) {
        if (find_instrument(b, w[1]) && find_instrument(b, w[2])) {
            b.chord_major = w[1];
            b.chord_minor = w[2];
        }
    } else if (key == "phrase" && w.size() >= 3) {
        Phrase p;
        size_t i = 2;
        // An optional /N before ':' sets the phrase's rows per token. After a failure the phrase
        // is still stored, but compile_song stops on the recorded error.
        if (w[i][0] == '/')
            p.rows_per_token = atoi(w[i++].c_str() + 1);
        if (i >= w.size() || w[i] != ":" || p.rows_per_token < 1 || p.rows_per_token > MOD_ROWS)
            fail(b, "phrase lines read 'phrase NAME [/N] : TOKENS'");
        else if (b.phrases.count(w[1]))
            fail(b, "phrase '" + w[1] + "' defined twice");
        for (i++; i < w.size(); i++)
            if (w[i] != "|")
                p.tokens.push_back(w[i]);
        b.phrases[w[1]] = p;
    } else if (key == "pattern" && (w.size() == 2 || (w.size() == 4 && w[2] == "rows"))) {
        // The header reads "pattern NAME" or "pattern NAME rows N"; atoi yields 0 for a
        // non-number, and the range check then refuses it.
        PatternText p{w[1], w.size() == 4 ? atoi(w[3].c_str()) : MOD_ROWS, number,
                      b.chord_major, b.chord_minor, {}};
        if (p.rows < 1 || p.rows > MOD_ROWS)
            fail(b, "a pattern has 1..64 rows");
        for (const PatternText& other : b.patterns)
            if (other.name == p.name)
                fail(b, "pattern '" + p.name + "' defined twice");
        b.patterns.push_back(p);
    } else if (isdigit((unsigned char)key[0])) {
        if (b.patterns.empty())
            fail(b, "channel line outside a pattern");
        else
            b.patterns.back().channels.push_back({number, line});
    } else if (key == "order") {
        for (size_t i = 1; i < w.size(); i++) {
            size_t star = w[i].find('*');
            // NAME*K appends K copies of the name. Filling stops at 129 names, one past the limit,
            // so mod_write still refuses the song without the list growing further.
            long repeat = star == std::string::npos ? 1 : strtol(w[i].c_str() + star + 1, nullptr, 10);
            // Past the module's order list the song is refused anyway; a
            // huge repeat must not fill memory on the way there.
            if (repeat < 1 || repeat > MOD_MAX_ORDERS) {
                fail(b, "bad repeat in '" + w[i] + "'");
                break;
            }
            for (long r = 0; r < repeat && b.order_names.size() <= (size_t)MOD_MAX_ORDERS; r++)
                b.order_names.push_back(w[i].substr(0, star));
        }
    } else {
        fail(b, "cannot read '" + key + "' here");
    }
}

// Fills song.patterns and song.orders; returns the line of a failure, or 0.
int build_patterns(SongBuild& b, ModSong& song, int last_line)
{
    // Patterns are numbered in order of first play; a pattern never played
    // is more likely a typo in the order line than intended.
    std::map<std::string, int> index;
    // Order "b a b" numbers b as 0 and a as 1, and gives orders 0 1 0.
    for (const std::string& name : b.order_names) {
        auto known = std::find_if(b.patterns.begin(), b.patterns.end(),
                                  [&](const PatternText& p) { return p.name == name; });
        if (known == b.patterns.end())
            return fail(b, "order names unknown pattern '" + name + "'"), last_line;
        if (!index.count(name)) {
            index[name] = (int)song.patterns.size();
            song.patterns.emplace_back();
        }
        song.orders.push_back(index[name]);
    }
    if (song.orders.empty())
        return fail(b, "the song has no order line"), last_line;
    for (const PatternText& p : b.patterns) {
        if (!index.count(p.name))
            return fail(b, "pattern '" + p.name + "' is never played"), p.line;
        ModPattern& mp = song.patterns[index[p.name]];
        // Restores the chord instruments that were in force at this pattern's header.
        b.chord_major = p.chord_major;
        b.chord_minor = p.chord_minor;
        for (const auto& [at, text] : p.channels)
            if (!channel_line(b, mp, p.rows, text))
                return at;
        // A short pattern gets a pattern break (D00) on its last row so playback moves on after
        // p.rows rows; with 48 rows the break lands on row 47.
        if (p.rows < MOD_ROWS && !place_effect(b, mp, p.rows - 1, 0xD, 0))
            return p.line;
    }
    // Speed and tempo both use effect F on row 0 of the first played pattern. Values 1..31 set
    // speed and 32..255 set BPM, which the ranges in read_line keep apart. A failure is reported
    // at the first defined pattern's line.
    ModPattern& first = song.patterns[song.orders[0]];
    if (!place_effect(b, first, 0, 0xF, b.speed) || !place_effect(b, first, 0, 0xF, b.bpm))
        return b.patterns.front().line;
    return 0;
}

}  // namespace

bool compile_song(const std::string& text, const std::map<std::string, Instrument>& instruments,
                  ModSong& song, std::string& error)
{
    song = ModSong{};
    SongBuild b;
    b.instruments = &instruments;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        line = strip_comment(line);
        std::vector<std::string> words = split_words(line);
        if (words.empty())
            continue;
        read_line(b, line, words, number);
        if (!b.why.empty()) {
            error = "line " + std::to_string(number) + ": " + b.why;
            return false;
        }
    }
    // build_patterns returns 0 on success, or else the line to report with b.why.
    if (int at = build_patterns(b, song, number)) {
        error = "line " + std::to_string(at) + ": " + b.why;
        return false;
    }
    // This is checked only now because sample numbers are assigned while cells are built.
    if (b.samples_used.size() > (size_t)MOD_SAMPLES) {
        error = "more than 31 instruments";
        return false;
    }
    // The module's title field holds 20 bytes.
    song.title = b.title.substr(0, 20);
    for (const std::string& name : b.samples_used) {
        // at() finds every name here, since each entered samples_used only after find_instrument
        // succeeded.
        ModSample s = synthesise_instrument(instruments.at(name));
        auto v = b.volume_override.find(name);
        if (v != b.volume_override.end())
            s.volume = v->second;
        song.samples.push_back(s);
    }
    return true;
}
