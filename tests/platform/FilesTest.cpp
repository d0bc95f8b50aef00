// The platform layer's file writing against what may lie where a file belongs: nothing,
// an older file, a folder, a link, a FIFO, a device, a place this user may not write.
// Each case runs in a fresh folder of its own.

#include "Check.h"

#include "platform/Files.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gives results as words, so a failed comparison prints "NoAccess" rather than a number. The "?"
// after the switch covers values outside the four cases, which can arise because asOtherUser casts
// a child's exit code to FileWrite.
const char* name(platform::FileWrite result)
{
    switch (result) {
    case platform::FileWrite::Written:
        return "Written";
    case platform::FileWrite::NotRegular:
        return "NotRegular";
    case platform::FileWrite::NoAccess:
        return "NoAccess";
    case platform::FileWrite::Failed:
        return "Failed";
    }
    return "?";
}

// Binary mode keeps Windows from translating line ends, so comparisons see the bytes as stored. A
// file that cannot be opened yields an empty string instead of an exception, which then fails
// against the non-empty text the rows expect.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes have reached the file before the caller changes its
// permissions or hands its path to the function under test.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Much longer than the 8 bytes of "new log\n": a write over the start of the file without
// truncation would leave 4088 old bytes behind, and the comparison in holdsNewLog would fail. It
// also serves as the content of link targets that must survive.
const std::string longOlderLog(4096, 'o');

// One row: `prepare` sets up the folder and names the path to write; `verify` looks at
// what is there afterwards.
struct Row
{
    const char* name;
    // The returned path need not lie inside the folder; the device rows name a system path
    // instead.
    std::function<fs::path(const fs::path& folder)> prepare;
    platform::FileWrite expected;
    // Receives the folder as well as the path, because what must be unchanged is sometimes a
    // neighbour of the path, such as a link's target.
    std::function<void(const fs::path& folder, const fs::path& path)> verify;
};

// Runs prepare, write, compare and verify for each row in that order. A failed check is counted
// but stops nothing, so verify runs even after an unexpected result.
void runRows(const std::vector<Row>& rows)
{
    std::error_code ignored;
    // The name is fixed, so what an interrupted run left behind is found and removed before the
    // first row.
    const fs::path base = fs::temp_directory_path() / "vorlan-files-test";
    for (const Row& row : rows) {
        check::beginCase(std::string("writeRegularFile: ") + row.name);
        fs::remove_all(base, ignored);
        // This overload throws on failure, unlike the clean-up calls with an error code: without
        // the folder no row would mean anything.
        fs::create_directories(base);
        const fs::path path = row.prepare(base);
        // The path is handed over as UTF-8, which matters for the non-ASCII row on Windows, where
        // native paths are wide strings.
        const platform::FileWrite result = platform::writeRegularFile(path.u8string(), "new log\n");
        CHECK_EQ(std::string(name(result)), std::string(name(row.expected)));
        row.verify(base, path);
    }
    fs::remove_all(base, ignored);
}

// Shared by the rows that expect Written. symlink_status does not follow links, so a link pointing
// at a correct regular file would still fail here.
void holdsNewLog(const fs::path&, const fs::path& path)
{
    CHECK(fs::is_regular_file(fs::symlink_status(path)));
    CHECK_EQ(readFile(path), std::string("new log\n"));
}

