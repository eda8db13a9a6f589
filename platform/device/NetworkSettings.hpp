// How long each kind of request may take, in one place: the connect limit bounds reaching the
// server (name lookup, TCP and TLS), the total limit the whole exchange. A request that passes
// either fails like any other unanswered request.
#pragma once

#include <chrono>

namespace pf::network {

struct Timeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds total;
};

// Any request that names no limits of its own: a phone on a weak mobile link can take several
// seconds to connect, and an answer of up to the 1 MiB cap still arrives in half a minute.
inline constexpr Timeouts DEFAULT_REQUEST{std::chrono::seconds(10), std::chrono::seconds(30)};

// An analytics hit: a few hundred bytes that wait in their queue and are sent again later, so
// a slow collector is given up on soon rather than holding back the hits behind it.
inline constexpr Timeouts ANALYTICS_HIT{std::chrono::seconds(5), std::chrono::seconds(10)};

// The remote copy of the configuration: the shipped copy already serves, so nothing waits for
// it, but a small file that has not come in 20 s is not coming on this link.
inline constexpr Timeouts REMOTE_CONFIGURATION{std::chrono::seconds(10), std::chrono::seconds(20)};

}  // namespace pf::network
