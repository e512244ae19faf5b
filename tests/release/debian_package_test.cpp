// The package the Debian source package builds (tests/release/debian_package_build.sh, run before these tests):
// every installed file and no other, hardened programs, the libraries it depends on, and nothing lintian
// warns of in it or in the source package.
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>
#include <sstream>
#include "tests/support/installed_files.h"
#include "tests/support/process.h"

namespace {

const std::string OUT = DEBIAN_PACKAGE_DIR;
const std::string VERSION = ATTRACTOR_VERSION;
constexpr bool X86 = HOST_IS_X86;
// What debian/rules asks for: the window and the screen saver, the DOS programs on x86, no web page.
constexpr InstalledParts PACKAGE_PARTS = {.saver = true, .dos = X86, .web = false};
const std::string PROGRAMS[] = {"usr/games/attractor", "usr/libexec/xscreensaver/attractor-saver"};

class DebianPackage : public ::testing::Test {
protected:
    TempDir dir;
    std::string deb;
    static std::string text(const std::string& command) { return command_output(command + " 2>&1"); }
    void SetUp() override
    {
        if (run_bash("test -f " + OUT + "/skipped") == 0)
            GTEST_SKIP() << read_file(OUT + "/skipped");
        deb = text("ls " + OUT + "/attractor_" + VERSION + "_*.deb | tr -d '\\n'");
        ASSERT_EQ(run_bash("test -f '" + deb + "'"), 0) << "no package: " << read_file(OUT + "/build.log");
    }
};

TEST_F(DebianPackage, HoldsEveryInstalledFileAndNoOther)
{
    std::vector<std::string> expected;
    for (const std::string& path : installed_files(PACKAGE_PARTS))
        expected.push_back("./usr/" + path);
    std::sort(expected.begin(), expected.end());
    std::istringstream lines(text("dpkg-deb --fsys-tarfile " + deb + " | tar -t | grep -v '/$' | sort"));
    std::vector<std::string> contents;
    for (std::string line; std::getline(lines, line);)
        contents.push_back(line);
    EXPECT_EQ(contents, expected);
}

// The package ships no web page: its manual page does not name one.
TEST_F(DebianPackage, TheManualPageNamesWhatThePackageShips)
{
    const std::string page = text("dpkg-deb --fsys-tarfile " + deb + " | tar -xOf - ./usr/share/man/man6/attractor.6.gz | zcat");
    for (const std::string& fault : manual_page_faults(page, PACKAGE_PARTS))
        ADD_FAILURE() << "attractor(6) " << fault;
}

TEST_F(DebianPackage, LintianReportsNoErrorAndNoWarning)
{
    if (!have_command("lintian"))
        GTEST_SKIP() << "lintian is not installed";
    const std::string report = text("lintian --tag-display-limit 0 -I " + OUT + "/attractor_" + VERSION + "_*.changes " + OUT + "/attractor_" + VERSION +
                                    ".dsc 2>&1 | grep -v 'running with root privileges'");
    std::cout << report;
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
    EXPECT_EQ(report.find("W: "), std::string::npos) << report;
}

// Debian 12's flags ask for no control flow protection, and the stack clash check cannot tell.
TEST_F(DebianPackage, TheProgramsHaveEveryHardeningFeature)
{
    if (!have_command("hardening-check"))
        GTEST_SKIP() << "hardening-check is not installed (Debian: devscripts)";
    ASSERT_EQ(run_bash("dpkg-deb -x " + deb + " " + dir.path + "/unpacked"), 0);
    for (const std::string& program : PROGRAMS) {
        const std::string report = text("hardening-check " + dir.path + "/unpacked/" + program);
        std::cout << report;
        for (const char* feature : {"Position Independent Executable: yes", "Stack protected: yes", "Fortify Source functions: yes",
                                    "Read-only relocations: yes", "Immediate binding: yes"})
            EXPECT_NE(report.find(feature), std::string::npos) << program << ": " << report;
    }
}

TEST_F(DebianPackage, DependsOnTheWindowsLibrariesAndNamesTheProject)
{
    const std::string fields = text("dpkg-deb --field " + deb + " Depends Section Maintainer Installed-Size");
    std::cout << fields;
    for (const char* library : {"libc6", "libstdc++6", "libx11-6", "libxrandr2", "libwayland-client0"})
        EXPECT_NE(fields.find(library), std::string::npos) << fields;
    EXPECT_NE(fields.find("Section: games\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Maintainer: the attractor authors <"), std::string::npos) << fields;
    // The saver's daemon, and DOSBox for the DOS programs the package ships.
    EXPECT_EQ(text("dpkg-deb --field " + deb + " Suggests"), "xscreensaver, dosbox\n");
}

}  // namespace
