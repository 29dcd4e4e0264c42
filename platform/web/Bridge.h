#pragma once
// The calls from the web adapters into the page (site/vorra-page.js), which
// owns the audio, the speech engine's workers, the keys, the live region and
// the browser's storage. The waits suspend the program (Asyncify) until the
// page resolves them, so nothing runs while the game waits.

#include <cstdint>

// The waits are imports of their own name (EM_ASYNC_JS in Bridge.cpp); every
// caller must see that name.
#define VORRA_ASYNC(name) __attribute__((import_module("env"), import_name("__asyncjs__" #name)))

extern "C" {

// Once the page has its first key, its audio and its speech engine.
void vorra_page_ready() VORRA_ASYNC(vorra_page_ready);
// One line into the page's live region.
void vorra_page_line(const char* text);

// The indices, comma-separated, of the candidate voices (a JSON list of lists
// of names) that the engine accepts, in a string the caller frees.
char* vorra_speech_start(const char* candidatesJson) VORRA_ASYNC(vorra_speech_start);
// Queues a text; returns its number.
int vorra_speech_speak(const char* text, const char* voice, int wordsPerMinute, int level, int volume);
void vorra_speech_purge();
// Texts queued or still playing.
int vorra_speech_pending();
// Returns once text `id` has been played (or purged); 0: every text.
void vorra_speech_wait(int id) VORRA_ASYNC(vorra_speech_wait);

// The WAV file's own rate, 0 when it is no sound the page can play.
int vorra_sound_load(const std::uint8_t* bytes, int length);
void vorra_sound_release();
// The gains are the shared rule's (platform/EngineTables), not the page's.
void vorra_sound_play(double startFrame, int frequency, double gain, int loop);
void vorra_sound_set_frequency(int frequency);
void vorra_sound_set_gain(double gain);
int vorra_sound_playing();
void vorra_sound_stop();

void vorra_window_show(const char* caption);
// While on, leaving the page is a close request (and the browser asks).
void vorra_window_guard(int on);
// The next event: "k" CODE TAB KEY TAB NUMLOCK for a key, "c" for a close
// request, in a string the caller frees; null when none is pending.
char* vorra_window_next();
// Until an event, the end of speech or of a sound played once, or the
// timeout (milliseconds, infinite allowed).
void vorra_window_wait(double milliseconds) VORRA_ASYNC(vorra_window_wait);
// Ends the wait under way, or the next one at once (the broker's news).
void vorra_window_wake();
void vorra_window_message(const char* text);
void vorra_window_beep();

// Makes folder and loads what the browser's storage holds for it; 0 when
// the browser keeps nothing for the page (the files then last as long as
// the page). Every answer comes, within a bound.
int vorra_files_mount(const char* folder) VORRA_ASYNC(vorra_files_mount);
// The lock of that name shared by the site's tabs, without waiting: 1 when
// this tab holds it (and has loaded what the storage holds now), 0 while
// another tab does. Only the tab that holds it writes to the storage.
int vorra_files_claim(const char* name) VORRA_ASYNC(vorra_files_claim);
void vorra_files_release();
// Whether the storage takes what is written (0 once it could not be read).
int vorra_files_usable();
// Writes the files to the browser's storage and returns once they are there:
// 1, or 0 when the browser refused, aborted or did not answer, or another
// tab holds the storage.
int vorra_files_sync() VORRA_ASYNC(vorra_files_sync);
// The same without waiting.
void vorra_files_sync_later();
}
