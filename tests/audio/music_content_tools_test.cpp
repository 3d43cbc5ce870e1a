// The music tool: module writer, instrument synthesiser and song text.
#include "../../tools/modgen/instrument.cpp"
#include "../../tools/modgen/mod_format.cpp"
#include "../../tools/modgen/song_text.cpp"

#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <fstream>

namespace {

// Reads the instrument text from the source tree and parses it with parse_instruments, returning
// the map as the parser left it. A parse error is recorded as a non-fatal failure, so the calling
// test keeps running on whatever was read.
std::map<std::string, Instrument> library()
{
    std::ifstream in(VORP_SOURCE_DIR "/assets/music/instruments.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, Instrument> out;
    std::string error;
    EXPECT_TRUE(parse_instruments(text.str(), out, error)) << error;
    return out;
}

// Reads a big-endian 16-bit value from bytes at and at+1, the order the module header uses; bytes
// 0x00 0x32 give 50.
int get16be(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] << 8 | b[at + 1];
}

// The first test's expectations are tied to these exact tokens, so any edit here means re-deriving
// its row and channel indices. Pattern a has no rows line and is 64 rows long; short is 32.
const char* SMALL_SONG = R"(
speed 6
bpm 120
chords padM padm
phrase up /2 : c4 e4 g4*2     # four eighths
pattern a
  1 bass : /4 c3 . g2
  2 lead : up up+7
  3 - : k . h
  4 - : /16 Am3
pattern short rows 32
  2 lead : c4v20 .!A01 -
order a short a
)";

// Order "a short a" maps to pattern indices 0, 1, 0 in order of first definition.
TEST(MusicTool, SongTextBecomesCellsAndAModuleOfTheRightLength)
{
    auto instruments = library();
    ModSong song;
    std::string error;
    ASSERT_TRUE(compile_song(SMALL_SONG, instruments, song, error)) << error;
    ASSERT_EQ(song.orders, (std::vector<int>{0, 1, 0}));
    const ModPattern& a = song.patterns[0];

    // Middle C on a 32-sample cycle is C-2; a 64-sample bass is C-2 at c3.
    EXPECT_EQ(a.cells[0][1].note, MOD_NOTE_C2);
    EXPECT_EQ(a.cells[0][0].note, MOD_NOTE_C2);
    // With /4 each bass token lasts four rows, so the '.' falls on row 4 and leaves an empty cell,
    // marked by note -1.
    EXPECT_EQ(a.cells[4][0].note, -1);
    EXPECT_EQ(a.cells[8][0].note, MOD_NOTE_C2 - 5);  // g2, four rows per token
    // The phrase, then again a fifth higher: tokens two rows apart, g4*2 four.
    EXPECT_EQ(a.cells[4][1].note, MOD_NOTE_C2 + 7);
    // In "up" each token lasts two rows: c4 (C2) on row 0, e4 on row 2, and g4*2 (C2+7) on rows 4
    // to 7, leaving row 6 empty. "up+7" then repeats it from row 8: C2+7, C2+11 on row 10, and
    // C2+14 on rows 12 to 15, so row 16 is empty.
    EXPECT_EQ(a.cells[6][1].note, -1);
    EXPECT_EQ(a.cells[8][1].note, MOD_NOTE_C2 + 7);
    EXPECT_EQ(a.cells[10][1].note, MOD_NOTE_C2 + 11);
    EXPECT_EQ(a.cells[12][1].note, MOD_NOTE_C2 + 14);
    EXPECT_EQ(a.cells[16][1].note, -1);
    // Drums play at their own note; a minor chord takes the minor pad.
    EXPECT_EQ(a.cells[0][2].note, MOD_NOTE_C2 + instruments["kick"].play);
    EXPECT_EQ(a.cells[2][2].note, MOD_NOTE_C2 + instruments["hat"].play);
    // Sample numbers in cells start at 1, so sample 1 is samples[0].
    EXPECT_EQ(song.samples[a.cells[0][3].sample - 1].name, "padm");
    EXPECT_EQ(a.cells[0][3].note, MOD_NOTE_C2 - 3);
    // Speed and tempo sit on free effect columns of the first row played.
    int f_commands = 0;
    // Counts row-0 cells carrying effect F with the speed (6) or tempo (120) value. Exactly two
    // means each was written once.
    for (const ModCell& c : a.cells[0])
        f_commands += c.effect == 0xF && (c.param == 6 || c.param == 120);
    EXPECT_EQ(f_commands, 2);
    // Volume, raw effect, cut; a short pattern ends with a break.
    const ModPattern& s = song.patterns[1];
    // Column 1 of "short" is channel 2. c4v20 becomes set-volume C20, ".!A01" puts raw effect A01
    // on a rest, and "-" becomes volume 0.
    EXPECT_EQ(s.cells[0][1].effect, 0xC);
    EXPECT_EQ(s.cells[0][1].param, 20);
    EXPECT_EQ(s.cells[1][1].effect, 0xA);
    EXPECT_EQ(s.cells[1][1].param, 1);
    EXPECT_EQ(s.cells[2][1].effect, 0xC);
    EXPECT_EQ(s.cells[2][1].param, 0);
    // Only 32 rows are filled, so the last one carries the D break in column 0.
    EXPECT_EQ(s.cells[31][0].effect, 0xD);

    // An empty result means failure with error set, as the rejections at the end of the next test
    // rely on.
    std::vector<uint8_t> bytes = mod_write(song, error);
    ASSERT_FALSE(bytes.empty()) << error;
    ModPlugFile* mod = ModPlug_Load(bytes.data(), (int)bytes.size());
    ASSERT_NE(mod, nullptr);
    // 64 + 32 + 64 rows of 6 ticks at 120 BPM: 8 + 4 + 8 seconds.
    EXPECT_EQ(ModPlug_GetLength(mod), 20000);
    ModPlug_Unload(mod);
}

