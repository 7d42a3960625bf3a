/* Preloaded into Wine's i386 processes where qemu-i386 runs them: gives mmap and SIGSEGV the
   kernel's meaning where this qemu differs, which Wine's memory manager depends on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

enum { kPageFault = 14 };

/* The kernel call itself: going through the C library would come back here. */
static void* Map(void* start, size_t size, int prot, int flags, int fd, long long offset) {
    if (offset & 0xFFF) { /* the kernel counts mmap2 offsets in pages */
        errno = EINVAL;
        return MAP_FAILED;
    }
    return (void*)syscall(SYS_mmap2, start, size, prot, flags, fd, (long)(offset >> 12));
}

/* This qemu takes MAP_FIXED_NOREPLACE as a mere hint and maps elsewhere when the place is
   taken; Wine then keeps those stray places as its own and later cannot map its shared page. */
void* mmap64(void* start, size_t size, int prot, int flags, int fd, long long offset) {
    if (!(flags & MAP_FIXED_NOREPLACE) || (flags & MAP_FIXED))
        return Map(start, size, prot, flags, fd, offset);
    void* got = Map(start, size, prot, flags & ~MAP_FIXED_NOREPLACE, fd, offset);
    if (got == MAP_FAILED || got == start)
        return got;
    munmap(got, size);
    errno = EEXIST;
    return MAP_FAILED;
}

void* mmap(void* start, size_t size, int prot, int flags, int fd, long offset) {
    return mmap64(start, size, prot, flags, fd, offset);
}

/* This qemu reports every fault with trap number -1; Wine handles only page faults (14) as
   such and takes the rest for illegal instructions. */
typedef void (*Handler)(int, siginfo_t*, void*);
static Handler wineHandler;

static void PageFaultHandler(int signal, siginfo_t* info, void* context) {
    ucontext_t* machine = context;
    if ((int)machine->uc_mcontext.gregs[REG_TRAPNO] == -1)
        machine->uc_mcontext.gregs[REG_TRAPNO] = kPageFault;
    wineHandler(signal, info, context);
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
    static int (*next)(int, const struct sigaction*, struct sigaction*);
    if (!next)
        next = (int (*)(int, const struct sigaction*, struct sigaction*))dlsym(RTLD_NEXT,
                                                                                 "sigaction");
    if (signal != SIGSEGV || !action || !(action->sa_flags & SA_SIGINFO))
        return next(signal, action, old);
    struct sigaction ours = *action;
    wineHandler = action->sa_sigaction;
    ours.sa_sigaction = PageFaultHandler;
    return next(signal, &ours, old);
}
