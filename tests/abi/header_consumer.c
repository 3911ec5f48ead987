/* SPDX-License-Identifier: MIT */
/* A caller that includes quorvane.h and nothing else of the project, built as C with implicit
 * declarations as errors: it must find every call it makes to read and release a result. */
#include <stdio.h>
#include <string.h>

#include "quorvane.h"

static int PrintOwned(QoStringRef text) {
  if (text == NULL) return 0;
  const char *utf8 = QoStringGetUTF8(text);
  int ok = utf8 != NULL && strlen(utf8) == QoStringGetUTF8Length(text);
  if (ok) printf("%s\n", utf8);
  QoRelease(text);
  return ok;
}

int main(void) {
  int ok = PrintOwned(QVN_CopyBusSpeedDescription(2660000000u));
  ok = PrintOwned(QVN_CopyRAMDescription(8ull << 30)) && ok;
  /* A Get result lives in the calling thread's pool until the pool drains. */
  QoPoolToken pool = QoPoolPush();
  QoStringRef unknown = QVN_GetLocalizedCPUDescriptionForCPUDescription(NULL);
  ok = unknown != NULL && printf("%s\n", QoStringGetUTF8(unknown)) > 0 && ok;
  QoPoolPop(pool);
  return ok ? 0 : 1;
}
