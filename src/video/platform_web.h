// What only the browser side of the platform seam offers.
#pragma once

// Runs after every frame, once the page has had its turn: the entry point
// hangs the per-frame work of the layers above here (saving, the status the
// page shows).
void web_set_frame_done_hook(void (*hook)());
