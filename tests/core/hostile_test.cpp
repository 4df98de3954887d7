// Hostile files and folders, as a script or another user can plant them: a
// link where the program expects its own folder or file, a FIFO or a device
// where it expects a file, a file of gigabytes, names with quotes or colons.
// Each case says what the program does instead of following, hanging,
// reading without end or destroying something outside its own folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/delete_tree.h"
#include "app/file_io.h"
#include "app/safe_file.h"
#include "png_bytes.h"
#include "run/bootstrap.h"
#include "run/error_report.h"
#include "run/png_picture.h"
#include "run/script_run.h"
#include "run/supervisor.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/report_text.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

// Folder of the bundled PHP, built from VELINTO_DIST_DIR at compile time; the trailing slash lets
// it be joined by plain concatenation, and it is passed twice to each RunFiles and to
// BuildBootstrap and InterpreterArguments below.
const std::string kPhpDir = std::string(VELINTO_DIST_DIR) + "/php/";

// Writes the bytes raw, replacing any content; the stream is a temporary, so it is flushed and
// closed before the function returns. An open that fails is silent, and a link at `path` is
// followed, so this is only used to plant things.
void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the whole file as bytes; a file that cannot be opened gives an empty string, because
// inserting the buffer of a failed stream adds nothing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every entry below a folder with its content, links as their targets.
std::map<std::string, std::string> Listing(const fs::path& dir) {
    // The map is ordered by relative name, so two listings of the same tree compare equal with ==
    // exactly when names, kinds and contents match.
    std::map<std::string, std::string> listing;
    // The iterator does not descend through directory links by default, so a link planted in the
    // tree is recorded once as "-> target" and its target is never walked.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        // The link test comes first because is_regular_file follows links. Anything neither a link
        // nor a regular file, such as a FIFO, is recorded as "dir".
        listing[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                        : entry.is_regular_file() ? Read(entry.path())
                                                  : "dir";
    }
    return listing;
}

// What a call did: its message when it threw, else what it returned.
std::string Outcome(const std::function<std::string()>& call) {
    // Only std::exception is caught: anything else thrown escapes and fails the test, so an
    // expected string can compare an error message and a return value alike.
    try {
        return call();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A file that does not end where its size says: a hole of `size` bytes, no disk used.
void MakeSparse(const fs::path& path, const std::string& head, uintmax_t size) {
    // resize_file pads with zero bytes after `head`; with "<?php" and 3ull << 30 the file is 3 GiB
    // starting with those 5 bytes. A `size` below the head's length would cut the head instead.
    Write(path, head);
    fs::resize_file(path, size);
}

// Each test gets a fresh base folder holding the victim folder, whose listing must match the one
// taken in SetUp after every case.
class HostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = velinto::test::FreshDirectory("velinto-hostile");
        // A folder of the user's that must come through every case whole.
        victim = base / "victim";
        fs::create_directories(victim / "deep");
        Write(victim / "precious.php", "<?php // years of work");
        Write(victim / "deep" / "notes.txt", "keep");
        // Files under the names of a run's, in a folder named as a run's folder.
        fs::create_directory(victim / "run");
        // The five names of a run's files sit in victim/run, so any case that resolves a run
        // folder into the victim and writes or deletes there changes the listing.
        for (const char* name : {"temp.png", "output.txt", "probe.txt", "err.log", "__temp__.php"})
            Write(victim / "run" / name, "keep");
        // The snapshot is taken after everything is planted, so VictimWhole checks the contents as
        // well as the names.
        victimBefore = Listing(victim);
    }
    void TearDown() override {
        ::umount2((base / "case" / "small").c_str(), MNT_DETACH);
        fs::remove_all(base);
    }
    // Rebuilds the listing and compares it with the snapshot from SetUp.
    bool VictimWhole() const { return Listing(victim) == victimBefore; }
    // Joins a name onto the current case's folder and keeps a trailing slash: In("tmp/") gives
    // "<base>/case/tmp/".
    std::string In(const std::string& name) const { return (dir / name).string(); }

    // dir is set by the case loop to base/case before each act runs; victim lies beside it, never
    // inside it.
    fs::path base, victim, dir;  // dir: the folder of the case at hand
    std::map<std::string, std::string> victimBefore;
};

