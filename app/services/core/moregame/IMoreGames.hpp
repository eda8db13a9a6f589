// The contract of a network that can show a page of other apps.
#pragma once

class IMoreGames {
public:
    virtual ~IMoreGames() = default;

    virtual void ShowMoreApp() = 0;
    virtual void CachMoreApp() = 0;
    virtual void start() = 0;
};
