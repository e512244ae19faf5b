// The keyboard in the browser: page.js counts the page's keydowns from the moment the script loads;
// a key is waiting once there has been one. Nothing takes them back, as nothing reads a key.
#include <emscripten.h>
#include "platform/platform.h"

EM_JS(int, keydowns_seen, (), {
    return Module.keydowns;
});

bool key_waiting()
{
    return keydowns_seen() > 0;
}