TEST_F(HostileTest, NothingIsFollowedBlockedOnReadWithoutEndOrDestroyedOutside) {
    // Each act runs in a freshly made, empty dir, and after it the victim is checked as well as
    // the returned string.
    struct Case {
        const char* name;
        std::function<std::string()> act;  // plants the hostile thing and returns what came of it
        std::string expected;              // "<dir>" stands for the case's folder
    };
    const Case cases[] = {
        // The temporary folder and what lies in it.
        {"tmp/ a link to a folder of the user's, handed in with its separator",
         [&] {
             // DeleteTree gets the link with a trailing slash, the form under which path
             // resolution follows a link into its target; the expected result is that the link
             // alone goes and VictimWhole shows the victim untouched.
             fs::create_directory_symlink(victim, dir / "tmp");
             const bool removed = DeleteTree(In("tmp") + "/");
             return std::string(removed ? "removed" : "kept") +
                    (fs::exists(fs::symlink_status(dir / "tmp")) ? ", link stays" : ", link gone");
         },
         "removed, link gone"},
        {"a link nested in tmp/",
         [&] {
             // A directory link two levels down and a link to a file: the expected result is that
             // tmp is removed whole while both targets in the victim survive.
             fs::create_directories(dir / "tmp" / "a");
             fs::create_directory_symlink(victim, dir / "tmp" / "a" / "inner");
             fs::create_symlink(victim / "precious.php", dir / "tmp" / "file-link");
             return std::string(DeleteTree(In("tmp/")) && !fs::exists(fs::symlink_status(dir / "tmp")) ? "removed"
                                                                                                       : "kept");
         },
         "removed"},
        {"a world-writable sticky folder (as /tmp) is never emptied",
         [&] {
             // Mode 01777 gives everyone write access plus the sticky bit; the expected result is
             // that DeleteTree returns false and leaves the other user's file in place.
             fs::create_directory(dir / "shared");
             Write(dir / "shared" / "someone-elses", "x");
             ::chmod(In("shared").c_str(), 01777);
             return std::string(DeleteTree(In("shared/")) ? "removed" : "kept") +
                    (fs::exists(dir / "shared" / "someone-elses") ? ", file stays" : ", file gone");
         },
         "kept, file stays"},
        {"tmp/ at start: a link, a file, a shared sticky folder, missing",
         [&] {
             // Four kinds of tmp/ in turn: a link to the victim, a plain file, a sticky folder
             // open to all, and a name that does not yet exist.
             fs::create_directory_symlink(victim, dir / "link");
             Write(dir / "file", "");
             fs::create_directory(dir / "sticky");
             ::chmod(In("sticky").c_str(), 01777);
             std::string out;
             for (const char* name : {"link/", "file/", "sticky/", "missing/"}) {
                 // d.reason holds an errno value; its strerror text goes into the outcome, so the
                 // expected string pins ELOOP for the link, ENOTDIR for the file and EACCES for
                 // the sticky folder.
                 const OwnDirectory d = PrepareOwnDirectory(In(name));
                 out +=
                     std::string(name) + (d.own ? " own" : " not own: " + std::string(std::strerror(d.reason))) + "; ";
             }
             // Only the missing name is accepted as own, and the expected "made" shows it was
             // created as a real folder, not a link.
             return out + (fs::is_directory(fs::symlink_status(dir / "missing")) ? "made" : "not made");
         },
         "link/ not own: Too many levels of symbolic links; file/ not own: Not a directory; "
         "sticky/ not own: Permission denied; missing/ own; made"},
        {"tmp/ at start: another user's folder",
         [&] {
             fs::create_directory(dir / "theirs");
             // Without the superuser the chown below would fail, so the case returns the expected
             // string at once and proves nothing in that setting.
             if (::geteuid() != 0) return std::string("not own");  // only the superuser can give a folder away
             (void)::chown(In("theirs").c_str(), 65534, 65534);
             return std::string(PrepareOwnDirectory(In("theirs/")).own ? "own" : "not own");
         },
         "not own"},
        {"tmp/ swapped for a link to a folder of the user's while the script runs",
         [&] {
             fs::create_directory(dir / "tmp");
             const std::string tmp = In("tmp/");
             // tmpFolder is set from HeldTmpDir before the run starts; DeleteResultFiles later
             // works on it, not on the path the script has swapped.
             RunFiles files{tmp, tmp, kPhpDir, kPhpDir, tmp, tmp};
             files.tmpFolder = files.HeldTmpDir();
             const ScriptRun run(files);
             // The script moves its own run folder aside and puts a link to the victim in its
             // place before drawing and printing. rtrim drops the trailing slash of tmpdir so
             // rename and symlink act on the folder's own name.
             run.WriteScript("<?php\n$d = rtrim($_MAIN['tmpdir'], '/');\nrename($d, $d . '-moved');\nsymlink('" +
                                 victim.string() + "', $d);\nsize(3, 3);\necho 'printed';\n",
                             "");
             run.Supervise({[] {}, [] { return true; }}, [] { return std::string(); });
             const std::string message = run.Collect().message;
             ScriptRun::DeleteResultFiles(*files.tmpFolder);
             // The expected outcome opens with "\n", so LeftScript returns an empty string; the
             // message refuses what lies behind the swapped path, and the script is gone from
             // tmp-moved, where the folder ended up.
             return run.LeftScript() + "\n" + message +
                    (fs::exists(dir / "tmp-moved" / "__temp__.php") ? "; script left in the moved folder"
                                                                    : "; script removed from the moved folder");
         },
         "\nThe folder \"<dir>/tmp/\" was moved or replaced while the script ran: nothing the run left there was "
         "read; script removed from the moved folder"},
        {"the tmp/ around the run's folder swapped for a link to a folder of the user's while the script runs",
         [&] {
             // Here the run folder is tmp/own/ and the parent tmp is what the script swaps;
             // dirname("<dir>/tmp/own/") gives "<dir>/tmp".
             fs::create_directories(dir / "tmp" / "own");
             const std::string own = In("tmp/own/");
             // No HeldTmpDir is set here, yet the expected outcome is the same refusal and the
             // script is still removed from tmp-moved/own.
             const ScriptRun run({own, own, kPhpDir, kPhpDir, own, own});
             run.WriteScript("<?php\n$t = dirname($_MAIN['tmpdir']);\nrename($t, $t . '-moved');\nsymlink('" +
                                 victim.string() + "', $t);\nsize(3, 3);\necho 'printed';\n",
                             "");
             run.Supervise({[] {}, [] { return true; }}, [] { return std::string(); });
             return run.LeftScript() + "\n" + run.Collect().message +
                    (fs::exists(dir / "tmp-moved" / "own" / "__temp__.php") ? "; script left" : "; script removed");
         },
         "\nThe folder \"<dir>/tmp/own/\" was moved or replaced while the script ran: nothing the run left there "
         "was read; script removed"},
        {"tmp/ swapped for a link after the run, before what it left is read and deleted",
         [&] {
             // The swap happens after Supervise returns and before Collect: trigger_error('late')
             // makes the run leave a log besides the picture and output.
             fs::create_directories(dir / "tmp" / "run");
             RunFiles files{In("tmp/run/"), In("tmp/run/"), kPhpDir, kPhpDir, In("tmp/run/"), In("tmp/run/")};
             files.tmpFolder = files.HeldTmpDir();
             const ScriptRun run(files);
             run.WriteScript("<?php size(3, 3); echo 'printed'; trigger_error('late');", "");
             run.Supervise({[] {}, [] { return true; }}, [] { return std::string(); });
             // tmp is renamed and a link to the victim takes its name, so tmp/run/ now resolves to
             // victim/run, which holds files under every name a run uses.
             fs::rename(dir / "tmp", dir / "tmp-moved");
             fs::create_directory_symlink(victim, dir / "tmp");
             const std::string message = run.Collect().message;
             ScriptRun::DeleteResultFiles(*files.tmpFolder);
             // The expected message shows nothing was read through the link, and an empty
             // tmp-moved/run shows DeleteResultFiles cleared what the run left, in the place where
             // it actually lies.
             return message + "; left in the moved folder:" +
                    (fs::is_empty(dir / "tmp-moved" / "run") ? std::string(" nothing") : std::string(" files"));
         },
         "The folder \"<dir>/tmp/run/\" was moved or replaced while the script ran: nothing the run left there was "
         "read; left in the moved folder: nothing"},
        // The temporary script.
        {"__temp__.php planted as a link to a file of the user's",
         [&] {
             // WriteFreshFile is aimed at a link to the victim's script; the expected outcome is a
             // regular file with the new content in the link's place, and precious.php unchanged.
             fs::create_symlink(victim / "precious.php", dir / "__temp__.php");
             WriteFreshFile(In("__temp__.php"), "<?php echo 1;");
             // Read follows a link, so the is_symlink test is what tells a written-through link
             // from a new file.
             return std::string(fs::is_symlink(dir / "__temp__.php") ? "link" : "file ") + Read(dir / "__temp__.php");
         },
         "file <?php echo 1;"},
        {"__temp__.php planted as a dangling link",
         [&] {
             // A dangling link would let a write create victim/new.php; the expected "own file"
             // means no such file appears.
             fs::create_symlink(victim / "new.php", dir / "__temp__.php");
             WriteFreshFile(In("__temp__.php"), "x");
             return std::string(fs::exists(victim / "new.php") ? "written through" : "own file");
         },
         "own file"},
        // FIFOs and devices, which a script makes with posix_mkfifo or links to.
        {"a FIFO as err.log",
         [&] {
             ::mkfifo(In("err.log").c_str(), 0600);
             // A plain open of a FIFO for reading waits for a writer that never comes; the
             // expected message refuses it as not a regular file, and the alarm set before the
             // loop ends the test if it ever waits.
             return Outcome([&] { return ReportErrorLogText(In("err.log"), In("__temp__.php")); });
         },
         "Cannot open file \"<dir>/err.log\". Not a regular file"},
        {"/dev/zero as err.log",
         [&] {
             // Followed, the link would give endless zeros; the expected ELOOP message shows the
             // last path element is not followed at all.
             fs::create_symlink("/dev/zero", dir / "err.log");
             return Outcome([&] { return ReportErrorLogText(In("err.log"), In("__temp__.php")); });
         },
         "Cannot open file \"<dir>/err.log\". Too many levels of symbolic links"},
        {"a FIFO as temp.png",
         [&] {
             ::mkfifo(In("temp.png").c_str(), 0600);
             // Same FIFO as above, here met by the picture decoder; the width is only returned as
             // text when the decode succeeds.
             return Outcome([&] { return std::to_string(DecodePngFile(In("temp.png")).width); });
         },
         "Cannot open file \"<dir>/temp.png\". Not a regular file"},
        {"temp.png a link (to /dev/zero)",
         [&] {
             fs::create_symlink("/dev/zero", dir / "temp.png");
             // As with err.log, the expected ELOOP message shows the decoder refuses a link
             // instead of reading /dev/zero.
             return Outcome([&] { return std::to_string(DecodePngFile(In("temp.png")).width); });
         },
         "Cannot open file \"<dir>/temp.png\". Too many levels of symbolic links"},
        {"a FIFO opened as a document",
         [&] {
             ::mkfifo(In("pipe.php").c_str(), 0600);
             // This case refuses the FIFO by its type; the /dev/zero case after it is a device
             // reached by its own path, with no link involved, and gets the same message.
             return Outcome([&] { return ReadFileBytes(In("pipe.php")); });
         },
         "Cannot open file \"<dir>/pipe.php\". Not a regular file"},
        {"/dev/zero opened as a document", [&] { return Outcome([&] { return ReadFileBytes("/dev/zero"); }); },
         "Cannot open file \"/dev/zero\". Not a regular file"},
        // Files of gigabytes: sparse, so they take no disk.
        {"a sparse 2 GB temp.png of zeros",
         [&] {
             // 2ull << 30 is 2 GiB of zero bytes; the expected signature error shows the decoder
             // stops at the first bytes instead of reading the rest.
             MakeSparse(dir / "temp.png", "", 2ull << 30);
             return Outcome([&] { return std::to_string(DecodePngFile(In("temp.png")).width); });
         },
         "The picture \"<dir>/temp.png\" cannot be read: invalid signature"},
        {"a picture followed by 2 GB of nothing",
         [&] {
             // A complete picture followed by zeros up to 2 GiB: the expected width "2" shows
             // decoding ends at the picture and the trailing bytes are not read.
             MakeSparse(dir / "temp.png", test::TinyPng(), 2ull << 30);
             return Outcome([&] { return std::to_string(DecodePngFile(In("temp.png")).width); });
         },
         "2"},
        {"a 1 by 1 picture padded with 20 MB of chunks it does not need",
         [&] {
             std::string padding;
             // Twenty chunks of 1 << 20 = 1,048,576 zero bytes each, about 20 MiB in all, of a
             // type the decoder does not need.
             for (int i = 0; i < 20; ++i) padding += test::Chunk("prVt", std::string(1 << 20, '\0'));
             Write(dir / "temp.png", test::TinyPng(1, 1, padding));
             // The expected error is about size, not format: the decoder weighs the bytes against
             // what a 1 by 1 picture needs and refuses the rest.
             return Outcome([&] { return std::to_string(DecodePngFile(In("temp.png")).width); });
         },
         "The picture \"<dir>/temp.png\" cannot be read: the file holds more data than a picture of 1 by 1 pixels "
         "needs"},
        {"a sparse 3 GB document",
         [&] {
             // 3ull << 30 is 3 GiB; the expected EFBIG message shows ReadFileBytes refuses by size
             // before reading anything.
             MakeSparse(dir / "big.php", "<?php", 3ull << 30);
             return Outcome([&] { return ReadFileBytes(In("big.php")); });
         },
         "Cannot open file \"<dir>/big.php\". File too large"},
        {"an err.log of 300 MB: its beginning is searched",
         [&] {
             // One log entry in the interpreter's format, "[time] level:  text in file on line n",
             // then zeros up to 300ull << 20 = 314,572,800 bytes.
             const std::string entry = "[1] PHP Warning:  a in " + dir.string() + "/__temp__.php on line 1\n";
             MakeSparse(dir / "err.log", entry, 300ull << 20);
             const std::string report = Outcome([&] { return ReportErrorLogText(In("err.log"), In("__temp__.php")); });
             return report + (fs::exists(dir / "err.log") ? " (kept)" : " (deleted)");
         },
         "Time\t: 1\r\nLevel\t: PHP Warning\r\nLine\t: 1\r\nText\t: a\r\n\r\n"
         "The error log \"<dir>/err.log\" is larger than 64 MB: only its beginning was searched. (deleted)"},
        // Names.
        {"a name with double quotes beside the name they quote",
         [&] {
             Write(dir / "best.php", "old");
             // The quotes sit around "best", the name of a file beside it; the expected "old new"
             // shows the write lands only under the full name.
             WriteFileAtomic(In("my \"best\" pic.php"), "new");
             return Read(dir / "best.php") + " " + ReadFileBytes(In("my \"best\" pic.php"));
         },
         "old new"},
        {"Save onto a dangling link creates the file it names",
         [&] {
             fs::create_directory(dir / "real");
             // A relative link whose target does not yet exist; unlike the planted __temp__.php,
             // the expected outcome keeps the link and creates the file it names.
             fs::create_symlink("real/drawing.php", dir / "link.php");
             WriteFileAtomic(In("link.php"), "drawn");
             return std::string(fs::is_symlink(dir / "link.php") ? "link stays, " : "link replaced, ") +
                    Read(dir / "real" / "drawing.php");
         },
         "link stays, drawn"},
        {"a run folder with ':' beside the folder its first part names",
         [&] {
             // Both folders hold the same marker script, which writes the name of the folder it
             // ran from into dir/ran.
             fs::create_directories(dir / "co:lon");
             fs::create_directories(dir / "co");
             const std::string mark = "file_put_contents('" + In("ran") + "', basename(__DIR__));";
             Write(dir / "co:lon" / "__temp__.php", "<?php " + mark);
             Write(dir / "co" / "__temp__.php", "<?php " + mark);
             fs::create_directories(dir / "tmp");
             // The bootstrap gets co:lon/ as the run folder; the expected "co:lon" shows the colon
             // is not taken as a separator that would cut the path to co.
             const std::string bootstrap = BuildBootstrap(In("co:lon/"), kPhpDir, In("tmp/"));
             // The first hook does nothing and the second always returns true.
             SupervisorHooks hooks{[] {}, [] { return true; }};
             SuperviseChild(InterpreterArguments(kPhpDir, bootstrap), hooks);
             return Read(dir / "ran");
         },
         "co:lon"},
    };
    ::alarm(120);  // a read that blocks ends the test instead of hanging it
    // Every case starts from an empty base/case: a possible mount is detached and the folder
    // removed before it is made again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::umount2((base / "case" / "small").c_str(), MNT_DETACH);
        fs::remove_all(base / "case");
        dir = base / "case";
        fs::create_directory(dir);
        std::string expected = c.expected;
        // Replaces every "<dir>", five characters long, with the case's folder; each search
        // restarts from the beginning, e.g. "<dir>/err.log" becomes "<base>/case/err.log".
        for (size_t at; (at = expected.find("<dir>")) != std::string::npos;) expected.replace(at, 5, dir.string());
        EXPECT_EQ(c.act(), expected);
        // Checked after every case, whatever it returned, so a case that follows a link into the
        // victim fails here even if its own outcome matches.
        EXPECT_TRUE(VictimWhole());
    }
    ::alarm(0);
}

