// The keyboard in the browser: input.js counts the page's keystrokes (and the taps that stand in for them)
// from the moment the script loads; a key is waiting once there has been one. Nothing takes them back, as
// nothing reads a key.
#include <emscripten.h>
#include "platform/platform.h"

EM_JS(int, keystrokes_seen, (), {
    return Module.keystrokes;
});

bool key_waiting()
{
    return keystrokes_seen() > 0;
}
