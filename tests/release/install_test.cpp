// What an install puts on a machine, in a scratch DESTDIR and in the Debian package: the installed program
// writes the build's stream, the manual page, desktop entry and icons are where desktops look and pass
// their linters, and the package carries the binary's dependencies, every installed file and no lintian error.
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/crc32.h"
#include "tests/support/deadline.h"
#include "tests/support/installed_files.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"
#include "tests/support/reference.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

const std::string BUILD_DIR = ATTRACTOR_BUILD_DIR;
const std::string SOURCE_DIR = ATTRACTOR_SOURCE_DIR;
const std::string BIN = ATTRACTOR_BIN;
const std::string VERSION = ATTRACTOR_VERSION;
constexpr bool WEB_BUILT = ATTRACTOR_WEB_BUILT;
constexpr bool WINDOW_BUILT = ATTRACTOR_WINDOW_BUILT;
constexpr bool SAVER_BUILT = ATTRACTOR_SAVER_BUILT;
constexpr bool DOS_BUILT = ATTRACTOR_DOS_BUILT;
const std::string PROGRAM = "games/attractor";
const std::string MANUAL_PAGE = "share/man/man6/attractor.6.gz";
const std::string DESKTOP_ENTRY = "share/applications/attractor.desktop";
const std::string METAINFO = "share/metainfo/attractor.metainfo.xml";
// Every file installed under the prefix /usr by this build.
std::vector<std::string> built_files()
{
    return installed_files(InstalledParts{.saver = SAVER_BUILT, .dos = DOS_BUILT, .web = WEB_BUILT});
}

// The first bytes of a run's image stream for a frozen clock: the blank frame and 20 frames.
std::string stream_of(const std::string& program, int seed, const std::string& file)
{
    const std::string bytes = std::to_string(21 * PBM_IMAGE_BYTES);
    const int status = run_bash("set -o pipefail; " + frozen_clock(seed, program) + " < /dev/null | head -c " + bytes + " > " + file);
    return status == 0 ? read_file(file) : "exit status " + std::to_string(status);
}

// The stream of the program at `program` equals the build's, and both are the core's frames.
void expect_the_builds_stream(const std::string& program, const std::string& dir)
{
    for (int seed : {2026, 1}) {
        const std::string installed = stream_of(program, seed, dir + "/installed.pbm");
        const std::string built = stream_of(BIN, seed, dir + "/built.pbm");
        EXPECT_EQ(installed.size(), 21 * PBM_IMAGE_BYTES) << "seed " << seed;
        EXPECT_TRUE(installed == built) << "seed " << seed << ": the installed program's stream differs from the build's";
        EXPECT_EQ(stream_frame_crcs(installed), frame_crcs(static_cast<uint16_t>(seed), 20)) << "seed " << seed;
    }
}

// A PNG's width and height, from its header chunk; 0 x 0 when the file is no PNG.
std::pair<int, int> png_size(const std::string& png)
{
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (png.size() < 24 || png.compare(0, signature.size(), signature) != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto big_endian = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(png[i]);
        return value;
    };
    return {big_endian(16), big_endian(20)};
}

// The value of `key` in the [Desktop Entry] group; empty when absent.
std::string entry_value(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

// Where the stream would go to a log file, the log stays small and the run short: a stream is 2 MB a frame
// at full speed.
std::string session_limits()
{
    return "timeout 30 prlimit --fsize=1000000 ";
}

// A tree installed by `cmake --install` with DESTDIR, as `make install` and the package do it.
class Installed : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir.path + "/root";
    std::string usr(const std::string& path) const { return root + "/usr/" + path; }
    void SetUp() override
    {
        ASSERT_EQ(run_bash("DESTDIR=" + root + " " CMAKE_COMMAND " --install " + BUILD_DIR + " --prefix /usr > " + dir.path + "/log 2>&1"), 0)
            << read_file(dir.path + "/log");
    }
};

TEST_F(Installed, EveryFileIsUnderThePrefix)
{
    for (const std::string& path : built_files())
        EXPECT_EQ(run_bash("test -f " + usr(path)), 0) << path << " is not installed";
    EXPECT_EQ(run_bash("test -x " + usr(PROGRAM)), 0);
}

