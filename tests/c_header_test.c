/* SPDX-License-Identifier: MIT */
/* Compiled as C: the public header and the platform headers must be valid C. */
#include "qo/qo.h"
#include "quorvane.h"

int main(void) {
  QoStringRef text = QVN_CopyBusSpeedDescription(133333333u);
  int ok = text != NULL && QoStringGetLength(text) > 0;
  QoRelease(text);
  return ok ? 0 : 1;
}
