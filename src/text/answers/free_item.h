// One target of a free-format read: a real or a 4-byte integer item.
#pragma once

#include <cstdint>
#include <variant>

namespace floodwave::text {

using FreeItem = std::variant<float*, std::int32_t*>;

}  // namespace floodwave::text
