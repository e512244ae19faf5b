// Every spelling Windows versions and screen saver launchers are known to use is accepted; anything
// after the one option (but the preview's window) makes it unknown.
#include "platform/windows/saver_options.h"

namespace {

constexpr SaverRequest UNKNOWN = {SaverMode::unknown, 0};

// A window's number: decimal digits only, nonzero, fitting 64 bits.
bool read_window(const char* text, uint64_t& window)
{
    if (*text == '\0')
        return false;
    uint64_t value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    window = value;
    return value != 0;
}

SaverMode mode_of(char letter)
{
    switch (letter) {
    case 's':
    case 'S':
        return SaverMode::full_screen;
    case 'p':
    case 'P':
        return SaverMode::preview;
    case 'c':
    case 'C':
        return SaverMode::configure;
    default:
        return SaverMode::unknown;
    }
}

}  // namespace

SaverRequest read_saver_options(int count, const char* const* arguments)
{
    if (count == 0)
        return {SaverMode::configure, 0};
    const char* option = arguments[0];
    if ((option[0] != '/' && option[0] != '-') || option[1] == '\0')
        return UNKNOWN;
    const SaverMode mode = mode_of(option[1]);
    const char* rest = option + 2;
    if (mode == SaverMode::unknown || (*rest != '\0' && *rest != ':'))
        return UNKNOWN;
    const char* number = *rest == ':' ? rest + 1 : count > 1 ? arguments[1] : "";
    const int used = *rest == ':' ? 1 : count > 1 ? 2 : 1;
    if (count > used)
        return UNKNOWN;
    uint64_t window = 0;
    const bool has_window = read_window(number, window);
    switch (mode) {
    case SaverMode::full_screen:
        return *rest == '\0' && count == 1 ? SaverRequest{mode, 0} : UNKNOWN;
    case SaverMode::preview:
        return has_window ? SaverRequest{mode, window} : UNKNOWN;
    case SaverMode::configure:
        return has_window || (*rest == '\0' && count == 1) ? SaverRequest{mode, window} : UNKNOWN;
    case SaverMode::unknown:
        break;
    }
    return UNKNOWN;
}
