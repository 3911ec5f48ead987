/* SPDX-License-Identifier: MIT */
/* Set-up calls a program or a test makes before (or between) calls into libraries that use the
 * platform, and the hooks tests use to observe and disturb it, one header a part of the platform
 * (a part includes only its own and those of the parts below it). Every setting is published
 * whole: a thread calling in while another changes a setting sees either the old or the new
 * value. */
#ifndef QO_SETUP_H
#define QO_SETUP_H

#include "qo/setup_bundle.h"
#include "qo/setup_files.h"
#include "qo/setup_machine.h"
#include "qo/setup_object.h"

#endif
