// Says whether a thread can start here, made as the stream display makes its writer (pthread_create with
// the default attributes, whose stack is as large as the stack limit), for a test that runs it under the
// limits it sets for the program.
// Usage: thread_probe; exit status 0 when a thread started and was joined, 1 when none could start (the
// reason on standard error).
#include <pthread.h>
#include <cstdio>
#include <cstring>

namespace {

void* nothing(void*)
{
    return nullptr;
}

}  // namespace

int main()
{
    pthread_t thread;
    const int error = pthread_create(&thread, nullptr, nothing, nullptr);
    if (error != 0) {
        std::fprintf(stderr, "thread_probe: no thread starts: %s\n", std::strerror(error));
        return 1;
    }
    pthread_join(thread, nullptr);
    return 0;
}
