"""The built program end to end on a pseudo-terminal: the screen it takes and gives back, the braille
picture of each frame, keys, breaks and signals, resizes, tiny terminals and the frame rate."""
import fcntl
import os
import shutil
import signal
import subprocess
import termios
import time
import unittest

import expected
from pty_session import DEADLINE_SECONDS, PtySession
from screen import Screen

BINARY = os.environ["ATTRACTOR_BIN"]
ENTER = b"\x1b[?1049h\x1b[?25l\x1b[2J"
RESTORE = b"\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l"
UTF8 = {"LC_ALL": "C.UTF-8"}
SEED = 2026
JOBS_POLL_SECONDS = 0.1


def session(columns, rows, locale=UTF8, seed=None, term="xterm-256color", controlling=True, configure=None):
    """The program in a terminal of columns x rows; with a seed, under a frozen calendar clock; `configure`
    is given the terminal before the program starts, to set its modes."""
    argv, env = [BINARY], {"PATH": os.environ["PATH"], "TERM": term, **locale}
    if seed is not None:
        argv, frozen = expected.frozen_clock(seed, argv)
        argv[0] = shutil.which(argv[0])
        env.update(frozen)
    return PtySession(argv, env, columns, rows, controlling, configure)


def legacy_tiocsti():
    """False where the kernel lets only CAP_SYS_ADMIN put keys back into a terminal (TIOCSTI)."""
    try:
        with open("/proc/sys/dev/tty/legacy_tiocsti") as setting:
            return setting.read().strip() != "0"
    except FileNotFoundError:
        return True


def has_cap_sys_admin():
    with open("/proc/self/status") as status:
        effective = next(int(line.split()[1], 16) for line in status if line.startswith("CapEff:"))
    return bool(effective >> 21 & 1)


def process_state(pid):
    """The State line of a process's status, for a failure's message."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return next((line.strip() for line in status if line.startswith("State:")), "")
    except FileNotFoundError:
        return "gone"


def padded(lines, columns, rows):
    """A smaller screen's lines as they sit in the top-left corner of a larger one."""
    return [line.ljust(columns) for line in lines] + [" " * columns] * (rows - len(lines))


