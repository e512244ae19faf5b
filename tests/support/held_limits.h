// The limits a user sets with ulimit -v, -n and -f, set instead (by prlimit) on a program already
// running while its compositor is held: everything the program needs to start and connect then fits,
// whatever this build and its libraries map, and only what it makes after the compositor's first
// answer, its buffers, is refused.
#pragma once
#include <ostream>
#include <string>

enum class Limit { address_space, descriptors, file_size };

// Its name in the tests' names: AddressSpace, Descriptors, FileSize.
const char* limit_name(Limit limit);
inline void PrintTo(Limit limit, std::ostream* out)
{
    *out << limit_name(limit);
}

// Process `pid` (a compositor) stopped until the object goes.
struct Held {
    explicit Held(int pid);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    int pid;
};

// Process `pid` holds a socket and sleeps: a client waiting for its held compositor's first answer.
bool waits_on_a_socket(int pid);
// Sets `limit` on process `pid`: its address space to what it maps now and HEADROOM_KIB more, no
// descriptor beyond those it holds, files of at most FILE_SIZE_KIB; by prlimit run after `user_switch`
// (a compositor's, which makes it the process's own user, as only such a prlimit may lower another's
// limits without CAP_SYS_RESOURCE). The limit as the program tells it (KiB, or descriptors), or -1 when
// it could not be set.
long set_limit(int pid, Limit limit, const std::string& user_switch);
// What the program's line says of the refusal: the system's words and the limit that refused,
// "Too many open files (at most 3, ulimit -n)".
std::string refusal(Limit limit, long value);
