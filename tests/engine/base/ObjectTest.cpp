/*
 * Checks the ownership rules of the engine's reference-counted objects: plain retain and release,
 * weak references, autorelease pools, and the containers that hold elements. A new object starts
 * with one reference, which belongs to whoever made it; a test then passes that reference on or
 * drops it and watches a death counter fed by Probe. The counter shows both a release that comes
 * too early and one that never comes.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/base/WeakReference.h"

namespace tern {
namespace {

// Counts its own destruction, so a test sees exactly when an object dies.
class Probe : public Object {
  public:
    // The counter belongs to the test and must outlive the probe, whose destructor writes through
    // this pointer.
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

  private:
    int* deaths_;
};

TEST(Object, DiesWhenTheLastHolderLetsGo) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    // The count goes from 1 to 2 and back to 1, so only the second release below destroys the
    // probe.
    probe->retain();
    probe->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(probe->referenceCount(), 1u);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Object, UniqueIdsAreNeverShared) {
    // adopt takes over the reference that new created instead of adding one, so the object dies
    // with its Retained.
    Retained<Object> a = Retained<Object>::adopt(new Object());
    Retained<Object> b = Retained<Object>::adopt(new Object());
    EXPECT_NE(a->uniqueId(), b->uniqueId());
}

TEST(WeakReference, ReadsTheObjectWhileItLivesAndNullOnceItIsDestroyed) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    // One weak reference is made before a second holder joins, one after, and one by copying; all
    // three must notice the same death.
    WeakReference<Probe> early(probe);
    probe->retain();
    WeakReference<Probe> late(probe);
    WeakReference<Probe> copy = early;
    EXPECT_EQ(probe->referenceCount(), 2u);  // weak references hold no count
    probe->release();
    for (const WeakReference<Probe>* weak : {&early, &late, &copy}) {
        EXPECT_EQ(weak->get(), probe);
        EXPECT_FALSE(weak->expired());
    }

    probe->release();
    // The checks below mean something only if the probe is really gone, so the test stops here
    // otherwise.
    ASSERT_EQ(deaths, 1);
    for (const WeakReference<Probe>* weak : {&early, &late, &copy}) {
        EXPECT_EQ(weak->get(), nullptr);
        EXPECT_TRUE(weak->expired());
    }
    // A reference to no object reads null without having expired.
    for (const WeakReference<Probe>& none :
         {WeakReference<Probe>(), WeakReference<Probe>(nullptr)}) {
        EXPECT_EQ(none.get(), nullptr);
        EXPECT_FALSE(none.expired());
    }
}

TEST(WeakReference, AnAutoreleasedObjectIsReadUntilThePoolLetsGoOfIt) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    // This hands the creation reference to the current pool, so the test must not release the
    // probe itself.
    probe->autorelease();
    WeakReference<Probe> weak(probe);
    EXPECT_EQ(weak.get(), probe);
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(AutoreleasePool, ReleasesOncePerAutoreleaseWhenDrained) {
    int deaths = 0;
    // A pool becomes the current one when constructed, so the autoreleases below land in it, as
    // contains() confirms.
    AutoreleasePool pool;
    auto* probe = new Probe(&deaths);
    probe->retain();  // a holder besides the pool
    probe->autorelease();
    probe->autorelease();
    EXPECT_TRUE(pool.contains(probe));
    // The probe has two references, from new and from retain, and was autoreleased twice; the
    // drain must release it twice, not once per distinct object.
    pool.drain();
    EXPECT_EQ(deaths, 1) << "two autoreleases drop two references";
}

TEST(AutoreleasePool, KeepsObjectsThatAnotherHolderRetained) {
    int deaths = 0;
    Retained<Probe> kept;
    {
        AutoreleasePool pool;
        auto* probe = new Probe(&deaths);
        probe->autorelease();
        // Assigning a raw pointer retains it, taking the count to 2. The pool's destruction at the
        // end of this block drops one, which leaves kept as the only holder.
        kept = probe;
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, ObjectsAutoreleasedDuringADrainWaitForTheNext) {
    int deaths = 0;
    AutoreleasePool pool;
    struct Reviver : Object {
        Object* heir;
        explicit Reviver(Object* o) : heir(o) {}
        // Runs in the middle of a drain, adding to the pool while it is releasing its objects.
        ~Reviver() override { heir->autorelease(); }
    };
    auto* heir = new Probe(&deaths);
    (new Reviver(heir))->autorelease();
    // The first drain destroys the Reviver, which autoreleases the heir. The heir must stay in the
    // pool with its one reference until the second drain, hence a size of 1 and no death yet.
    pool.drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(pool.size(), 1u);
    pool.drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Array, RetainsElementsAndReleasesThemOnRemovalAndDestruction) {
    int deaths = 0;
    auto* first = new Probe(&deaths);
    auto* second = new Probe(&deaths);
    {
        Retained<Array> array = Retained<Array>::adopt(new Array());
        array->add(first);
        array->add(second);
        // Added twice, so the array holds two references to the second probe and one to the first;
        // the releases below give up the test's own.
        array->add(second);
        first->release();
        second->release();
        EXPECT_EQ(deaths, 0) << "the array holds them";
        // Only one occurrence goes, leaving first at index 0 and second at index 1.
        array->remove(second);
        EXPECT_EQ(deaths, 0) << "one more occurrence is still held";
        EXPECT_EQ(array->count(), 2u);
        EXPECT_EQ(array->indexOf(second), 1);
        // This drops the only reference to the first probe, the first death. The second dies with
        // the array at the end of the block.
        array->removeAt(0);
        EXPECT_EQ(deaths, 1);
        // An index past the end reads as null.
        EXPECT_EQ(array->objectAt(5), nullptr);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Dictionary, KeepsInsertionOrderAndRetainsValues) {
    int deaths = 0;
    Retained<Dictionary> dictionary = Retained<Dictionary>::adopt(new Dictionary());
    for (const char* key : {"zeta", "alpha", "mid"}) dictionary->setObject(new String(key), key);
    // The three strings above are owned by the dictionary alone once the extra reference goes.
    for (const auto& entry : dictionary->entries()) entry.value->release();
    // Sorted keys would read alpha, mid, zeta, so this order can only come from insertion.
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));

    auto* replacement = new Probe(&deaths);
    dictionary->setObject(replacement, "alpha");
    // From here the dictionary holds the only reference, so removing the key at the end must
    // destroy the probe.
    replacement->release();
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"zeta", "alpha", "mid"}))
        << "replacing keeps the key's place";
    // The key still has a value, but the typed lookup gives null for an object that is not a
    // String.
    EXPECT_EQ(dictionary->stringForKey("alpha"), nullptr) << "not a string any more";
    ASSERT_NE(dictionary->stringForKey("mid"), nullptr);
    EXPECT_EQ(dictionary->stringForKey("mid")->text(), "mid");

    dictionary->removeObjectForKey("zeta");
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"alpha", "mid"}));
    EXPECT_EQ(dictionary->objectForKey("alpha"), replacement);
    dictionary->removeObjectForKey("alpha");
    EXPECT_EQ(deaths, 1);
}

TEST(Dictionary, IntegerKeysAreAKindOfTheirOwn) {
    Retained<Dictionary> dictionary = Retained<Dictionary>::adopt(new Dictionary());
    // The first key stored decides the kind: after 7L the dictionary takes integers, so the text
    // key "7" is neither stored nor found, and the count stays 1.
    dictionary->setObject(String::create("seven"), 7L);
    dictionary->setObject(String::create("text"), "7");
    EXPECT_EQ(dictionary->count(), 1u) << "a text key is refused by an integer-keyed dictionary";
    EXPECT_EQ(dictionary->objectForKey("7"), nullptr);
    EXPECT_NE(dictionary->objectForKey(7L), nullptr);
    EXPECT_EQ(dictionary->allIntegerKeys(), std::vector<long>{7});
}

}  // namespace
}  // namespace tern