// Rows that need no links, devices or permissions and therefore hold on every platform; systemRows
// adds the ones that differ.
std::vector<Row> commonRows()
{
    return {
        {"a missing file is created", [](const fs::path& folder) { return folder / "vorlan.log"; },
         platform::FileWrite::Written, holdsNewLog},
        {"a longer older file is replaced, not overwritten in place",
         [](const fs::path& folder) {
             writeFile(folder / "vorlan.log", longOlderLog);
             return folder / "vorlan.log";
         },
         platform::FileWrite::Written, holdsNewLog},
        {"a non-ASCII name",
         [](const fs::path& folder) { return folder / fs::u8path("f\xc3\xbcnf \xe2\x82\xac.log"); },
         platform::FileWrite::Written, holdsNewLog},
        {"a folder in the file's place is left alone",
         [](const fs::path& folder) {
             // The inner folder makes the outer one non-empty and gives verify something to look
             // for: a writer that removed and recreated the folder would lose it.
             fs::create_directories(folder / "vorlan.log" / "inner");
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular,
         [](const fs::path&, const fs::path& path) { CHECK(fs::is_directory(path / "inner")); }},
        {"a missing folder fails", [](const fs::path& folder) { return folder / "absent" / "vorlan.log"; },
         platform::FileWrite::Failed,
         [](const fs::path& folder, const fs::path&) { CHECK(!fs::exists(folder / "absent")); }},
    };
}

#ifdef _WIN32

std::vector<Row> systemRows()
{
    // The null device lies outside the test folder and leaves nothing to inspect, so that row's
    // verify is empty and its result alone counts.
    std::vector<Row> rows = {
        {"the null device is refused", [](const fs::path&) { return fs::path("NUL"); },
         platform::FileWrite::NotRegular, [](const fs::path&, const fs::path&) {}},
        {"a read-only file reads as no access",
         [](const fs::path& folder) {
             writeFile(folder / "vorlan.log", "kept\n");
             // Set only after the content is written, since the attribute would block writeFile as
             // well.
             SetFileAttributesW((folder / "vorlan.log").c_str(), FILE_ATTRIBUTE_READONLY);
             return folder / "vorlan.log";
         },
         platform::FileWrite::NoAccess,
         [](const fs::path&, const fs::path& path) {
             CHECK_EQ(readFile(path), std::string("kept\n"));
             // Clears the attribute again, because a read-only file can resist deletion when
             // runRows next empties the folder.
             SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
    };
    // Symbolic links need a privilege or developer mode on Windows itself, and some
    // emulations report success without making one: the probe must be a reparse point.
    const fs::path probe = fs::temp_directory_path() / "vorlan-files-link-probe";
    std::error_code ignored;
    // A probe left by an earlier run would otherwise be mistaken for one made now.
    fs::remove(probe, ignored);
    CreateSymbolicLinkW(probe.c_str(), L"target", 0);
    // Reports on the link itself, not on what it points to, so the probe's target does not have to
    // exist.
    const DWORD probeAttributes = GetFileAttributesW(probe.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the reparse-point test on its own,
    // so it must be ruled out first.
    if (probeAttributes != INVALID_FILE_ATTRIBUTES && (probeAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        fs::remove(probe, ignored);
        rows.push_back({"a link to another file is refused, the file kept",
                        [](const fs::path& folder) {
                            writeFile(folder / "victim", longOlderLog);
                            CreateSymbolicLinkW((folder / "vorlan.log").c_str(), (folder / "victim").c_str(),
                                                0);
                            return folder / "vorlan.log";
                        },
                        platform::FileWrite::NotRegular,
                        [](const fs::path& folder, const fs::path&) {
                            // Uses CHECK rather than CHECK_EQ so that a failure does not print
                            // thousands of filler characters.
                            CHECK(readFile(folder / "victim") == longOlderLog);
                        }});
    } else {
        std::printf("symbolic links cannot be made here: their row is not run\n");
    }
    return rows;
}

void testStateFolder()
{
    check::beginCase("userStateFolder: the local application data folder");
    wchar_t expected[MAX_PATH + 1] = {};
    const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", expected, MAX_PATH + 1);
    // A size of zero means the variable is unset or empty; the comparison below would then be
    // against an empty path.
    CHECK(size > 0);
    CHECK(fs::u8path(platform::userStateFolder()) == fs::path(expected));
}

#else

// Runs `body` in a child process as the unprivileged user, for the rows where root would
// pass every permission check; the child's exit code is the result.
platform::FileWrite asOtherUser(const std::function<platform::FileWrite()>& body)
{
    // An ordinary user is already subject to permission checks, so the body runs in this process
    // and no child is needed.
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group must change first: once the user id is given up, the process no longer has the
        // right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(int(body()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code and counts as Failed, which the NoAccess checks
    // do not accept.
    return WIFEXITED(status) ? platform::FileWrite(WEXITSTATUS(status)) : platform::FileWrite::Failed;
}

std::vector<Row> systemRows()
{
    const auto victimKept = [](const fs::path& folder, const fs::path&) {
        CHECK(readFile(folder / "victim") == longOlderLog);
    };
    return {
        {"a link to another file is refused, the file kept",
         [](const fs::path& folder) {
             writeFile(folder / "victim", longOlderLog);
             fs::create_symlink(folder / "victim", folder / "vorlan.log");
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular, victimKept},
        {"a dangling link is refused and creates nothing",
         [](const fs::path& folder) {
             // The target is never created, so a writer that followed the link and created a
             // missing file would make "planted" appear, which verify looks for.
             fs::create_symlink(folder / "planted", folder / "vorlan.log");
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular,
         [](const fs::path& folder, const fs::path&) { CHECK(!fs::exists(folder / "planted")); }},
        {"a link to a device is refused",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/null", folder / "vorlan.log");
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular,
         [](const fs::path&, const fs::path& path) { CHECK(fs::is_symlink(path)); }},
        {"a device itself is refused", [](const fs::path&) { return fs::path("/dev/null"); },
         platform::FileWrite::NotRegular,
         [](const fs::path&, const fs::path& path) { CHECK(fs::is_character_file(path)); }},
        {"a FIFO nobody reads is refused without waiting",
         [](const fs::path& folder) {
             ::mkfifo((folder / "vorlan.log").c_str(), 0644);
             // An ordinary open for writing blocks until a reader comes, so a writer that waits
             // would hang the whole run here rather than fail a check.
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular,
         [](const fs::path&, const fs::path& path) { CHECK(fs::is_fifo(path)); }},
        {"a FIFO with a reader is refused",
         [](const fs::path& folder) {
             ::mkfifo((folder / "vorlan.log").c_str(), 0644);
             // Left open until the process ends: the reader only has to exist.
             ::open((folder / "vorlan.log").c_str(), O_RDONLY | O_NONBLOCK);
             // With a reader present even a non-blocking open for writing succeeds, so here the
             // refusal has to come from the file's type. In the row before, the failed open could
             // be enough.
             return folder / "vorlan.log";
         },
         platform::FileWrite::NotRegular,
         [](const fs::path&, const fs::path& path) { CHECK(fs::is_fifo(path)); }},
    };
}

// The permission rows write from another user, so they call the function themselves.
void testNoAccess()
{
    std::error_code ignored;
    const fs::path base = fs::temp_directory_path() / "vorlan-files-access";
    fs::remove_all(base, ignored);
    fs::create_directories(base / "closed");
    fs::permissions(base, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Writable by nobody, so that the row means the same run as root (through another
    // user) and as an ordinary user.
    fs::permissions(base / "closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    // Must come before the mode change below, which would stop an ordinary user from writing the
    // content.
    writeFile(base / "readonly.log", "kept\n");
    fs::permissions(base / "readonly.log", fs::perms::owner_read | fs::perms::others_read);

    check::beginCase("writeRegularFile: a folder this user may not write");
    const std::string closed = (base / "closed" / "vorlan.log").string();
    // Others may read and enter the base folder, so the other user does reach "closed" and is
    // stopped by that folder's own mode.
    CHECK_EQ(std::string(name(asOtherUser([&] { return platform::writeRegularFile(closed, "x"); }))),
             std::string("NoAccess"));
    CHECK(!fs::exists(closed));

    check::beginCase("writeRegularFile: a file this user may only read");
    const std::string readOnly = (base / "readonly.log").string();
    // For an ordinary user the base folder is writable, so a writer that swapped in a new file by
    // renaming would succeed. The row therefore requires the file's own mode to be respected.
    CHECK_EQ(std::string(name(asOtherUser([&] { return platform::writeRegularFile(readOnly, "x"); }))),
             std::string("NoAccess"));
    CHECK_EQ(readFile(readOnly), std::string("kept\n"));
    // The "closed" folder can go although it is not writable: it is empty, and removing it needs
    // write access only to its parent.
    fs::remove_all(base, ignored);
}

// Passes both values in as arguments instead of changing the environment, so the rows do not
// depend on the account running them.
void testStateFolder()
{
    struct StateRow
    {
        const char* name;
        // Null stands for an unset variable and "" for one set to nothing; the rows expect both to
        // be passed over.
        const char* xdgStateHome;
        const char* home;
        const char* expected;
    };
    // Only a value starting with a slash is taken as it is; "state" falls back to "/home/a" plus
    // "/.local/state". With an empty home the result must be empty, not "/.local/state" at the
    // root of the disk.
    const StateRow rows[] = {
        {"an absolute XDG_STATE_HOME wins", "/var/state", "/home/a", "/var/state"},
        {"no XDG_STATE_HOME falls back to the home folder", nullptr, "/home/a", "/home/a/.local/state"},
        {"an empty XDG_STATE_HOME is ignored", "", "/home/a", "/home/a/.local/state"},
        {"a relative XDG_STATE_HOME is ignored", "state", "/home/a", "/home/a/.local/state"},
        {"neither gives no folder", nullptr, nullptr, ""},
        {"an empty home gives no folder", "relative", "", ""},
    };
    for (const StateRow& row : rows) {
        check::beginCase(std::string("stateFolderFrom: ") + row.name);
        CHECK_EQ(platform::stateFolderFrom(row.xdgStateHome, row.home), std::string(row.expected));
    }
}

#endif

} // namespace

int main()
{
    runRows(commonRows());
    runRows(systemRows());
#ifndef _WIN32
    testNoAccess();
#endif
    testStateFolder();
    // Failed checks never end the run early, so this single exit code covers all the cases above.
    return check::summary();
}
