// Owner handles for tweens and delayed calls. Any std::shared_ptr<T> or std::weak_ptr<T>
// converts to std::weak_ptr<const void>; owner(this) serves objects that share themselves,
// keyed by that very pointer, so removeByOwner(this) finds what owner(this) started.
#pragma once

#include <memory>

namespace pf {

template <class T>
std::weak_ptr<const void> owner(const std::shared_ptr<T>& object) {
    return object;
}

template <class T>
std::weak_ptr<const void> owner(const std::weak_ptr<T>& object) {
    return object;
}

template <class T>
requires requires(const T* self) {
    self->weak_from_this();
}
std::weak_ptr<const void> owner(const T* self) {
    auto shared = self->weak_from_this().lock();
    if (!shared) return {};
    return std::shared_ptr<const void>(shared, static_cast<const void*>(self));
}

}  // namespace pf
