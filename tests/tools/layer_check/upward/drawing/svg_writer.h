#pragma once

#include "core/run_data.h"
