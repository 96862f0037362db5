#pragma once
// Ownership of the solo player's libmpv handle.

#include <memory>

#include <mpv/client.h>

namespace vexa {

struct MpvTerminateDestroy {
  void operator()(mpv_handle* handle) const { mpv_terminate_destroy(handle); }
};

using MpvHandleOwner = std::unique_ptr<mpv_handle, MpvTerminateDestroy>;

}  // namespace vexa
