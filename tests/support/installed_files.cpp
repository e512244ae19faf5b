// The table of installed files; what another part of the project installs is added here.
#include "tests/support/installed_files.h"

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
