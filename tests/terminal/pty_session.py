"""The built program run in a pseudo-terminal of a chosen size, with the terminal's far end held by the
test: what the program writes, keys typed at it, resizes, signals, and the terminal's modes."""
import fcntl
import os
import re
import resource
import select
import signal
import struct
import termios
import time


def deadline_seconds():
    """How long a wait for something to happen lasts before it is a failure: the figure of the C++ tests'
    tests/support/deadline.h, stretched by ATTRACTOR_TEST_DEADLINE_SCALE as theirs is."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "deadline.h")
    with open(header) as text:
        seconds = float(re.search(r"DEADLINE_SECONDS = ([0-9.]+);", text.read()).group(1))
    try:
        scale = float(os.environ.get("ATTRACTOR_TEST_DEADLINE_SCALE", "1"))
    except ValueError:
        scale = 1
    return seconds * (scale if scale > 0 else 1)


DEADLINE_SECONDS = deadline_seconds()


def set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class PtySession:
    """The program as the foreground job of a terminal of its own. The test keeps the terminal's own
    end (the slave) open too, to read its modes and the input left in it after the program ends."""

    def __init__(self, argv, env, columns, rows, controlling=True, configure=None):
        self.master, self.slave = os.openpty()
        set_size(self.slave, columns, rows)
        if configure is not None:
            configure(self.slave)
        self.modes_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.status = None
        self.pid = os.fork()
        if self.pid == 0:
            try:
                # Signals that dump core end the program in some tests; no core file is wanted.
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                # Python ignores these two for itself; a program started from a shell has them at their defaults.
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                os.setsid()
                # Without it the terminal is only where the program's descriptors lead, as a console
                # its output was sent to: no job control applies there.
                if controlling:
                    fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.close(self.master)
                os.close(self.slave)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)

    def pump(self, seconds):
        """Reads what the program writes, for up to `seconds`."""
        ready, _, _ = select.select([self.master], [], [], max(seconds, 0))
        if ready:
            self.output += os.read(self.master, 1 << 16)

    def read_until(self, done, seconds=DEADLINE_SECONDS):
        """Reads until done(output) holds; False when `seconds` pass first."""
        deadline = time.monotonic() + seconds
        while not done(bytes(self.output)):
            if time.monotonic() > deadline:
                return False
            self.pump(deadline - time.monotonic())
        return True

    def frames(self):
        """Frames begun so far: each goes out between a pair of synchronized-update marks."""
        return self.output.count(b"\x1b[?2026h")

    def read_frames(self, count, seconds=DEADLINE_SECONDS):
        return self.read_until(lambda output: output.count(b"\x1b[?2026h") >= count, seconds)

    def type(self, data):
        os.write(self.master, data)

    def read_written(self):
        """Reads all the program has written by now that the test has not yet read, so that frames counted
        from here are the ones written from now on, not ones a busy test is late in reading."""
        pending = struct.unpack("i", fcntl.ioctl(self.master, termios.FIONREAD, b"\0\0\0\0"))[0]
        while pending > 0:
            chunk = os.read(self.master, pending)
            self.output += chunk
            pending -= len(chunk)

    def resize(self, columns, rows):
        """As a terminal window does: the kernel tells the foreground job with SIGWINCH."""
        set_size(self.master, columns, rows)

    def send_signal(self, number):
        os.kill(self.pid, number)

    def wait(self, seconds=DEADLINE_SECONDS):
        """('exit', status) or ('signal', number); the program is killed when it has not ended in time."""
        deadline = time.monotonic() + seconds
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = status
            elif time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                self.status = -1
                return ("killed, still running after", seconds)
            else:
                self.pump(0.02)
        while select.select([self.master], [], [], 0.1)[0]:
            self.pump(0)
        if os.WIFSIGNALED(self.status):
            return ("signal", os.WTERMSIG(self.status))
        return ("exit", os.WEXITSTATUS(self.status))

    def child_pid(self):
        """The process the program (a shell) started last, or None."""
        with open(f"/proc/{self.pid}/task/{self.pid}/children") as children:
            pids = children.read().split()
        return int(pids[-1]) if pids else None

    def modes(self):
        return termios.tcgetattr(self.slave)

    def unread_input(self):
        """What a program reading the terminal next would get, without waiting for a line's end."""
        modes = termios.tcgetattr(self.slave)
        raw = list(modes)
        raw[3] &= ~(termios.ICANON | termios.ECHO)
        raw[6] = list(modes[6])
        raw[6][termios.VMIN] = 0
        raw[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        try:
            return os.read(self.slave, 1024)
        finally:
            termios.tcsetattr(self.slave, termios.TCSANOW, modes)
