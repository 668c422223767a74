#pragma once

#include <SupportDefs.h>

// The platform's status for a Linux errno value. Every kit that calls the C library reports
// failures through this one table, so the same fault always reads the same.
status_t status_for_errno(int error);
