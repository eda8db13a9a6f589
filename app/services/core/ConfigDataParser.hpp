// Reads one advert-location configuration (a file of the install folder, or a web address
// fetched with a GET) and fills QuentaConfig::AdLocationMap from it. One instance per load;
// keep it alive until its callback has run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/device/HttpClient.hpp"
#include "platform/device/MainThreadQueue.hpp"

class ConfigDataParser {
public:
    using Callback = std::function<void(bool success)>;

    explicit ConfigDataParser(pf::MainThreadQueue& queue = pf::MainThreadQueue::instance());
    ~ConfigDataParser();
    ConfigDataParser(const ConfigDataParser&) = delete;
    ConfigDataParser& operator=(const ConfigDataParser&) = delete;

    // Starts reading and returns. An address that cannot be read at all (not http(s) nor a
    // plain relative name, or a file missing from the install folder) logs "ConfigDataParser
    // Cannot load : " and calls back with false. A web read that does not complete (no answer,
    // a timeout, an error status, an answer over the size cap) never calls back.
    void loadJSON(const std::string& url, Callback callback);

    // The text has been read: parse it, fill the map, call back once with the outcome. The
    // whole text is the document: a NUL byte anywhere in it is not JSON.
    void completeHandler(const std::string& text);

    // Where loadJSON reads an address from: the web, the install folder, or nowhere (the
    // reason in *why) for an address it refuses.
    enum class Source { Web, InstallFile, None };
    static Source sourceOf(const std::string& url, std::string* why = nullptr);
    // The callback of completeHandler when the text comes from elsewhere (loadJSON sets it).
    void setCallback(Callback callback) { _callback = std::move(callback); }

    // Limits of the web read.
    static pf::HttpOptions& httpOptions();
    // Documents nested deeper than this are refused as not JSON.
    static constexpr int MAX_NESTING = 256;

    // A numeric field as a 32-bit integer: a decimal text (blanks around it ignored) or a JSON
    // number, any fraction cut toward zero, wrapped into 32 bits; anything else gives 0.
    static std::int32_t toInteger(const nlohmann::json* value);

private:
    void cannotLoad(const std::string& message);
    // False with a message when a null stands where a document, entry or record must be.
    bool parseData(const nlohmann::json& document, std::string& error);
    void finish(bool success);

    pf::MainThreadQueue& _queue;
    Callback _callback;
    std::unique_ptr<pf::HttpClient> _http;
    // Pending file reads hold this weakly, so a dead parser is never called.
    std::shared_ptr<char> _alive = std::make_shared<char>();
};
