#include "song_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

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

struct Compiler {
    const std::map<std::string, Instrument>& instruments;
    ModSong& song;
    std::map<std::string, Phrase> phrases;
    std::map<std::string, int> pattern_index;
    std::map<std::string, int> volume_override;
    std::vector<std::string> samples_used;
    std::string chord_major, chord_minor;
    std::string title = "untitled";
    int speed = 6, bpm = 125;
    std::vector<std::string> order_names;
    std::string why;  // set on failure

    // Channel line state while expanding.
    std::string current_instrument;
    std::vector<Event> rows;

    bool fail(const std::string& message)
    {
        if (why.empty())
            why = message;
        return false;
    }

    const Instrument* find_instrument(const std::string& name)
    {
        auto it = instruments.find(name);
        if (it == instruments.end()) {
            fail("unknown instrument '" + name + "'");
            return nullptr;
        }
        return &it->second;
    }

    const Instrument* drum_for_key(char key)
    {
        for (const auto& [name, in] : instruments)
            if (!in.drum.empty() && in.key == key)
                return &in;
        return nullptr;
    }

    // Note name such as c4, f#3, bb2 (or chord root A, Eb with octave) at text[pos].
    bool read_pitch(const std::string& text, size_t& pos, int& midi, bool& minor)
    {
        static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
        char letter = (char)tolower(text[pos]);
        bool chord = isupper((unsigned char)text[pos]);
        int semi = SEMITONES[letter - 'a'];
        pos++;
        if (pos < text.size() && text[pos] == '#')
            semi++, pos++;
        else if (pos < text.size() && text[pos] == 'b' && pos + 1 < text.size() &&
                 (isdigit((unsigned char)text[pos + 1]) || text[pos + 1] == 'm'))
            semi--, pos++;
        minor = false;
        if (chord && pos < text.size() && text[pos] == 'm')
            minor = true, pos++;
        if (pos >= text.size() || !isdigit((unsigned char)text[pos]))
            return fail("note '" + text + "' needs an octave digit");
        midi = (text[pos] - '0' + 1) * 12 + semi;
        pos++;
        return true;
    }

    // Appends one token's rows to `rows`.
    bool add_token(const std::string& token, int rows_per_token, int transpose)
    {
        if (token[0] == '@') {
            if (!find_instrument(token.substr(1)))
                return false;
            current_instrument = token.substr(1);
            return true;
        }
        Event e;
        size_t pos = 0;
        char c = token[0];
        if (c == '.') {
            pos = 1;
        } else if (c == '-') {
            e.effect = 0xC;
            e.param = 0;
            pos = 1;
        } else if (c >= 'a' && c <= 'g') {
            bool minor;
            if (!read_pitch(token, pos, e.midi, minor))
                return false;
            e.midi += transpose;
            e.instrument = current_instrument;
            if (e.instrument.empty())
                return fail("note '" + token + "' before any instrument");
        } else if (c >= 'A' && c <= 'G') {
            bool minor;
            if (!read_pitch(token, pos, e.midi, minor))
                return false;
            e.midi += transpose;
            e.instrument = minor ? chord_minor : chord_major;
            if (e.instrument.empty())
                return fail("chord '" + token + "' without a 'chords' line");
        } else if (const Instrument* drum = drum_for_key(c)) {
            e.midi = 0;  // drums play at their own note
            e.instrument = drum->name;
            pos = 1;
        } else {
            return fail("cannot read token '" + token + "'");
        }
        int length = 1;
        while (pos < token.size()) {
            char s = token[pos++];
            char* end = nullptr;
            if (s == '*') {
                length = (int)strtol(token.c_str() + pos, &end, 10);
                if (length < 1)
                    return fail("bad length in '" + token + "'");
            } else if (s == 'v' || s == '!') {
                if (e.effect >= 0)
                    return fail("two effects in '" + token + "'");
                if (s == 'v') {
                    e.effect = 0xC;
                    e.param = (int)strtol(token.c_str() + pos, &end, 10);
                    if (e.param < 0 || e.param > 64)
                        return fail("volume out of 0..64 in '" + token + "'");
                } else {
                    std::string hex = token.substr(pos, 3);
                    e.effect = (int)strtol(hex.substr(0, 1).c_str(), nullptr, 16);
                    e.param = (int)strtol(hex.substr(1).c_str(), &end, 16);
                    if (hex.size() != 3 || *end != 0 || !isxdigit((unsigned char)hex[0]))
                        return fail("effect needs three hex digits in '" + token + "'");
                    end = (char*)token.c_str() + pos + 3;
                }
            } else {
                return fail("cannot read '" + token + "'");
            }
            pos = end - token.c_str();
        }
        rows.push_back(e);
        for (int i = 1; i < length * rows_per_token; i++)
            rows.push_back(Event{});
        return true;
    }

