// kwin_screenshot FILE: the active screen of the kwin on the session bus, in device pixels, as a binary
// PPM, by kwin's screenshot interface (org.kde.KWin.ScreenShot2), which writes the raw image into a
// pipe it is given and tells its size and QImage format in its reply. Status 1 with one line otherwise.
#include <dbus/dbus.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int REPLY_MILLISECONDS = 20000;
// QImage's 32-bit formats, each pixel 0xAARRGGBB in the machine's byte order.
constexpr uint32_t FIRST_32_BIT_FORMAT = 4;
constexpr uint32_t LAST_32_BIT_FORMAT = 6;

int fail(const char* what)
{
    std::fprintf(stderr, "kwin_screenshot: %s\n", what);
    return 1;
}

void append_option(DBusMessageIter& options, const char* key, dbus_bool_t value)
{
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&options, &entry);
}

// The unsigned results (width, height, stride, format) of the reply's a{sv}.
bool read_result(DBusMessage* reply, const char* wanted, uint32_t& value)
{
    DBusMessageIter results, entry, variant;
    if (!dbus_message_iter_init(reply, &results) || dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY)
        return false;
    DBusMessageIter items;
    dbus_message_iter_recurse(&results, &items);
    for (; dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&items)) {
        dbus_message_iter_recurse(&items, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &variant);
        if (std::strcmp(key, wanted) == 0 && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32) {
            dbus_message_iter_get_basic(&variant, &value);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: kwin_screenshot FILE");
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (bus == nullptr)
        return fail("no session bus");
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return fail("no pipe");
    DBusMessage* call = dbus_message_new_method_call("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveScreen");
    DBusMessageIter arguments, options;
    dbus_message_iter_init_append(call, &arguments);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    append_option(options, "native-resolution", TRUE);
    dbus_message_iter_close_container(&arguments, &options);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UNIX_FD, &pipe_ends[1]);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, REPLY_MILLISECONDS, &error);
    // The message holds a copy of the write end: the read below ends only once kwin's is the last.
    dbus_message_unref(call);
    close(pipe_ends[1]);
    if (reply == nullptr)
        return fail(error.message);
    uint32_t width = 0, height = 0, stride = 0, format = 0;
    if (!read_result(reply, "width", width) || !read_result(reply, "height", height) || !read_result(reply, "stride", stride) ||
        !read_result(reply, "format", format))
        return fail("the reply lacks the image's size or format");
    if (format < FIRST_32_BIT_FORMAT || format > LAST_32_BIT_FORMAT)
        return fail("the image is not in a 32-bit format");
    std::vector<unsigned char> raw;
    unsigned char chunk[65536];
    for (ssize_t got; (got = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
        raw.insert(raw.end(), chunk, chunk + got);
    if (raw.size() < static_cast<size_t>(stride) * height)
        return fail("the image is short");
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, raw.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
            ppm += static_cast<char>(pixel >> 16 & 0xFF);
            ppm += static_cast<char>(pixel >> 8 & 0xFF);
            ppm += static_cast<char>(pixel & 0xFF);
        }
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(ppm.data(), 1, ppm.size(), out) != ppm.size() || std::fclose(out) != 0)
        return fail("cannot write the file");
    return 0;
}