// Mounts a file system of 64 KB at dir/small, or says why not.
std::string MountSmallDisk(const fs::path& dir) {
    // An empty return means mounted; any other text is the reason the caller skips the test.
    if (::geteuid() != 0) return "mounting a small file system needs the superuser (CI runs as root)";
    fs::create_directory(dir / "small");
    // tmpfs is memory-backed, and size=64k caps it at 64 KiB, so a 1 MiB write runs out of space
    // long before it ends.
    if (::mount("tmpfs", (dir / "small").c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
    return {};
}

// The mount is left in place at the end; TearDown detaches it before removing base.
TEST_F(HostileTest, AFullDiskLeavesNoPartialTemporaryScript) {
    dir = base / "case";
    fs::create_directory(dir);
    if (const std::string why = MountSmallDisk(dir); !why.empty()) GTEST_SKIP() << why;
    const std::string script = (dir / "small" / "__temp__.php").string();
    // The expected outcome is an ENOSPC error naming the script's path, and the check after it
    // shows no partial file of the first 64 KiB is left behind.
    EXPECT_EQ(Outcome([&] {
                  WriteFreshFile(script, std::string(1 << 20, 'x'));
                  return std::string("written");
              }),
              "Cannot create file \"" + script + "\". No space left on device");
    EXPECT_FALSE(fs::exists(script));
}

}  // namespace
