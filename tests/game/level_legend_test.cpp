// The tile legend against the loader, the editor's palette and the Python
// level tools, which keep their own copy of the characters in legend.py.
#include "game/level.h"
#include "game/level_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string read_text(const std::filesystem::path& path)
{
    // Text mode is enough here, since the contents are only searched line by line.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory of the Python level tools, relative to the source tree.
const std::filesystem::path LEVELGEN = std::filesystem::path(VORP_SOURCE_DIR) / "tools" / "levelgen";

TEST(LevelLegend, EveryCharacterLoadsAsItsStateAndWritesBack)
{
    for (const TileGlyph& g : TILE_LEGEND) {
        // A name line "#" followed by one row holding only the glyph.
        std::string text = std::string("#\n") + g.ch + "\n";
        LevelText level;
        std::string error;
        ASSERT_TRUE(level_from_text(text, level, error)) << g.ch << ": " << error;
        // Clearing first means the cell read back can only come from this glyph's bytes.
        clear_field();
        load_level_bytes(level.vrl.data(), (int)level.vrl.size());
        EXPECT_EQ(field_cell(1, 2).state, g.state) << "'" << g.ch << "' " << g.name;
        // The space glyph is checked only for how it loads, not for how it is written back.
        if (g.ch != ' ') {
            EXPECT_EQ(level_cell_char(g.start, g.kind, g.variant, g.teleport), g.ch) << g.name;
        }
    }
}

TEST(LevelLegend, PaletteHoldsEachOfferedTileOnce)
{
    std::set<char> offered;
    for (const TileGlyph& g : TILE_LEGEND)
        if (g.palette >= 0) {
            ASSERT_LT(g.palette, TILE_PALETTE_SIZE) << g.name;
            EXPECT_EQ(TILE_PALETTE.chars[g.palette], g.ch) << g.name;
            offered.insert(g.ch);
        }
    // Each offered glyph sits at its own slot, and the distinct characters fill all
    // `TILE_PALETTE_SIZE` slots.
    EXPECT_EQ(offered.size(), (size_t)TILE_PALETTE_SIZE);
}

// legend.py names each character as the legend does, knows every tile the
// editor offers, and the tools write tiles only through those names.
TEST(LevelLegend, PythonLevelToolsUseTheSameCharacters)
{
    std::string legend = read_text(LEVELGEN / "legend.py");
    ASSERT_FALSE(legend.empty());
    std::map<std::string, char> python;
    // Matches only whole lines of the form NAME = "c", with an upper-case name and exactly one
    // character.
    std::regex constant(R"re(^([A-Z_]+) = "(.)"$)re", std::regex::multiline);
    for (std::sregex_iterator m(legend.begin(), legend.end(), constant), end; m != end; ++m)
        python[(*m)[1]] = (*m)[2].str()[0];
    ASSERT_FALSE(python.empty());
    // Every Python constant must name a real glyph, and under the legend's own name.
    for (const auto& [name, ch] : python) {
        const TileGlyph* g = tile_glyph(ch);
        ASSERT_NE(g, nullptr) << name << " = '" << ch << "' is no tile of the game";
        EXPECT_STREQ(g->name, name.c_str()) << "'" << ch << "'";
    }
    // Every tile the editor offers must also exist in legend.py.
    for (const TileGlyph& g : TILE_LEGEND) {
        if (g.palette >= 0) {
            EXPECT_EQ(python.count(g.name), 1u) << g.name << " is missing from legend.py";
        }
    }

    // Flags a string literal assigned to one or more `grid[...]` targets, or a conditional
    // assignment whose else branch starts a literal.
    std::regex literal_tile(R"re(grid\[[^\]]*\](, grid\[[^\]]*\])* = "|= \w+ if \w+ else ")re");
    for (const auto& file : std::filesystem::directory_iterator(LEVELGEN)) {
        if (file.path().extension() != ".py" || file.path().filename() == "legend.py")
            continue;
        std::istringstream lines(read_text(file.path()));
        std::string line;
        // Lines are numbered from 1 so a failure points at the offending line of the tool.
        for (int n = 1; std::getline(lines, line); n++)
            EXPECT_FALSE(std::regex_search(line, literal_tile))
                << file.path().filename().string() << ":" << n << " writes a tile without legend.py: " << line;
    }
}

} // namespace
