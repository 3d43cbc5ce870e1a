// The screens worth showing, each driven headless by a short script of
// input until it looks the way a player would see it, then saved.
#pragma once
#include <string>

// Saves every screen as <out_dir>/<name>.png; returns the number of
// screens that could not be saved.
int shoot_all_screens(const std::string& out_dir);
