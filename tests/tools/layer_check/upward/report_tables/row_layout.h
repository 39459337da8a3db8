#pragma once

#include "report/header_page.h"
