/*
 * Turns texts into calls on the page's speech engine and keeps the settings those calls need. The
 * constructor fixes the list of voices once; the setters only change fields, which speak reads
 * afresh for each text, so a new setting counts from the next text on. A line for the page goes
 * out before any voice is used.
 */
#include "platform/web/WebSpeech.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/EngineTables.h"
#include "platform/SpokenText.h"
#include "platform/web/Bridge.h"

namespace platform::web {

namespace {

std::string jsonString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

WebSpeech::WebSpeech()
{
    const auto& candidates = candidateVoices();
    // Builds an array of arrays such as [["a","b"],["c"]]; a voice's place in the outer one is the
    // index the engine answers with.
    std::string json = "[";
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) json += ",";
        json += "[";
        for (size_t j = 0; j < candidates[i].names.size(); ++j) {
            if (j > 0) json += ",";
            json += jsonString(candidates[i].names[j]);
        }
        json += "]";
    }
    json += "]";

    // "index:name" for each voice the engine accepts, in the list's order.
    char* accepted = vorra_speech_start(json.c_str());
    // The stream holds its own copy, so the engine's string can be freed before it is read. A null
    // answer leaves no voices.
    std::stringstream list(accepted != nullptr ? accepted : "");
    std::free(accepted);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        // strtoul stops at the colon: "2:x" gives index 2, and the name x is stored with candidate
        // 2's level.
        const size_t index = std::strtoul(item.c_str(), nullptr, 10);
        if (index >= candidates.size()) continue;
        voices_.push_back({item.substr(colon + 1), candidates[index].level});
    }
}

void WebSpeech::recreate()
{
    vorra_speech_purge();
    voice_ = 0;
    rate_ = 0;
    volume_ = 100;
}

int WebSpeech::voiceCount() const
{
    return int(voices_.size());
}

void WebSpeech::setVoice(int index)
{
    // Without voices the index stays 0, and speak returns before it would look one up.
    voice_ = voices_.empty() ? 0 : std::clamp(index, 0, int(voices_.size()) - 1);
}

void WebSpeech::setRate(int rate)
{
    rate_ = rate;
}

int WebSpeech::rate() const
{
    return rate_;
}

void WebSpeech::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 100);
}

void WebSpeech::speak(const std::string& text, int flags)
{
    const bool purgeFirst = (flags & kPurge) != 0;
    const bool wait = (flags & kQueue) == 0;
    if (purgeFirst) vorra_speech_purge();
    if (text.empty()) {
        // Waited for, an empty text waits for what was queued before it.
        if (!purgeFirst && wait) vorra_speech_wait(0);
        return;
    }
    // This comes before the check for voices, so the line reaches the page even when the engine
    // accepted none.
    if (const auto line = spokenLine(text)) {
        // As a braille display shows it: the game's spellings for the ear
        // written as read.
        if (const auto read = readableLine(writtenLine(*line, writtenForms_))) vorra_page_line(read->c_str());
    }
    if (voices_.empty()) return;
    const Voice& voice = voices_[size_t(voice_)];
    const int id = vorra_speech_speak(text.c_str(), voice.name.c_str(), wordsPerMinute(rate_), voice.level, volume_);
    if (wait) vorra_speech_wait(id);
}

bool WebSpeech::speaking() const
{
    return vorra_speech_pending() > 0;
}

}  // namespace platform::web
