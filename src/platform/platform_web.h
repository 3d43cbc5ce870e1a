// What only the browser side of the platform seam offers.
#pragma once
#include <SDL.h>

// Runs after every frame, once the page has had its turn: the entry point
// hangs the per-frame work of the layers above here (saving, the status the
// page shows).
void web_set_frame_done_hook(void (*hook)());

// Hands a software surface's memory to the canvas behind it. Emscripten's
// SDL keeps the two apart outside a lock, and a lock reads the canvas back.
void web_show_surface_pixels(SDL_Surface* surface);

// A folder kept in the page's IndexedDB between visits. Mounting waits until
// what earlier visits stored is there; false when the browser keeps no
// storage for the page (the folder then works but is lost with the page).
bool web_storage_mount(const char* dir);
// Hands the folder's files to IndexedDB. Stores never overlap: one asked for
// during another runs after it. Module.storageSyncs counts the finished ones.
void web_storage_store();
