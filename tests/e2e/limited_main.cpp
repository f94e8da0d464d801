// limited_main.cpp -- runs a program under resource limits, its standard error joined to its output.
//
//   quaver_limited [nofile=N] [as=BYTES] [stack=BYTES] -- PROGRAM [ARGUMENT...]
//
// Sets each limit (soft and hard) on itself, then executes PROGRAM (searched in PATH when it has no
// slash), so the program starts under them as under a shell's ulimit; the one line it writes on
// standard error reaches the test with its output. Descriptors that the test's own runner left
// open are closed first: the program starts with standard input, output and error alone, so a
// descriptor limit counts the same wherever the test runs.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Limit {
    const char* name;
    int resource;
};
constexpr Limit limits[] = {{"nofile", RLIMIT_NOFILE}, {"as", RLIMIT_AS}, {"stack", RLIMIT_STACK}};

bool setLimit(const std::string& setting)
{
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos)
        return false;
    for (const Limit& limit : limits) {
        if (setting.compare(0, equals, limit.name) != 0 || std::strlen(limit.name) != equals)
            continue;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(setting.c_str() + equals + 1, &end, 10);
        if (errno != 0 || end == setting.c_str() + equals + 1 || *end != '\0')
            return false;
        const rlimit bound{rlim_t(value), rlim_t(value)};
        return setrlimit(limit.resource, &bound) == 0;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first)
        if (!setLimit(argv[first])) {
            std::fprintf(stderr, "quaver_limited: cannot set %s\n", argv[first]);
            return 125;
        }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: quaver_limited [nofile=N] [as=BYTES] [stack=BYTES] -- PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    dup2(STDOUT_FILENO, STDERR_FILENO);
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execvp(argv[first + 1], argv + first + 1);
    std::perror(argv[first + 1]);
    return 127;
}
