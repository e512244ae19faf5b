// The program's entry procedure: start-up, the frame loop and shutdown, written once against the
// platform seam (platform/platform.h). Each platform's main() calls it once.
#pragma once

void run_animation();
