"""The built program end to end on a pseudo-terminal: the screen it takes and gives back, the braille
picture of each frame, keys, breaks and signals, resizes, tiny terminals and the frame rate."""
import fcntl
import os
import shutil
import signal
import time
import unittest

import expected
from pty_session import DEADLINE_SECONDS, PtySession
from screen import Screen

BINARY = os.environ["ATTRACTOR_BIN"]
ENTER = b"\x1b[?1049h\x1b[?25l\x1b[2J"
RESTORE = b"\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l"
UTF8 = {"LC_ALL": "C.UTF-8"}
SEED = 2026
JOBS_POLL_SECONDS = 0.1


def session(columns, rows, locale=UTF8, seed=None, term="xterm-256color", controlling=True):
    """The program in a terminal of columns x rows; with a seed, under a frozen calendar clock."""
    argv, env = [BINARY], {"PATH": os.environ["PATH"], "TERM": term, **locale}
    if seed is not None:
        argv, frozen = expected.frozen_clock(seed, argv)
        argv[0] = shutil.which(argv[0])
        env.update(frozen)
    return PtySession(argv, env, columns, rows, controlling)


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
                    self.assertTrue(output.endswith(RESTORE + b"\x1b[H\x1b[2J"), output[-40:])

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
