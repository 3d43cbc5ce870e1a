// vorp-artgen ASSET-DIR OUT-DIR [--contact-sheet FILE.png]
// vorp-artgen ASSET-DIR --icons ICON-DIR
// vorp-artgen ASSET-DIR --web-icons ICON-DIR
// Draws every picture of the game from the parameters in ASSET-DIR into
// OUT-DIR as 24-bit BMP files; the same input always gives the same bytes.
#include "canvas.h"
#include "icons.h"
#include "lettering.h"
#include "params.h"
#include "screens.h"
#include "sprites.h"
#include "textures.h"
#include "tiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Picture = std::pair<std::string, Canvas>;

// Builds every output picture with its file name, in the order they are written and shown on the
// contact sheet. The hero and the three tile sheets are made first because the tile sheets and
// each screen set draw on them.
std::vector<Picture> make_all(const ArtParams& params)
{
    std::vector<Picture> all;
    Canvas hero = make_hero();
    Canvas tiles1 = make_tile_sheet(params, "tiles1", hero);
    Canvas tiles2 = make_tile_sheet(params, "tiles2", hero);
    Canvas tiles0 = make_tile_sheet(params, "tiles0", hero);
    all.push_back({"icon.bmp", make_icon()});
    all.push_back({"vorp-tiles-1.bmp", tiles1});
    all.push_back({"vorp-tiles-2.bmp", tiles2});
    all.push_back({"vorp-tiles-0.bmp", tiles0});
    all.push_back({"vorp-texturen.bmp", make_texture_sheet(params)});
    all.push_back({"fontbig.bmp", make_font_big(params)});
    all.push_back({"fontmedium.bmp", make_font_medium(params)});
    all.push_back({"fontsmall.bmp", make_font_small(params)});
    all.push_back({"vorp-anim.bmp", hero});
    all.push_back({"trans16x16.bmp", make_trans(params)});
    all.push_back({"scrbrd.bmp", make_scoreboard(params)});
    const char* suffix[3] = {"", "2", "3"};
    // Screen set 0 uses tiles1 with no suffix, set 1 uses tiles2 with "2", and set 2 uses tiles0
    // with "3".
    const Canvas* scene_tiles[3] = {&tiles1, &tiles2, &tiles0};
    for (int set = 0; set < 3; set++) {
        ScreenSet s = make_screen_set(params, set, *scene_tiles[set], hero);
        std::string sfx = suffix[set];
        all.push_back({"vorp-title" + sfx + ".bmp", s.title});
        all.push_back({"vorp-letsgo" + sfx + ".bmp", s.letsgo});
        all.push_back({"vorp-gameover" + sfx + ".bmp", s.gameover});
        all.push_back({"vorp-paused" + sfx + ".bmp", s.paused});
        all.push_back({"vorp-top" + sfx + ".bmp", s.top});
    }
    all.push_back({"qs-sage.bmp", make_sage(params)});
    all.push_back({"qs-logo.bmp", make_studio_lettering(params)});
    return all;
}

// Fonts are long single columns or rows; the sheet shows them folded.
Canvas folded(const Canvas& c)
{
    // Only tall, narrow sheets fold, into square cells as tall as the sheet is wide. The 16-wide
    // medium font's 95 cells fold 32 per column into 3 columns, and the 32-wide big font's fold 24
    // per column into 4.
    if (c.h > 400 && c.w <= 32) {
        int per = c.w == 32 ? 24 : 32;
        int cols = (c.h / c.w + per - 1) / per;
        Canvas out = make_canvas(cols * c.w, per * c.w, KEY);
        for (int i = 0; i * c.w < c.h; i++)
            paste(out, crop(c, 0, i * c.w, c.w, c.w), (i / per) * c.w, (i % per) * c.w);
        return out;
    }
    return c;
}

