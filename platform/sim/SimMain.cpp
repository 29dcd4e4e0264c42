/*
 * Turns a command line into one finished simulated run: options are parsed into a SimCommandLine,
 * paths are resolved, the script or journal is loaded, and the program is called on a SimPlatform
 * whose endings are mapped to exit codes. The helpers report bad input by a false or empty result
 * or by throwing SimError, and runSimProgram alone prints the message. Order matters there:
 * relative names are resolved before the change of directory, and a replayed journal's header goes
 * into the options before the output journal and the platform are built from them.
 */
#include "platform/sim/SimMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/posix/Files.h"

namespace platform::sim {

namespace {

// Does not return, so the code after a check may count on it: parseCommandLine reads *words only
// when the seed was parsed.
[[noreturn]] void usageError(const std::string& message)
{
    throw SimError(message);
}

// Takes digits only, so a sign, a space or a decimal point is refused. The value is written before
// the range check, so it may be changed even when the result is false.
bool parseNumber(const std::string& s, long long low, long long high, long long& value)
{
    // Twelve digits fit a long long with room to spare, so std::stoll below cannot throw for a
    // number too large.
    if (s.empty() || s.size() > 12) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    value = std::stoll(s);
    return value >= low && value <= high;
}

// Splits "A:B:C" (or with '-') into three whole numbers of the given widths.
bool splitThree(const std::string& s, char sep, const int (&maxDigits)[3], long long (&parts)[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The last part runs to the end of the string, so a surplus separator stays in it and is
        // refused: "1-2-3-4" with widths 2, 2 and 4 leaves "3-4", which parseNumber rejects at the
        // '-'.
        size_t end = i < 2 ? s.find(sep, pos) : s.size();
        if (end == std::string::npos) return false;
        std::string part = s.substr(pos, end - pos);
        // The widths are upper limits, not exact ones: "7:5:0" passes and means 07:05:00.
        if (part.empty() || static_cast<int>(part.size()) > maxDigits[i]) return false;
        if (!parseNumber(part, 0, 999999, parts[i])) return false;
        pos = end + 1;
    }
    return true;
}

bool isLeap(long long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; parseDate checks it before calling.
int daysInMonth(long long y, long long m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string absolutePath(const std::string& path)
{
    std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The whole file, or nothing when it cannot be opened or a read fails (a
// stream would take a failed read for the end of the file).
std::optional<std::string> readWholeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came, which is no failure of the file, so
        // the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// --clock and --date, and the journal's header: false for a time or date that is none.
bool parseClock(const std::string& v, SimOptions& options)
{
    long long p[3];
    if (!splitThree(v, ':', {2, 2, 2}, p) || p[0] > 23 || p[1] > 59 || p[2] > 59) return false;
    // "01:02:03" gives 3600 + 120 + 3 = 3723. The options are touched only once all three parts
    // have passed.
    options.startSecondOfDay = static_cast<int>(p[0] * 3600 + p[1] * 60 + p[2]);
    return true;
}

bool parseDate(const std::string& v, SimOptions& options)
{
    long long p[3];
    // The month is tested before daysInMonth uses it as an index, and the year before the leap
    // rule sees it. "02-29-2023" fails because that month has 28 days, while "02-29-2024" passes.
    if (!splitThree(v, '-', {2, 2, 4}, p) || p[0] < 1 || p[0] > 12 || p[2] < 1 || p[1] < 1 ||
        p[1] > daysInMonth(p[2], p[0])) {
        return false;
    }
    options.startMonth = static_cast<int>(p[0]);
    options.startDay = static_cast<int>(p[1]);
    options.startYear = static_cast<int>(p[2]);
    return true;
}

// Keeps the last two digits of a number that is not negative: 7 gives "07" and 123 gives "23".
std::string twoDigits(int n)
{
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The journal of --journal-out: its header at once, then each entry as it
// comes, flushed, so that what was taken survives the sim's end however it ends.
class FileJournal : public JournalSink {
public:
    // Replaces any file already there. The header is written here, so good() right after
    // construction tells whether the file could be opened and the header written.
    FileJournal(const std::string& path, const SimOptions& options) : out_(path, std::ios::binary | std::ios::trunc)
    {
        const int second = options.startSecondOfDay;
        // The header uses the forms that parseClock and parseDate read: 3723 seconds becomes
        // "01:02:03". The year is not padded, which parseDate accepts, as it takes one to four
        // digits.
        const journal::Header header{options.seedWords,
                                     twoDigits(second / 3600) + ":" + twoDigits(second / 60 % 60) + ":" +
                                         twoDigits(second % 60),
                                     twoDigits(options.startMonth) + "-" + twoDigits(options.startDay) + "-" +
                                         std::to_string(options.startYear)};
        write(journal::headerText(header));
    }
    void write(const std::string& line) override { out_ << line << std::flush; }
    // A failed write leaves the stream in its failed state, so one check at the end of the run
    // also covers the writes before it.
    bool good() const { return out_.good(); }

private:
    std::ofstream out_;
};

// A journal to replay: a regular file (never a FIFO or a device, which could
// keep the sim waiting), at most journal::kMaxBytes long.
std::optional<std::string> readJournalFile(const std::string& path, std::string& error)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would block right here, before fstat
    // could refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "it cannot be read";
        return std::nullopt;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the name, so the file checked is the file
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "it is not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    // Reading stops once the text is longer than the limit, which bounds the memory to the limit
    // plus one buffer. Such a text is returned as it is, still longer than journal::kMaxBytes, and
    // goes to journal::read that way.
    while (text.size() <= journal::kMaxBytes) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            error = "it cannot be read";
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// "build/x-sim" gives "x-sim"; with no usable argv[0] the messages start with "sim".
std::string programNameOf(int argc, char** argv)
{
    if (argc < 1 || argv[0] == nullptr) return "sim";
    std::string name = argv[0];
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Goes to the error stream both for --help and after a usage error, so standard output carries
// nothing but the trace.
std::string usageText(const std::string& programName)
{
    return "usage: " + programName +
           " [--script FILE] [--dir DIR] [--documents DIR | --no-documents]\n"
           "       [--voices N] [--clock HH:MM:SS] [--date MM-DD-YYYY] [--interactive]\n"
           "       [--unwritable DIR]... [--disk-full DIR]... [--braille]\n"
           "       [--seed HEX] [--journal-out FILE] [--replay FILE]\n"
           "\n"
           "  --unwritable DIR  every write, append, remove, make-folder or new lock file\n"
           "                    inside DIR fails as in a read-only folder\n"
           "  --disk-full DIR   every write or append inside DIR fails as on a full disk\n"
           "                    (the old file stays whole, no temporary file is left)\n"
           "  --braille         a braille display: each line it shows is traced as\n"
           "                    `braille TEXT`, spellings for the ear written as read\n"
           "  --seed HEX        the draws come from this seed (1 to 32 hex digits) alone,\n"
           "                    never from the time of day\n"
           "  --journal-out FILE  the inputs the program takes are written to FILE as a\n"
           "                    journal (a script's forced draws are refused then)\n"
           "  --replay FILE     the inputs come from the journal FILE, each at its moment,\n"
           "                    with its seed, clock and date; no script is read\n"
           "\n"
           "Script commands: key NAME, key! NAME, type TEXT, wait SECONDS, close, draw N,\n"
           "and signal: SIGTERM arrives, delivered like a key (traced `signal`); the\n"
           "program ends as it does on a termination signal. signal! is the same,\n"
           "delivered like key!, at the very next event pump.\n";
}

// One pass over the arguments. A repeated option overwrites its earlier value, except for the two
// folder lists, which grow. Conflicts between options are checked after the loop, so their order
// on the command line makes no difference.
SimCommandLine parseCommandLine(const std::vector<std::string>& args)
{
    SimCommandLine cl;
    // Needed beside the options because these hold a start time and date either way, so a given
    // value could not be told from a default.
    bool startGiven = false;  // --clock, --date or --seed
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Splits at the first '=' only: "--script=a=b" names the file "a=b".
            if (size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.erase(eq);
            }
        }
        // Call it once at most for an option, since it moves i past the value it takes. The next
        // argument is taken whatever it looks like: after "--script", "--braille" is a file name.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) usageError(name + " needs a value");
            return args[++i];
        };
        // Refuses "--braille=yes" rather than dropping the "yes" silently.
        auto noValue = [&]() {
            if (inlineValue) usageError(name + " takes no value");
        };

        if (name == "--script") {
            cl.scriptFile = value();
            if (cl.scriptFile.empty()) usageError("--script needs a file name");
        } else if (name == "--dir") {
            cl.dir = value();
            if (cl.dir.empty()) usageError("--dir needs a folder");
        } else if (name == "--documents") {
            // An empty value is let through and works like --no-documents, since runSimProgram
            // checks the folder only when its name is not empty.
            cl.options.documentsFolder = value();
        } else if (name == "--no-documents") {
            noValue();
            cl.options.documentsFolder.clear();
        } else if (name == "--voices") {
            std::string v = value();
            long long n = 0;
            if (!parseNumber(v, 0, 10000, n)) usageError("--voices needs a whole number from 0 on, not '" + v + "'");
            cl.options.voices = static_cast<int>(n);
        } else if (name == "--clock") {
            std::string v = value();
            if (!parseClock(v, cl.options)) usageError("--clock needs HH:MM:SS, not '" + v + "'");
            startGiven = true;
        } else if (name == "--date") {
            std::string v = value();
            if (!parseDate(v, cl.options)) usageError("--date needs MM-DD-YYYY, not '" + v + "'");
            startGiven = true;
        } else if (name == "--seed") {
            std::string v = value();
            const auto words = journal::parseSeed(v);
            if (!words) usageError("--seed needs 1 to 32 hex digits, not '" + v + "'");
            cl.options.seedWords = *words;
            startGiven = true;
        } else if (name == "--journal-out" || name == "--replay") {
            std::string v = value();
            if (v.empty()) usageError(name + " needs a file name");
            (name == "--replay" ? cl.replayFile : cl.journalOut) = v;
        } else if (name == "--unwritable" || name == "--disk-full") {
            const std::string folder = value();
            if (folder.empty()) usageError(name + " needs a folder");
            (name == "--unwritable" ? cl.options.unwritableFolders : cl.options.diskFullFolders).push_back(folder);
        } else if (name == "--braille") {
            noValue();
            cl.options.braille = true;
        } else if (name == "--interactive") {
            noValue();
            cl.options.interactive = true;
        } else if (name == "--help" || name == "-h") {
            // Parsing goes on, so a wrong option after --help is still a usage error.
            cl.help = true;
        } else {
            // Quotes the argument as typed, because name may have lost its "=VALUE" part. No value
            // was taken on this path, so i still points at it.
            usageError("unknown option '" + args[i] + "'");
        }
    }
    if (!cl.replayFile.empty()) {
        if (!cl.scriptFile.empty() || cl.options.interactive)
            usageError("--replay takes the keys from the journal: no --script or --interactive with it");
        if (startGiven) usageError("--replay takes the seed, clock and date from the journal's header");
    }
    return cl;
}

// Works in three steps: parse, prepare, run. A failure in the first two returns 2 before the
// platform exists, so nothing has been traced by then.
int runSimProgram(int argc, char** argv, const std::function<void(platform::Platform&)>& program, std::istream& in,
                  std::ostream& out, std::ostream& err)
{
    const std::string programName = programNameOf(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    SimCommandLine cl;
    try {
        cl = parseCommandLine(args);
    } catch (const SimError& e) {
        err << programName << ": " << e.message() << "\n" << usageText(programName);
        return 2;
    }
    if (cl.help) {
        err << usageText(programName);
        return 0;
    }

    // The script (whole, unless interactive) and the paths, all taken from
    //    the directory the sim was started in.
    Script script;
    // This journal and the script stream below are declared before the platform, which gets plain
    // pointers to them, so they are destroyed after it.
    std::unique_ptr<FileJournal> journalOut;
    std::unique_ptr<std::ifstream> scriptStream;
    std::istream* interactiveInput = nullptr;
    try {
        if (!cl.scriptFile.empty()) {
            std::error_code ec;
            // Opening a folder as a stream may succeed and fail only at the first read, which
            // would then pass for an empty script.
            if (std::filesystem::is_directory(cl.scriptFile, ec))
                throw SimError("cannot read the script '" + cl.scriptFile + "': it is a folder");
            // Only opened here; the platform reads it line by line as the program waits for keys.
            if (cl.options.interactive) {
                scriptStream = std::make_unique<std::ifstream>(cl.scriptFile, std::ios::binary);
                if (!*scriptStream) throw SimError("cannot read the script '" + cl.scriptFile + "'");
                interactiveInput = scriptStream.get();
            } else {
                const auto text = readWholeFile(cl.scriptFile);
                if (!text) throw SimError("cannot read the script '" + cl.scriptFile + "'");
                script = parseScript(*text);
            }
        } else if (cl.options.interactive) {
            interactiveInput = &in;
        } else if (cl.replayFile.empty()) {
            // Reached only without a script file, --interactive or --replay; in a replay the input
            // stream is left unread.
            std::ostringstream text;
            text << in.rdbuf();
            script = parseScript(text.str());
        }
        if (!cl.options.documentsFolder.empty()) {
            cl.options.documentsFolder = absolutePath(cl.options.documentsFolder);
            std::error_code ec;
            // With an error code a failing check counts as "no such folder". The throwing form
            // would raise an exception that the SimError handler below does not take.
            if (!std::filesystem::is_directory(cl.options.documentsFolder, ec))
                throw SimError("the documents folder '" + cl.options.documentsFolder + "' does not exist");
        }
        // Must come before the change of directory, or relative names would be resolved against
        // --dir. inside() also relies on these being absolute and normalised.
        for (auto* folders : {&cl.options.unwritableFolders, &cl.options.diskFullFolders}) {
            for (std::string& folder : *folders) folder = absolutePath(folder);
        }
        for (std::string* file : {&cl.replayFile, &cl.journalOut}) {
            if (!file->empty()) *file = absolutePath(*file);
        }
        // The program's folder becomes the current directory.
        if (!cl.dir.empty() && !platform::files::changeDirectory(cl.dir)) {
            throw SimError("cannot change to the folder '" + cl.dir + "'");
        }
        // Read back after the change, so it is absolute even when --dir was relative, and is the
        // starting directory when --dir was not given.
        cl.options.programFolder = platform::files::currentDirectory();
        if (!cl.replayFile.empty()) {
            std::string why;
            const auto text = readJournalFile(cl.replayFile, why);
            // why holds the reason of whichever step failed, the reading of the file or the
            // parsing of its text.
            const auto journal = text ? journal::read(*text, why) : std::nullopt;
            if (!journal) throw SimError("cannot replay the journal '" + cl.replayFile + "': " + why);
            if (!parseClock(journal->header.clock, cl.options) || !parseDate(journal->header.date, cl.options))
                throw SimError("cannot replay the journal '" + cl.replayFile + "': its clock or date is no time");
            cl.options.seedWords = journal->header.seed;
            // Set even when the journal has no entries: the platform then still runs as a replay
            // and takes no script.
            cl.options.replay = journal->entries;
        }
        if (!cl.journalOut.empty()) {
            // Comes before the FileJournal, whose constructor would empty an existing file. An
            // interactive script is still empty here; its lines are checked as they are read.
            refuseForcedDraws(script);
            // Built after the replay's header was copied into the options, so recording a replay
            // writes the seed, clock and date it really runs with.
            journalOut = std::make_unique<FileJournal>(cl.journalOut, cl.options);
            if (!journalOut->good()) throw SimError("cannot write the journal '" + cl.journalOut + "'");
            cl.options.journal = journalOut.get();
        }
    } catch (const SimError& e) {
        err << programName << ": " << e.message() << "\n";
        return 2;
    }

    // The program, on the simulated platform.
    SimPlatform platform(std::move(script), cl.options, out, interactiveInput);
    try {
        program(platform);
        // This check and the journal's come before traceEnd, so the trace gets its `end` only when
        // the run succeeded.
        platform.checkReplayTaken();
        if (journalOut && !journalOut->good()) throw SimError("cannot write the journal '" + cl.journalOut + "'");
        platform.traceEnd();
        return 0;
    } catch (const ScriptEnded&) {
        // The wait that threw has already traced `end script`; only the journal is left to check.
        platform.flushTrace();
        if (journalOut && !journalOut->good()) {
            err << programName << ": cannot write the journal '" << cl.journalOut << "'\n";
            return 2;
        }
        return 3;
    } catch (const SimError& e) {
        platform.flushTrace();
        err << programName << ": " << e.message() << "\n";
        return 2;
    } catch (const Terminated&) {
        // Terminated arrives here only when the program let it escape instead of ending by itself.
        platform.flushTrace();
        err << programName << ": the program did not end on the termination signal\n";
        return 1;
    } catch (const std::exception& e) {
        platform.flushTrace();
        err << programName << ": the program failed: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace platform::sim

int runSimProgram(int argc, char** argv, const std::function<void(platform::Platform&)>& program)
{
    return platform::sim::runSimProgram(argc, argv, program, std::cin, std::cout, std::cerr);
}
