// The table of installed files; what another part of the project installs is added here.
#include "tests/support/installed_files.h"
#include <algorithm>
#include <sstream>

std::string icon_path(int size)
{
    const std::string side = std::to_string(size);
    return "share/icons/hicolor/" + side + "x" + side + "/apps/attractor.png";
}

std::vector<std::string> installed_files(const InstalledParts& parts)
{
    std::vector<std::string> files = {
        "games/attractor",
        "share/man/man6/attractor.6.gz",
        "share/applications/attractor.desktop",
        "share/metainfo/attractor.metainfo.xml",
        "share/doc/attractor/README.md",
        "share/doc/attractor/copyright",
        "share/doc/attractor/changelog.gz",
    };
    for (const char* image : {"dos-attract", "saver", "stream-frames", "terminal", "web-page", "window"})
        files.push_back(std::string("share/doc/attractor/docs/") + image + ".png");
    for (const char* page : {"architecture", "performance"})
        files.push_back(std::string("share/doc/attractor/docs/") + page + ".md");
    for (int size : ICON_SIZES)
        files.push_back(icon_path(size));
    if (parts.saver) {
        for (const char* path : {"libexec/xscreensaver/attractor-saver", "games/attractor-saver", "share/xscreensaver/config/attractor-saver.xml",
                                 "share/man/man6/attractor-saver.6.gz", "share/applications/screensavers/attractor-saver.desktop"})
            files.push_back(path);
    }
    if (parts.dos) {
        for (const char* name : {"ATTRACT.COM", "DOSTEST.COM", "dosbox.conf"})
            files.push_back(std::string("share/attractor/dos/") + name);
    }
    if (parts.web) {
        for (const char* name : {"index.html", "page.css", "favicon.svg", "manifest.webmanifest", "attractor-192.png",
                                 "attractor-512.png", "sw.js", "attractor.js", "attractor.wasm"})
            files.push_back(std::string("share/attractor/web/") + name);
    }
    return files;
}

std::vector<std::string> manual_page_faults(const std::string& roff, const InstalledParts& parts)
{
    const std::vector<std::string> files = installed_files(parts);
    const std::string prefix = ".I /usr/";
    std::vector<std::string> named;
    std::istringstream lines(roff.substr(std::min(roff.find("\n.SH FILES\n"), roff.size())));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind(".SH ", 0) != 0) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        // roff's \- is a plain hyphen in a path.
        std::string path;
        for (size_t at = prefix.size(); at < line.size(); ++at)
            if (line.compare(at, 2, "\\-") != 0)
                path += line[at];
        // The note on the other prefix (/usr/local) names no file.
        if (path.find('/') != std::string::npos || path.find('.') != std::string::npos)
            named.push_back(path);
    }
    std::vector<std::string> faults;
    for (const std::string& path : named) {
        const bool held = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
            return file == path || (path.back() == '/' && file.rfind(path, 0) == 0);
        });
        if (!held)
            faults.push_back("names /usr/" + path + ", which is not installed");
    }
    std::vector<std::string> due = {"games/attractor", "share/applications/attractor.desktop", "share/metainfo/attractor.metainfo.xml"};
    if (parts.saver)
        due.insert(due.end(), {"games/attractor-saver", "libexec/xscreensaver/attractor-saver"});
    if (parts.web)
        due.push_back("share/attractor/web/");
    if (parts.dos)
        due.insert(due.end(), {"share/attractor/dos/ATTRACT.COM", "share/attractor/dos/dosbox.conf", "share/attractor/dos/DOSTEST.COM"});
    for (const std::string& path : due)
        if (std::find(named.begin(), named.end(), path) == named.end())
            faults.push_back("does not name /usr/" + path);
    return faults;
}
