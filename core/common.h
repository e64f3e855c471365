#pragma once
// The routines every screen calls.
#include "currency.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "connection_file.h"
#include "ini_cipher.h"
#include "session.h"
#include "lookups.h"
#include "sums.h"
#include "currencies.h"
#include "grid_helpers.h"
