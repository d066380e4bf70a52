#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/StageManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuBitmap.h"
#include "support/ProcessState.h"

// A stand-in for the asset manager behind the graphics registries: files are put in
// by the test; a load of a stored key arrives at once, any other waits until the
// test stores it and calls `deliver`.
class FakeAssetSource {
public:
    using Content = tulvane::GraphicsAssetSource::Content;

    FakeAssetSource() {
        tulvane::GraphicsAssetSource::Install(
            {[this](const std::string& key, const std::string& url,
                    tulvane::GraphicsAssetSource::Kind,
                    tulvane::GraphicsAssetSource::Arrived arrived, bool start) {
                 requests.push_back(key);
                 urls.push_back(url);
                 starts.push_back(start);
                 if (stored.count(key))
                     arrived(key);
                 else
                     waiting[key].push_back(std::move(arrived));
             },
             [this](const std::string& key) {
                 auto it = stored.find(key);
                 return it == stored.end() ? Content() : it->second;
             },
             [this](const std::string& key) {
                 dropped.push_back(key);
                 stored.erase(key);
             },
             [this](const std::string& key) {
                 for (std::size_t i = requests.size(); i-- > 0;)
                     if (requests[i] == key) return urls[i];
                 return std::string();
             },
             nullptr, nullptr});
    }
    ~FakeAssetSource() { tulvane::GraphicsAssetSource::Uninstall(); }

    void putImage(const std::string& key, int width, int height, std::uint32_t rgb = 0xFF0000) {
        tulvane::platform::gpu::GpuBitmap bitmap(width, height);
        bitmap.fill(rgb);
        stored[key].bitmap = std::make_shared<tulvane::platform::gpu::GpuBitmap>(std::move(bitmap));
    }
    void putText(const std::string& key, const std::string& text) {
        stored[key].bytes = std::make_shared<std::string>(text);
    }
    void putBytes(const std::string& key, std::string bytes) {
        stored[key].bytes = std::make_shared<std::string>(std::move(bytes));
    }
    // Calls back every load waiting for the key, in the order they came.
    void deliver(const std::string& key) {
        auto pending = std::move(waiting[key]);
        waiting.erase(key);
        for (auto& arrived : pending) arrived(key);
    }
    bool wasDropped(std::string_view key) const {
        for (const auto& k : dropped)
            if (k == key) return true;
        return false;
    }

    std::map<std::string, Content> stored;
    std::map<std::string, std::vector<tulvane::GraphicsAssetSource::Arrived>> waiting;
    std::vector<std::string> requests, urls, dropped;
    std::vector<bool> starts;  // whether each request started the loading queue
};

// Process state reset around each test, the fake platform, a stage manager on its
// stage, and a fake asset source.
class GraphicsTest : public testing::Test {
protected:
    GraphicsTest() {
        tulvane::Singleton::Init<tulvane::StageManager>();
        tulvane::StageManager::Get().setStage(&platform.stage);
    }
    ~GraphicsTest() override { tulvane::testing::ResetProcessState(); }

    // Error reports mark the error state instead of throwing; their texts land in
    // `logged`.
    void reportErrorsQuietly() {
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
    }
    bool wasLogged(std::string_view text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    int traceCount(std::string_view text) const {
        int n = 0;
        for (const auto& line : platform.diagnostics.lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    struct Reset {
        Reset() { tulvane::testing::ResetProcessState(); }
    } reset_;  // before the members below are made

protected:
    tulvane::platform::FakePlatform platform;
    FakeAssetSource assets;
    std::vector<std::string> logged;
};
