// A packaged tree, a writable directory and an update server for the update checker's tests: the
// server's files and lists are laid out by `publish`, the packaged copies by `package`, and a pass
// runs on the director's frames until it finishes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/EngineSetup.h"
#include "support/FixtureServer.h"
#include "support/MainThreadPump.h"
#include "support/PassListener.h"
#include "support/ScratchDirectory.h"
#include "update/FileCheck.h"
#include "update/FileCheckDelegate.h"
#include "update/Md5.h"

namespace update_testing {

using namespace std::chrono_literals;

// Counts what the checker tells it.
using Listener = testing_support::PassListener;

inline const std::string kRootPath = "/root/server_zarv_a.php";

class UpdateFixture : public ::testing::Test {
  protected:
    testing_support::ScratchDirectory scratch;
    const std::string packaged = scratch.path("packaged") + "/";
    const std::string writable = scratch.path("writable") + "/";
    const std::string served = scratch.path("served") + "/";
    std::unique_ptr<testing_support::FixtureServer> server;
    tern::Retained<Listener> listener;
    testing_support::CapturedLog log;
    // name -> MD5 of the server's list and of the packaged list.
    std::map<std::string, std::string> serverList;
    std::map<std::string, std::string> staticList;
    // File requests at once for the passes startPass starts; 0 keeps the build's setting.
    int parallelRequests = 0;

    explicit UpdateFixture(float frameWidth = 320, float frameHeight = 480) {
        testing_support::startJvm();
        testing_support::activity::reset();
        testing_support::activity::setAnswer("getPhonePath", writable);
        testing_support::bootDirector(frameWidth, frameHeight);
        scratch.write("packaged/.keep", "");
        scratch.write("writable/.keep", "");
        scratch.write("served/base/.keep", "");
        tern::FileUtils::shared()->setResourceRoot(packaged);
        server = std::make_unique<testing_support::FixtureServer>(served);
        listener = tern::Retained<Listener>(new Listener());
        listener->release();
    }

    std::string suffix() const { return FileCheck::instance()->getSuffix(); }

    // A file of the server, listed under its MD5 (or `listedMd5`).
    void publish(const std::string& name, const std::string& contents,
                 std::optional<std::string> listedMd5 = {}) {
        scratch.write("served/base/" + name, contents);
        serverList[name] = listedMd5 ? *listedMd5 : update::md5Text(contents);
    }
    // A file packaged with the app, in the packaged list.
    void package(const std::string& name, const std::string& contents) {
        scratch.write("packaged/" + name, contents);
        staticList[name] = update::md5Text(contents);
    }

    static std::string plist(const std::map<std::string, std::string>& entries) {
        tern::Retained<tern::Dictionary> list(tern::Dictionary::create());
        for (const auto& [name, md5] : entries) {
            list->setObject(tern::String::create(md5), name);
        }
        return *tern::PropertyList::toXml(list.get());
    }

    // The server's lists and its root reply, and the packaged list.
    void writeLists() {
        std::string list = plist(serverList);
        scratch.write("served/base/filelist" + suffix() + ".plist", list);
        scratch.write("served/base/filelistmd5" + suffix() + ".txt", update::md5Text(list));
        scratch.write("packaged/Res/filelist-static.plist", plist(staticList));
        server->serve(kRootPath, server->url("/base/"), 200, "text/plain");
    }

    std::string rootUrl() const { return server->url(kRootPath + "?version=1.14"); }

    // Starts a pass as the update scene does, from a fresh checker state.
    void startPass(std::vector<std::string> roots = {}) {
        FileCheck* check = FileCheck::instance();
        check->init();
        check->setRootServerUrls(roots.empty() ? std::vector<std::string>{rootUrl()} : roots);
        if (parallelRequests > 0) check->setParallelRequests(parallelRequests);
        check->addDelegate(listener.get());
        listener->finished = listener->oneFinished = listener->failed = 0;
        check->check();
    }

    // Runs frames (each `dt` long) until `done` holds; false when `limit` passes first.
    static bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s,
                         float dt = 1.0f / 60) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            testing_support::runFrames(1, dt);
            testing_support::pumpMainThreadUntil(done, 2ms);
        }
        return true;
    }

    bool runPass(std::vector<std::string> roots = {}) {
        startPass(std::move(roots));
        return runUntil([&] { return listener->finished > 0; });
    }

    // The record of stored files, name -> MD5 (empty when there is none).
    std::map<std::string, std::string> storedRecord() const {
        std::map<std::string, std::string> record;
        if (tern::Dictionary* list =
                tern::PropertyList::readDictionary(writable + "localfilelist.plist")) {
            for (const auto& entry : list->entries()) {
                record[entry.key] = static_cast<tern::String*>(entry.value)->text();
            }
        }
        return record;
    }

    std::optional<std::string> stored(const std::string& name) const {
        return tern::FileUtils::shared()->readFile(writable + name);
    }

    int fileRequests(const std::string& name) const {
        return server->requestCount("/base/" + name);
    }
};

}  // namespace update_testing
