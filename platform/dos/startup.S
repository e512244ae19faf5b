// Entry of both .COM programs: checks for a 386 and a 387 or later coprocessor, gives back the memory DOS lent the
// program beyond its image, takes one 64 KB segment from DOS for all data (constants, variables, stack),
// then calls main and ends with its value as the DOS exit code. Code runs in the program's own segment.
	.code16
	.section .startup, "ax"
	.globl start
start:
	// An 8086 or 80186 always sets flags 12-15, a 286 in real mode always clears them.
	pushfw
	popw %ax
	movw %ax, %dx
	movw %ax, %cx
	andw $0x0FFF, %ax
	pushw %ax
	popfw
	pushfw
	popw %ax
	andw $0xF000, %ax
	cmpw $0xF000, %ax
	je no_386
	orw $0xF000, %cx
	pushw %cx
	popfw
	pushfw
	popw %ax
	// Put back the flags DOS started the program with.
	pushw %dx
	popfw
	testw $0xF000, %ax
	jz no_386

	// Without a coprocessor fnstsw stores nothing and AX keeps its marker.
	fninit
	movw $0x5A5A, %ax
	fnstsw %ax
	testb %al, %al
	jnz no_coprocessor

	// fsin and fcos need a 387. An 8087 or 287 starts with projective infinity, where +inf equals
	// -inf; a 387 or later has only affine infinity, where they differ.
	fld1
	fldz
	fdivr %st(1), %st
	fld %st
	fchs
	fcompp
	fstp %st
	fnstsw %ax
	sahf
	je no_387
	fninit

	// Keep the image and a small start-up stack, return the rest, then ask for the data segment.
	movw $startup_stack_top, %sp
	movw $image_paragraphs, %bx
	movb $0x4A, %ah
	int $0x21
	jc no_memory
	movw $0x1000, %bx
	movb $0x48, %ah
	int $0x21
	jc no_memory

	// Constants and initialised variables from the image, then the zeroed variables.
	movw %ax, %es
	movw $data_image, %si
	movw $data_start, %di
	movw $data_size, %cx
	cld
	rep movsb
	movw $bss_start, %di
	movw $bss_size, %cx
	xorb %al, %al
	rep stosb

	// The stack takes the top of the data segment; the first push wraps SP from 0 to FFFCh.
	movw %es, %ax
	movw %ax, %ds
	movw %ax, %ss
	xorl %esp, %esp
	calll main
	movb $0x4C, %ah
	int $0x21

no_386:
	movw $message_386, %dx
	jmp fail
no_coprocessor:
	movw $message_coprocessor, %dx
	jmp fail
no_387:
	movw $message_387, %dx
	jmp fail
no_memory:
	movw $message_memory, %dx
fail:
	// DS is still the program's segment here, where the messages are.
	movb $0x09, %ah
	int $0x21
	movw $0x4C01, %ax
	int $0x21

message_386:
	.ascii "attractor: needs a 386 or later processor\r\n$"
message_coprocessor:
	.ascii "attractor: needs a numeric coprocessor\r\n$"
message_387:
	.ascii "attractor: needs a 387 or later coprocessor (for fsin and fcos)\r\n$"
message_memory:
	.ascii "attractor: DOS cannot give the 64 KB of memory it needs\r\n$"

	.section .note.GNU-stack, "", @progbits
