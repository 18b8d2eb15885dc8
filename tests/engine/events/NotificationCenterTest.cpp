/*
 * Exercises the shared notification centre, which keeps callbacks by target and name and runs
 * those of a posted name in the order they were added. The tests record each run in a list of
 * strings, so order, skipped callbacks and refused registrations all show up in one comparison.
 * The centre outlives each test, so the fixture clears its three targets afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"

namespace tern {
namespace {

class NotificationCenterTest : public ::testing::Test {
  protected:
    // The callbacks capture the fixture and test locals by reference, so one left registered would
    // run on dead objects at a later post. The three targets are members, which are destroyed only
    // after this runs, so their pointers still identify them here.
    void TearDown() override {
        for (Object* target : {first.get(), second.get(), third.get()}) {
            center->removeAllObservers(target);
        }
    }

    NotificationCenter* center = NotificationCenter::shared();
    Retained<Object> first = Retained<Object>::adopt(new Object());
    Retained<Object> second = Retained<Object>::adopt(new Object());
    Retained<Object> third = Retained<Object>::adopt(new Object());
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInOrderWithTheObject) {
    Object* received = nullptr;
    center->addObserver(first, "event_come_to_foreground", [&](Object* object) {
        calls.push_back("first");
        received = object;
    });
    center->addObserver(second, "event_come_to_foreground",
                        [&](Object*) { calls.push_back("second"); });
    center->addObserver(third, "other", [&](Object*) { calls.push_back("third"); });
    // The refused registration must not replace the earlier callback either: the post below still
    // records "first".
    EXPECT_FALSE(center->addObserver(first, "event_come_to_foreground", [](Object*) {}))
        << "a target observes a name once";

    center->post("event_come_to_foreground", third);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(received, third.get());
    calls.clear();
    // The earlier post left third in received, so finding null proves that the callback ran again
    // and was given no object.
    center->post("event_come_to_foreground");
    EXPECT_EQ(received, nullptr);
}

TEST_F(NotificationCenterTest, ObserversMayRemoveThemselvesAndOthersWhileNotified) {
    center->addObserver(first, "tick", [&](Object*) {
        calls.push_back("first");
        center->removeObserver(first, "tick");
    });
    center->addObserver(second, "tick", [&](Object*) {
        calls.push_back("second");
        center->removeAllObservers(third);
        // In the first post, first removes itself, then second removes third before its turn and
        // adds first anew at the end. In the next post second therefore comes ahead of "first
        // again", and its repeated add is refused because first already observes the name.
        center->addObserver(first, "tick", [&](Object*) { calls.push_back("first again"); });
    });
    center->addObserver(third, "tick", [&](Object*) { calls.push_back("third"); });

    center->post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}))
        << "removed observers are skipped, new ones wait for the next post";
    calls.clear();
    center->post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first again"}));
}

TEST_F(NotificationCenterTest, PostedObjectSurvivesAnObserverThatReleasesIt) {
    auto* payload = new String("payload");
    std::string seen;
    center->addObserver(first, "drop", [&](Object* object) { object->release(); });
    center->addObserver(second, "drop",
                        [&](Object* object) { seen = static_cast<String*>(object)->text(); });
    // Counted while the payload is alive. The first observer gives up the test's only reference,
    // so the centre must hold its own until the second observer has read the text; the total then
    // drops by one.
    long before = Object::liveCount();
    center->post("drop", payload);
    EXPECT_EQ(seen, "payload");
    EXPECT_EQ(Object::liveCount(), before - 1) << "released once the post is over";
}

TEST_F(NotificationCenterTest, RemovingEveryObservationOfATarget) {
    center->addObserver(first, "a", [&](Object*) { calls.push_back("a"); });
    center->addObserver(first, "b", [&](Object*) { calls.push_back("b"); });
    center->addObserver(second, "a", [&](Object*) { calls.push_back("second"); });
    EXPECT_EQ(center->removeAllObservers(first), 2u);
    center->removeObserver(first, "a");  // nothing left to remove
    center->post("a");
    center->post("b");
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_EQ(center->observerCount("a"), 1u);
}

}  // namespace
}  // namespace tern