TEST_F(Installed, TheInstalledProgramWritesTheBuildsStream)
{
    if (!have_command("faketime"))
        GTEST_SKIP() << "faketime is not installed";
    expect_the_builds_stream(usr(PROGRAM), dir.path);
}

TEST_F(Installed, ManFindsThePageInSectionSixAndRendersItWithoutAWarning)
{
    if (!have_command("man"))
        GTEST_SKIP() << "man is not installed (Debian: man-db)";
    ASSERT_EQ(run_bash("man -M " + usr("share/man") + " -w 6 attractor > " + dir.path + "/where"), 0);
    EXPECT_EQ(read_file(dir.path + "/where"), usr(MANUAL_PAGE) + "\n");
    // groff's -ww: every warning, written to standard error.
    const int status = run_bash("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " + usr(MANUAL_PAGE) + " > " + dir.path + "/page 2> " +
                                dir.path + "/warnings");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir.path + "/warnings"), "");
    const std::string page = read_file(dir.path + "/page");
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"})
        EXPECT_NE(page.find(std::string("\n") + heading + "\n"), std::string::npos) << "no section " << heading;
    EXPECT_NE(page.find("attractor " + VERSION), std::string::npos) << "the page does not show the version";
}

TEST_F(Installed, TheManualPageNamesWhatThisBuildInstalls)
{
    ASSERT_EQ(run_bash("zcat " + usr(MANUAL_PAGE) + " > " + dir.path + "/page.6"), 0);
    const InstalledParts parts = {.saver = SAVER_BUILT, .dos = DOS_BUILT, .web = WEB_BUILT};
    for (const std::string& fault : manual_page_faults(read_file(dir.path + "/page.6"), parts))
        ADD_FAILURE() << "attractor(6) " << fault;
}

TEST_F(Installed, MandocFindsNothingToSayAboutThePage)
{
    if (!have_command("mandoc"))
        GTEST_SKIP() << "mandoc is not installed";
    EXPECT_EQ(run_bash("mandoc -Tlint " + usr(MANUAL_PAGE) + " > " + dir.path + "/lint 2>&1"), 0);
    EXPECT_EQ(read_file(dir.path + "/lint"), "");
}