    bool add_phrase(const Phrase& p, int transpose)
    {
        for (const std::string& t : p.tokens)
            if (!add_token(t, p.rows_per_token, transpose))
                return false;
        return true;
    }

    // An item of a channel line: phrase reference, /N or an inline token.
    bool add_item(const std::string& item, int& rows_per_token)
    {
        if (item[0] == '/') {
            rows_per_token = atoi(item.c_str() + 1);
            return rows_per_token >= 1 || fail("bad rows per token '" + item + "'");
        }
        size_t name_end = item.find_first_of("+-*");
        std::string name = item.substr(0, name_end);
        auto it = phrases.find(name);
        if (it == phrases.end() || name.size() < 2)
            return add_token(item, rows_per_token, 0);
        int transpose = 0, repeat = 1;
        const char* rest = item.c_str() + name.size();
        char* end = nullptr;
        if (*rest == '+' || *rest == '-') {
            transpose = (int)strtol(rest, &end, 10);
            rest = end;
        }
        if (*rest == '*') {
            repeat = (int)strtol(rest + 1, &end, 10);
            rest = end;
        }
        if (*rest != 0 || repeat < 1)
            return fail("cannot read '" + item + "'");
        for (int i = 0; i < repeat; i++)
            if (!add_phrase(it->second, transpose))
                return false;
        return true;
    }

    int sample_number(const std::string& instrument)
    {
        auto it = std::find(samples_used.begin(), samples_used.end(), instrument);
        if (it != samples_used.end())
            return (int)(it - samples_used.begin()) + 1;
        samples_used.push_back(instrument);
        return (int)samples_used.size();
    }

    bool to_cell(const Event& e, ModCell& cell)
    {
        if (e.midi >= 0) {
            const Instrument* in = find_instrument(e.instrument);
            if (!in)
                return false;
            int finetune;
            int base = instrument_base_note(*in, &finetune);
            cell.note = in->drum.empty() ? e.midi - base + MOD_NOTE_C2 : MOD_NOTE_C2 + in->play;
            if (cell.note < 0 || cell.note >= MOD_NOTES)
                return fail("a note of '" + e.instrument + "' falls outside its three octaves (" +
                            std::to_string(e.midi - base) + " semitones from its C-2)");
            cell.sample = sample_number(e.instrument);
        }
        if (e.effect >= 0) {
            cell.effect = e.effect;
            cell.param = e.param;
        }
        return true;
    }

    bool channel_line(ModPattern& pattern, int pattern_rows, const std::string& line)
    {
        std::istringstream words(line);
        int channel;
        std::string instrument, colon, item;
        if (!(words >> channel >> instrument >> colon) || colon != ":" || channel < 1 ||
            channel > MOD_CHANNELS)
            return fail("channel lines read 'CH INSTRUMENT : ...' with CH 1..4");
        current_instrument = instrument == "-" ? "" : instrument;
        if (!current_instrument.empty() && !find_instrument(current_instrument))
            return false;
        rows.clear();
        int rows_per_token = 1;
        while (words >> item)
            if (item != "|" && !add_item(item, rows_per_token))
                return false;
        if ((int)rows.size() > pattern_rows)
            return fail("channel " + std::to_string(channel) + " has " +
                        std::to_string(rows.size()) + " rows, more than " +
                        std::to_string(pattern_rows));
        for (size_t r = 0; r < rows.size(); r++)
            if (!to_cell(rows[r], pattern.cells[r][channel - 1]))
                return false;
        return true;
    }

    // Puts an effect on a row in the first channel whose effect column is free.
    bool place_effect(ModPattern& pattern, int row, int effect, int param)
    {
        for (ModCell& c : pattern.cells[row])
            if (c.effect == 0 && c.param == 0) {
                c.effect = effect;
                c.param = param;
                return true;
            }
        return fail("no free effect column on row " + std::to_string(row));
    }
};

std::vector<std::string> split_words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

}  // namespace

