/* exit_relay <status file> <output file> <program> <arguments...>: runs the program (no shell) with
 * an empty standard input and its output and error stream both into the output file, waits for
 * it, then leaves its exit code (128 + the signal when it was killed, 127 when it could not be
 * started) in the status file, written under a side name and renamed into place so that a reader
 * never sees half of it. All the output is in the output file before the status file appears. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static void RunProgram(const char* output, char** argv) {
  int in = open("/dev/null", O_RDONLY);
  int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
  close(in);
  close(out);
  execv(argv[0], argv);
  perror(argv[0]);
  _exit(127);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: exit_relay <status file> <output file> <program> <arguments...>\n");
    return 2;
  }
  int code = 127;
  pid_t child = fork();
  if (child == 0) RunProgram(argv[2], argv + 3);
  if (child > 0) {
    int status = 0;
    pid_t ended;
    do {
      ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  size_t size = strlen(argv[1]) + 6;
  char* side = malloc(size);
  if (!side) return 2;
  snprintf(side, size, "%s.part", argv[1]);
  FILE* f = fopen(side, "w");
  if (!f) return 2;
  fprintf(f, "%d\n", code);
  if (fclose(f) != 0 || rename(side, argv[1]) != 0) return 2;
  free(side);
  return code;
}
