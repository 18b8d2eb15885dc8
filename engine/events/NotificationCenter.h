// Named notifications from one part of the engine or game to whoever observes them, such as
// "event_come_to_foreground" after the rendering context came back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tern {

class Object;

class NotificationCenter {
  public:
    using Handler = std::function<void(Object* object)>;

    static NotificationCenter* shared();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The target is who observes, for removal; it is not retained, so it removes itself before it
    // dies. A target observes a name once: a second registration is refused (false).
    bool addObserver(Object* target, const std::string& name, Handler handler);
    void removeObserver(Object* target, const std::string& name);
    // Returns how many were removed.
    size_t removeAllObservers(Object* target);

    // Calls the name's observers in the order they registered, holding `object` for the call. An
    // observer removed meanwhile (by itself or another) is not called; one added meanwhile waits
    // for the next post.
    void post(const std::string& name, Object* object = nullptr);

    size_t observerCount(const std::string& name) const;

  private:
    NotificationCenter() = default;

    struct Observer {
        Object* target;
        std::string name;
        Handler handler;
        bool active = true;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace tern
