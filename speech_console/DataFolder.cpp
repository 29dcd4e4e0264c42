#include "speech_console/Console.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

namespace {

// The number of the user's documents folder among the special folders.
constexpr int kDocumentsFolder = 5;
// The data folder, in the documents folder.
constexpr const char* kDataFolderName = "corvanworks";

}  // namespace

std::string Console::specialFolder(int folderId)
{
    return folderId == kDocumentsFolder ? platform_.system().documentsFolder() : "";
}

void Console::chooseDataFolder()
{
    platform::Files& disk = platform_.files();
    // The user's documents folder.
    const std::string path = specialFolder(kDocumentsFolder);
    pumpEvents();
    // Without one, the files stay beside the program.
    if (path.empty()) {
        dataFolder_ = disk.currentDirectory();
        return;
    }
    // Its corvanworks folder, as it is spelled when it exists already.
    const std::string found = disk.find(path, kDataFolderName);
    if (!found.empty() && disk.isFolder(found)) {
        dataFolder_ = found;
        return;
    }
    const std::string created = path + "/" + kDataFolderName;
    // A documents folder the user may not write to is as good as none.
    if (disk.makeFolder(created)) {
        dataFolder_ = created;
    } else {
        unmadeFolder_ = created;
        dataFolder_ = disk.currentDirectory();
    }
    pumpEvents();
}

std::string Console::unkeptWarning()
{
    if (platform_.files().canWrite(dataFolder_)) return "";
    const std::string where = unmadeFolder_.empty() ? dataFolder_ : unmadeFolder_ + " nor in " + dataFolder_;
    return "sorry, but " + program_.unkeptThings + " cannot be kept, because nothing can be written in " + where;
}

void Console::writeReadmeOnce()
{
    platform::Files& disk = platform_.files();
    const std::string& name = program_.readmeFile;
    if (dataFolder_.empty() || name.empty() || !disk.find(dataFolder_, name).empty()) return;
    disk.writeAtomic(dataFolder_ + "/" + name, program_.readme);
}

AfterRoutine Console::readAloud(const std::string& text, const std::string& then)
{
    // Only where the game allows it.
    if (!gates_.specialKeys()) return AfterRoutine::Nothing;
    clearKeys();
    speak(text, Speech::kQueue);
    if (!then.empty()) speak(then, Speech::kQueue);
    clearKeys();
    pauseFor(kBeforeReadingWaitPause);
    // Any key ends the reading.
    platform::Speech& speech = platform_.speech();
    pumpUntil([&] { return !speech.speaking() || keys_.last() != Key::None; }, EndsOn::AnyEvent);
    stopSpeech();
    clearKeys();
    return AfterRoutine::SayPromptAgain;
}

AfterRoutine Console::readInstructions()
{
    return readAloud(program_.instructions);
}

AfterRoutine Console::readSpecialKeys()
{
    return readAloud(program_.specialKeyHelp, program_.specialKeyAfterword);
}

}  // namespace console
