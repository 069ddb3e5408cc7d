/* System calls with no C library: the floors of what a run can cost. */
#ifndef KALDOR_BENCH_NO_LIBC_H
#define KALDOR_BENCH_NO_LIBC_H

#if defined(__x86_64__)
enum { kSigAction = 13, kOpenAt = 257, kFcntl = 72, kPwrite = 18, kClose = 3, kExitGroup = 231 };

static inline long Call(long number, long a, long b, long c, long d) {
  /* The fourth argument goes in r10, because the instruction itself overwrites rcx, where a C call
     puts it. */
  register long r10 __asm__("r10") = d;
  long result;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                   : "rcx", "r11", "memory");
  /* A failure is a negated error number, such as -2 for a missing file; errno is not set. */
  return result;
}
#elif defined(__aarch64__)
enum { kSigAction = 134, kOpenAt = 56, kFcntl = 25, kPwrite = 68, kClose = 57, kExitGroup = 94 };

static inline long Call(long number, long a, long b, long c, long d) {
  register long x8 __asm__("x8") = number;
  register long x0 __asm__("x0") = a;
  register long x1 __asm__("x1") = b;
  register long x2 __asm__("x2") = c;
  register long x3 __asm__("x3") = d;
  /* x0 takes the first argument in and brings the result out; the memory clobber makes pending
     stores behind pointer arguments happen first. */
  __asm__ volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
}
#else
#error "no system calls written for this processor"
#endif

static inline _Noreturn void Exit(int status) {
  /* The loop keeps the _Noreturn promise, since Call is an ordinary function that can return. */
  for (;;) Call(kExitGroup, status, 0, 0, 0);
}

#endif /* KALDOR_BENCH_NO_LIBC_H */
