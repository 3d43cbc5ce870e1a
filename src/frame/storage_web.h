// Saves in the browser build. vorp.cfg and vorp.hi live in the page's
// persistent storage (IndexedDB through Emscripten's IDBFS), so settings and
// highscores survive a reload. A page is closed, not quit, so the files are
// written whenever their content changes rather than only at the end.
#pragma once

// The directory the game's own files live in.
constexpr const char* STORAGE_DIR = "/vorp";

// Mounts the storage and waits until what an earlier visit saved is there.
// Before start-up reads the settings.
void storage_open();
// Once per frame: about once a second, writes whichever file's content
// changed and hands it to IndexedDB.
void storage_frame_done();
// Hands files the game wrote itself (a kept replay) to IndexedDB now.
void storage_files_written();
// Writes both files if changed, now (the page calls it when hidden).
extern "C" void storage_save_now();
