// The compact text form of a song, compiled into a module.
//
//   title TEXT               module title (20 characters kept)
//   speed N                  ticks per row (the module's Fxx below 32)
//   bpm N                    beats per minute (Fxx from 32); a beat is 24 ticks
//   volume INSTRUMENT V      this song's sample volume for an instrument
//   chords MAJOR MINOR       instruments struck by chord names (see below)
//   phrase NAME [/N] : TOKENS...      a reusable line; /N rows per token
//   pattern NAME [rows N]    a 64-row pattern (or N rows, ended by a break)
//     CH INSTRUMENT : ITEMS...        channel 1..4 and its first instrument
//   order ITEM...            the patterns in play order; NAME*N repeats
//
// Channel ITEMS are phrase names (NAME, NAME+7 or NAME-5 to transpose,
// NAME*2 to repeat), `/N` to set the rows per inline token, or inline
// tokens. A channel shorter than its pattern is padded with empty rows.
//
// TOKENS: `.` nothing; `-` silence the channel; `c4`, `f#3`, `bb2` a note
// (c4 is middle C) of the current instrument; `Am3`, `F4`, `Eb4` a minor or
// major chord of the `chords` instruments; a drum's key letter (k, s, h ...);
// `@NAME` switches instrument. Suffixes: `*N` lasts N tokens, `vN` sets the
// volume (0..64), `!XYZ` a raw effect (hex), e.g. `c4!047` arpeggio.
// `|` between tokens is only for the eye; a word starting with '#' begins a
// comment. The song ends where its order list does; the player starts it
// again from the top, so the last pattern should lead into the first.
#pragma once
#include "instrument.h"
#include "mod_format.h"

#include <map>
#include <string>

// Compiles one song; false with a "line N: ..." message.
bool compile_song(const std::string& text, const std::map<std::string, Instrument>& instruments,
                  ModSong& song, std::string& error);