class Terminal(unittest.TestCase):
    def need_faketime(self):
        if shutil.which("faketime") is None:
            self.skipTest("faketime is not installed")

    def run_to_key(self, run, frames):
        self.assertTrue(run.read_frames(frames), f"fewer than {frames} frames: {bytes(run.output[-200:])!r}")
        run.type(b"q")
        self.assertEqual(run.wait(), ("exit", 0))

    def test_the_alternate_screen_and_hidden_cursor_are_taken_and_given_back(self):
        with session(80, 24) as run:
            self.run_to_key(run, 5)
            output = bytes(run.output)
        self.assertTrue(output.startswith(ENTER), output[:40])
        self.assertTrue(output.endswith(RESTORE), output[-40:])
        screen = Screen(80, 24)
        screen.feed(output)
        self.assertFalse(screen.alternate)
        self.assertTrue(screen.cursor_visible)
        self.assertTrue(screen.attributes_reset)
        self.assertGreaterEqual(len(screen.frames), 5)

    def test_each_frame_shows_the_scaled_frame_in_braille(self):
        self.need_faketime()
        # Wide and tall terminals, an odd size, one larger than the frame, and the smallest.
        for columns, rows, frames in ((100, 40, 30), (80, 24, 30), (41, 17, 30), (400, 150, 6), (1, 1, 10), (0, 0, 10)):
            with self.subTest(columns=columns, rows=rows), session(columns, rows, seed=SEED) as run:
                self.run_to_key(run, frames)
                screen = Screen(columns, rows)
                screen.feed(bytes(run.output))
                self.assertGreaterEqual(len(screen.frames), frames)
                self.assertNotIn(True, screen.cleared, "a frame cleared the screen")
                wanted = expected.stream_frames(BINARY, SEED, len(screen.frames))
                for number, (shown, frame) in enumerate(zip(screen.frames, wanted)):
                    self.assertEqual(shown, expected.braille_screen(frame, columns, rows), f"frame {number}")

    def test_without_utf8_or_on_the_linux_console_ascii_fills_the_same_cells(self):
        self.need_faketime()
        # The console's fonts have neither braille nor half blocks; it has no alternate screen either,
        # so the picture is cleared away at the end.
        for locale, term in (({"LC_ALL": "C"}, "xterm-256color"), (UTF8, "linux")):
            with self.subTest(term=term, **locale), session(80, 24, locale=locale, seed=SEED, term=term) as run:
                self.run_to_key(run, 20)
                output = bytes(run.output)
                self.assertTrue(output.isascii())
                screen = Screen(80, 24)
                screen.feed(output)
                wanted = expected.stream_frames(BINARY, SEED, len(screen.frames))
                for number, (shown, frame) in enumerate(zip(screen.frames, wanted)):
                    lit = [[pattern != 0 for pattern in line] for line in expected.cells(frame, 80, 24)]
                    self.assertEqual([[c != " " for c in line] for line in shown], lit, f"frame {number}")
                if term == "linux":
                    self.assertTrue(output.endswith(RESTORE), output[-40:])
                    without = Screen(80, 24, alternate_screen=False)
                    without.feed(output)
                    self.assertTrue(without.is_blank(), "the last picture stays on the console")

    def test_a_key_ends_the_run_within_two_frames_and_is_left_unread(self):
        with session(80, 24) as run:
            self.assertTrue(run.read_until(lambda output: output.count(b"\x1b[?2026l") >= 10))
            # Frames written before the key came, but not yet read, count as before it.
            run.type(b"x")
            run.read_written()
            frames_before = run.frames()
            self.assertEqual(run.wait(), ("exit", 0))
            self.assertLessEqual(run.frames() - frames_before, 2)
            self.assertEqual(run.unread_input(), b"x")

    def test_keys_the_shell_would_act_on_are_taken_and_any_other_is_left(self):
        # What is typed at once, and what the next program reads: the terminal's end-of-file character
        # (Ctrl-D would end the shell) and Escape with its sequence (the shell would take the next key
        # with it) are read; keys typed with them and any other ending key stay, in order.
        cases = (
            (b"q", b"q"),
            (b"x\x04", b"x\x04"),
            (b"\x04", b""),
            (b"\x04ls\n", b"ls\n"),
            (b"\x1b", b""),
            (b"\x1b\x1b", b"\x1b"),
            (b"\x1b[A", b""),               # up, as xterm sends it
            (b"\x1bOA", b""),               # up in application mode
            (b"\x1bOP", b""),               # F1
            (b"\x1b[15~", b""),             # F5
            (b"\x1b[1;5C", b""),            # Ctrl-right
            (b"\x1b[[A", b""),              # F1 on the Linux console
            (b"\x1bx", b""),                # Alt-x
            (b"\x1b[Bls -l\n", b"ls -l\n"),
        )
        if not (legacy_tiocsti() or has_cap_sys_admin()):
            self.skipTest("the kernel lets this user put no keys back (dev.tty.legacy_tiocsti = 0)")
        for typed, left in cases:
            with self.subTest(typed=typed), session(80, 24) as run:
                self.assertTrue(run.read_frames(3), bytes(run.output[-200:]))
                run.type(typed)
                self.assertEqual(run.wait(), ("exit", 0))
                self.assertEqual(run.unread_input(), left)
                self.assertEqual(run.modes(), run.modes_before)

    def test_a_shell_neither_ends_on_ctrl_d_nor_takes_a_key_with_escape(self):
        # bash as a user has it: Ctrl-D on an empty line would end it, and Escape before "echo" would
        # make its line editor take the "e" (Meta-e) and run "cho".
        if not (legacy_tiocsti() or has_cap_sys_admin()):
            self.skipTest("the kernel lets this user put no keys back (dev.tty.legacy_tiocsti = 0)")
        prompt = b"ready> "
        env = {"PATH": os.environ["PATH"], "TERM": "xterm-256color", "PS1": prompt.decode(), "INPUTRC": "/dev/null", **UTF8}
        for editing, key in (([], b"\x04"), (["--noediting"], b"\x04"), ([], b"\x1b"), ([], b"\x1b[A")):
            argv = [shutil.which("bash"), "--norc", "--noprofile", *editing, "-i"]
            with self.subTest(editing=not editing, key=key), PtySession(argv, env, 80, 24) as shell:
                self.assertTrue(shell.read_until(lambda output: output.endswith(prompt), 10))
                shell.type(BINARY.encode() + b"\n")
                self.assertTrue(shell.read_until(lambda output: output.count(b"\x1b[?2026l") >= 3, 20))
                mark = len(shell.output)
                shell.type(key)
                self.assertTrue(shell.read_until(lambda output: output[mark:].endswith(prompt), 10), bytes(shell.output[-200:]))
                mark = len(shell.output)
                shell.type(b"echo still-$((20+6))\n")
                self.assertTrue(shell.read_until(lambda output: b"still-26" in output[mark:], 10), bytes(shell.output[mark:]))
                self.assertNotIn(b"command not found", bytes(shell.output[mark:]))
                shell.type(b"exit\n")
                self.assertEqual(shell.wait()[0], "exit")

    def test_where_keys_cannot_be_put_back_every_key_stays(self):
        # Reading a key to look at it means putting back what follows (TIOCSTI), which the kernel allows
        # a user without CAP_SYS_ADMIN only on the controlling terminal: elsewhere nothing is read.
        setpriv = shutil.which("setpriv")
        if setpriv is None:
            self.skipTest("setpriv is not installed")
        if os.geteuid() != 0:
            self.skipTest("needs root, to run the program as another user")
        nobody = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", BINARY]
        env = {"PATH": os.environ["PATH"], "TERM": "xterm-256color", **UTF8}
        for typed in (b"\x04", b"\x1b[A", b"q"):
            with self.subTest(typed=typed), PtySession(nobody, env, 80, 24, controlling=False) as run:
                self.assertTrue(run.read_frames(3), bytes(run.output[-200:]))
                run.type(typed)
                self.assertEqual(run.wait(), ("exit", 0))
                self.assertEqual(run.unread_input(), typed)
        # The same user on its controlling terminal: the key is taken where the kernel still allows it.
        with PtySession(nobody, env, 80, 24) as run:
            self.assertTrue(run.read_frames(3), bytes(run.output[-200:]))
            run.type(b"\x04ls\n")
            self.assertEqual(run.wait(), ("exit", 0))
            self.assertEqual(run.unread_input(), b"ls\n" if legacy_tiocsti() else b"\x04ls\n")

    def test_the_end_of_file_character_is_the_terminals_own(self):
        # With Ctrl-E as the terminal's end-of-file character, Ctrl-D is a key like any other.
        def end_of_file_ctrl_e(slave):
            modes = termios.tcgetattr(slave)
            modes[6][termios.VEOF] = b"\x05"
            termios.tcsetattr(slave, termios.TCSANOW, modes)

        if not (legacy_tiocsti() or has_cap_sys_admin()):
            self.skipTest("the kernel lets this user put no keys back (dev.tty.legacy_tiocsti = 0)")
        for typed, left in ((b"\x04", b"\x04"), (b"\x05", b"")):
            with self.subTest(typed=typed), session(80, 24, configure=end_of_file_ctrl_e) as run:
                self.assertTrue(run.read_frames(3), bytes(run.output[-200:]))
                run.type(typed)
                self.assertEqual(run.wait(), ("exit", 0))
                self.assertEqual(run.unread_input(), left)

    def test_the_picture_is_cleared_before_the_main_screen_is_given_back(self):
        # Where there is no alternate screen the last picture would stay, and the prompt land in it.
        endings = (("a key", lambda run: run.type(b"q")), ("SIGTERM", lambda run: run.send_signal(signal.SIGTERM)),
                   ("Ctrl-C", lambda run: run.type(b"\x03")))
        for name, end in endings:
            with self.subTest(ending=name), session(80, 24) as run:
                self.assertTrue(run.read_until(lambda output: output.count(b"\x1b[?2026l") >= 10, 20))
                end(run)
                run.wait()
                output = bytes(run.output)
            with_alternate, without = Screen(80, 24), Screen(80, 24, alternate_screen=False)
            with_alternate.feed(output)
            without.feed(output)
            self.assertTrue(any(line.strip() for line in without.frames[-1]), "no picture was drawn")
            self.assertTrue(with_alternate.left_blank)
            self.assertTrue(without.left_blank)
            self.assertTrue(without.is_blank(), "the last picture stays")

    def test_in_tmux_without_an_alternate_screen_the_prompt_comes_back_on_a_clean_screen(self):
        # tmux with its alternate screen turned off, as GNU screen comes: a real terminal emulation that
        # keeps whatever is not cleared away.
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed")
        server = f"attractor-test-{os.getpid()}"
        tmux = ["tmux", "-L", server, "-f", "/dev/null"]
        script = f"env LC_ALL=C.UTF-8 TERM=screen {BINARY}; echo ended-$?; exec sleep 600"
        try:
            subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "24", "sh", "-c", "read go; " + script], check=True)
            subprocess.run(tmux + ["set-option", "-g", "alternate-screen", "off"], check=True)
            subprocess.run(tmux + ["set-option", "-w", "-t", "0", "alternate-screen", "off"], check=True)
            subprocess.run(tmux + ["send-keys", "-t", "0", "Enter"], check=True)

            def pane():
                return subprocess.run(tmux + ["capture-pane", "-p", "-t", "0"], check=True, capture_output=True, text=True).stdout

            def wait_for(done, seconds=20):
                deadline = time.monotonic() + seconds
                while not done(pane()) and time.monotonic() < deadline:
                    time.sleep(0.05)
                return pane()

            drawn = wait_for(lambda text: any("\u2800" < c <= "\u28ff" for c in text))
            self.assertTrue(any("\u2800" < c <= "\u28ff" for c in drawn), drawn)
            subprocess.run(tmux + ["send-keys", "-t", "0", "q"], check=True)
            ended = wait_for(lambda text: "ended-" in text)
            lines = ended.rstrip("\n").split("\n")
            self.assertEqual(lines[0], "ended-0", ended)
            self.assertEqual([line for line in lines[1:] if line.strip()], [], "the last picture stays")
        finally:
            subprocess.run(tmux + ["kill-server"], capture_output=True)

    def test_a_terminal_that_is_not_the_controlling_one_is_drawn_on_and_its_keys_count(self):
        # As with output sent to another console: no job control applies, so the terminal is the run's.
        with session(80, 24, controlling=False) as run:
            self.assertTrue(run.read_frames(5), bytes(run.output[-200:]))
            self.assertNotEqual(run.modes(), run.modes_before, "the run does not take single keys")
            run.type(b"k")
            self.assertEqual(run.wait(), ("exit", 0))
            self.assertEqual(run.modes(), run.modes_before)
            self.assertTrue(bytes(run.output).endswith(RESTORE))

    def test_the_terminal_modes_are_as_before_however_the_run_ends(self):
        endings = [
            ("a key", lambda run: run.type(b"k"), ("exit", 0)),
            ("Ctrl-C", lambda run: run.type(b"\x03"), ("signal", signal.SIGINT)),
            ("Ctrl-\\", lambda run: run.type(b"\x1c"), ("signal", signal.SIGQUIT)),
        ]
        # Every signal whose default action ends a process, sent from outside.
        sent = [signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM,
                signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPWR, signal.SIGABRT, signal.SIGSEGV,
                signal.SIGBUS, signal.SIGILL, signal.SIGFPE, signal.SIGTRAP, signal.SIGSYS, signal.SIGIO,
                signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX]
        for number in sent:
            endings.append((signal.Signals(number).name if number in signal.Signals._value2member_map_ else str(number),
                            lambda run, number=number: run.send_signal(number), ("signal", number)))
        for name, end, status in endings:
            with self.subTest(ending=name), session(80, 24) as run:
                self.assertTrue(run.read_frames(5))
                self.assertNotEqual(run.modes(), run.modes_before, "the run does not take single keys")
                end(run)
                self.assertEqual(run.wait(), status)
                self.assertEqual(run.modes(), run.modes_before)
                screen = Screen(80, 24)
                screen.feed(bytes(run.output))
                self.assertFalse(screen.alternate)
                self.assertTrue(screen.cursor_visible)

    def test_job_control_in_a_shell_gives_the_terminal_back_and_takes_it_again(self):
        # A real job-control shell, driven as a user types. Each sequence stops the job (Ctrl-Z, or SIGSTOP
        # from elsewhere, which the program cannot see, or a start in the background), maybe lets it go on
        # in the background, then brings it back with fg or ends it with kill; the background job must
        # leave the shell's screen alone.
        sequences = (
            ("Ctrl-Z, fg", "ctrl-z", [], "fg"),
            ("Ctrl-Z, bg, fg", "ctrl-z", ["bg"], "fg"),
            ("SIGSTOP, fg", "sigstop", [], "fg"),
            ("SIGSTOP, bg, fg", "sigstop", ["bg"], "fg"),
            ("Ctrl-Z, kill", "ctrl-z", [], "kill %1"),
            ("Ctrl-Z, bg, kill", "ctrl-z", ["bg"], "kill %1"),
            ("started with &, fg", "&", [], "fg"),
        )
        for name, stop, meanwhile, last in sequences:
            with self.subTest(sequence=name):
                self.job_control_sequence(stop, meanwhile, last)

    def job_control_sequence(self, stop, meanwhile, last):
        prompt = b"ready> "
        env = {"PATH": os.environ["PATH"], "TERM": "xterm-256color", "PS1": prompt.decode(), **UTF8}
        argv = [shutil.which("bash"), "--norc", "--noprofile", "--noediting", "-i"]
        with PtySession(argv, env, 80, 24) as shell:
            self.assertTrue(shell.read_until(lambda output: output.endswith(prompt)))
            shell_modes = shell.modes()
            if stop == "&":
                mark = len(shell.output)
                shell.type(BINARY.encode() + b" &\n")
                self.expect_stopped_in_the_background(shell, mark, prompt, shell_modes)
                program = shell.child_pid()
            else:
                shell.type(BINARY.encode() + b"\n")
                self.assertTrue(shell.read_until(lambda output: output.count(b"\x1b[?2026l") >= 5))
                program = shell.child_pid()
                if stop == "ctrl-z":
                    shell.type(b"\x1a")
                else:
                    os.kill(program, signal.SIGSTOP)
                self.assertTrue(shell.read_until(lambda output: output.endswith(prompt)), bytes(shell.output[-200:]))
                stopped = bytes(shell.output)
                self.assertEqual(shell.modes(), shell_modes)
                if stop == "ctrl-z":
                    # The shell's own lines are on the main screen, so the last screen sequence must give it back.
                    self.assertGreater(stopped.rfind(RESTORE), stopped.rfind(ENTER))

            for command in meanwhile:
                mark = len(shell.output)
                shell.type(command.encode() + b"\n")
                self.expect_stopped_in_the_background(shell, mark, prompt, shell_modes)

            mark = len(shell.output)
            shell.type(last.encode() + b"\n")
            if last == "fg":
                self.assertTrue(shell.read_until(lambda output: output[mark:].count(b"\x1b[?2026l") >= 5))
                resumed = bytes(shell.output)[mark:]
                self.assertGreater(resumed.rfind(ENTER), resumed.rfind(RESTORE), "the screen was not taken again")
                self.assertNotEqual(shell.modes(), shell_modes, "single keys again after fg")
                # The whole picture again: the first frame back draws every lit cell (a run that started in
                # the background was stopped at its blank first frame).
                screen = Screen(80, 24)
                screen.feed(resumed[resumed.rfind(ENTER):])
                if stop != "&":
                    self.assertTrue(any(line.strip() for line in screen.frames[0]), "no redraw after fg")
                mark = len(shell.output)
                shell.type(b"\n")
            self.assertTrue(shell.read_until(lambda output: output[mark:].endswith(prompt)), bytes(shell.output[-200:]))
            # Ended: gone, or a zombie the shell has not reaped yet (when it does is the shell's business).
            deadline = time.monotonic() + DEADLINE_SECONDS
            while process_state(program) not in ("gone", "State:\tZ (zombie)") and time.monotonic() < deadline:
                shell.pump(0.05)
            self.assertIn(process_state(program), ("gone", "State:\tZ (zombie)"), "the program has not ended")
            ended = bytes(shell.output)
            self.assertGreater(ended.rfind(RESTORE), ended.rfind(ENTER))
            self.assertEqual(shell.modes(), shell_modes)
            exiting = len(shell.output)
            shell.type(b"exit\n")
            # A busy shell may not have taken the news of a killed job's end yet, and then warns once
            # of stopped jobs instead of exiting; the second exit is taken.
            deadline = time.monotonic() + DEADLINE_SECONDS
            try:
                while (b"stopped jobs" not in shell.output[exiting:] and process_state(shell.pid) not in ("gone", "State:\tZ (zombie)")
                       and time.monotonic() < deadline):
                    shell.pump(0.05)
            except OSError:  # the shell has exited and its terminal has gone with it
                pass
            warned = b"stopped jobs" in shell.output[exiting:]
            if warned:
                shell.type(b"exit\n")
            self.assertEqual(shell.wait()[0], "exit")

    def expect_stopped_in_the_background(self, shell, mark, prompt, shell_modes):
        """After a command that leaves the program in the background: it stopped itself, and wrote nothing
        before it did. The shell is asked again until it tells the job stopped (once stopped, the job can
        write nothing more), or the deadline passes."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while True:
            asked = len(shell.output)
            shell.type(b"jobs\n")
            self.assertTrue(shell.read_until(lambda output: b"jobs" in output[asked:] and output.endswith(prompt)))
            if b"Stopped" in shell.output[asked:] or time.monotonic() > deadline:
                break
            shell.read_until(lambda output: False, JOBS_POLL_SECONDS)
        background = bytes(shell.output)[mark:]
        self.assertNotIn(b"\x1b", background, "the background job wrote to the terminal")
        self.assertIn(b"Stopped", background, "the background job did not stop")
        self.assertEqual(shell.modes(), shell_modes)

    def test_a_non_blocking_terminal_is_waited_for_not_an_error(self):
        # O_NONBLOCK set on the terminal by another process sharing it (a multiplexer), and a terminal that
        # stops reading: frames and the final restore wait for room instead of failing.
        with session(80, 24) as run:
            fcntl.fcntl(run.slave, fcntl.F_SETFL, fcntl.fcntl(run.slave, fcntl.F_GETFL) | os.O_NONBLOCK)
            self.assertTrue(run.read_frames(5))
            time.sleep(1)
            run.type(b"q")
            time.sleep(0.5)
            self.assertEqual(run.wait(), ("exit", 0))
            output = bytes(run.output)
        self.assertNotIn(b"attractor:", output)
        self.assertTrue(output.endswith(RESTORE), output[-40:])
        screen = Screen(80, 24)
        screen.feed(output)
        self.assertFalse(screen.alternate)
        self.assertTrue(screen.cursor_visible)

    def test_a_resize_lays_the_picture_out_again_and_does_not_end_the_run(self):
        self.need_faketime()
        sizes = ((100, 40), (60, 20), (130, 30))
        widest, tallest = max(c for c, _ in sizes), max(r for _, r in sizes)
        with session(*sizes[0], seed=SEED) as run:
            for size in sizes[1:]:
                self.assertTrue(run.read_frames(run.frames() + 8))
                run.resize(*size)
            self.run_to_key(run, run.frames() + 8)
            screen = Screen(widest, tallest)
            screen.feed(bytes(run.output))
        self.assertEqual(screen.cleared.count(True), len(sizes) - 1)
        wanted = expected.stream_frames(BINARY, SEED, len(screen.frames))
        size = 0
        for number, (shown, frame, cleared) in enumerate(zip(screen.frames, wanted, screen.cleared)):
            size += cleared
            columns, rows = sizes[size]
            self.assertEqual(shown, padded(expected.braille_screen(frame, columns, rows), widest, tallest), f"frame {number}")

    def test_at_most_60_frames_a_second(self):
        with session(80, 24) as run:
            self.assertTrue(run.read_frames(1))
            run.read_written()
            start, first = time.monotonic(), run.frames()
            while time.monotonic() - start < 3:
                run.pump(0.05)
            elapsed, counted = time.monotonic() - start, run.frames() - first
            run.type(b"q")
            self.assertEqual(run.wait(), ("exit", 0))
        self.assertGreater(counted, 0)
        self.assertLessEqual(counted, 60 * elapsed * 1.05 + 2, f"{counted} frames in {elapsed:.2f} s")


if __name__ == "__main__":
    unittest.main()
