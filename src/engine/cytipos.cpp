/*
 * Fails the build unless the system matrix's row count QN is 36.
 */
#include "engine/cytipos.h"

static_assert(cytipos::QN == 36, "the system matrix has one row per node and per state");
