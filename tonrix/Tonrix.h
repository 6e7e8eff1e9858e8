// The functions the game looks up by name; nothing else leaves the library.
#pragma once

#define TONRIX_API extern "C" __attribute__((visibility("default")))

// Opens the audio device. Nonzero when music can play.
TONRIX_API unsigned char initTonrix();
// Loads the named module (a name in the current folder, or a path) and loops it in place of
// whatever plays.
// Returns at once; a module that cannot be read leaves silence.
TONRIX_API void playModule(const char* fileName);
// Starts the named sound effect ("jump", "gem" ...) over the music. Returns at once; an
// unknown name does nothing.
TONRIX_API void playSound(const char* name);
// The music's and the effects' volumes, 0 (silent) to 100 (as mixed, where the library starts;
// values outside are taken as the nearer end), heard from the next period. Does nothing
// before initTonrix.
TONRIX_API void setVolume(int music, int effects);
// Stops the music and frees everything. Safe to call at any time, also twice.
TONRIX_API void shutdownTonrix();
