// Whether the PC has a VGA: mode 11h, which the program draws in, is a VGA mode.
#pragma once

// Asks the video BIOS for its display combination code (int 10h, AX = 1A00h). A VGA is a BIOS that knows
// the function (AL = 1Ah) with the active display a VGA, on an analog colour (code 08h) or monochrome
// (07h) monitor; an SVGA answers the same. The BIOSes of the EGA, CGA, MDA and Hercules cards do not know
// the function. MCGA (0Bh, 0Ch) is not counted: it came only with 8086 and 286 machines, which the
// start-up has already turned away.
bool vga_present();
