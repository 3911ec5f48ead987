/* SPDX-License-Identifier: MIT */
/* The whole Qo platform interface. */
#ifndef QO_QO_H
#define QO_QO_H
#include "qo/base.h"
#include "qo/bundle.h"
#include "qo/collections.h"
#include "qo/format.h"
#include "qo/machine.h"
#include "qo/runtime.h"
#include "qo/setup.h"
#include "qo/string.h"
#endif
