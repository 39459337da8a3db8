#pragma once

#include "plot/summary.h"
