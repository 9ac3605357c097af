// Boost.Asio for the service, under the short name `net`.
#pragma once

// clang-format off
#include <utility>  // first: Boost 1.74's coroutine header uses std::exchange without it
#include <boost/asio.hpp>
// clang-format on

namespace services {
namespace net = boost::asio;
}
