// The title menu and the scroller along its bottom.
#pragma once

void main_menu();
void title_scroller();
void continue_lookup();