Canvas contact_sheet(const ArtParams& params, const std::vector<Picture>& all)
{
    // Pictures fill shelves from left to right and wrap when the next one would pass the
    // 1000-pixel width. Each shelf is as tall as its tallest picture, plus a 12-pixel label row
    // above it.
    const int width = 1000, gap = 10, label = 12;
    // Shelf packing, in inventory order.
    struct Place { int x, y; };
    std::vector<Place> places;
    std::vector<Canvas> shown;
    int x = gap, y = gap, shelf = 0;
    for (const auto& [name, pic] : all) {
        Canvas c = folded(pic);
        if (x + c.w + gap > width) {
            x = gap;
            y += shelf + label + gap;
            shelf = 0;
        }
        places.push_back({x, y});
        shown.push_back(c);
        // Each entry is at least as wide as its label at 8 pixels per character, so a long name
        // does not run into the next picture.
        x += std::max(c.w, static_cast<int>(name.size()) * 8) + gap;
        shelf = std::max(shelf, c.h);
    }
    int height = y + shelf + label + gap;
    Canvas sheet = make_canvas(width, height, 0x303038);
    Canvas font = make_font_small(params);
    for (size_t i = 0; i < all.size(); i++) {
        const Canvas& c = shown[i];
        int px = places[i].x, py = places[i].y + label;
        // Transparent pixels show as a grey checkerboard.
        for (int j = 0; j < c.h; j++)
            for (int k = 0; k < c.w; k++) {
                uint32_t p = get_px(c, k, j);
                if (p == KEY)
                    p = ((k / 4 + j / 4) % 2) ? 0x585860 : 0x484850;
                put_px(sheet, px + k, py + j, p);
            }
        int lx = places[i].x;
        for (char ch : all[i].first) {
            int index = -1;
            // Labels reuse the small-font sheet: digits and lowercase letters map onto its digit
            // and capital cells, '.' onto 38 and '-' onto 40. Any other character leaves a blank
            // 8-pixel gap.
            if (ch >= '0' && ch <= '9') index = ch - '0';
            else if (ch >= 'a' && ch <= 'z') index = ch - 'a' + 10;
            else if (ch == '.') index = 38;
            else if (ch == '-') index = 40;
            if (index >= 0)
                stamp(sheet, crop(font, index * 8, 0, 8, 8), lx, places[i].y);
            lx += 8;
        }
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: vorp-artgen ASSET-DIR OUT-DIR [--contact-sheet FILE.png]\n");
        return 2;
    }
    std::string assets = argv[1], out = argv[2], contact;
    // The icon modes need exactly one directory after the flag and skip the BMP pipeline.
    if ((out == "--icons" || out == "--web-icons") && argc == 4) {
        ArtParams params;
        if (!load_params(assets, params) || !load_sprites(assets + "/sprites.txt", params))
            return 1;
        return (out == "--icons" ? write_desktop_icons(argv[3]) : write_web_icons(argv[3])) ? 0 : 1;
    }
    for (int i = 3; i < argc; i++) {
        // Only --contact-sheet followed by a file name is accepted; anything else is a usage error
        // with exit status 2.
        if (strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
            contact = argv[++i];
        else {
            fprintf(stderr, "vorp-artgen: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    ArtParams params;
    if (!load_params(assets, params) || !load_sprites(assets + "/sprites.txt", params))
        return 1;
    std::error_code ec;
    // A failure here is left to show up as a failed write below.
    std::filesystem::create_directories(out, ec);
    std::vector<Picture> all = make_all(params);
    for (const auto& [name, pic] : all) {
        for (uint32_t p : pic.px)
            if (p != KEY && !survives_565(p)) {
                fprintf(stderr, "vorp-artgen: %s holds colour %06X, not exact in 5-6-5\n", name.c_str(), p);
                return 1;
            }
        if (!write_bmp(out + "/" + name, pic)) {
            fprintf(stderr, "vorp-artgen: cannot write %s/%s\n", out.c_str(), name.c_str());
            return 1;
        }
    }
    // The contact sheet is built only when asked for, after all the BMPs are written.
    if (!contact.empty() && !write_png(contact, contact_sheet(params, all))) {
        fprintf(stderr, "vorp-artgen: cannot write %s\n", contact.c_str());
        return 1;
    }
    return 0;
}
