/*
 * Reads the editor's command line. One function finds the file to open and turns it into a full,
 * normalised path against the working directory. The other picks the help or version text that is
 * printed before anything else starts. Both scan the arguments in order and take "--" as the end
 * of the options.
 */
#include "app/command_line.h"

#include <filesystem>

#include "app/version.h"

namespace velinto {

namespace {

constexpr const char* kUsage =
    "usage: velinto [FILE.php]\n"
    "       velinto --grade TARGET.png SCRIPT.php... [--csv] [--time-limit SECONDS]\n"
    "       velinto --help | --version\n"
    "\n"
    "Opens the editor, with FILE.php in it when one is named. F9 runs the script\n"
    "and shows the picture it draws.\n"
    "\n"
    "options:\n"
    "  --grade TARGET.png SCRIPT.php...\n"
    "                        grade each script against the target picture, without\n"
    "                        a window: one line per script, then a summary; exits 0\n"
    "                        when every script ran\n"
    "  --csv                 with --grade: a header and one CSV row per script\n"
    "  --time-limit SECONDS  with --grade: stop a script after SECONDS (10 unless given)\n"
    "  -h, --help            print this help and exit\n"
    "  --version             print the version and exit\n"
    "  --                    every argument after it is a file name\n";

}  // namespace

std::string CommandLineFile(const std::vector<std::string>& args, const std::string& cwd) {
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // Empty arguments are skipped, and before "--" anything starting with '-' is an option and
        // is passed over, so "-x" names no file while "-- -x" does.
        if (arg.empty() || (options && arg[0] == '-')) continue;
        const std::filesystem::path path(arg);
        // lexically_normal folds "." and ".." without looking at the disk: cwd "/home/u" with
        // "../a.php" gives "/home/a.php".
        return (path.is_absolute() ? path : std::filesystem::path(cwd) / path).lexically_normal().string();
    }
    return {};
}

std::optional<std::string> CommandLineInformation(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // After "--" every argument is a file name, so a file called "--help" is opened instead of
        // printing the help.
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return kUsage;
        if (arg == "--version") return std::string("Velinto ") + kVersion + "\n";
    }
    return std::nullopt;
}

}  // namespace velinto
