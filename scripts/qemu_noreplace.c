/* Preloaded into every 32-bit Wine process of the 32-bit runtime (scripts/win32_runtime.sh), through
 * the private root's etc/ld.so.preload, which only the i386 loader reads.
 *
 * qemu-i386 7.2 takes MAP_FIXED_NOREPLACE as a mere hint: a mapping asked at a taken address lands
 * elsewhere instead of failing with EEXIST. Wine reserves its address space with that flag and,
 * never told that a range is taken, walks it in tens of thousands of slow calls: a minute of CPU
 * for every 32-bit process start. Here the flag keeps its meaning again: a mapping that did not
 * land where it was asked is undone and refused.
 *
 * Built without a C library of its own (no i386 headers or libraries are installed); syscall() and
 * __errno_location() come from the process's own libc when the library is loaded. */

#define QB_MAP_FIXED_NOREPLACE 0x100000
#define QB_SYS_MUNMAP 91
#define QB_SYS_MMAP2 192
#define QB_EEXIST 17
#define QB_EINVAL 22
#define QB_PAGE_MASK 4095ULL

extern long syscall(long number, ...);
extern int *__errno_location(void);

static void *Fail(int error) {
  *__errno_location() = error;
  return (void *)-1;
}

static void *Map(void *address, unsigned long length, int protection, int flags, int fd, unsigned long long offset) {
  /* mmap2 counts the offset in pages; glibc refuses an offset that is not a whole page. */
  if (offset & QB_PAGE_MASK) return Fail(QB_EINVAL);
  void *mapped = (void *)syscall(QB_SYS_MMAP2, address, length, protection, flags, fd, (unsigned long)(offset >> 12));
  if (mapped == (void *)-1) return mapped; /* errno set by syscall() */
  if ((flags & QB_MAP_FIXED_NOREPLACE) && address && mapped != address) {
    syscall(QB_SYS_MUNMAP, mapped, length);
    return Fail(QB_EEXIST);
  }
  return mapped;
}

void *mmap(void *address, unsigned long length, int protection, int flags, int fd, long offset) {
  return Map(address, length, protection, flags, fd, (unsigned long)offset);
}

void *mmap64(void *address, unsigned long length, int protection, int flags, int fd, long long offset) {
  return Map(address, length, protection, flags, fd, (unsigned long long)offset);
}