TEST(MusicTool, ModuleFileLayout)
{
    ModSong song;
    song.title = "a title longer than twenty";
    ModSample looped;
    looped.name = "tone";
    looped.data.assign(100, 5);
    looped.loop_start = 20;
    looped.loop_length = 64;
    looped.finetune = -1;
    looped.volume = 40;
    ModSample plain;
    plain.data.assign(10, 1);
    song.samples = {looped, plain};
    song.patterns.resize(3);
    song.patterns[2].cells[5][3] = {MOD_NOTE_C2, 2, 0xC, 0x20};
    song.orders = {2, 0, 2};  // pattern 1 unreachable: not stored
    std::string error;
    std::vector<uint8_t> b = mod_write(song, error);
    // The 1084-byte header, patterns up to the highest ordered index 2 (three of 1024 bytes), then
    // the 100 + 10 sample bytes.
    ASSERT_EQ(b.size(), 1084u + 3 * 1024 + 110) << error;
    EXPECT_EQ(std::string((const char*)&b[0], 20), "a title longer than ");
    // Sample 1's header starts at 20 after the 20-byte title; its 22-byte name puts the length at
    // 42. 100 bytes are 50 words.
    EXPECT_EQ(get16be(b, 42), 50);        // length in words
    EXPECT_EQ(b[44], 0x0F);               // finetune -1
    EXPECT_EQ(b[45], 40);
    EXPECT_EQ(get16be(b, 46), 10);        // loop start, words
    EXPECT_EQ(get16be(b, 48), 32);        // loop length, words
    // Sample 2's header starts at 50, with its loop length at offset 28.
    EXPECT_EQ(get16be(b, 50 + 28), 1);    // no loop: one word
    // Byte 950 holds the song length and 952 the first order entry.
    EXPECT_EQ(b[950], 3);
    EXPECT_EQ(b[952], 2);
    EXPECT_EQ(std::string((const char*)&b[1080], 4), "M.K.");
    // Pattern 2, row 5, channel 3, at four bytes per cell. Period 428 is the value written for
    // MOD_NOTE_C2. The third byte packs sample 2 in its high nibble and effect C in its low one.
    size_t cell = 1084 + 2 * 1024 + (5 * 4 + 3) * 4;
    EXPECT_EQ(get16be(b, cell) & 0x0FFF, 428);
    EXPECT_EQ(b[cell + 2], 0x2C);
    EXPECT_EQ(b[cell + 3], 0x20);

    // Both rejections must leave an empty result: 20 + 90 runs past the 100 data bytes, and order
    // 3 names no pattern.
    song.samples[0].loop_length = 90;  // past the end
    EXPECT_TRUE(mod_write(song, error).empty());
    song.samples[0].loop_length = 64;
    song.orders = {3};
    EXPECT_TRUE(mod_write(song, error).empty());
}

