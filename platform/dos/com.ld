/* Lays out a .COM program in two segments: the code at offset 100h of the program's own segment
   (the file is loaded there), and the data segment that start-up obtains from DOS, whose constants and
   initialised variables travel in the file after the code and are copied there. The two segments'
   offsets overlap by design, so the build links with --no-check-sections. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(start)

COM_SIZE_LIMIT = 0xFF00;
STARTUP_STACK_BYTES = 256;
/* Offset 0 of the data segment is left unused, so no object's address is 0. */
DATA_SEGMENT_FIRST = 0x10;
DATA_SEGMENT_BYTES = 0x10000;
STACK_MIN_BYTES = 1536;

SECTIONS
{
    . = 0x100;
    .text : {
        *(.startup)
        *(.text .text.*)
    }
    data_image = .;

    .data DATA_SEGMENT_FIRST : AT(data_image) {
        data_start = .;
        *(.rodata .rodata.*)
        *(.data .data.*)
        data_end = .;
    }
    data_size = data_end - data_start;

    .bss (NOLOAD) : {
        bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        bss_end = .;
    }
    bss_size = bss_end - bss_start;

    image_end = data_image + data_size;
    startup_stack_top = ALIGN(image_end, 16) + STARTUP_STACK_BYTES;
    image_paragraphs = startup_stack_top / 16;

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
        /* Made empty by the linker for a static program without position-independent code. */
        *(.got .got.plt .igot.plt .iplt .rel.*)
    }
}

ASSERT(image_end <= COM_SIZE_LIMIT, "the program is too large for a .COM file")
ASSERT(DATA_SEGMENT_BYTES - bss_end >= STACK_MIN_BYTES, "the data segment leaves too little room for the stack")
