/*
 * Keeps the settings and highscore files in the page's storage by comparing their current content
 * with the last copy written, so each file is rewritten and handed to IndexedDB only when it
 * changed. storage_open runs first and points the user files at the storage directory. After that,
 * storage_frame_done calls storage_save_now on every 30th call, and the page may also call
 * storage_save_now directly.
 */
#include "frame/storage_web.h"

#include "data/highscore.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "menu/settings_table.h"
#include "platform/platform_web.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int CHECK_EVERY_FRAMES = 30;
constexpr int SETTINGS_TEXT_MAX = 4096;

int frames_since_check = 0;
std::string saved_settings;
unsigned char saved_scores[HIGHSCORE_FILE_SIZE];
// False until the first save, so the first storage_save_now always writes the highscores, whatever
// saved_scores holds.
bool scores_saved_once = false;

} // namespace

void storage_open()
{
    if (!web_storage_mount(STORAGE_DIR))
        printf("Browser storage unavailable: settings and highscores will not be kept\n");
    user_files_set_directory(STORAGE_DIR);
}

void storage_files_written()
{
    web_storage_store();
}

extern "C" EMSCRIPTEN_KEEPALIVE void storage_save_now()
{
    bool changed = false;
    char text[SETTINGS_TEXT_MAX];
    int n = settings_text(text, sizeof text);
    // Only a length from 1 to one less than the buffer is compared. Because saved_settings starts
    // empty, the first such text always counts as a change and is written.
    if (n > 0 && n < (int)sizeof text && saved_settings.compare(0, std::string::npos, text, n) != 0) {
        settings_save();
        saved_settings.assign(text, n);
        changed = true;
    }
    unsigned char scores[HIGHSCORE_FILE_SIZE];
    highscore_image(scores);
    if (!scores_saved_once || memcmp(scores, saved_scores, sizeof scores) != 0) {
        highscore_save();
        memcpy(saved_scores, scores, sizeof scores);
        scores_saved_once = true;
        changed = true;
    }
    if (changed)
        web_storage_store();
}

void storage_frame_done()
{
    // Calls 1 to 29 return at once; the 30th resets the count and saves.
    if (++frames_since_check < CHECK_EVERY_FRAMES)
        return;
    frames_since_check = 0;
    storage_save_now();
}
