#include "companion/results_reader.h"
