// The title menu.
#pragma once

void main_menu();
// Sets `level` from `last_pw` when it is one of the playable passwords.
void continue_lookup();
