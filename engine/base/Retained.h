// Owning holder of one reference to an engine object (RAII retain/release).
#pragma once

#include <utility>

namespace tern {

template <typename T>
class Retained {
  public:
    Retained() = default;
    Retained(T* object) : object_(object) {  // NOLINT: implicit on purpose, like a raw pointer
        if (object_) object_->retain();
    }
    Retained(const Retained& other) : Retained(other.object_) {}
    Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Retained() { reset(); }

    Retained& operator=(Retained other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference the caller already owns (a fresh object from `new`).
    static Retained adopt(T* object) {
        Retained holder;
        holder.object_ = object;
        return holder;
    }

    void reset() {
        if (T* old = std::exchange(object_, nullptr)) old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }  // NOLINT: reads like the raw pointer it wraps

  private:
    T* object_ = nullptr;
};

}  // namespace tern
