// What the device asks of the web page it runs in (the browser build only).
#pragma once

namespace pf {

class Device;

class WebPage {
public:
    static void visibilityChanged(Device& device, bool visible);
    // Focuses (or blurs) the page's hidden input element, which brings up the on-screen
    // keyboard; its text comes back as the device's text-input and editing events.
    static void startTextInput();
    static void stopTextInput();
    static void setTextInputRect(int x, int y, int width, int height);
    // The data folder changed: the page writes it to the browser's storage (any thread).
    static void dataChanged();
    // Fetches `url` (relative to the page) into the file system at `path`, waiting for it;
    // for rare needs only (a fallback font). Main thread. False when it cannot be had.
    static bool fetchFileNow(const char* url, const char* path);
};

}  // namespace pf
