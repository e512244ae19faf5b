// The end of a run that cannot go on, the display given back first.
#include "platform/windows/display.h"
#include <cstdio>
#include <cstdlib>
#include "platform/platform.h"
#include "platform/windows/report.h"

volatile bool display_gone = false;

void fail_run(const char* what, unsigned long error)
{
    restore_text_mode();
    char text[768];
    std::snprintf(text, sizeof text, "%s%s%s", what, error != 0 ? ": " : "", error != 0 ? system_message(error) : "");
    report(text);
    std::exit(1);
}
