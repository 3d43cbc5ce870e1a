#include "frame/storage_web.h"

#include "data/highscore.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "menu/settings_table.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int CHECK_EVERY_FRAMES = 30;
constexpr int SETTINGS_TEXT_MAX = 4096;

int frames_since_check = 0;
std::string saved_settings;
unsigned char saved_scores[HIGHSCORE_FILE_SIZE];
bool scores_saved_once = false;

} // namespace

// Resolves to 1 once the files of earlier visits are loaded, 0 when the
// browser keeps no storage for the page (the game then plays unsaved).
EM_ASYNC_JS(int, idb_mount_and_load, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    return await new Promise(function(resolve) {
        FS.syncfs(true, function(error) { resolve(error ? 0 : 1); });
    });
});

// Hands the files to IndexedDB. Syncs never overlap: a request during one
// runs once it is done. Module.vorpSyncs counts the finished ones.
EM_JS(void, idb_store, (), {
    if (Module.vorpSyncBusy) {
        Module.vorpSyncAgain = true;
        return;
    }
    Module.vorpSyncBusy = true;
    FS.syncfs(false, function done(error) {
        if (error)
            err('Saving to the browser storage failed: ' + error);
        else
            Module.vorpSyncs = (Module.vorpSyncs || 0) + 1;
        if (Module.vorpSyncAgain) {
            Module.vorpSyncAgain = false;
            FS.syncfs(false, done);
        } else {
            Module.vorpSyncBusy = false;
        }
    });
});

void storage_open()
{
    // Emscripten starts with a umask that clears every permission bit, so
    // the files the game writes (with the mode fopen would give) could not
    // be read back.
    umask(022);
    if (!idb_mount_and_load(STORAGE_DIR))
        printf("Browser storage unavailable: settings and highscores will not be kept\n");
    user_files_set_directory(STORAGE_DIR);
}

void storage_files_written()
{
    idb_store();
}

extern "C" EMSCRIPTEN_KEEPALIVE void storage_save_now()
{
    bool changed = false;
    char text[SETTINGS_TEXT_MAX];
    int n = settings_text(text, sizeof text);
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
        idb_store();
}

void storage_frame_done()
{
    if (++frames_since_check < CHECK_EVERY_FRAMES)
        return;
    frames_since_check = 0;
    storage_save_now();
}