// A held note repeats the loop; its seam must be no rougher than the wave
// itself, and a sample without a loop must begin and end at rest.
TEST(MusicTool, SynthesisedSamplesLoopWithoutSeamAndEndAtRest)
{
    // Checks every instrument in the library, not a fixed list.
    for (const auto& [name, inst] : library()) {
        ModSample s = synthesise_instrument(inst);
        SCOPED_TRACE(name);
        ASSERT_FALSE(s.data.empty());
        ASSERT_LE(s.data.size(), (size_t)MOD_MAX_SAMPLE_BYTES);
        if (!s.loop_length) {
            EXPECT_EQ(s.data[0], 0);
            EXPECT_EQ(s.data[1], 0);
            EXPECT_EQ(s.data.back(), 0);
            continue;
        }
        int largest_step = 0;
        // The largest step between neighbours inside the loop sets the bound for the jump from the
        // loop's last byte back to its first.
        for (int i = s.loop_start + 1; i < s.loop_start + s.loop_length; i++)
            largest_step = std::max(largest_step, std::abs(s.data[i] - s.data[i - 1]));
        int seam = std::abs(s.data[s.loop_start] - s.data[s.loop_start + s.loop_length - 1]);
        EXPECT_LE(seam, largest_step);
        EXPECT_GT(largest_step, 0);
    }
}

TEST(MusicTool, SongTextMistakesNameTheirLine)
{
    auto instruments = library();
    const char* head = "speed 6\nbpm 120\n";
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"pattern a\n  1 tuba : c4\norder a\n", "line 4: unknown instrument 'tuba'"},
        {"pattern a\n  1 lead : /32 c4 c4 c4\norder a\n", "line 4: channel 1 has 96 rows"},
        {"pattern a\n  1 lead : c7\norder a\n", "line 4: a note of 'lead' falls outside"},
        {"pattern a\n  1 lead : c4v20!A01\norder a\n", "line 4: two effects"},
        {"pattern a\n  1 lead : q4\norder a\n", "line 4: cannot read token 'q4'"},
        {"pattern a\n  1 - : C4\norder a\n", "line 4: chord 'C4' without a 'chords' line"},
        {"pattern a\n  5 lead : c4\norder a\n", "line 4: channel lines read"},
        {"pattern a\n  1 lead : c4\norder b\n", "order names unknown pattern 'b'"},
        {"pattern a\npattern b\norder a\n", "line 4: pattern 'b' is never played"},
        {"pattern a\n  1 lead : c4\n", "the song has no order line"},
        {"bpm 20\n", "line 3: bpm is 32..255"},
        // Counts that once overflowed or ran without end.
        {"pattern a\n  1 lead : /2 c4*1928149219\norder a\n", "line 4: bad length"},
        {"pattern a\n  1 lead : /64 c4*64\norder a\n", "line 4: a channel runs far past 64 rows"},
        {"phrase p : @lead\npattern a\n  1 lead : p*2000000000 c4\norder a\n", "line 5: cannot read 'p*2000000000'"},
        {"pattern a\n  1 lead : c4\norder a*501790179\n", "line 5: bad repeat in 'a*501790179'"},
        // The game refuses a module whose title holds control bytes.
        {"title vorp\x1e\x01 intro\npattern a\n  1 lead : c4\norder a\n", "line 3: title is plain text"},
        {"title Extreme heat\npattern a\n  1 lead : c4\norder a\n", "line 3: title is plain text"},
    };
    for (const Case& c : cases) {
        ModSong song;
        std::string error;
        // Every case must fail, and its error must contain the expected text.
        EXPECT_FALSE(compile_song(std::string(head) + c.text, instruments, song, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// No head is prepended here, so line numbers count from the case's own first line.
TEST(MusicTool, InstrumentTextMistakesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"cycle 32\n", "line 1: 'cycle' outside an instrument"},
        {"instrument a\n  tone wobble 3\n", "line 2: unknown tone shape"},
        {"instrument a\n  cycle 33\n", "line 2: cycle must be even"},
        {"instrument a\n  voices 1 3/0\n", "line 2: bad voice ratio"},
        {"instrument a\n  bright 3\n", "line 2: 'bright' needs more values"},
        {"instrument a\ninstrument a\n", "line 2: instrument 'a' defined twice"},
        {"instrument a\n  drum cowbell\n", "unknown drum 'cowbell'"},
    };
    for (const Case& c : cases) {
        std::map<std::string, Instrument> out;
        std::string error;
        EXPECT_FALSE(parse_instruments(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
