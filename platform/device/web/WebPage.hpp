// What the device asks of the web page it runs in (the browser build only).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pf {

class Device;

class WebPage {
public:
    static void visibilityChanged(Device& device, bool visible);
    // The window or its renderer could not be made (no usable WebGL): the page says so.
    static void graphicsFailed();
    // The browser's viewport is now width × height CSS pixels (turned, resized, its bars shown
    // or hidden): the window follows, and with it the canvas's fit, at the next turn.
    static void viewportResized(Device& device, int width, int height);
    // Focuses (or blurs) the page's hidden input element, which brings up the on-screen
    // keyboard; its text comes back as the device's text-input and editing events.
    static void startTextInput();
    static void stopTextInput();
    static void setTextInputRect(int x, int y, int width, int height);
    // The data folder changed: the page writes it to the browser's storage (any thread).
    static void dataChanged();
    // Starts fetching `url` (relative to the page) into the file system at `path`; `done` runs
    // on the main thread once it is there (true) or cannot be had (false). Main thread.
    static void fetchFile(const std::string& url, const std::string& path,
                          std::function<void(bool)> done);
    // The page's accessible elements over the canvas, as JSON: a list in reading order of
    // {id, role, label, value, x, y, w, h (device pixels), focused, busy}. Main thread.
    static void mirrorAccess(const std::string& json);
    // Text for the page's polite or assertive live region. Main thread.
    static void announce(std::string_view text, bool assertive);
    // Runs after each turn of the loop (none: nothing runs).
    static void setAfterFrame(std::function<void()> fn);
};

}  // namespace pf
