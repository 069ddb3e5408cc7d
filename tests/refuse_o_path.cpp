// refuse_o_path ERRNO PROGRAM [ARG ...]: runs PROGRAM under a seccomp filter
// that fails every open with O_PATH with ERRNO (a number), as some sandboxes
// do, and lets every other call through. Exits with 90, having said why on
// its error stream, where the system will not set such a filter up.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr unsigned kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr unsigned kArch = AUDIT_ARCH_ARM;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned kArch = AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
constexpr unsigned kArch = AUDIT_ARCH_S390X;
#else
constexpr unsigned kArch = 0;  // a processor this filter does not know: it is not set up
#endif

constexpr sock_filter Statement(unsigned short code, unsigned k) { return {code, 0, 0, k}; }
constexpr sock_filter Jump(unsigned short code, unsigned k, unsigned char yes, unsigned char no) {
  return {code, yes, no, k};
}

// The low 32 bits of argument `n`, wherever the processor's byte order puts them.
constexpr unsigned LowWordOf(int n) {
  return static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * n) +
         (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4U : 0U);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: refuse_o_path ERRNO PROGRAM [ARG ...]\n", stderr);
    return 2;
  }
  if (kArch == 0) {
    std::fputs("no seccomp filter here: the filter knows no architecture for this processor\n", stderr);
    return 90;
  }
  const auto error = static_cast<unsigned>(std::atoi(argv[1]));
  // openat(dirfd, name, flags) and, where there is one, open(name, flags):
  // each fails with `error` when its flags hold O_PATH.
  const sock_filter program[] = {
    Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    Jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(SYS_open)
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 2),
    Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(2)),
    Statement(BPF_JMP | BPF_JA, 2),  // to the test of the flags
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 3),
    Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(1)),
#else
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
    Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(2)),
#endif
    Jump(BPF_JMP | BPF_JSET | BPF_K, O_PATH, 0, 1),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]),
                             const_cast<sock_filter*>(program)};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
    std::fprintf(stderr, "no seccomp filter here: %s\n", std::strerror(errno));
    return 90;
  }
  execvp(argv[2], argv + 2);
  std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
  return 127;
}
