#pragma once

#include "textio/channels/output_channel.h"