bool compile_song(const std::string& text, const std::map<std::string, Instrument>& instruments,
                  ModSong& song, std::string& error)
{
    song = ModSong{};
    Compiler c{instruments, song};
    struct PendingPattern {
        std::string name;
        int rows = MOD_ROWS;
        int line = 0;
        std::vector<std::pair<int, std::string>> channels;
    };
    std::vector<PendingPattern> patterns;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto failed = [&](int at) {
        error = "line " + std::to_string(at) + ": " + c.why;
        return false;
    };
    while (std::getline(lines, line)) {
        number++;
        line = strip_comment(line);
        std::vector<std::string> w = split_words(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        if (key == "title") {
            c.title = line.substr(line.find("title") + 5);
            c.title.erase(0, c.title.find_first_not_of(" \t"));
        } else if (key == "speed" && w.size() == 2) {
            c.speed = atoi(w[1].c_str());
            if (c.speed < 1 || c.speed > 31)
                c.fail("speed is 1..31");
        } else if (key == "bpm" && w.size() == 2) {
            c.bpm = atoi(w[1].c_str());
            if (c.bpm < 32 || c.bpm > 255)
                c.fail("bpm is 32..255");
        } else if (key == "volume" && w.size() == 3) {
            if (c.find_instrument(w[1]))
                c.volume_override[w[1]] = std::clamp(atoi(w[2].c_str()), 0, 64);
        } else if (key == "chords" && w.size() == 3) {
            if (c.find_instrument(w[1]) && c.find_instrument(w[2])) {
                c.chord_major = w[1];
                c.chord_minor = w[2];
            }
        } else if (key == "phrase" && w.size() >= 3) {
            Phrase p;
            size_t i = 2;
            if (w[i][0] == '/')
                p.rows_per_token = atoi(w[i++].c_str() + 1);
            if (i >= w.size() || w[i] != ":" || p.rows_per_token < 1)
                c.fail("phrase lines read 'phrase NAME [/N] : TOKENS'");
            else if (w[1].size() < 2 || c.phrases.count(w[1]))
                c.fail("phrase names are unique and at least two letters");
            for (i++; i < w.size(); i++)
                if (w[i] != "|")
                    p.tokens.push_back(w[i]);
            c.phrases[w[1]] = p;
        } else if (key == "pattern" && (w.size() == 2 || (w.size() == 4 && w[2] == "rows"))) {
            PendingPattern p;
            p.name = w[1];
            p.line = number;
            if (w.size() == 4)
                p.rows = atoi(w[3].c_str());
            if (p.rows < 1 || p.rows > MOD_ROWS)
                c.fail("a pattern has 1..64 rows");
            if (c.pattern_index.count(p.name))
                c.fail("pattern '" + p.name + "' defined twice");
            // Phrases are expanded now, with the chord instruments in force.
            patterns.push_back(p);
            patterns.back().channels.clear();
            c.pattern_index[p.name] = -1;
        } else if (isdigit((unsigned char)key[0])) {
            if (patterns.empty())
                c.fail("channel line outside a pattern");
            else
                patterns.back().channels.push_back({number, line});
        } else if (key == "order") {
            for (size_t i = 1; i < w.size(); i++) {
                size_t star = w[i].find('*');
                std::string name = w[i].substr(0, star);
                int repeat = star == std::string::npos ? 1 : atoi(w[i].c_str() + star + 1);
                if (repeat < 1)
                    c.fail("bad repeat in '" + w[i] + "'");
                for (int r = 0; r < repeat; r++)
                    c.order_names.push_back(name);
            }
        } else {
            c.fail("cannot read '" + key + "' here");
        }
        if (!c.why.empty())
            return failed(number);
        if (key == "pattern") {
            // Remember the chord instruments in force at this pattern.
            patterns.back().channels.push_back({-1, c.chord_major + " " + c.chord_minor});
        }
    }

    // Patterns are numbered in order of first play; a pattern never played
    // is more likely a typo in the order line than intended.
    for (const std::string& name : c.order_names) {
        auto it = c.pattern_index.find(name);
        if (it == c.pattern_index.end()) {
            c.fail("order names unknown pattern '" + name + "'");
            return failed(number);
        }
        if (it->second < 0)
            it->second = (int)song.patterns.size(), song.patterns.emplace_back();
        song.orders.push_back(it->second);
    }
    if (song.orders.empty()) {
        c.fail("the song has no order line");
        return failed(number);
    }
    for (const PendingPattern& p : patterns) {
        int index = c.pattern_index[p.name];
        if (index < 0) {
            c.fail("pattern '" + p.name + "' is never played");
            return failed(p.line);
        }
        ModPattern& mp = song.patterns[index];
        for (const auto& [at, text_line] : p.channels) {
            if (at < 0) {
                std::vector<std::string> chords = split_words(text_line);
                c.chord_major = chords.size() == 2 ? chords[0] : "";
                c.chord_minor = chords.size() == 2 ? chords[1] : "";
                continue;
            }
            if (!c.channel_line(mp, p.rows, text_line))
                return failed(at);
        }
        if (p.rows < MOD_ROWS && !c.place_effect(mp, p.rows - 1, 0xD, 0))
            return failed(p.line);
    }
    ModPattern& first = song.patterns[song.orders[0]];
    if (!c.place_effect(first, 0, 0xF, c.speed) || !c.place_effect(first, 0, 0xF, c.bpm))
        return failed(number);

    song.title = c.title.substr(0, 20);
    for (const std::string& name : c.samples_used) {
        ModSample s = synthesise_instrument(instruments.at(name));
        auto v = c.volume_override.find(name);
        if (v != c.volume_override.end())
            s.volume = v->second;
        song.samples.push_back(s);
    }
    if (song.samples.size() > (size_t)MOD_SAMPLES) {
        error = "more than 31 instruments";
        return false;
    }
    return true;
}