TEST_F(Installed, TheDesktopEntryValidates)
{
    if (!have_command("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    EXPECT_EQ(run_bash("desktop-file-validate " + usr(DESKTOP_ENTRY) + " > " + dir.path + "/lint 2>&1"), 0);
    EXPECT_EQ(read_file(dir.path + "/lint"), "");
}

// What GNOME Software and Discover read: the metainfo valid as its own validator says, pedantic, and the
// catalogue composed from the installed tree listing the program, launchable by its desktop entry, with
// its icon and this version among its releases.
TEST_F(Installed, SoftwareCentresListTheProgram)
{
    if (!have_command("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (Debian: appstream)";
    EXPECT_EQ(run_bash("appstreamcli validate --pedantic --no-net " + usr(METAINFO) + " > " + dir.path + "/lint 2>&1"), 0)
        << read_file(dir.path + "/lint");
    if (run_bash("test -x /usr/libexec/appstreamcli-compose") != 0)
        GTEST_SKIP() << "appstreamcli compose is not installed (Debian: appstream-compose)";
    ASSERT_EQ(run_bash("appstreamcli compose --no-net --origin=attractor --result-root=" + dir.path + "/catalogue " + root + " > " + dir.path +
                       "/compose 2>&1"),
              0)
        << read_file(dir.path + "/compose");
    ASSERT_EQ(run_bash("zcat " + dir.path + "/catalogue/usr/share/swcatalog/xml/attractor.xml.gz > " + dir.path + "/catalogue.xml"), 0);
    const std::string catalogue = read_file(dir.path + "/catalogue.xml");
    for (const std::string& part : {std::string("<component type=\"desktop-application\">"), std::string("<id>invalid.attractor.attractor</id>"),
                                    std::string("<launchable type=\"desktop-id\">attractor.desktop</launchable>"),
                                    std::string("<project_license>MIT</project_license>"), std::string("<content_rating type=\"oars-1.1\""),
                                    std::string("<icon type=\"cached\" width=\"64\" height=\"64\">"),
                                    "version=\"" + VERSION + "\""})
        EXPECT_NE(catalogue.find(part), std::string::npos) << part << " is not in the catalogue:\n" << catalogue;
    EXPECT_EQ(catalogue.find("<component "), catalogue.rfind("<component ")) << "not one component:\n" << catalogue;
}

TEST_F(Installed, TheDesktopEntryNamesTheInstalledProgramAndIcon)
{
    const std::string entry = read_file(usr(DESKTOP_ENTRY));
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(entry_value(entry, "Type"), "Application");
    EXPECT_EQ(entry_value(entry, "Terminal"), "false");
    EXPECT_EQ(run_bash("test -x " + usr("games/" + entry_value(entry, "TryExec"))), 0);
    const std::string icon = entry_value(entry, "Icon");
    for (int size : ICON_SIZES) {
        const std::string side = std::to_string(size);
        EXPECT_EQ(run_bash("test -f " + usr("share/icons/hicolor/" + side + "x" + side + "/apps/" + icon + ".png")), 0) << side;
    }
}

// Launched from a menu, standard output is whatever the session's is, often a log file: the stream must
// never go there. Without a display the command has nowhere to draw and says so, and the log holds only that.
TEST_F(Installed, TheDesktopEntrysCommandNeverWritesTheStreamToTheSessionsOutput)
{
    const std::string command = entry_value(read_file(usr(DESKTOP_ENTRY)), "Exec");
    ASSERT_FALSE(command.empty());
    const std::string log = dir.path + "/session.log";
    const int status = run_bash(session_limits() + "env -C / -u DISPLAY -u WAYLAND_DISPLAY PATH=" + usr("games") + ":/usr/bin:/bin " + command +
                                " < /dev/null > " + log + " 2>&1");
    EXPECT_EQ(status, 1);
    const std::string written = read_file(log);
    EXPECT_TRUE(written == "attractor: nowhere to draw: standard output is not a pipe, a stream socket, a file or a terminal, and no window opens\n")
        << "the session's output holds " << written.size() << " bytes: " << written.substr(0, 120);
}

// The same command in a desktop session whose output is a log file: the window, the log left empty.
TEST_F(Installed, TheDesktopEntrysCommandOpensTheWindowWhenTheSessionsOutputIsAFile)
{
    if (!WINDOW_BUILT)
        GTEST_SKIP() << "the program was built without the window (libx11-dev libxrandr-dev libwayland-dev libxkbcommon-dev wayland-protocols)";
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!have_command(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    XServer server(800, 600, dir);
    ASSERT_FALSE(server.display.empty());
    const std::string command = entry_value(read_file(usr(DESKTOP_ENTRY)), "Exec");
    const std::string log = dir.path + "/session.log";
    Background program(session_limits() + "env -C / -u WAYLAND_DISPLAY DISPLAY=" + server.display + " PATH=" + usr("games") + ":/usr/bin:/bin " + command +
                           " < /dev/null > " + log + " 2>&1",
                       dir);
    ASSERT_TRUE(wait_for_window(server, "attractor", deadline_seconds())) << read_file(log);
    // Pressed again until the run ends: the first may come before the window has the keyboard's focus.
    EXPECT_EQ(end_with_keys(program, [&] { run_bash("DISPLAY=" + server.display + " xdotool key space"); }, deadline_seconds()), 0);
    const std::string written = read_file(log);
    EXPECT_TRUE(written.empty()) << "the session's output holds " << written.size() << " bytes: " << written.substr(0, 120);
}

TEST_F(Installed, EachIconIsAPngOfItsFoldersSize)
{
    for (int size : ICON_SIZES)
        EXPECT_EQ(png_size(read_file(usr(icon_path(size)))), std::make_pair(size, size)) << icon_path(size);
}

// The package `make deb` builds, made by CPack from the same build into a scratch folder.
class Package : public ::testing::Test {
protected:
    TempDir dir;
    std::string deb;
    static std::string text(const std::string& command) { return command_output(command + " 2>&1"); }
    void SetUp() override
    {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) {
            if (!have_command(tool))
                GTEST_SKIP() << tool << " is not installed (Debian: dpkg-dev, file)";
        }
        ASSERT_EQ(run_bash("cd " + dir.path + " && " CPACK_COMMAND " -G DEB -B " + dir.path + " --config " + BUILD_DIR + "/CPackConfig.cmake > log 2>&1"), 0)
            << read_file(dir.path + "/log");
        deb = dir.path + "/attractor_" + VERSION + "_" + text("dpkg --print-architecture | tr -d '\\n'") + ".deb";
        ASSERT_EQ(run_bash("test -f " + deb), 0) << "no " << deb;
    }
};

TEST_F(Package, InfoShowsTheDependenciesOfTheBinary)
{
    const std::string depends = text("dpkg-deb --field " + deb + " Depends");
    EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
    EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
    // The window and the screen saver draw with Xlib, RandR and libwayland-client themselves: no toolkit,
    // no OpenGL.
    if (WINDOW_BUILT) {
        for (const char* library : {"libx11-6", "libxrandr2", "libwayland-client0"})
            EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    for (const char* library : {"libsdl", "libgl", "libegl", "libgbm"})
        EXPECT_EQ(depends.find(library), std::string::npos) << depends;
    EXPECT_EQ(text("dpkg-deb --field " + deb + " Package Version Section Priority"),
              "Package: attractor\nVersion: " + VERSION + "\nSection: games\nPriority: optional\n");
    EXPECT_NE(text("dpkg-deb --field " + deb + " Maintainer").find('@'), std::string::npos);
    // The saver's daemon, and DOSBox where the DOS programs are shipped.
    EXPECT_EQ(text("dpkg-deb --field " + deb + " Suggests"), DOS_BUILT ? "xscreensaver, dosbox\n" : "xscreensaver\n");
    // A summary line, then the long description.
    const std::string description = text("dpkg-deb --field " + deb + " Description");
    EXPECT_GT(std::count(description.begin(), description.end(), '\n'), 4) << description;
}

TEST_F(Package, ContentsListEveryInstalledFile)
{
    const std::string contents = text("dpkg-deb --contents " + deb);
    // A link is listed with its target after it.
    for (const std::string& path : built_files())
        EXPECT_TRUE(contents.find(" ./usr/" + path + "\n") != std::string::npos || contents.find(" ./usr/" + path + " -> ") != std::string::npos)
            << path << " is not in the package";
    EXPECT_NE(contents.find("-rwxr-xr-x root/root"), std::string::npos);
}

// The informational tags it may give are listed in the README with their reasons.
TEST_F(Package, LintianReportsNoErrorAndNoWarning)
{
    if (!have_command("lintian"))
        GTEST_SKIP() << "lintian is not installed";
    const std::string report = text("lintian --tag-display-limit 0 " + deb + " 2>&1 | grep -v 'running with root privileges'");
    std::cout << report;
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
    EXPECT_EQ(report.find("W: "), std::string::npos) << report;
}

TEST_F(Package, TheCopyrightFileIsTheProjectsAndGrantsTheMitLicence)
{
    const std::string shipped = text("dpkg-deb --fsys-tarfile " + deb + " | tar -xOf - ./usr/share/doc/attractor/copyright");
    EXPECT_EQ(shipped, read_file(SOURCE_DIR + "/debian/copyright"));
    EXPECT_NE(shipped.find("\nFiles: *\nCopyright: 2026 the attractor authors\nLicense: Expat\n"), std::string::npos) << shipped;
}

TEST_F(Package, TheUnpackedProgramWritesTheBuildsStream)
{
    if (!have_command("faketime"))
        GTEST_SKIP() << "faketime is not installed";
    ASSERT_EQ(run_bash("dpkg-deb -x " + deb + " " + dir.path + "/unpacked"), 0);
    expect_the_builds_stream(dir.path + "/unpacked/usr/" + PROGRAM, dir.path);
}

}  // namespace
