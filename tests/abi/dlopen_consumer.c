/* SPDX-License-Identifier: MIT */
/* A program that loads the library late, as a plugin host or a scripting language does: it starts
 * threads first, then dlopen()s the library named on the command line from one more thread, and
 * has the threads that were running before the load call it too. A library that needs a place in
 * the static TLS block fails here with "cannot allocate memory in static TLS block". */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "quorvane.h"

enum { kEarlyThreads = 4 };

/* The functions this program takes from the loaded library. */
struct Library {
  QoStringRef (*copy_bus_speed)(uint32_t);
  QoStringRef (*copy_ram)(uint64_t);
  QoStringRef (*copy_disk_size)(uint64_t);
  QoStringRef (*get_localized_cpu)(QoStringRef);
  uint32_t (*number_of_cpus)(void);
  const char *(*utf8)(QoStringRef);
  void (*release)(QoTypeRef);
  QoPoolToken (*pool_push)(void);
  void (*pool_pop)(QoPoolToken);
};

static const char *library_path;
static void *handle;
static struct Library library;
static char load_error[512];

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t loaded = PTHREAD_COND_INITIALIZER;
static int load_done;

#define TAKE(field, name)                                            \
  do {                                                               \
    *(void **)(&library.field) = dlsym(handle, name);                \
    if (library.field == NULL) {                                     \
      snprintf(load_error, sizeof load_error, "no symbol %s", name); \
      return 0;                                                      \
    }                                                                \
  } while (0)

static int Load(void) {
  handle = dlopen(library_path, RTLD_NOW | RTLD_LOCAL);
  if (handle == NULL) {
    snprintf(load_error, sizeof load_error, "%s", dlerror());
    return 0;
  }
  TAKE(copy_bus_speed, "QVN_CopyBusSpeedDescription");
  TAKE(copy_ram, "QVN_CopyRAMDescription");
  TAKE(copy_disk_size, "QVN_CopyDiskSizeDescription");
  TAKE(get_localized_cpu, "QVN_GetLocalizedCPUDescriptionForCPUDescription");
  TAKE(number_of_cpus, "QVN_NumberOfCPUs");
  TAKE(utf8, "QoStringGetUTF8");
  TAKE(release, "QoRelease");
  TAKE(pool_push, "QoPoolPush");
  TAKE(pool_pop, "QoPoolPop");
  return 1;
}

/* The texts every thread must get: owned results released, a borrowed one inside a pool. */
static int Ask(char *out, size_t size) {
  QoStringRef bus = library.copy_bus_speed(2660000000u);
  QoStringRef ram = library.copy_ram(8ull << 30);
  QoStringRef disk = library.copy_disk_size(500000000000ull);
  QoPoolToken pool = library.pool_push();
  QoStringRef unknown = library.get_localized_cpu(NULL);
  int ok = bus != NULL && ram != NULL && disk != NULL && unknown != NULL &&
           library.number_of_cpus() >= 1;
  if (ok) {
    snprintf(out, size, "%s\n%s\n%s\n%s\n", library.utf8(bus), library.utf8(ram),
             library.utf8(disk), library.utf8(unknown));
  }
  library.pool_pop(pool);
  library.release(bus);
  library.release(ram);
  library.release(disk);
  return ok;
}

struct Answer {
  int ok;
  char text[256];
};

/* A thread that was running before the library came: it waits for the load, then asks. */
static void *EarlyThread(void *argument) {
  struct Answer *answer = argument;
  pthread_mutex_lock(&lock);
  while (!load_done) pthread_cond_wait(&loaded, &lock);
  pthread_mutex_unlock(&lock);
  answer->ok = handle != NULL && Ask(answer->text, sizeof answer->text);
  return NULL;
}

static void *LoadingThread(void *argument) {
  struct Answer *answer = argument;
  int ok = Load();
  pthread_mutex_lock(&lock);
  load_done = 1;
  pthread_cond_broadcast(&loaded);
  pthread_mutex_unlock(&lock);
  answer->ok = ok && Ask(answer->text, sizeof answer->text);
  return NULL;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fputs("usage: dlopen_consumer LIBRARY\n", stderr);
    return 2;
  }
  library_path = argv[1];
  pthread_t early[kEarlyThreads];
  struct Answer early_answers[kEarlyThreads];
  memset(early_answers, 0, sizeof early_answers);
  for (int i = 0; i < kEarlyThreads; ++i) {
    if (pthread_create(&early[i], NULL, EarlyThread, &early_answers[i]) != 0) return 1;
  }
  pthread_t loader;
  struct Answer loader_answer;
  memset(&loader_answer, 0, sizeof loader_answer);
  if (pthread_create(&loader, NULL, LoadingThread, &loader_answer) != 0) return 1;
  pthread_join(loader, NULL);
  for (int i = 0; i < kEarlyThreads; ++i) pthread_join(early[i], NULL);

  if (handle == NULL || !loader_answer.ok) {
    fprintf(stderr, "dlopen_consumer: %s: %s\n", library_path,
            load_error[0] ? load_error : "a call failed");
    return 1;
  }
  for (int i = 0; i < kEarlyThreads; ++i) {
    if (!early_answers[i].ok || strcmp(early_answers[i].text, loader_answer.text) != 0) {
      fprintf(stderr, "dlopen_consumer: thread %d started before the load answered '%s'\n", i,
              early_answers[i].text);
      return 1;
    }
  }
  fputs(loader_answer.text, stdout);
  return 0;
}
