// The table of every file an install puts under the prefix /usr, for the parts a build holds: what
// `cmake --install`, `make deb` and the Debian source package's package must all contain.
#pragma once
#include <string>
#include <vector>

struct InstalledParts {
    bool saver;
    bool dos;
    bool web;
};

inline constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon of `size` pixels, under the prefix.
std::string icon_path(int size);
// Every file under the prefix, relative to it.
std::vector<std::string> installed_files(const InstalledParts& parts);

// What the manual page's FILES section (`roff`, the page's source) gets wrong about an install of
// `parts` under /usr: each path it names that the install does not hold (a folder counts when it holds an
// installed file), and each program or part the install holds that it does not name. Empty when right.
std::vector<std::string> manual_page_faults(const std::string& roff, const InstalledParts& parts);
