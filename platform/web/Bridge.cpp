/*
 * Hands calls from the C++ side to the page's JavaScript object and brings the answers back as
 * plain numbers or strings. Text goes in as a pointer into the program's memory and is decoded
 * before the page sees it; text coming out is copied to the program's heap, where the caller must
 * free it. The EM_ASYNC_JS functions suspend the program until the page's promise resolves, while
 * the EM_JS ones return at once.
 */
#include "platform/web/Bridge.h"

#include <emscripten.h>

// Each call goes to the page's object Module.vorra (site/vorra-page.js).
// The bodies are JavaScript, which clang-format would lay out as C++.
// clang-format off

EM_ASYNC_JS(void, vorra_page_ready, (), { await Module.vorra.ready(); });
EM_JS(void, vorra_page_line, (const char* text), { Module.vorra.line(UTF8ToString(text)); });

// Accepted indices 0 and 2 come back as "0,2"; when none is accepted the result is an empty
// string, still allocated and still to be freed.
EM_ASYNC_JS(char*, vorra_speech_start, (const char* candidatesJson), {
    const accepted = await Module.vorra.speechStart(JSON.parse(UTF8ToString(candidatesJson)));
    return allocateUTF8(accepted.join(","));
});
EM_JS(int, vorra_speech_speak, (const char* text, const char* voice, int wpm, int level, int volume), {
    return Module.vorra.speechSpeak(UTF8ToString(text), UTF8ToString(voice), wpm, level, volume);
});
EM_JS(void, vorra_speech_purge, (), { Module.vorra.speechPurge(); });
EM_JS(int, vorra_speech_pending, (), { return Module.vorra.speechPending(); });
EM_ASYNC_JS(void, vorra_speech_wait, (int id), { await Module.vorra.speechWait(id); });

// slice copies the bytes, so the page's sound does not depend on the caller's buffer staying alive
// or on the heap staying in place.
EM_JS(int, vorra_sound_load, (const std::uint8_t* bytes, int length), {
    return Module.vorra.soundLoad(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, vorra_sound_release, (), { Module.vorra.soundRelease(); });
EM_JS(void, vorra_sound_play, (double startFrame, int frequency, double gain, int loop), {
    Module.vorra.soundPlay(startFrame, frequency, gain, loop != 0);
});
EM_JS(void, vorra_sound_set_frequency, (int frequency), { Module.vorra.soundSetFrequency(frequency); });
EM_JS(void, vorra_sound_set_gain, (double gain), { Module.vorra.soundSetGain(gain); });
EM_JS(int, vorra_sound_playing, (), { return Module.vorra.soundPlaying() ? 1 : 0; });
EM_JS(void, vorra_sound_stop, (), { Module.vorra.soundStop(); });

EM_JS(void, vorra_window_show, (const char* caption), { Module.vorra.show(UTF8ToString(caption)); });
EM_JS(void, vorra_window_guard, (int on), { Module.vorra.guard(on != 0); });
// Null from the page becomes a null pointer, which ends a caller's draining loop.
EM_JS(char*, vorra_window_next, (), {
    const event = Module.vorra.nextEvent();
    return event === null ? 0 : allocateUTF8(event);
});
EM_ASYNC_JS(void, vorra_window_wait, (double milliseconds), { await Module.vorra.waitEvent(milliseconds); });
EM_JS(void, vorra_window_wake, (), { Module.vorra.wake(); });
EM_JS(void, vorra_window_message, (const char* text), { Module.vorra.message(UTF8ToString(text)); });
EM_JS(void, vorra_window_beep, (), { Module.vorra.beep(); });

// The file system lives in this module's scope: the page gets it here.
EM_ASYNC_JS(int, vorra_files_mount, (const char* folder), {
    return await Module.vorra.mountFiles(FS, UTF8ToString(folder)) ? 1 : 0;
});
// await binds tighter than the conditional, so the resolved answer is tested, not the promise,
// which would always count as true.
EM_ASYNC_JS(int, vorra_files_claim, (const char* name), {
    return await Module.vorra.claimFiles(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, vorra_files_release, (), { Module.vorra.releaseFiles(); });
EM_JS(int, vorra_files_usable, (), { return Module.vorra.filesUsable() ? 1 : 0; });
EM_ASYNC_JS(int, vorra_files_sync, (), { return await Module.vorra.syncFiles() ? 1 : 0; });
// The promise is dropped, so the outcome never reaches the caller.
EM_JS(void, vorra_files_sync_later, (), { Module.vorra.syncFiles(); });
// clang-format on
